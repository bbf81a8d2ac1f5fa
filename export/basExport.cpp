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

std::string openResultMessage(int result) {
    switch (result) {
    case 0:
    case 8:
        return "Out of memory";
    case 2:
        return "File not found";
    case 3:
        return "Path not found";
    case 5:
        return "Path/file access error";
    case 11:
        return "The executable file is invalid or corrupt";
    case 26:
        return "A sharing violation occurred.";
    case 27:
        return "This file type does not have a valid file association.";
    case 28:
        return "The file could not be opened due to time out. Please try again in a moment.";
    case 29:
        return "The file could not be opened because the DDE transaction failed. Please try "
               "again in a moment.";
    case 30:
        return "The file could not be opened because the target application is busy. Please "
               "try again in a moment.";
    case 31:
        return {};
    case 32:
        return "The specified dynamic-link library was not found.";
    default:
        return result > 32 ? std::string()
                           : "An error occurred occurred whilst trying to open or print the "
                             "selected file.";
    }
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
        const int result = opener.open(file);
        if (result == OpenNoAssociation) {
            if (!askForApplication())
                return;
            const auto program = platform::userInterface().chooseProgram(file);
            if (program && !opener.openWith(*program, file))
                showError("Failure to open the exported file. " + openResultMessage(OpenFailed));
            return;
        }
        const std::string message = openResultMessage(result);
        if (!message.empty())
            showError("Failure to open the exported file. " + message);
    });
}

} // namespace quillon::exporting
