#include "surface/PrinterDeviceCatalog.h"

#include "surface/CupsPrinterOutput.h"
#include "surface/PaperSizes.h"
#include "surface/Units.h"

#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace quillon::surface {
namespace {

constexpr double SheetTolerance = 1.5; // millimetres
constexpr int AutomaticBin = 7;

QPrinterInfo printerNamed(const std::string& device) {
    return device.empty() ? QPrinterInfo::defaultPrinter()
                          : QPrinterInfo::printerInfo(QString::fromStdString(device));
}

} // namespace

bool sheetsOffer(const QList<QPageSize>& sheets, bool customSizes, int windowsPaperCode) {
    if (windowsPaperCode == PaperCustom)
        return customSizes;
    const std::optional<SheetSize> wanted = paperSizeTwips(windowsPaperCode);
    if (!wanted)
        return false;
    if (sheets.isEmpty())
        return true;
    const double width = wanted->Width / TwipsPerMillimetre;
    const double height = wanted->Height / TwipsPerMillimetre;
    for (const QPageSize& sheet : sheets) {
        const QSizeF size = sheet.size(QPageSize::Millimeter);
        const auto near = [](double a, double b) { return std::fabs(a - b) <= SheetTolerance; };
        if ((near(size.width(), width) && near(size.height(), height)) ||
            (near(size.width(), height) && near(size.height(), width)))
            return true;
    }
    return false;
}

std::vector<std::string> PrinterDeviceCatalog::deviceNames() const {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    return names;
}

std::string PrinterDeviceCatalog::defaultDeviceName() const {
    return QPrinterInfo::defaultPrinterName().toStdString();
}

bool PrinterDeviceCatalog::offersPaperSize(const std::string& device, int windowsPaperCode) const {
    const QPrinterInfo printer = printerNamed(device);
    if (printer.isNull())
        return true;
    return sheetsOffer(printer.supportedPageSizes(), printer.supportsCustomPageSizes(),
                       windowsPaperCode);
}

bool PrinterDeviceCatalog::offersPaperBin(const std::string& device, int windowsBinCode) const {
    return printerNamed(device).isNull() || windowsBinCode == AutomaticBin ||
           printerOffersPaperBin(device, windowsBinCode);
}

bool PrinterDeviceCatalog::offersDuplex(const std::string& device) const {
    const QPrinterInfo printer = printerNamed(device);
    if (printer.isNull())
        return true;
    const QList<QPrinter::DuplexMode> modes = printer.supportedDuplexModes();
    return std::any_of(modes.begin(), modes.end(),
                       [](QPrinter::DuplexMode mode) { return mode != QPrinter::DuplexNone; });
}

bool offersPaperSize(int windowsPaperCode) {
    return PrinterDeviceCatalog().offersPaperSize({}, windowsPaperCode);
}

} // namespace quillon::surface
