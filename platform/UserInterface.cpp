#include "platform/UserInterface.h"

#include <iostream>

namespace quillon::platform {
namespace {

std::unique_ptr<UserInterface>& current() {
    static std::unique_ptr<UserInterface> ui = std::make_unique<HeadlessUserInterface>();
    return ui;
}

} // namespace

UserInterface::~UserInterface() = default;

UserInterface& userInterface() {
    return *current();
}

std::unique_ptr<UserInterface> setUserInterface(std::unique_ptr<UserInterface> ui) {
    auto previous = std::move(current());
    current() = ui ? std::move(ui) : std::make_unique<HeadlessUserInterface>();
    return previous;
}

std::string toTerminalText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

HeadlessUserInterface::HeadlessUserInterface(bool echo)
    : m_echo(echo) {}

MessageResult HeadlessUserInterface::defaultAnswer(const MessageBoxRequest& request) {
    const bool second = request.DefaultButton == 2;
    const bool third = request.DefaultButton == 3;
    switch (request.Buttons) {
    case MessageButtons::Ok:
        return MessageResult::Ok;
    case MessageButtons::OkCancel:
        return second ? MessageResult::Cancel : MessageResult::Ok;
    case MessageButtons::YesNo:
        return second ? MessageResult::No : MessageResult::Yes;
    case MessageButtons::YesNoCancel:
        return third ? MessageResult::Cancel : second ? MessageResult::No : MessageResult::Yes;
    case MessageButtons::RetryCancel:
        return second ? MessageResult::Cancel : MessageResult::Retry;
    case MessageButtons::AbortRetryIgnore:
        return third ? MessageResult::Ignore : second ? MessageResult::Retry : MessageResult::Abort;
    }
    return MessageResult::Ok;
}

MessageResult HeadlessUserInterface::messageBox(const MessageBoxRequest& request) {
    m_shown.push_back(request);
    if (m_echo) {
        const std::string title = request.Title.empty() ? std::string("Quillon") : request.Title;
        std::cerr << title << ": " << toTerminalText(request.Text) << std::endl;
    }
    if (!m_presets.empty()) {
        const MessageResult answer = m_presets.front();
        m_presets.pop_front();
        return answer;
    }
    return defaultAnswer(request);
}

void HeadlessUserInterface::showErrorReport(const std::string&) {}

std::optional<std::string> HeadlessUserInterface::chooseProgram(const std::string&) {
    auto program = std::move(m_program);
    m_program.reset();
    return program;
}

} // namespace quillon::platform
