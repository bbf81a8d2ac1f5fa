#pragma once

#include "host/providers/MemoryHost.h"

#include <memory>
#include <string>
#include <vector>

// Opens the files of a job and offers them as the editor's object model, one project per
// document in the order given.
namespace quillon::host::providers {

struct LoadError {
    std::string Path;
    std::string Message; // the path, a colon and what is wrong
};

struct LoadedHost {
    std::shared_ptr<MemoryVBE> VBE;
    // Named after the first document that was read ("Microsoft Excel" when none was), version
    // "8.0": the Office 97 editor's object model, whichever Office version wrote the files.
    std::shared_ptr<MemoryApplication> Application;
    // Documents that could not be read; the others are loaded all the same.
    std::vector<LoadError> Errors;
};

LoadedHost loadDocuments(const std::vector<std::string>& paths);

// The whole file's bytes; raises DocumentError (CannotOpen) with the system's reason.
std::string readFileBytes(const std::string& path);

} // namespace quillon::host::providers
