#pragma once

#include "surface/PrinterOutput.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillon::surface {

// Prints through the system's printing system (CUPS; CUPS_SERVER chooses another scheduler):
// the pages go as one PDF job. A scheduler that does not answer, or a printer that does not
// take jobs, fails with PrinterNotResponding; a printer the scheduler does not know with
// PrinterNotAvailable. Copies, two-sided printing, the bin and the quality are asked for only
// where the printer offers them.
class CupsPrinterOutput final : public PrinterOutput {
public:
    PrintOutcome print(const Document& document, const PrintRequest& request) override;
};

// Whether the printer (empty: the default one) takes paper from the Windows bin: the media
// sources the printing system lists. The automatic bin (7) always; true as well when the
// printer cannot be asked, so that nothing is refused on a guess.
bool printerOffersPaperBin(const std::string& device, int windowsBinCode);
// The bins among these the printer offers, by the same rule, asking the printer once.
std::vector<int> printerPaperBins(const std::string& device, std::span<const int> windowsBinCodes);

// Opens the printing system's library on a thread of its own, for a command that asks about
// printers soon: the question then finds it open. Does nothing when it is already being opened.
// Call from one thread.
void openPrintingSystemAhead();

// The printers the printing system knows, as "name" or "name/instance"; empty when it does not
// answer.
std::vector<std::string> printerNames();
// The name of the default printer; empty when none is set.
std::string defaultPrinterName();

struct SheetMillimetres {
    double Width;
    double Height;
};
struct PrinterSheets {
    std::vector<SheetMillimetres> Sheets;
    bool CustomSizes = false;
};
// The sheets the printer (empty: the default one) takes; nothing when it cannot be asked.
std::optional<PrinterSheets> printerSheets(const std::string& device);
// Whether the printer prints on both sides; nothing when it cannot be asked.
std::optional<bool> printerOffersDuplex(const std::string& device);

} // namespace quillon::surface
