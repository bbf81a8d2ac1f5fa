/*
 * Tells which paper sizes, bins and duplex printing a printer offers, matching Windows paper codes
 * by sheet dimensions against the sheets reported for it. A printer whose sheets or duplex support
 * cannot be found out counts as offering them.
 */
#include "surface/PrinterDeviceCatalog.h"

#include "surface/CupsPrinterOutput.h"
#include "surface/PaperSizes.h"
#include "surface/Units.h"

#include <algorithm>
#include <cmath>

namespace quillon::surface {
namespace {

constexpr double SheetTolerance = 1.5; // millimetres

} // namespace

bool sheetsOffer(const std::vector<SheetMillimetres>& sheets, bool customSizes,
                 int windowsPaperCode) {
    // A custom size has no fixed dimensions to compare, so the printer's flag alone decides.
    if (windowsPaperCode == PaperCustom)
        return customSizes;
    const std::optional<SheetSize> wanted = paperSizeTwips(windowsPaperCode);
    // A code without known dimensions is refused, even if the sheet list is empty and would allow
    // any known size.
    if (!wanted)
        return false;
    if (sheets.empty())
        return true;
    const double width = wanted->Width / TwipsPerMillimetre;
    const double height = wanted->Height / TwipsPerMillimetre;
    const auto near = [](double a, double b) { return std::fabs(a - b) <= SheetTolerance; };
    return std::any_of(sheets.begin(), sheets.end(), [&](const SheetMillimetres& sheet) {
        // A sheet matches in either orientation. Letter, 215.9 by 279.4, matches a sheet reported
        // as 216 by 279 or as 279 by 216.
        return (near(sheet.Width, width) && near(sheet.Height, height)) ||
               (near(sheet.Width, height) && near(sheet.Height, width));
    });
}

std::vector<std::string> PrinterDeviceCatalog::deviceNames() const {
    return printerNames();
}

std::string PrinterDeviceCatalog::defaultDeviceName() const {
    return defaultPrinterName();
}

bool PrinterDeviceCatalog::offersPaperSize(const std::string& device, int windowsPaperCode) const {
    const std::optional<PrinterSheets> printer = printerSheets(device);
    return !printer || sheetsOffer(printer->Sheets, printer->CustomSizes, windowsPaperCode);
}

bool PrinterDeviceCatalog::offersPaperBin(const std::string& device, int windowsBinCode) const {
    return printerOffersPaperBin(device, windowsBinCode);
}

std::vector<int>
PrinterDeviceCatalog::paperSizesOffered(const std::string& device,
                                        std::span<const int> windowsPaperCodes) const {
    // Looked up once for all the codes. The result keeps their order and any duplicates.
    const std::optional<PrinterSheets> printer = printerSheets(device);
    std::vector<int> offered;
    for (const int code : windowsPaperCodes) {
        if (!printer || sheetsOffer(printer->Sheets, printer->CustomSizes, code))
            offered.push_back(code);
    }
    return offered;
}

std::vector<int>
PrinterDeviceCatalog::paperBinsOffered(const std::string& device,
                                       std::span<const int> windowsBinCodes) const {
    return printerPaperBins(device, windowsBinCodes);
}

bool PrinterDeviceCatalog::offersDuplex(const std::string& device) const {
    return printerOffersDuplex(device).value_or(true);
}

bool offersPaperSize(int windowsPaperCode) {
    return PrinterDeviceCatalog().offersPaperSize({}, windowsPaperCode);
}

} // namespace quillon::surface
