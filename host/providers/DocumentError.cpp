#include "host/providers/DocumentError.h"

namespace quillon::host::providers {
namespace {

std::string message(DocumentProblem problem, const std::string& detail) {
    std::string text = describeProblem(problem);
    if (!detail.empty())
        text += ": " + detail;
    return text;
}

} // namespace

DocumentError::DocumentError(DocumentProblem problem, const std::string& detail)
    : std::runtime_error(message(problem, detail))
    , m_problem(problem) {}

std::string describeProblem(DocumentProblem problem) {
    switch (problem) {
    case DocumentProblem::CannotOpen:
        return "cannot open the file";
    case DocumentProblem::NotAnOfficeDocument:
        return "not an Office document";
    case DocumentProblem::DamagedContainer:
        return "damaged document";
    case DocumentProblem::NoVbaProject:
        return "the document holds no VBA project";
    case DocumentProblem::DamagedProject:
        return "damaged VBA project";
    case DocumentProblem::MissingSource:
        return "the module's source code is missing";
    }
    return "unreadable document";
}

void raiseDocumentError(DocumentProblem problem, const std::string& detail) {
    throw DocumentError(problem, detail);
}

} // namespace quillon::host::providers
