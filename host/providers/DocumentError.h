#pragma once

#include <stdexcept>
#include <string>

namespace quillon::host::providers {

// What is wrong with a document that cannot be read, or with one module of it.
enum class DocumentProblem {
    CannotOpen,          // the file cannot be read at all
    NotAnOfficeDocument, // neither a compound file nor a package
    DamagedContainer,    // the compound file or the package is broken
    NoVbaProject,        // a sound document without macros
    DamagedProject,      // dir, PROJECT or a module stream breaks the VBA project format
    MissingSource,       // a module whose compressed source is absent
};

// A document or module that cannot be read. what() is the full message, starting with the
// problem's wording; the loader puts the file's path in front.
class DocumentError : public std::runtime_error {
public:
    DocumentError(DocumentProblem problem, const std::string& detail);
    DocumentProblem problem() const noexcept { return m_problem; }

private:
    DocumentProblem m_problem;
};

// The wording of a problem, as the start of its messages.
std::string describeProblem(DocumentProblem problem);

[[noreturn]] void raiseDocumentError(DocumentProblem problem, const std::string& detail);

} // namespace quillon::host::providers
