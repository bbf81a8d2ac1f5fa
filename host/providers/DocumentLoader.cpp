#include "host/providers/DocumentLoader.h"

#include "host/providers/DocumentError.h"
#include "host/providers/OfficeDocument.h"
#include "platform/Error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// Reads one document into the editor model; returns the host that wrote it.
OfficeHost loadDocument(MemoryVBE& vbe, const std::string& path) {
    const std::string bytes = readFileBytes(path);
    const OfficeDocument document =
        readOfficeDocument(std::as_bytes(std::span<const char>(bytes.data(), bytes.size())));
    buildMemoryProject(vbe, document.Project, path);
    return document.Host;
}

} // namespace

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        raiseDocumentError(DocumentProblem::CannotOpen, std::strerror(errno));
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > MaximumDocument)
        raiseDocumentError(DocumentProblem::CannotOpen, "the file is larger than 2 GB");
    std::string bytes;
    if (!error)
        bytes.reserve(static_cast<std::size_t>(size));
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        raiseDocumentError(DocumentProblem::CannotOpen, std::strerror(errno));
    return bytes;
}

LoadedHost loadDocuments(const std::vector<std::string>& paths, const LoadOptions& options) {
    LoadedHost loaded;
    loaded.VBE = std::make_shared<MemoryVBE>();
    std::optional<OfficeHost> firstHost;
    for (const std::string& path : paths) {
        try {
            std::error_code error;
            if (std::filesystem::is_directory(path, error)) {
                loadFolder(loaded, path, options);
                continue;
            }
            const OfficeHost host = loadDocument(*loaded.VBE, path);
            if (!firstHost)
                firstHost = host;
        } catch (const DocumentError& e) {
            loaded.Errors.push_back({path, path + ": " + e.what()});
        } catch (const Error& e) {
            loaded.Errors.push_back({path, path + ": " + e.what()});
        } catch (const std::exception& e) {
            loaded.Errors.push_back({path, path + ": unreadable document: " + e.what()});
        }
    }
    loaded.Application = std::make_shared<MemoryApplication>(
        applicationName(firstHost.value_or(OfficeHost::Excel)), "8.0", loaded.VBE);
    return loaded;
}

} // namespace quillon::host::providers
