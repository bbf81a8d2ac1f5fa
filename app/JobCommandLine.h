#pragma once

#include "host/providers/DocumentLoader.h"
#include "surface/ExportFormat.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the job commands (export, print, preview) share: their arguments, setting up the host as
// the editor would be set up, running the job headless and telling how it went.
namespace quillon::app {

enum class JobMode { Export, Print, Preview };

struct JobRequest {
    std::vector<std::string> Files;
    // Print-what code; none: from the host arguments (see defaultPrintWhat).
    std::optional<int> What;
    std::string Project;
    std::string Component;
    std::string Procedure;
    std::optional<std::pair<long, long>> Lines;
    // Options set for this run only, NAME=VALUE as given.
    std::vector<std::string> Settings;
    host::providers::LoadOptions Load;
    bool Quiet = false;

    // export: the file and the format; preview: the folder of the page pictures.
    std::string Output;
    std::optional<surface::ExportFormat> Format;
    bool View = false;
    int Dpi = 96;
    // print.
    std::string Printer;
    std::optional<std::pair<int, int>> Pages;
    std::optional<int> Copies;
};

// Reads the arguments of a job command; false with *error set for arguments that make no sense.
bool parseJobArguments(const std::vector<std::string>& args, JobMode mode, JobRequest& request,
                       std::string& error);
// The print-what code when none is given: the selected lines, the procedure, the component, or
// every project, whichever the host arguments name first.
int defaultPrintWhat(const JobRequest& request);
// Loads the documents, starts the host, runs the job and reports; the exit code.
int runJobCommand(const JobRequest& request, JobMode mode);

} // namespace quillon::app
