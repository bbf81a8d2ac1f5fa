#include "app/Commands.h"
#include "app/JobCommandLine.h"

namespace quillon::app {

int runPreview(const std::vector<std::string>& args) {
    JobRequest request;
    std::string error;
    if (!parseJobArguments(args, JobMode::Preview, request, error))
        return badArguments("preview: " + error);
    return runJobCommand(request, JobMode::Preview);
}

} // namespace quillon::app
