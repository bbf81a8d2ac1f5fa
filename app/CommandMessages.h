#pragma once

#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"

#include <string>

namespace quillon::app {

class ProgressLine;

// How the jobs' messages read on the command line: "quillon: FILE: COMPONENT: message", the
// document and component being printed when there are any. A message box is its first paragraph
// on one line, or, verbose, its whole text; an error report its description, or, verbose, with
// where it arose.
std::string messageLine(const platform::MessageBoxRequest& request, bool verbose);
std::string reportLine(const platform::ErrorReport& report, bool verbose);
// Errors (error boxes and the system-modal boxes that refuse a job) are shown whatever -q says.
bool isError(const platform::MessageBoxRequest& request);

// The user interface of a job on the command line: messages and reports on standard error, each
// on a line of its own even while the progress line shows, warnings left out when quiet; and a
// count of the errors, which make the exit code.
class CommandLineInterface final : public platform::HeadlessUserInterface {
public:
    CommandLineInterface(ProgressLine* progress, bool quiet, bool verbose);
    ~CommandLineInterface() override;
    CommandLineInterface(const CommandLineInterface&) = delete;
    CommandLineInterface& operator=(const CommandLineInterface&) = delete;

    platform::MessageResult messageBox(const platform::MessageBoxRequest& request) override;
    // Error boxes, refusals and error reports so far.
    int errors() const { return m_errors; }

private:
    void write(const std::string& line);

    ProgressLine* m_progress;
    bool m_quiet;
    bool m_verbose;
    int m_errors = 0;
};

// A command line interface installed for the life of a command that runs no job.
class ScopedCommandLineInterface {
public:
    ScopedCommandLineInterface();
    ~ScopedCommandLineInterface();
    ScopedCommandLineInterface(const ScopedCommandLineInterface&) = delete;
    ScopedCommandLineInterface& operator=(const ScopedCommandLineInterface&) = delete;
};

} // namespace quillon::app
