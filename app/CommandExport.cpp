#include "app/Commands.h"
#include "app/JobCommandLine.h"

namespace quillon::app {

int runExport(const std::vector<std::string>& args) {
    JobRequest request;
    std::string error;
    if (!parseJobArguments(args, JobMode::Export, request, error))
        return badArguments("export: " + error);
    return runJobCommand(request, JobMode::Export);
}

} // namespace quillon::app
