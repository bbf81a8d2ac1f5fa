#include "codemodel/Member.h"

namespace quillon::codemodel {

std::string_view memberKindName(MemberKind kind) {
    switch (kind) {
    case MemberKind::PropertyLet:
        return "Property Let";
    case MemberKind::PropertySet:
        return "Property Set";
    case MemberKind::PropertyGet:
        return "Property Get";
    case MemberKind::Function:
        return "Function";
    case MemberKind::Sub:
        return "Sub";
    case MemberKind::Declarations:
    case MemberKind::Proc:
        break;
    }
    return "unknown type";
}

std::string GetMemberTypeName(MemberKind kind) {
    const std::string_view name = memberKindName(kind);
    return "  [" + std::string(name == "unknown type" ? "Declarations" : name) + "]";
}

} // namespace quillon::codemodel
