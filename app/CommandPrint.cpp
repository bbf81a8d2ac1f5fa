#include "app/Commands.h"
#include "app/JobCommandLine.h"

namespace quillon::app {

int runPrint(const std::vector<std::string>& args) {
    JobRequest request;
    std::string error;
    if (!parseJobArguments(args, JobMode::Print, request, error))
        return badArguments("print: " + error);
    return runJobCommand(request, JobMode::Print);
}

} // namespace quillon::app
