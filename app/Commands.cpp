#include "app/Commands.h"

#include <iostream>

namespace quillon::app {

const std::vector<Command>& commands() {
    static const std::vector<Command> list = {};
    return list;
}

int badArguments(const std::string& message) {
    std::cerr << "quillon: " << message << "\n"
              << "Try 'quillon --help'." << std::endl;
    return ExitBadArguments;
}

} // namespace quillon::app
