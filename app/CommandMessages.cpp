/*
 * Turns a job's message boxes and error reports into lines on standard error and counts those that
 * are errors. Both kinds get the current document and component from the run state in front of
 * them and end in write, which goes through the progress line if there is one. A
 * CommandLineInterface registers itself as the listener of the error trace when it is made and
 * takes itself out again when it goes, so it must stay in place in between.
 */
#include "app/CommandMessages.h"

#include "app/ProgressLine.h"
#include "host/RunState.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"

#include <iostream>

namespace quillon::app {
namespace {

// The document and the component the job is at, "FILE: COMPONENT: ", or what of it is known.
std::string location() {
    const host::RunState& run = host::runState();
    std::string where;
    // A host object that cannot tell its name leaves the message without it.
    platform::ignoringErrors([&] {
        if (run.CurrentProject && !run.CurrentProject->Filename().empty())
            where += run.CurrentProject->Filename() + ": ";
        // Added separately, so a component that throws on Name still leaves the file name in
        // front.
        if (run.CurrentComponent)
            where += run.CurrentComponent->Name() + ": ";
    });
    return where;
}

// The first paragraph of a box's text (lines separated by carriage returns, paragraphs by an
// empty line), its lines joined by blanks.
std::string firstParagraph(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line(platform::trim(std::string_view(text).substr(start, end - start)));
        // Empty lines before the first text are skipped, later ones end the paragraph.
        if (line.empty() && !out.empty())
            break;
        if (!line.empty())
            out += (out.empty() ? "" : " ") + line;
        // CR LF is one line break. Taken as two, the LF would read as an empty line and end the
        // paragraph after its first line.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return out;
}

// The whole text, its later lines indented under the first.
std::string wholeText(const std::string& text) {
    std::string out;
    for (const char c : platform::toTerminalText(text)) {
        out += c;
        if (c == '\n')
            out += "    ";
    }
    // A break at the end has been given an indent as well; both go.
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n'))
        out.pop_back();
    return out;
}

} // namespace

bool isError(const platform::MessageBoxRequest& request) {
    return request.Icon == platform::MessageIcon::Critical || request.SystemModal;
}

std::string messageLine(const platform::MessageBoxRequest& request, bool verbose) {
    // A system-modal box counts as an error, so it gets no "warning: " even with the warning icon.
    const std::string kind =
        !isError(request) && request.Icon == platform::MessageIcon::Warning ? "warning: " : "";
    return "quillon: " + location() + kind +
           (verbose ? wholeText(request.Text) : firstParagraph(request.Text));
}

std::string reportLine(const platform::ErrorReport& report, bool verbose) {
    std::string line = "quillon: " + location() + report.Description;
    if (verbose)
        line += " (" + platform::describe(report) + ")";
    return line;
}

CommandLineInterface::CommandLineInterface(ProgressLine* progress, bool quiet, bool verbose)
    : HeadlessUserInterface(false)
    , m_progress(progress)
    , m_quiet(quiet)
    , m_verbose(verbose) {
    // The listener writes each report, so the trace's own echo would show it a second time.
    platform::ErrorTrace::setEchoToStandardError(false);
    platform::ErrorTrace::setListener([this](const platform::ErrorReport& report) {
        ++m_errors;
        write(reportLine(report, m_verbose));
    });
}

CommandLineInterface::~CommandLineInterface() {
    // The listener holds this and must be gone before the object is.
    platform::ErrorTrace::setListener({});
    platform::ErrorTrace::setEchoToStandardError(true);
}

platform::MessageResult
CommandLineInterface::messageBox(const platform::MessageBoxRequest& request) {
    // The base class settles the answer; what follows only counts and shows the box.
    const platform::MessageResult answer = HeadlessUserInterface::messageBox(request);
    if (isError(request))
        ++m_errors;
    if (isError(request) || !m_quiet)
        write(messageLine(request, m_verbose));
    return answer;
}

void CommandLineInterface::write(const std::string& line) {
    if (m_progress)
        m_progress->print(line);
    else
        std::cerr << line << std::endl;
}

ScopedCommandLineInterface::ScopedCommandLineInterface() {
    platform::setUserInterface(std::make_unique<CommandLineInterface>(nullptr, false, false));
}

ScopedCommandLineInterface::~ScopedCommandLineInterface() {
    platform::setUserInterface(nullptr);
}

} // namespace quillon::app
