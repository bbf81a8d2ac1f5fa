#pragma once

#include "surface/SurfaceError.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillon::surface {

class Document;

// One print job: pages FirstPage..LastPage (1-based, both within the document) of a finished
// document, with the device settings in the surface's codes.
struct PrintRequest {
    // Empty for the system's default printer.
    std::string Device;
    // The job's name in the printer's queue.
    std::string Title;
    int FirstPage = 1;
    int LastPage = 1;
    int Copies = 1;
    // 1 one-sided, 2 two-sided bound at the short edge ("horizontal"), 3 at the long edge.
    int Duplex = 1;
    // Windows bin code; 7 lets the printer choose.
    int PaperBin = 7;
    // -1 draft, -2 low, -3 medium, -4 high; a positive value is dots per inch.
    int PrintQuality = -4;
    // Called with each page's number once it is rendered for the printer.
    std::function<void(int page)> PageRendered = nullptr;
    // Job options of the printing system (NAME, VALUE) as the user gave them; they win over
    // those chosen from the settings above.
    std::vector<std::pair<std::string, std::string>> UserOptions = {};
};

struct PrintOutcome {
    SurfaceError Error = SurfaceError::None;
    // What went wrong, for the error's description.
    std::string Detail = {};
    // The job the printing system made, and the printer it went to.
    int JobId = 0;
    std::string Printer = {};

    bool ok() const { return Error == SurfaceError::None; }
};

// Sends pages to a printer. Settings a printer does not offer (duplex, a bin, a quality) are left
// to the printer rather than refused.
class PrinterOutput {
public:
    virtual ~PrinterOutput() = default;
    virtual PrintOutcome print(const Document& document, const PrintRequest& request) = 0;
};

// No printing system: every job fails with PrinterNotAvailable.
class NoPrinterOutput final : public PrinterOutput {
public:
    PrintOutcome print(const Document& document, const PrintRequest& request) override;
};

// The output new surfaces use: NoPrinterOutput until the program installs the printing system's
// (CupsPrinterOutput, in the surface's printer library).
std::shared_ptr<PrinterOutput> defaultPrinterOutput();
void setDefaultPrinterOutput(std::shared_ptr<PrinterOutput> output);

} // namespace quillon::surface
