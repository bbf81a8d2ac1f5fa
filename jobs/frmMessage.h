#pragma once

#include "platform/Form.h"

#include <string>

namespace quillon::jobs {

// What the message window shows.
class MessageWindowView : public platform::FormView {
public:
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setMessage(const std::string& text) = 0;
    // Shows the window modally until OK; true when the check box was ticked.
    virtual bool exec() = 0;
};

// A message with a check box "Do not display this message for the rest of forms" and OK.
// Without a view factory the message goes to the user interface service and the box counts as
// left unticked.
class frmMessage : public platform::Form<frmMessage, MessageWindowView> {
public:
    inline static const std::string IgnoreCaption =
        "Do not display this message for the rest of forms";

    std::string_view windowName() const override { return "frmMessage"; }
    void setCaption(std::string_view caption) override;
    void setMessage(std::string_view message) override;
    const std::string& Message() const { return m_message; }
    void showModal(platform::Window* owner) override;

    // Shows text modally: true when the user left the box unticked, false when ticked.
    bool ShowMessage(const std::string& text);

private:
    void Form_Load() override;

    std::string m_caption;
    std::string m_message;
    bool m_ticked = false;
};

} // namespace quillon::jobs
