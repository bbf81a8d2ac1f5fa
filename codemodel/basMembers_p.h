#pragma once

#include "codemodel/basMembers.h"

namespace quillon::codemodel::detail {

// GetProcDetails without the error edge: host failures propagate.
ProcDetails readProcDetails(const host::model::ModuleCode& module, std::string_view name,
                            host::model::ProcKind kind);

} // namespace quillon::codemodel::detail
