#pragma once

#include "host/providers/ExportFolder.h"
#include "host/providers/MemoryHost.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Opens the files and folders of a job and offers them as the editor's object model, one project
// per document or folder of exported modules in the order given; a folder of Access text exports
// becomes the Access application.
namespace quillon::host::providers {

struct LoadError {
    std::string Path;
    std::string Message; // the path, a colon and what is wrong
};

struct LoadOptions {
    // The Windows ANSI code page of exported files without a byte-order mark.
    int CodePage = 1252;
    // How folders are read: as their files show them to be, or as one kind.
    ExportFolderKind FolderKind = ExportFolderKind::Detect;
};

struct LoadedHost {
    std::shared_ptr<MemoryVBE> VBE;
    // Named after the first document that was read ("Microsoft Excel" when none was), version
    // "8.0": the Office 97 editor's object model, whichever Office version wrote the files.
    std::shared_ptr<MemoryApplication> Application;
    // The modules of a folder of Access text exports; empty when no such folder was given.
    std::shared_ptr<MemoryAccessApplication> Access;
    // Documents, folders and files that could not be read; the others are loaded all the same.
    std::vector<LoadError> Errors;
    // Files read with a remark (a dropped half character, say).
    std::vector<LoadError> Warnings;
};

// The path that names standard input: its bytes are read as one document, named "standard input".
inline constexpr std::string_view StandardInput = "-";

LoadedHost loadDocuments(const std::vector<std::string>& paths, const LoadOptions& options = {});

// The whole file's bytes (standard input's for StandardInput); raises DocumentError (CannotOpen)
// with the system's reason.
std::string readFileBytes(const std::string& path);

} // namespace quillon::host::providers
