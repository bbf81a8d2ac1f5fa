#pragma once

#include "codemodel/Member.h"
#include "host/model/VBIDE.h"

#include <memory>
#include <string_view>

namespace quillon::codemodel {

// Which members of a component a print job takes: the custom selection implements it. member is
// null for the declarations section, whose kind is -1 and whose key is the component key
// followed by "  [Declarations]".
class MemberSelection {
public:
    virtual ~MemberSelection() = default;
    virtual bool isMemberSelected(const host::model::VBComponent& component, const Member* member,
                                  MemberKind kind, std::string_view key) = 0;
};

// The selection in use; until one is installed every member is selected.
MemberSelection& memberSelection();
// Installs a selection (null for every member) and returns the one it replaces.
std::shared_ptr<MemberSelection> setMemberSelection(std::shared_ptr<MemberSelection> selection);

} // namespace quillon::codemodel
