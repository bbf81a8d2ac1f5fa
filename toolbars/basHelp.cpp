/*
 * Finds the manual next to the running program and opens it. ShowHelp tries the known places
 * through manualPath, then hands the page to the viewer that was set or else to the desktop's
 * opener; a failure at either step ends in a warning and false.
 */
#include "toolbars/basHelp.h"

#include "export/DesktopOpener.h"
#include "jobs/JobMessages.h"
#include "platform/ErrorTrace.h"
#include "platform/TraceLog.h"

#include <filesystem>

namespace quillon::toolbars {
namespace {

namespace fs = std::filesystem;

// Being local, the static is constructed on first use, whatever the order in which other static
// objects start.
HelpViewer& helpViewer() {
    static HelpViewer viewer;
    return viewer;
}

bool openPage(const std::string& path) {
    if (helpViewer())
        return helpViewer()(path);
    return exporting::desktopOpener().open(path) == exporting::OpenResult::Succeeded;
}

} // namespace

const std::vector<std::string>& manualLocations() {
    static const std::vector<std::string> locations = {
        "../../share/doc/quillon/manual/index.html",
        "../share/doc/quillon/manual/index.html",
        "../docs/manual/index.html",
    };
    return locations;
}

std::string manualPath(const std::string& programFolder) {
    for (const std::string& location : manualLocations()) {
        std::error_code error;
        const fs::path page = (fs::path(programFolder) / location).lexically_normal();
        // With the error code, a place that cannot be examined counts as not found instead of
        // throwing, and the search goes on.
        if (fs::is_regular_file(page, error))
            return page.string();
    }
    return {};
}

// An empty viewer brings the desktop's opener back.
void setHelpViewer(HelpViewer viewer) {
    helpViewer() = std::move(viewer);
}

bool ShowHelp() {
    return ShowHelp(platform::programFolder());
}

bool ShowHelp(const std::string& programFolder) {
    platform::ErrorTrace trace("basHelp", "ShowHelp");
    return trace.run([&] {
        const std::string page = manualPath(programFolder);
        if (page.empty()) {
            // All places were tried, but the message names just the first, normalised so that it
            // shows no "..".
            const fs::path expected =
                (fs::path(programFolder) / manualLocations().front()).lexically_normal();
            jobs::showWarning("The manual of Quillon could not be found.\r"
                              "It belongs in " +
                              expected.string() +
                              ".\rReinstall Quillon to get it back; 'quillon --help' and "
                              "'man quillon' describe the command line.");
            return false;
        }
        trace.Checkpoint("Open the manual");
        if (!openPage(page)) {
            jobs::showWarning("The manual could not be opened in a web browser.\r"
                              "Open " +
                              page + " in a browser of your own.");
            return false;
        }
        return true;
    });
}

} // namespace quillon::toolbars
