#include "app/Commands.h"

#include <iostream>

namespace quillon::app {

int runOptions(const std::vector<std::string>& args);
int runRegistry(const std::vector<std::string>& args);

const std::vector<Command>& commands() {
    static const std::vector<Command> list = {
        {"options", "list|get NAME|set NAME VALUE|reset",
         "shows and edits the stored options by their registry names", QtNeeds::None, runOptions},
        {"registry", "export [HIVE] [KEY] | import FILE",
         "writes or reads the stored settings in the registry editor's text format", QtNeeds::None,
         runRegistry},
    };
    return list;
}

int badArguments(const std::string& message) {
    std::cerr << "quillon: " << message << "\n"
              << "Try 'quillon --help'." << std::endl;
    return ExitBadArguments;
}

} // namespace quillon::app
