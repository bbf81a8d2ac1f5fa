#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon::platform {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
// The values of the message box results of the original platform.
enum class MessageResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
enum class MousePointer { Default, Hourglass, ArrowHourglass };

struct MessageBoxRequest {
    // Lines are separated by carriage returns, as the program's texts are written.
    std::string Text;
    std::string Title;
    MessageIcon Icon = MessageIcon::None;
    MessageButtons Buttons = MessageButtons::Ok;
    bool SystemModal = false;
    // 1-based index of the default button.
    int DefaultButton = 1;
};

// What the program asks of the desktop: message boxes, error reports, the mouse pointer. Two
// implementations: Qt widgets for the GUI, and headless for the command line and tests.
class UserInterface {
public:
    virtual ~UserInterface();

    // True when windows can be shown (the GUI is up).
    virtual bool isInteractive() const = 0;
    virtual MessageResult messageBox(const MessageBoxRequest& request) = 0;
    // An error report of the error trace; only called when interactive.
    virtual void showErrorReport(const std::string& text) = 0;
    virtual void setMousePointer(MousePointer pointer) = 0;
    // Lets the user pick a program to open the file with; empty when cancelled.
    virtual std::optional<std::string> chooseProgram(const std::string& forFile) = 0;
};

// The service in use; headless until the GUI installs its own.
UserInterface& userInterface();
// Installs a service and returns the one it replaces.
std::unique_ptr<UserInterface> setUserInterface(std::unique_ptr<UserInterface> ui);

// Messages go to standard error with the application title; questions are answered from presets,
// else with the default button. Every message shown is kept, so tests can check it.
class HeadlessUserInterface : public UserInterface {
public:
    explicit HeadlessUserInterface(bool echo = true);

    bool isInteractive() const override { return false; }
    MessageResult messageBox(const MessageBoxRequest& request) override;
    void showErrorReport(const std::string& text) override;
    void setMousePointer(MousePointer pointer) override { m_pointer = pointer; }
    // The preset program, once; none (cancelled) without a preset.
    std::optional<std::string> chooseProgram(const std::string& forFile) override;

    // The next answers, used in order before falling back to the default button.
    void presetAnswer(MessageResult answer) { m_presets.push_back(answer); }
    void presetProgram(std::string program) { m_program = std::move(program); }
    const std::vector<MessageBoxRequest>& shownMessages() const { return m_shown; }
    void clearShownMessages() { m_shown.clear(); }
    MousePointer mousePointer() const { return m_pointer; }

    static MessageResult defaultAnswer(const MessageBoxRequest& request);

private:
    bool m_echo;
    std::deque<MessageResult> m_presets;
    std::vector<MessageBoxRequest> m_shown;
    std::optional<std::string> m_program;
    MousePointer m_pointer = MousePointer::Default;
};

// The texts of the program join lines with carriage returns; a terminal wants line feeds.
std::string toTerminalText(const std::string& text);

} // namespace quillon::platform
