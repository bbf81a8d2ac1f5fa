#include "platform/UserInterface.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <ostream>
#include <unistd.h>

namespace quillon::platform {
namespace {

std::unique_ptr<UserInterface>& current() {
    static std::unique_ptr<UserInterface> ui = std::make_unique<HeadlessUserInterface>();
    return ui;
}

// One line for the progress display: control characters (a line feed in a file name) become
// blanks, so the line rewritten in place stays one line.
std::string progressLine(const std::string& text) {
    std::string line = text;
    std::replace_if(
        line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return line;
}

std::size_t displayWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

UserInterface::~UserInterface() = default;

namespace {

std::atomic<std::uint64_t>& problemCount() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

} // namespace

std::uint64_t problemsTold() {
    return problemCount().load();
}

void countProblemTold() {
    ++problemCount();
}

bool tellsProblem(const MessageBoxRequest& request) {
    return request.Icon == MessageIcon::Critical || request.SystemModal;
}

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
    : m_echo(echo) {
    if (echo)
        setProgressOutput(&std::cerr, ::isatty(STDERR_FILENO) == 1);
}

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
    if (tellsProblem(request))
        countProblemTold();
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

std::optional<PrintDialogAnswer>
HeadlessUserInterface::printDialog(const PrintDialogRequest& request) {
    m_printDialogs.push_back(request);
    PrintSetup setup;
    if (!m_printSetups.empty()) {
        setup = m_printSetups.front();
        m_printSetups.pop_front();
    }
    if (setup.Cancel)
        return std::nullopt;
    return PrintDialogAnswer{
        setup.Printer.value_or(request.Printer), setup.FirstPage.value_or(request.FirstPage),
        setup.LastPage.value_or(request.LastPage), setup.Copies.value_or(request.Copies),
        request.PapersOf ? setup.PaperSize.value_or(request.PaperSize) : 0};
}

void HeadlessUserInterface::setProgressOutput(std::ostream* stream, bool terminal) {
    m_progress = stream;
    m_progressTerminal = terminal;
}

// A terminal shows one line, rewritten for every page; a log gets the first page, every
// ProgressLineInterval-th page and, when the progress ends, the last one.
void HeadlessUserInterface::showProgress(const std::string& text, int page) {
    m_progressText = progressLine(text);
    m_progressWritten = false;
    const bool first = !m_progressShown;
    m_progressShown = true;
    if (!m_progress)
        return;
    if (m_progressTerminal || first || page % ProgressLineInterval == 0)
        writeProgressLine(m_progressText);
}

void HeadlessUserInterface::hideProgress() {
    if (!m_progressShown)
        return;
    m_progressShown = false;
    if (!m_progress)
        return;
    if (m_progressTerminal)
        *m_progress << '\n' << std::flush;
    else if (!m_progressWritten)
        writeProgressLine(m_progressText);
    m_progressWidth = 0;
}

void HeadlessUserInterface::writeProgressLine(const std::string& text) {
    m_progressWritten = true;
    if (!m_progressTerminal) {
        *m_progress << text << '\n' << std::flush;
        return;
    }
    // Blanks over what is left of a longer previous line.
    const std::size_t width = displayWidth(text);
    *m_progress << '\r' << text
                << std::string(m_progressWidth > width ? m_progressWidth - width : 0, ' ')
                << std::flush;
    m_progressWidth = width;
}

std::optional<FileDialogAnswer>
HeadlessUserInterface::fileDialog(const FileDialogRequest& request) {
    m_fileDialogs.push_back(request);
    if (m_fileAnswers.empty())
        return std::nullopt;
    auto answer = std::move(m_fileAnswers.front());
    m_fileAnswers.pop_front();
    if (answer && answer->FilterIndex == KeepFilterIndex)
        answer->FilterIndex = request.FilterIndex;
    return answer;
}

std::optional<std::string> HeadlessUserInterface::folderDialog(const std::string& title,
                                                               const std::string& folder) {
    m_folderDialogs.emplace_back(title, folder);
    if (m_folderAnswers.empty())
        return std::nullopt;
    auto answer = std::move(m_folderAnswers.front());
    m_folderAnswers.pop_front();
    return answer;
}

std::optional<std::string> HeadlessUserInterface::chooseProgram(const std::string&) {
    auto program = std::move(m_program);
    m_program.reset();
    return program;
}

} // namespace quillon::platform
