#pragma once

#include <string>
#include <vector>

namespace quillon::exporting {

// Results of opening a file, in the numbering of the original platform's shell: above 32 is
// success, 31 means no application is associated with the file's type, the others are failures
// (openResultMessage words them).
enum class OpenResult : int {
    OutOfMemory = 0,
    Failed = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    OutOfResources = 8,
    BadExecutable = 11,
    SharingViolation = 26,
    AssociationIncomplete = 27,
    TimedOut = 28,
    ExchangeFailed = 29,
    ApplicationBusy = 30,
    NoAssociation = 31,
    LibraryNotFound = 32,
    Succeeded = 33,
};

// How the desktop opens files. Programs always run from an argument vector, never through a
// shell, so a file name can never become a command.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // Opens the file with the application the desktop associates with its type.
    virtual OpenResult open(const std::string& path) = 0;
    // Starts program with the file as its one argument; false when it could not be started.
    virtual bool openWith(const std::string& program, const std::string& path) = 0;
};

// The freedesktop opener: xdg-mime tells whether an application is associated with the file's
// type, xdg-open opens it.
class XdgOpener final : public DesktopOpener {
public:
    OpenResult open(const std::string& path) override;
    bool openWith(const std::string& program, const std::string& path) override;
};

// The opener in use; tests install their own.
DesktopOpener& desktopOpener();
void setDesktopOpener(DesktopOpener* opener);

} // namespace quillon::exporting
