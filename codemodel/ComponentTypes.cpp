#include "codemodel/ComponentTypes.h"

#include <algorithm>

namespace quillon::codemodel {
namespace {

const ComponentTypeInfo* find(int type) {
    const auto& table = componentTypes();
    const auto it = std::find_if(table.begin(), table.end(), [type](const ComponentTypeInfo& info) {
        return info.Type == type;
    });
    return it == table.end() ? nullptr : &*it;
}

} // namespace

const std::array<ComponentTypeInfo, 12>& componentTypes() {
    static constexpr std::array<ComponentTypeInfo, 12> table = {{
        {1, "Module", "BAS"},
        {2, "Class", "CLS"},
        {3, "Form", ""},
        {4, "Res File", "RES"},
        {5, "Form", "FRM"},
        {6, "MDI Form", "MDI"},
        {7, "Property Page", "PAG"},
        {8, "User Control", "CTL"},
        {9, "Document", "DOB"},
        {10, "Related Doc", "REL"},
        {11, "Designer", "DSR"},
        {100, "Document", ""},
    }};
    return table;
}

std::string_view componentTypeName(int type) {
    const ComponentTypeInfo* info = find(type);
    return info ? info->Name : "Unknown";
}

std::string_view componentTypeExtension(int type) {
    const ComponentTypeInfo* info = find(type);
    return info ? info->Extension : "";
}

} // namespace quillon::codemodel
