#include "host/providers/VbaProjectReader.h"

#include "host/providers/DocumentError.h"
#include "host/providers/DocumentStorage_p.h"
#include "host/providers/Parallel_p.h"
#include "host/providers/VbaCompression.h"
#include "platform/CodePage.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <exception>

namespace quillon::host::providers {
namespace {

[[noreturn]] void damagedProject(const std::string& detail) {
    raiseDocumentError(DocumentProblem::DamagedProject, detail);
}

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Module text is MBCS of the project's code page; plain ASCII needs no conversion.
std::string decodeSource(std::string bytes, int codePage) {
    if (codePage != 1200 && codePage != 1201 && isAscii(bytes))
        return bytes;
    return platform::decodeCodePage(bytes, codePage);
}

// The kind the PROJECT stream gives the module; otherwise a guess from the dir stream, which
// tells only a standard module from the rest: the rest is taken for a class module. guessed is
// set when that guess may be wrong.
int componentType(const ovba::DirModule& module, const ovba::ProjectStreamInfo& info,
                  bool& guessed) {
    for (const auto& [name, type] : info.ModuleTypes) {
        if (platform::equalsIgnoreCase(name, module.Name))
            return type;
    }
    guessed = !module.Procedural;
    return module.Procedural ? model::vbext_ct_StdModule : model::vbext_ct_ClassModule;
}

// A damaged directory or PROJECT stream can hide what a module is; the listing says so rather
// than pass the guess off as fact.
void warnOfGuessedKinds(VbaProject& project, const std::vector<std::string>& guessed) {
    if (guessed.empty())
        return;
    std::string names;
    for (const std::string& name : guessed)
        names += (names.empty() ? "" : ", ") + name;
    project.Warnings.push_back("the PROJECT stream does not say what kind of module " + names +
                               (guessed.size() == 1 ? " is" : " are") +
                               " (document, class or form); listed as class modules");
}

// The module's stream, or empty when the document lacks it. Raises DocumentError
// (DamagedContainer) when libgsf cannot read it.
std::optional<StreamView> moduleStream(const DocumentStorage& vba, const ovba::DirModule& dir) {
    std::optional<StreamView> stream = vba.streamView(dir.StreamName, vba.containerSize());
    if (!stream && dir.StreamName != dir.Name)
        stream = vba.streamView(dir.Name, vba.containerSize());
    return stream;
}

// The source from the module's stream; touches nothing shared, so modules decode side by side.
void decodeModuleSource(const std::optional<StreamView>& stream, const ovba::DirModule& dir,
                        int codePage, VbaModule& module) {
    if (!stream) {
        module.Problem = describeProblem(DocumentProblem::DamagedProject) + ": the stream \"" +
                         dir.StreamName + "\" of module " + dir.Name + " is missing";
        return;
    }
    const std::string_view bytes = stream->bytes();
    if (dir.TextOffset > bytes.size()) {
        module.Problem = describeProblem(DocumentProblem::DamagedProject) + ": module " + dir.Name +
                         " says its source starts at offset " + std::to_string(dir.TextOffset) +
                         ", past the end of its " + std::to_string(bytes.size()) + "-byte stream";
        return;
    }
    const std::string_view container = bytes.substr(dir.TextOffset);
    if (std::all_of(container.begin(), container.end(), [](char c) { return c == '\0'; })) {
        module.Problem = describeProblem(DocumentProblem::MissingSource) +
                         " (the document keeps only its compiled form)";
        return;
    }
    try {
        module.Source =
            decodeSource(decompressContainer(container, "source of module " + dir.Name), codePage);
    } catch (const DocumentError& e) {
        module.Problem = e.what();
    }
}

} // namespace

VbaProject readVbaProject(const DocumentStorage& projectRoot) {
    const std::unique_ptr<DocumentStorage> vba = projectRoot.folder("VBA");
    if (!vba && projectRoot.childNames().empty())
        // libgsf stops reading a directory whose sector chain is broken and lists nothing.
        raiseDocumentError(DocumentProblem::DamagedContainer,
                           "the project's storage lists nothing (its directory's sector chain is "
                           "broken)");
    if (!vba)
        damagedProject("the VBA storage is missing");
    const std::optional<std::string> dirStream = vba->stream("dir", vba->containerSize());
    if (!dirStream)
        damagedProject("the dir stream is missing");
    ovba::DirInfo dir = ovba::parseDir(decompressContainer(*dirStream, "dir stream"));
    VbaProject project = std::move(dir.Project);

    ovba::ProjectStreamInfo info;
    if (const auto text = projectRoot.stream("PROJECT", projectRoot.containerSize()))
        info = ovba::parseProjectStream(*text, project.CodePage);
    project.LockedForViewing = info.LockedForViewing.value_or(false);

    // libgsf's objects belong to this thread: every stream is read here first, then the modules
    // are decompressed and decoded side by side. Reading stops at the first stream that cannot be
    // read; its error is raised once the modules before it are done, unless one of them fails
    // first, so the error is the one reading the modules in order would meet.
    // The views are released here, on this thread, once all are decoded.
    std::vector<std::optional<StreamView>> streams;
    streams.reserve(dir.Modules.size());
    std::size_t streamBytes = 0;
    std::exception_ptr unreadable;
    for (const ovba::DirModule& d : dir.Modules) {
        try {
            streams.push_back(moduleStream(*vba, d));
        } catch (...) {
            unreadable = std::current_exception();
            break;
        }
        streamBytes += streams.back() ? streams.back()->bytes().size() : 0;
    }
    project.Modules.resize(streams.size());
    std::vector<std::string> guessed;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        bool guess = false;
        project.Modules[i].Type = componentType(dir.Modules[i], info, guess);
        if (guess)
            guessed.push_back(dir.Modules[i].Name);
    }
    warnOfGuessedKinds(project, guessed);
    forEachIndex(streams.size(), 1 + streamBytes / ParallelShare, [&](std::size_t i) {
        const ovba::DirModule& d = dir.Modules[i];
        VbaModule& module = project.Modules[i];
        module.Name = d.Name;
        module.StreamName = d.StreamName;
        module.DocString = d.DocString;
        decodeModuleSource(streams[i], d, project.CodePage, module);
    });
    if (unreadable)
        std::rethrow_exception(unreadable);
    return project;
}

VbaProject readVbaProjectFile(std::span<const std::byte> bytes) {
    auto data = std::make_shared<const std::string>(reinterpret_cast<const char*>(bytes.data()),
                                                    bytes.size());
    const auto root = DocumentStorage::open(std::move(data), DocumentStorage::Format::CompoundFile);
    return readVbaProject(*root);
}

} // namespace quillon::host::providers
