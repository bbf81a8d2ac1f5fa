#include "host/providers/ExportFolder.h"

#include "host/providers/AccessReferences.h"
#include "host/providers/ExportParsers_p.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

namespace quillon::host::providers {
namespace {

namespace fs = std::filesystem;
using namespace exporttext;

bool isEditorExtension(std::string_view extension) {
    return extension == "bas" || extension == "cls" || extension == "frm" || extension == "doccls";
}

bool isAccessExtension(std::string_view extension) {
    return extension == "bas" || extension == "cls" || extension == "txt";
}

// Tools that keep Access exports in version control sort them into these subfolders.
bool isAccessSubfolder(std::string_view name) {
    return platform::equalsIgnoreCase(name, "modules") ||
           platform::equalsIgnoreCase(name, "forms") || platform::equalsIgnoreCase(name, "reports");
}

struct Candidate {
    fs::path Path;
    std::string Shown;    // the path as messages name it
    std::string FileName; // sort key
    std::string Extension;
    bool InSubfolder = false;

    bool editorFile() const { return !InSubfolder && isEditorExtension(Extension); }
    bool accessFile() const { return isAccessExtension(Extension); }
    bool wanted(ExportFolderKind kind) const {
        switch (kind) {
        case ExportFolderKind::EditorExport:
            return editorFile();
        case ExportFolderKind::AccessExport:
            return accessFile();
        case ExportFolderKind::Detect:
            return editorFile() || accessFile();
        }
        return false;
    }
};

struct Listing {
    std::vector<Candidate> Files;
    std::vector<Candidate> ProjectFiles;
    bool Truncated = false;
};

std::string shownPath(const fs::path& folder, const fs::path& relative) {
    return (folder / relative).string();
}

// The entries of one folder; subfolders to look into are returned through `subfolders`.
void listFolder(const fs::path& folder, const fs::path& shownFolder, bool inSubfolder,
                Listing& listing, std::vector<fs::path>* subfolders, std::size_t& entries) {
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) {
        if (inSubfolder)
            return;
        raiseError(ErrFileAccess,
                   "Cannot read the folder " + shownFolder.string() + " (" + error.message() + ")");
    }
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        if (++entries > MaxFolderEntries) {
            listing.Truncated = true;
            break;
        }
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code typeError;
        if (subfolders && isAccessSubfolder(name) && it->is_directory(typeError)) {
            subfolders->push_back(it->path());
            continue;
        }
        if (!it->is_regular_file(typeError))
            continue;
        Candidate candidate{it->path(), shownPath(shownFolder, name), name, extensionOf(name),
                            inSubfolder};
        if (candidate.Extension == "vbp" && !inSubfolder)
            listing.ProjectFiles.push_back(std::move(candidate));
        else if (candidate.editorFile() || candidate.accessFile())
            listing.Files.push_back(std::move(candidate));
    }
}

bool byFileName(const Candidate& a, const Candidate& b) {
    const int order = platform::compareIgnoreCase(a.FileName, b.FileName);
    return order != 0 ? order < 0 : a.Shown < b.Shown;
}

Listing listCandidates(const fs::path& folder) {
    Listing listing;
    std::vector<fs::path> subfolders;
    std::size_t entries = 0;
    listFolder(folder, folder, false, listing, &subfolders, entries);
    std::sort(subfolders.begin(), subfolders.end());
    for (const fs::path& subfolder : subfolders)
        listFolder(subfolder, folder / subfolder.filename(), true, listing, nullptr, entries);
    std::sort(listing.Files.begin(), listing.Files.end(), byFileName);
    std::sort(listing.ProjectFiles.begin(), listing.ProjectFiles.end(), byFileName);
    return listing;
}

// Stops once the file has passed MaxModuleFileBytes, so a file that grows while it is read is
// still found too large.
std::optional<FileProblem> readBytes(const Candidate& file, std::vector<std::byte>& bytes) {
    std::ifstream in(file.Path, std::ios::binary);
    if (!in)
        return FileProblem{file.Shown, ExportProblem::Unreadable, std::strerror(errno), {}, true};
    bytes.clear();
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto got = static_cast<std::size_t>(in.gcount());
        const auto* first = reinterpret_cast<const std::byte*>(buffer);
        bytes.insert(bytes.end(), first, first + got);
        if (bytes.size() > MaxModuleFileBytes)
            return FileProblem{
                file.Shown, ExportProblem::TooLarge, std::to_string(bytes.size()) + "+", {}, true};
    }
    if (in.bad())
        return FileProblem{file.Shown, ExportProblem::Unreadable, "read error", {}, true};
    return std::nullopt;
}

struct LoadedFile {
    const Candidate* File = nullptr;
    DecodedText Text;
};

// A problem met while loading, kept until the kind of folder is known: a file of the other
// kind is no concern of the user. Folder-level problems have no file.
struct LoadProblem {
    const Candidate* File = nullptr;
    FileProblem Problem;
};

// Reads and decodes the files the kind needs, within the folder's limits.
std::vector<LoadedFile> loadFiles(const Listing& listing, const fs::path& folder,
                                  ExportFolderKind kind, int codePage,
                                  std::vector<LoadProblem>& problems) {
    std::vector<LoadedFile> loaded;
    std::size_t count = 0;
    std::size_t total = 0;
    if (listing.Truncated)
        problems.push_back({nullptr,
                            {folder.string(),
                             ExportProblem::TooManyFiles,
                             std::to_string(MaxFolderEntries),
                             {},
                             false}});
    std::vector<std::byte> bytes;
    for (const Candidate& file : listing.Files) {
        if (!file.wanted(kind))
            continue;
        if (++count > MaxFolderModuleFiles) {
            problems.push_back({nullptr,
                                {folder.string(),
                                 ExportProblem::TooManyFiles,
                                 std::to_string(MaxFolderModuleFiles),
                                 {},
                                 false}});
            break;
        }
        std::error_code error;
        const std::uintmax_t size = fs::file_size(file.Path, error);
        if (!error && size > MaxModuleFileBytes) {
            problems.push_back(
                {&file, {file.Shown, ExportProblem::TooLarge, std::to_string(size), {}, true}});
            continue;
        }
        if (!error && total + size > MaxFolderModuleBytes) {
            problems.push_back({&file, {file.Shown, ExportProblem::FolderTooLarge, {}, {}, true}});
            continue;
        }
        if (auto problem = readBytes(file, bytes)) {
            problems.push_back({&file, std::move(*problem)});
            continue;
        }
        total += bytes.size();
        LoadedFile entry{&file, {}};
        if (const auto problem = decode(bytes, codePage, entry.Text)) {
            problems.push_back({&file, {file.Shown, *problem, {}, {}, true}});
            continue;
        }
        loaded.push_back(std::move(entry));
    }
    return loaded;
}

ExportFolderKind detectKind(const std::vector<LoadedFile>& files) {
    bool editorMarks = false;
    bool accessModule = false;
    for (const LoadedFile& file : files) {
        if (showsAccessObject(file.Text.Text))
            return ExportFolderKind::AccessExport;
        if (file.File->editorFile() && showsEditorMarks(file.Text.Text))
            editorMarks = true;
        else if (showsAccessModule(file.Text.Text))
            accessModule = true;
    }
    return accessModule && !editorMarks ? ExportFolderKind::AccessExport
                                        : ExportFolderKind::EditorExport;
}

// Parses the files of the kind; a module whose name another file took already is skipped, as
// the editor refuses a second component of the same name.
std::vector<ExportedModule> parseFiles(std::vector<LoadedFile>& files, ExportFolderKind kind,
                                       std::vector<FileProblem>& problems) {
    std::vector<ExportedModule> modules;
    std::map<std::u32string, std::string> owners;
    for (LoadedFile& file : files) {
        if (!file.File->wanted(kind))
            continue;
        ParsedModuleFile parsed = kind == ExportFolderKind::AccessExport
                                      ? parseAccessText(file.Text, file.File->Shown)
                                      : parseEditorText(file.Text, file.File->Shown);
        problems.insert(problems.end(), parsed.Problems.begin(), parsed.Problems.end());
        if (!parsed.Module)
            continue;
        const auto [owner, added] =
            owners.emplace(platform::foldCase(parsed.Module->Name), file.File->Shown);
        if (!added) {
            problems.push_back({file.File->Shown, ExportProblem::DuplicateName, parsed.Module->Name,
                                owner->second, true});
            continue;
        }
        modules.push_back(std::move(*parsed.Module));
    }
    return modules;
}

std::string unquote(std::string_view value) {
    value = platform::trim(value, platform::SpacesAndTabs);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// A hexadecimal version part of a type library reference; 0 when it is not one.
long hexNumber(std::string_view text) {
    long value = 0;
    for (char c : platform::trim(text, platform::SpacesAndTabs)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0 || value > 0xFFFF)
            return 0;
        value = value * 16 + digit;
    }
    return value;
}

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// Reference=*\G{GUID}#major.minor#lcid#path#description, or *\Apath for another project.
std::optional<ReferenceData> parseReference(std::string_view value) {
    ReferenceData reference;
    if (value.starts_with("*\\A")) {
        reference.FullPath = std::string(value.substr(3));
        reference.Type = model::vbext_rk_Project;
        return reference;
    }
    if (!value.starts_with("*\\G"))
        return std::nullopt;
    const std::vector<std::string_view> parts = splitAt(value.substr(3), '#');
    reference.Guid = std::string(parts[0]);
    if (parts.size() > 1) {
        const std::vector<std::string_view> version = splitAt(parts[1], '.');
        reference.Major = hexNumber(version[0]);
        reference.Minor = version.size() > 1 ? hexNumber(version[1]) : 0;
    }
    if (parts.size() > 3)
        reference.FullPath = std::string(parts[3]);
    if (parts.size() > 4)
        reference.Description = std::string(parts[4]);
    return reference;
}

inline constexpr std::size_t MaxProjectReferences = 1000;

struct ProjectFileData {
    ProjectData Project;
    std::vector<ReferenceData> References;
};

// The VB project file beside the modules: Name="...", Description="...", Reference=... lines.
ProjectFileData readProjectFile(const Candidate& file, int codePage,
                                std::vector<FileProblem>& problems) {
    ProjectFileData data;
    data.Project.Name = cleanName(baseName(file.FileName));
    data.Project.Filename = fs::absolute(file.Path).lexically_normal().string();
    std::vector<std::byte> bytes;
    DecodedText text;
    std::optional<FileProblem> problem = readBytes(file, bytes);
    if (!problem) {
        if (const auto decodeProblem = decode(bytes, codePage, text))
            problem = FileProblem{file.Shown, *decodeProblem, {}, {}, true};
    }
    if (problem) {
        problems.push_back(std::move(*problem));
        return data;
    }
    LineReader reader(text.Text);
    std::string_view line;
    while (reader.next(line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key =
            platform::trim(line.substr(0, equals), platform::SpacesAndTabs);
        const std::string_view value = line.substr(equals + 1);
        if (key == "Name" && !cleanName(unquote(value)).empty()) {
            data.Project.Name = cleanName(unquote(value));
        } else if (key == "Description") {
            data.Project.Description = unquote(value);
        } else if (key == "Reference" && data.References.size() < MaxProjectReferences) {
            if (auto reference = parseReference(platform::trim(value, platform::SpacesAndTabs)))
                data.References.push_back(std::move(*reference));
        }
    }
    return data;
}

std::string folderName(const fs::path& folder) {
    std::error_code error;
    fs::path full = fs::weakly_canonical(fs::absolute(folder, error), error);
    if (full.empty())
        full = folder.lexically_normal();
    if (!full.has_filename())
        full = full.parent_path();
    const std::string name = cleanName(full.filename().string());
    return name.empty() ? "VBAProject" : name;
}

std::string folderFilename(const fs::path& folder) {
    std::error_code error;
    fs::path full = fs::absolute(folder, error).lexically_normal();
    std::string text = full.string();
    if (text.empty() || text.back() != fs::path::preferred_separator)
        text += fs::path::preferred_separator;
    return text;
}

void buildProject(ExportFolder& result, const fs::path& folder, const Listing& listing,
                  int codePage, std::vector<ExportedModule> modules) {
    ProjectFileData data;
    if (!listing.ProjectFiles.empty()) {
        data = readProjectFile(listing.ProjectFiles.front(), codePage, result.Problems);
    } else {
        data.Project.Name = folderName(folder);
        data.Project.Filename = folderFilename(folder);
    }
    result.VBE = std::make_shared<MemoryVBE>();
    result.Project = result.VBE->addProject(std::move(data.Project));
    for (ReferenceData& reference : data.References)
        result.Project->addReference(std::move(reference));
    for (ExportedModule& module : modules)
        result.Project->addComponent(std::move(module.Name), module.Type, std::move(module.Source));
}

// references.csv of the folder, else of its parent (tools that export into a subfolder of the
// repository keep it one level up); nothing when neither holds one.
std::optional<Candidate> findReferencesFile(const fs::path& folder) {
    std::error_code error;
    fs::path full = fs::absolute(folder, error).lexically_normal();
    if (!full.has_filename())
        full = full.parent_path();
    for (const fs::path& where : {folder, full.parent_path()}) {
        const fs::path file = where / AccessReferencesFileName;
        if (fs::is_regular_file(file, error))
            return Candidate{file, file.string(), std::string(AccessReferencesFileName), "csv"};
    }
    return std::nullopt;
}

void readAccessReferences(MemoryAccessApplication& application, const fs::path& folder,
                          int codePage, std::vector<FileProblem>& problems) {
    const std::optional<Candidate> file = findReferencesFile(folder);
    if (!file)
        return;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file->Path, error);
    if (!error && size > MaxAccessReferencesBytes) {
        problems.push_back(
            {file->Shown, ExportProblem::Unreadable, "larger than 1 MiB", {}, false});
        return;
    }
    std::vector<std::byte> bytes;
    DecodedText text;
    std::optional<FileProblem> problem = readBytes(*file, bytes);
    if (!problem)
        if (const auto decodeProblem = decode(bytes, codePage, text))
            problem = FileProblem{file->Shown, *decodeProblem, {}, {}, true};
    if (problem) {
        // The modules are there all the same; only the details page misses the references.
        problem->Skipped = false;
        problems.push_back(std::move(*problem));
        return;
    }
    AccessReferenceList list = parseAccessReferences(text.Text);
    for (const long line : list.BadLines)
        problems.push_back(
            {file->Shown, ExportProblem::BadReference, std::to_string(line), {}, false});
    for (ReferenceData& reference : list.References)
        application.addReference(std::move(reference));
}

void buildApplication(ExportFolder& result, const fs::path& folder, int codePage,
                      std::vector<ExportedModule> modules) {
    result.Application = std::make_shared<MemoryAccessApplication>();
    result.Application->setCurrentObject(-1, {});
    result.Application->setCurrentDbName(folderFilename(folder));
    readAccessReferences(*result.Application, folder, codePage, result.Problems);
    for (ExportedModule& module : modules)
        result.Application->addModule(std::move(module.Name), module.Type,
                                      std::move(module.Source));
}

} // namespace

ExportFolder readExportFolder(const fs::path& folder, const ExportFolderOptions& options) {
    if (!platform::isKnownCodePage(options.CodePage))
        raiseError(ErrInvalidProcedureCall,
                   "Unknown code page " + std::to_string(options.CodePage));
    std::error_code error;
    if (!fs::exists(folder, error))
        raiseError(ErrPathNotFound, "Path not found: " + folder.string());
    if (!fs::is_directory(folder, error))
        raiseError(ErrPathNotFound, folder.string() + " is not a folder");

    ExportFolder result;
    const Listing listing = listCandidates(folder);
    std::vector<LoadProblem> loadProblems;
    std::vector<LoadedFile> files =
        loadFiles(listing, folder, options.Kind, options.CodePage, loadProblems);
    result.Kind = options.Kind == ExportFolderKind::Detect ? detectKind(files) : options.Kind;
    for (LoadProblem& problem : loadProblems) {
        if (!problem.File || problem.File->wanted(result.Kind))
            result.Problems.push_back(std::move(problem.Problem));
    }
    std::vector<ExportedModule> modules = parseFiles(files, result.Kind, result.Problems);

    const bool access = result.Kind == ExportFolderKind::AccessExport;
    const bool anyFile =
        std::any_of(listing.Files.begin(), listing.Files.end(),
                    [&](const Candidate& file) { return file.wanted(result.Kind); });
    if (!anyFile)
        result.Problems.push_back({folder.string(),
                                   ExportProblem::NoModules,
                                   access ? ".bas, .cls, .txt" : ".bas, .cls, .frm",
                                   {},
                                   false});
    if (access)
        buildApplication(result, folder, options.CodePage, std::move(modules));
    else
        buildProject(result, folder, listing, options.CodePage, std::move(modules));
    return result;
}

ExportFolder readExportedModuleFolder(const fs::path& folder, int codePage) {
    return readExportFolder(folder, {codePage, ExportFolderKind::EditorExport});
}

ExportFolder readAccessExportFolder(const fs::path& folder, int codePage) {
    return readExportFolder(folder, {codePage, ExportFolderKind::AccessExport});
}

} // namespace quillon::host::providers
