/*
 * Runs the export command: arguments that fail to parse go to badArguments, and no job is started.
 */
#include "app/Commands.h"
#include "app/JobCommandLine.h"

namespace quillon::app {

int runExport(const ParsedCommand& command) {
    JobRequest request;
    std::string error;
    if (!parseJobArguments(command, JobMode::Export, request, error))
        return badArguments(error, command.definition().Name);
    return runJobCommand(request, JobMode::Export);
}

} // namespace quillon::app
