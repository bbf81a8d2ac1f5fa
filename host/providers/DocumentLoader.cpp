#include "host/providers/DocumentLoader.h"

#include "host/providers/DocumentError.h"
#include "host/providers/OfficeDocument.h"
#include "host/providers/Parallel_p.h"
#include "platform/Error.h"
#include "platform/LargeBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

namespace quillon::host::providers {
namespace {

constexpr std::uintmax_t MaximumDocument = std::uintmax_t{2} << 30;

void loadFolder(LoadedHost& loaded, const std::string& path, const LoadOptions& options) {
    ExportFolder folder = readExportFolder(path, {options.CodePage, options.FolderKind});
    for (const FileProblem& problem : folder.Problems)
        (problem.Skipped ? loaded.Errors : loaded.Warnings).push_back({path, problem.message()});
    if (folder.Kind == ExportFolderKind::EditorExport) {
        if (folder.Project)
            loaded.VBE->adoptProject(folder.Project);
        return;
    }
    if (loaded.Access) {
        loaded.Errors.push_back(
            {path, path + ": only one folder of Access text exports can be read at a time"});
        return;
    }
    loaded.Access = folder.Application;
}

// One document read on its own, or why it could not be.
struct ReadDocument {
    OfficeHost Host = OfficeHost::Excel;
    std::shared_ptr<MemoryProject> Project;
    std::string Error;
    std::vector<std::string> Warnings;
};

// The document's own name in messages and as the project's file name.
std::string documentName(const std::string& path) {
    return path == StandardInput ? std::string("standard input") : path;
}

ReadDocument readDocument(const std::string& path) {
    ReadDocument result;
    const std::string name = documentName(path);
    try {
        const OfficeDocument document = readOfficeDocument(readFileBytes(path));
        MemoryVBE own;
        result.Project = buildMemoryProject(own, document.Project, name);
        result.Host = document.Host;
        for (const std::string& warning : document.Project.Warnings)
            result.Warnings.push_back(path + ": " + warning);
    } catch (const DocumentError& e) {
        result.Error = name + ": " + e.what();
    } catch (const Error& e) {
        result.Error = name + ": " + e.what();
    } catch (const std::exception& e) {
        result.Error = name + ": unreadable document: " + e.what();
    }
    return result;
}

// Documents are independent of one another, so they are read side by side; the results keep
// the order of the paths. Folders are read in order afterwards.
std::vector<ReadDocument> readDocuments(const std::vector<std::string>& paths,
                                        const std::vector<bool>& isFolder) {
    std::vector<ReadDocument> results(paths.size());
    const std::size_t documents =
        static_cast<std::size_t>(std::count(isFolder.begin(), isFolder.end(), false));
    // readDocument keeps its failures in its result, so nothing is thrown here.
    forEachIndex(paths.size(), documents, [&](std::size_t i) {
        if (!isFolder[i])
            results[i] = readDocument(paths[i]);
    });
    return results;
}

} // namespace

std::string readFileBytes(const std::string& path) {
    if (path == StandardInput) {
        std::string bytes(std::istreambuf_iterator<char>(std::cin), {});
        if (std::cin.bad())
            raiseDocumentError(DocumentProblem::CannotOpen, std::strerror(errno));
        if (bytes.size() > MaximumDocument)
            raiseDocumentError(DocumentProblem::CannotOpen, "the file is larger than 2 GB");
        return bytes;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        raiseDocumentError(DocumentProblem::CannotOpen, std::strerror(errno));
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > MaximumDocument)
        raiseDocumentError(DocumentProblem::CannotOpen, "the file is larger than 2 GB");
    std::string bytes;
    if (!error) {
        // One read of the known size; a file that grows meanwhile is read to its end below.
        bytes = platform::largeBuffer(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (in)
            bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad())
        raiseDocumentError(DocumentProblem::CannotOpen, std::strerror(errno));
    return bytes;
}

LoadedHost loadDocuments(const std::vector<std::string>& paths, const LoadOptions& options) {
    LoadedHost loaded;
    loaded.VBE = std::make_shared<MemoryVBE>();
    std::vector<bool> isFolder(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::error_code error;
        isFolder[i] = paths[i] != StandardInput && std::filesystem::is_directory(paths[i], error);
    }
    std::vector<ReadDocument> documents = readDocuments(paths, isFolder);
    std::optional<OfficeHost> firstHost;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        if (isFolder[i]) {
            try {
                loadFolder(loaded, path, options);
            } catch (const std::exception& e) {
                loaded.Errors.push_back({path, path + ": " + e.what()});
            }
            continue;
        }
        ReadDocument& document = documents[i];
        for (std::string& warning : document.Warnings)
            loaded.Warnings.push_back({path, std::move(warning)});
        if (!document.Project) {
            loaded.Errors.push_back({path, std::move(document.Error)});
            continue;
        }
        loaded.VBE->adoptProject(std::move(document.Project));
        if (!firstHost)
            firstHost = document.Host;
    }
    loaded.Application = std::make_shared<MemoryApplication>(
        applicationName(firstHost.value_or(OfficeHost::Excel)), "8.0", loaded.VBE);
    return loaded;
}

} // namespace quillon::host::providers
