#include "options/frmValidation.h"

#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"

#include <cstdlib>

namespace quillon::options {

namespace {

constexpr int ReplacementPaperSize = 8; // A3

bool between(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value >= low && value <= high;
}

bool knownPaperBin(std::int32_t bin) {
    return between(bin, 1, 11) || bin == 14 || bin == 15 || bin == 256;
}

} // namespace

const std::vector<PrinterRule>& printerRules() {
    // clang-format off
    static const std::vector<PrinterRule> rules = {
        {"PageBorder",
         [](const clsOptions& o) { return between(o.PageBorder, 0, 7); },
         [](clsOptions& o) { o.PageBorder = 3; }, "Set PageBorder = 3"},
        {"LineSpacing",
         [](const clsOptions& o) { return between(o.LineSpacing, 1, 4); },
         [](clsOptions& o) { o.LineSpacing = 1; }, "Set LineSpacing = 1"},
        {"PageOrientation",
         [](const clsOptions& o) { return between(o.PageOrientation, 0, 1); },
         [](clsOptions& o) { o.PageOrientation = 0; }, "Set PageOrientation = 0"},
        {"PaperBin",
         [](const clsOptions& o) { return knownPaperBin(o.PaperBin); },
         [](clsOptions& o) { o.PaperBin = 7; }, "Set PaperBin = 7"},
        {"Duplex",
         [](const clsOptions& o) { return between(o.Duplex, 1, 3); },
         [](clsOptions& o) { o.Duplex = 1; }, "Set Duplex = 1"},
        {"PrintQuality",
         [](const clsOptions& o) { return between(std::llabs(o.PrintQuality), 1, 4); },
         [](clsOptions& o) { o.PrintQuality = -4; }, "Set PrintQuality = -4"},
        {"ScaleOutput",
         [](const clsOptions& o) { return o.ScaleOutput >= 0; },
         [](clsOptions& o) { o.ScaleOutput = 100; }, "Set ScaleOutput  = 100"},
        {"Columns",
         [](const clsOptions& o) { return between(o.Columns, 1, 5); },
         [](clsOptions& o) { o.Columns = 1; }, "Set Columns = 1 "},
        {"ZoomMode",
         [](const clsOptions& o) { return between(o.ZoomMode, 0, 5); },
         [](clsOptions& o) { o.ZoomMode = 0; o.Zoom = 100; }, "Set ZoomMode = zmPercentage "},
        {"MeasuringSystem",
         [](const clsOptions& o) { return o.MeasuringSystem == "in" || o.MeasuringSystem == "cm"; },
         [](clsOptions& o) { o.MeasuringSystem = "in"; }, "Set MeasuringSystem= 'In'"},
        {"MarginBottom",
         [](const clsOptions& o) { return o.MarginBottom >= 0; },
         [](clsOptions& o) { o.MarginBottom = 0.5; }, "Set MarginBottom= 0.5"},
        {"MarginTop",
         [](const clsOptions& o) { return o.MarginTop >= 0; },
         [](clsOptions& o) { o.MarginTop = 0.5; }, "Set MarginTop= 0.5"},
        {"MarginLeft",
         [](const clsOptions& o) { return o.MarginLeft >= 0; },
         [](clsOptions& o) { o.MarginLeft = 0.5; }, "Set MarginLeft= 0.5"},
        {"MarginRight",
         [](const clsOptions& o) { return o.MarginRight >= 0; },
         [](clsOptions& o) { o.MarginRight = 0.5; }, "Set MarginRight= 0.5"},
    };
    // clang-format on
    return rules;
}

frmValidation::frmValidation()
    : m_device(openDefaultDevice()) {}

frmValidation::frmValidation(std::unique_ptr<DeviceCapabilities> device)
    : m_device(std::move(device)) {}

bool frmValidation::ValidatePrinterOptions(clsOptions& options) {
    platform::ErrorTrace trace("frmValidation", "ValidatePrinterOptions");
    return trace.runVoid([&] {
        // Without any printer no device can refuse the stored paper size.
        if (m_device && !m_device->offersPaperSize(options.PaperSize)) {
            trace.Checkpoint("Set Papersize = 8");
            options.PaperSize = ReplacementPaperSize;
        }
        for (const PrinterRule& rule : printerRules()) {
            if (rule.Keep(options))
                continue;
            trace.Checkpoint(rule.Checkpoint);
            rule.Repair(options);
        }
    });
}

} // namespace quillon::options
