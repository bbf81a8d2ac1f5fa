#pragma once

#include "options/DeviceCapabilities.h"

#include <memory>
#include <vector>

namespace quillon::options {

class clsOptions;

// The hidden window that checks the printer settings against the default printer. It is loaded
// for one validation (opening the default printer) and unloaded right after.
class frmValidation {
public:
    // Opens the default printer (openDefaultDevice).
    frmValidation();
    // Checks against the given device; nullptr stands for a system without printers.
    explicit frmValidation(std::unique_ptr<DeviceCapabilities> device);

    // Replaces a paper size the device does not offer by 8 (A3), then every printer setting out
    // of range by its replacement. False when an error ended the check.
    bool ValidatePrinterOptions(clsOptions& options);

private:
    std::unique_ptr<DeviceCapabilities> m_device;
};

// One printer setting's rule: kept when Keep holds, otherwise Repair sets its replacement.
struct PrinterRule {
    const char* Option;
    bool (*Keep)(const clsOptions&);
    void (*Repair)(clsOptions&);
    const char* Checkpoint;
};
// The rules after the paper size, in the order they are checked.
const std::vector<PrinterRule>& printerRules();

} // namespace quillon::options
