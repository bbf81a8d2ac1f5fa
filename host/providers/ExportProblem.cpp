#include "host/providers/ExportProblem.h"

namespace quillon::host::providers {

std::string FileProblem::message() const {
    return describeExportProblem(Code, File, Detail, Other);
}

std::string describeExportProblem(ExportProblem code, std::string_view file,
                                  std::string_view detail, std::string_view other) {
    std::string text(file);
    text += ": ";
    switch (code) {
    case ExportProblem::Unreadable:
        text += "cannot be read (";
        text += detail;
        text += ")";
        break;
    case ExportProblem::TooLarge:
        text += "too large for a module file (";
        text += detail;
        text += " bytes; the limit is " + std::to_string(MaxModuleFileBytes >> 20) + " MiB)";
        break;
    case ExportProblem::NotText:
        text += "not a text file (it holds NUL characters; UTF-16 text needs a byte-order mark)";
        break;
    case ExportProblem::UnsupportedEncoding:
        text += "UTF-32 text is not supported";
        break;
    case ExportProblem::TruncatedText:
        text += "the UTF-16 text ends in half a character, which was dropped";
        break;
    case ExportProblem::UnterminatedHeader:
        text += "damaged header: the block begun on line ";
        text += detail;
        text += " has no End";
        break;
    case ExportProblem::UnterminatedObject:
        text += "damaged object text: the Begin block on line ";
        text += detail;
        text += " has no End, and no CodeBehindForm line was found";
        break;
    case ExportProblem::TooManyLines:
        text += "too many lines for a module (more than " + std::to_string(MaxModuleLines) + ")";
        break;
    case ExportProblem::DuplicateName:
        text += "skipped, because the module name ";
        text += detail;
        text += " is taken already by ";
        text += other;
        break;
    case ExportProblem::TooManyFiles:
        text += "holds more than ";
        text += detail;
        text += " files; the rest were not read";
        break;
    case ExportProblem::FolderTooLarge:
        text += "skipped, because the module files of the folder exceed " +
                std::to_string(MaxFolderModuleBytes >> 20) + " MiB in total";
        break;
    case ExportProblem::NoModules:
        text += "holds no module files (";
        text += detail;
        text += ")";
        break;
    case ExportProblem::BadReference:
        text += "line ";
        text += detail;
        text += " is not a reference ({GUID},major,minor or the path of a database); it was "
                "left out";
        break;
    }
    return text;
}

} // namespace quillon::host::providers
