#pragma once

#include "codemodel/Member.h"
#include "host/model/VBIDE.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Reading procedures from a code module, and filling the member work table for printing. Every
// operation reports its failures through the error trace and returns its neutral result.
namespace quillon::codemodel {

struct ProcDetails {
    // The procedure from its declaration line to its end, lines joined by CR LF.
    std::string Text;
    std::int32_t StartLine = 0;
    std::int32_t EndLine = 0;
    std::int32_t BodyStartLine = 0;
    std::int32_t LineCount = 0;
};

// The lines of a procedure. False when nothing was read: no module, or a failure (reported).
bool GetProcDetails(const host::model::ModuleCode* module, std::string_view name,
                    host::model::ProcKind kind, ProcDetails& details);
// Sub or Function from the first line of a procedure's text, when the keyword is its first or
// second word; Declarations (-1) otherwise, and Proc (0) after a failure.
MemberKind GetProcKind(std::string_view text);
// Friend or Public from the first word of a procedure's text; Private otherwise.
MemberScope GetProcScope(std::string_view text);
// True as soon as one line of the module holds more than blanks; false for no module.
bool HasCode(const host::model::ModuleCode* module);
bool IsProjectProtected(const host::model::VBProject* project);
// "Version " and the MajorVer, MinorVer and RevisionVer values of the project's file (a project
// file of key=value lines), joined by full stops; parts not found stay empty.
std::string ProjectVersion(const host::model::VBProject* project);

// Appends a row to the member work table of the current host kind.
bool AddMemberToList(std::string_view name, std::int32_t startLine, std::int32_t lineCount,
                     std::int32_t bodyStartLine, int kind, std::string_view kindName, int scope,
                     std::string_view componentName, int componentType);
// Adds the rows of one component: the declarations, then each member, as far as the member
// selection chooses them. selectionKey is the component's key in the custom selection.
bool AddComponentMembersToPrintList(const std::shared_ptr<host::model::VBComponent>& component,
                                    std::string_view selectionKey);

} // namespace quillon::codemodel
