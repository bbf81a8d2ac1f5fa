#include "app/Commands.h"
#include "host/providers/DocumentLoader.h"
#include "platform/Error.h"
#include "platform/Unicode.h"

#include <iostream>

namespace quillon::app {

bool readCodePageOption(const ParsedCommand& command, host::providers::LoadOptions& options);

namespace {

// The code of the component: the first of that name in the projects, else the Access module.
std::shared_ptr<const host::model::ModuleCode> findModule(const host::providers::LoadedHost& loaded,
                                                          const std::string& name) {
    const auto projects = loaded.VBE->VBProjects();
    for (long p = 1; p <= projects->Count(); ++p) {
        const auto components = projects->Item(p)->VBComponents();
        for (long c = 1; c <= components->Count(); ++c) {
            if (platform::equalsIgnoreCase(components->Item(c)->Name(), name))
                return components->Item(c)->CodeModule();
        }
    }
    if (loaded.Access)
        return loaded.Access->Modules()->Item(name);
    raiseError(ErrSubscriptOutOfRange, "no component of that name");
}

// The component's code; a module file of the folder that cannot be read is told and the others
// are searched all the same, but the exit code says that something failed.
int printModule(const host::providers::LoadedHost& loaded, const std::string& path,
                const std::string& name) {
    for (const auto& error : loaded.Errors)
        std::cerr << "quillon: " << error.Message << "\n";
    try {
        const auto module = findModule(loaded, name);
        for (long line = 1; line <= module->CountOfLines(); ++line)
            std::cout << module->Lines(line, 1) << "\n";
    } catch (const Error& e) {
        std::cerr << "quillon: " << path << ": " << name << ": " << e.what() << "\n";
        return ExitFailed;
    }
    return loaded.Errors.empty() ? ExitOk : ExitFailed;
}

} // namespace

int runSource(const ParsedCommand& command) {
    const std::vector<std::string>& positional = command.positional();
    host::providers::LoadOptions options;
    if (!readCodePageOption(command, options))
        return ExitBadArguments;
    if (positional.size() != 2)
        return badArguments("give one document or folder and one component name",
                            command.definition().Name);
    const auto& path = positional[0];
    const auto& name = positional[1];
    const host::providers::LoadedHost loaded = host::providers::loadDocuments({path}, options);
    return printModule(loaded, path, name);
}

} // namespace quillon::app
