#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::codemodel {

// The kind of a member: the host's property kinds, the program's own Function and Sub, and -1
// for the declarations section and for procedures whose kind could not be told.
enum class MemberKind : int {
    Declarations = -1,
    Proc = 0,
    PropertyLet = 1,
    PropertySet = 2,
    PropertyGet = 3,
    Function = 254,
    Sub = 255,
};

// None: no member's scope (the declarations section, a procedure printed on its own).
enum class MemberScope : std::int32_t {
    None = -1,
    Unknown = 0,
    Private = 1,
    Public = 2,
    Friend = 3
};

// "Property Let", "Function", ...; "unknown type" for -1, 0 and any other value.
std::string_view memberKindName(MemberKind kind);
// The label of the procedure index and the selection tree: two blanks and the kind name in
// brackets; "  [Declarations]" for -1, 0 and any other value.
std::string GetMemberTypeName(MemberKind kind);

// One procedure of a code module, with its lines as the host counts them.
struct Member {
    std::string Name;
    MemberKind Kind = MemberKind::Proc;
    MemberScope Scope = MemberScope::Private;
    // The first line of the block, comments above the declaration included.
    std::int32_t StartLine = 0;
    // The line of the Sub, Function or Property declaration.
    std::int32_t BodyStartLine = 0;
    std::int32_t EndLine = 0;
    std::int32_t LineCount = 0;

    std::string_view KindName() const { return memberKindName(Kind); }
};

} // namespace quillon::codemodel
