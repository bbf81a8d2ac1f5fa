#pragma once

#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace quillon::jobs {

// A message with a check box "Do not display this message for the rest of forms" and OK.
class frmMessage : public platform::Window {
public:
    inline static const std::string IgnoreCaption =
        "Do not display this message for the rest of forms";

    class View {
    public:
        virtual ~View() = default;
        virtual void setCaption(const std::string& caption) = 0;
        virtual void setMessage(const std::string& text) = 0;
        // Shows the window modally until OK; true when the check box was ticked.
        virtual bool exec() = 0;
        virtual bool raise() { return true; }
        virtual void close() {}
    };
    using ViewFactory = std::function<std::unique_ptr<View>(frmMessage&)>;
    // Without a factory the message goes to the user interface service and the box counts as
    // left unticked.
    static void setViewFactory(ViewFactory factory);

    frmMessage();
    ~frmMessage() override;

    std::string_view windowName() const override { return "frmMessage"; }
    void setCaption(std::string_view caption) override;
    void setMessage(std::string_view message) override;
    const std::string& Message() const { return m_message; }
    void showModal(platform::Window* owner) override;
    bool isShown() const override { return m_shown; }
    void unload() override;
    bool bringToForeground() override;

    // Shows text modally: true when the user left the box unticked, false when ticked.
    bool ShowMessage(const std::string& text);

private:
    std::unique_ptr<View> m_view;
    std::string m_message;
    bool m_shown = false;
    bool m_ticked = false;
};

} // namespace quillon::jobs
