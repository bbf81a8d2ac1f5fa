#pragma once

#include "app/Commands.h"
#include "host/providers/DocumentLoader.h"
#include "jobs/JobRequest.h"
#include "surface/ExportFormat.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the job commands (export, print, preview) share: their arguments, turned into a job that
// the job API readies and runs headless, and telling how it went.
namespace quillon::app {

using JobMode = jobs::JobMode;

struct JobRequest {
    std::vector<std::string> Files;
    // Print-what code; none: from the host arguments (see jobs::defaultPrintWhat).
    std::optional<int> What;
    // What the host arguments (--project, --component, --procedure, --lines) select.
    jobs::HostSelection Selection;
    // A saved selection to restore and print (print-what "custom").
    std::string SavedSelection;
    // Options set for this run only, NAME=VALUE as given.
    std::vector<std::string> Settings;
    host::providers::LoadOptions Load;
    // A Windows paper code, and whether the pages lie across; none: the stored options.
    std::optional<int> Paper;
    bool Landscape = false;
    bool Quiet = false;
    bool Verbose = false;

    // export: the file ("-" for standard output) and the format; preview: the folder of the page
    // pictures.
    std::string Output;
    std::optional<surface::ExportFormat> Format;
    bool View = false;
    int Dpi = 96;
    // print.
    std::string Printer;
    std::optional<std::pair<int, int>> Pages;
    std::optional<int> Copies;
    // CUPS job options, NAME=VALUE.
    std::vector<std::string> CupsOptions;
};

// The standard streams as the command line names them.
inline constexpr std::string_view StandardStream = "-";

// Reads the arguments of a job command and checks them together, whatever their order; false
// with error set for arguments that make no sense.
bool parseJobArguments(const ParsedCommand& command, JobMode mode, JobRequest& request,
                       std::string& error);
// The Windows paper code of a paper name (A4, letter, ...) or of a code written as a number.
std::optional<int> paperCode(std::string_view text);
// Loads the documents, starts the host, runs the job and reports; the exit code.
int runJobCommand(const JobRequest& request, JobMode mode);

} // namespace quillon::app
