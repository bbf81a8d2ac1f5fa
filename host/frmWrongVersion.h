#pragma once

#include "platform/Form.h"

#include <string>

namespace quillon::host {

// What the wrong version window shows.
class WrongVersionWindowView : public platform::FormView {
public:
    virtual void setMessage(const std::string& message) = 0;
    // The banner centred horizontally, topTwips from the top.
    virtual void showBanner(const platform::Picture& banner, int topTwips) = 0;
    virtual void centreOnScreen() = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // Shows the window and returns when it is closed.
    virtual void exec() = 0;
};

// The message window shown when the host is not a supported Office 97 application: the product
// banner, the message and an OK button. Without a view factory the message goes to the user
// interface service.
class frmWrongVersion : public platform::Form<frmWrongVersion, WrongVersionWindowView> {
public:
    std::string_view windowName() const override { return "frmWrongVersion"; }
    void setMessage(std::string_view message) override;
    const std::string& Message() const { return m_message; }
    void setCaption(std::string_view caption) override;
    void showModal(platform::Window* owner) override;

    void cmdOk_Click();

private:
    void Form_Load() override;

    std::string m_caption;
    std::string m_message;
};

} // namespace quillon::host
