#include "composition/Bookmarks.h"

namespace quillon::composition {

std::string destinationName(std::string_view project, std::string_view component,
                            std::string_view member, std::string_view kind) {
    std::string name(project);
    if (!component.empty()) {
        name += '.';
        name += component;
    }
    if (!member.empty()) {
        name += '.';
        name += member;
    }
    if (!kind.empty()) {
        name += " (";
        name += kind;
        name += ')';
    }
    return name;
}

} // namespace quillon::composition
