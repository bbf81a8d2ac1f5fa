#pragma once

#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace quillon::host {

// The message window shown when the host is not a supported Office 97 application: the product
// banner, the message and an OK button.
class frmWrongVersion : public platform::Window {
public:
    class View {
    public:
        virtual ~View() = default;
        virtual void setMessage(const std::string& message) = 0;
        // The banner centred horizontally, topTwips from the top.
        virtual void showBanner(const platform::Picture& banner, int topTwips) = 0;
        virtual void centreOnScreen() = 0;
        virtual void setCaption(const std::string& caption) = 0;
        virtual bool raise() = 0;
        virtual bool isActive() const = 0;
        // Shows the window and returns when it is closed.
        virtual void exec() = 0;
        virtual void close() = 0;
    };
    using ViewFactory = std::function<std::unique_ptr<View>(frmWrongVersion&)>;
    // The GUI installs its factory; without one the message goes to the user interface service.
    static void setViewFactory(ViewFactory factory);

    frmWrongVersion();
    ~frmWrongVersion() override;

    std::string_view windowName() const override { return "frmWrongVersion"; }
    void setMessage(std::string_view message) override;
    const std::string& Message() const { return m_message; }
    void setCaption(std::string_view caption) override;
    void showModal(platform::Window* owner) override;
    bool isShown() const override { return m_shown; }
    void unload() override;
    bool isForeground() const override;
    bool bringToForeground() override;

    void cmdOk_Click();

private:
    void Form_Load();

    std::unique_ptr<View> m_view;
    std::string m_message;
    bool m_shown = false;
};

} // namespace quillon::host
