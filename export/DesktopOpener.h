#pragma once

#include <string>
#include <vector>

namespace quillon::exporting {

// Results of opening a file, in the numbering of the original platform's shell: above 32 is
// success, 31 means no application is associated with the file's type, the others are failures.
inline constexpr int OpenSucceeded = 33;
inline constexpr int OpenFileNotFound = 2;
inline constexpr int OpenPathNotFound = 3;
inline constexpr int OpenAccessDenied = 5;
inline constexpr int OpenNoAssociation = 31;
inline constexpr int OpenFailed = 1;

// How the desktop opens files. Programs always run from an argument vector, never through a
// shell, so a file name can never become a command.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // Opens the file with the application the desktop associates with its type.
    virtual int open(const std::string& path) = 0;
    // Starts program with the file as its one argument; false when it could not be started.
    virtual bool openWith(const std::string& program, const std::string& path) = 0;
};

// The freedesktop opener: xdg-mime tells whether an application is associated with the file's
// type, xdg-open opens it.
class XdgOpener final : public DesktopOpener {
public:
    int open(const std::string& path) override;
    bool openWith(const std::string& program, const std::string& path) override;
};

// The opener in use; tests install their own.
DesktopOpener& desktopOpener();
void setDesktopOpener(DesktopOpener* opener);

} // namespace quillon::exporting
