#include "app/Commands.h"
#include "host/providers/DocumentLoader.h"
#include "platform/Error.h"

#include <iostream>

namespace quillon::app {

int runSource(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return badArguments("source: give one document and one component name");
    const host::providers::LoadedHost loaded = host::providers::loadDocuments({args[0]});
    if (!loaded.Errors.empty()) {
        std::cerr << "quillon: " << loaded.Errors.front().Message << "\n";
        return ExitFailed;
    }
    try {
        const auto project = loaded.VBE->VBProjects()->Item(1);
        const auto module = project->VBComponents()->Item(args[1])->CodeModule();
        for (long line = 1; line <= module->CountOfLines(); ++line)
            std::cout << module->Lines(line, 1) << "\n";
    } catch (const Error& e) {
        std::cerr << "quillon: " << args[0] << ": " << args[1] << ": " << e.what() << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace quillon::app
