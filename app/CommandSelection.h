#pragma once

#include <string>

namespace quillon::selection {
class CustomSelectionForm;
}

namespace quillon::app {

// Restores a saved selection into the window's tree as its Restore Selection does; a failure is
// told on standard error with the file and the error, on one line. False after a failure.
bool restoreSelectionFile(selection::CustomSelectionForm& window, const std::string& path);

} // namespace quillon::app
