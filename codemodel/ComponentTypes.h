#pragma once

#include <array>
#include <string_view>

namespace quillon::codemodel {

struct ComponentTypeInfo {
    int Type;
    // The name in the procedure index and the selection tree.
    std::string_view Name;
    // The code on the project information page; empty where there is none.
    std::string_view Extension;
};

// The host's component type numbers, in ascending order.
const std::array<ComponentTypeInfo, 12>& componentTypes();
// "Unknown" for a type not in the table.
std::string_view componentTypeName(int type);
// Empty for a type without a code.
std::string_view componentTypeExtension(int type);

} // namespace quillon::codemodel
