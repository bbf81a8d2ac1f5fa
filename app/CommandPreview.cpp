/*
 * Turns a parsed preview command into a JobRequest and runs it; arguments that fail to parse start
 * no job.
 */
#include "app/Commands.h"
#include "app/JobCommandLine.h"

namespace quillon::app {

int runPreview(const ParsedCommand& command) {
    JobRequest request;
    std::string error;
    if (!parseJobArguments(command, JobMode::Preview, request, error))
        return badArguments(error, command.definition().Name);
    return runJobCommand(request, JobMode::Preview);
}

} // namespace quillon::app
