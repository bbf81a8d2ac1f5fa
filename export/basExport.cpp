#include "export/basExport.h"

#include "export/DesktopOpener.h"
#include "host/basCommonRoutines.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"

namespace quillon::exporting {
namespace {

using platform::FilePart;
using platform::ParseFileName;

void showError(const std::string& text) {
    platform::MessageBoxRequest request;
    request.Text = text;
    request.Title = std::string(platform::ApplicationTitle);
    request.Icon = platform::MessageIcon::Critical;
    platform::userInterface().messageBox(request);
}

bool askForApplication() {
    platform::MessageBoxRequest request;
    request.Text = "The exported file cannot be viewed as there is no application associated "
                   "with this file type. \r\rDo you want to locate an application for viewing "
                   "this file?";
    request.Title = std::string(platform::ApplicationTitle);
    request.Icon = platform::MessageIcon::Question;
    request.Buttons = platform::MessageButtons::YesNo;
    return platform::userInterface().messageBox(request) == platform::MessageResult::Yes;
}

} // namespace

bool isPagedHtml(ExportFormat format) {
    return format == ExportFormat::HtmlPaged || format == ExportFormat::HtmlPagedNavigation;
}

std::string exportExtension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Rtf:
        return "rtf";
    case ExportFormat::Pdf:
        return "pdf";
    case ExportFormat::HtmlPlain:
    case ExportFormat::Html:
    case ExportFormat::HtmlPaged:
    case ExportFormat::HtmlPagedNavigation:
        break;
    }
    // A number outside the list counts as HTML.
    return "html";
}

std::string pagedHtmlFileName(const std::string& exportPath, int page) {
    return ParseFileName(exportPath, FilePart::PathWithoutExtension) + std::to_string(page) +
           ParseFileName(exportPath, FilePart::Extension);
}

std::string openResultMessage(OpenResult result) {
    switch (result) {
    case OpenResult::OutOfMemory:
    case OpenResult::OutOfResources:
        return "Out of memory";
    case OpenResult::FileNotFound:
        return "File not found";
    case OpenResult::PathNotFound:
        return "Path not found";
    case OpenResult::AccessDenied:
        return "Path/file access error";
    case OpenResult::BadExecutable:
        return "The executable file is invalid or corrupt";
    case OpenResult::SharingViolation:
        return "A sharing violation occurred.";
    case OpenResult::AssociationIncomplete:
        return "This file type does not have a valid file association.";
    case OpenResult::TimedOut:
        return "The file could not be opened due to time out. Please try again in a moment.";
    case OpenResult::ExchangeFailed:
        return "The file could not be opened because the DDE transaction failed. Please try "
               "again in a moment.";
    case OpenResult::ApplicationBusy:
        return "The file could not be opened because the target application is busy. Please "
               "try again in a moment.";
    case OpenResult::NoAssociation:
    case OpenResult::Succeeded:
        return {};
    case OpenResult::LibraryNotFound:
        return "The specified dynamic-link library was not found.";
    case OpenResult::Failed:
        break;
    }
    // Any other number above 32 is a success too.
    return static_cast<int>(result) > 32 ? std::string()
                                         : "An error occurred occurred whilst trying to open or "
                                           "print the selected file.";
}

void ViewExportedFile(const std::string& path, ExportFormat format) {
    platform::ErrorTrace trace("basExport", "ViewExportedFile");
    trace.Checkpoint("ViewExportedFile " + path);
    trace.runVoid([&] {
        std::string file = path;
        if (isPagedHtml(format)) {
            const std::string first = pagedHtmlFileName(path, 1);
            if (host::FileExists(first))
                file = first;
        }
        DesktopOpener& opener = desktopOpener();
        const OpenResult result = opener.open(file);
        if (result == OpenResult::NoAssociation) {
            if (!askForApplication())
                return;
            const auto program = platform::userInterface().chooseProgram(file);
            if (program && !opener.openWith(*program, file))
                showError("Failure to open the exported file. " +
                          openResultMessage(OpenResult::Failed));
            return;
        }
        const std::string message = openResultMessage(result);
        if (!message.empty())
            showError("Failure to open the exported file. " + message);
    });
}

} // namespace quillon::exporting
