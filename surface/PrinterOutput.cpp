#include "surface/PrinterOutput.h"

namespace quillon::surface {
namespace {

std::shared_ptr<PrinterOutput>& installedOutput() {
    static std::shared_ptr<PrinterOutput> output = std::make_shared<NoPrinterOutput>();
    return output;
}

} // namespace

PrintOutcome NoPrinterOutput::print(const Document&, const PrintRequest&) {
    return {SurfaceError::PrinterNotAvailable, "no printing system is connected"};
}

std::shared_ptr<PrinterOutput> defaultPrinterOutput() {
    return installedOutput();
}

void setDefaultPrinterOutput(std::shared_ptr<PrinterOutput> output) {
    installedOutput() = output ? std::move(output) : std::make_shared<NoPrinterOutput>();
}

} // namespace quillon::surface
