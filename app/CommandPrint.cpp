/*
 * Fills a JobRequest in Print mode from the parsed command and runs it, or returns the
 * bad-arguments code with the parser's message.
 */
#include "app/Commands.h"
#include "app/JobCommandLine.h"

namespace quillon::app {

int runPrint(const ParsedCommand& command) {
    JobRequest request;
    std::string error;
    if (!parseJobArguments(command, JobMode::Print, request, error))
        return badArguments(error, command.definition().Name);
    return runJobCommand(request, JobMode::Print);
}

} // namespace quillon::app
