#pragma once

#include "surface/CupsPrinterOutput.h"
#include "surface/DeviceCatalog.h"

namespace quillon::surface {

// The printers the system knows (through CUPS). A printer that reports no paper sizes, and the
// case of no printer at all, refuse nothing. A printer offers the automatic bin (7) and the bins
// it lists as media sources (printerOffersPaperBin).
class PrinterDeviceCatalog final : public DeviceCatalog {
public:
    std::vector<std::string> deviceNames() const override;
    std::string defaultDeviceName() const override;
    bool offersPaperSize(const std::string& device, int windowsPaperCode) const override;
    bool offersPaperBin(const std::string& device, int windowsBinCode) const override;
    bool offersDuplex(const std::string& device) const override;
    // One question to the printing system for all the codes.
    std::vector<int> paperSizesOffered(const std::string& device,
                                       std::span<const int> windowsPaperCodes) const override;
    std::vector<int> paperBinsOffered(const std::string& device,
                                      std::span<const int> windowsBinCodes) const override;
};

// Whether the default printer offers the paper size (true when there is no printer).
bool offersPaperSize(int windowsPaperCode);

// Whether a printer with these sheets (and custom sizes or not) offers the paper code: a
// sheet of the same size, either way up, within a millimetre and a half.
bool sheetsOffer(const std::vector<SheetMillimetres>& sheets, bool customSizes,
                 int windowsPaperCode);

} // namespace quillon::surface
