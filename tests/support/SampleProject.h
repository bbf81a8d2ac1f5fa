#pragma once

#include "host/providers/VbaProject.h"

#include <string>

namespace quillon::testing {

// A module as the project stores it: its Attribute VB_Name line, then the code.
host::providers::VbaModule storedModule(const std::string& name, int type, const std::string& code);
// The project "Ledger": one module of each type (ThisWorkbook, Module1, Account, frmEntry and
// the empty Empty) and a reference of each kind (stdole, Helpers, MSForms).
host::providers::VbaProject sampleProject();

} // namespace quillon::testing
