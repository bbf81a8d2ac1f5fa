#include "app/Startup.h"

#include "options/DeviceCapabilities.h"
#include "surface/CupsPrinterOutput.h"
#include "surface/DeviceCatalog.h"
#include "surface/PrinterDeviceCatalog.h"

#include <memory>

namespace quillon::app {
namespace {

// The default printer as the options' validation asks it.
class DefaultPrinter final : public options::DeviceCapabilities {
public:
    explicit DefaultPrinter(std::shared_ptr<const surface::DeviceCatalog> catalog)
        : m_catalog(std::move(catalog)) {}
    bool offersPaperSize(int windowsPaperCode) const override {
        return m_catalog->offersPaperSize({}, windowsPaperCode);
    }

private:
    std::shared_ptr<const surface::DeviceCatalog> m_catalog;
};

} // namespace

void installServices(QtNeeds needs) {
    // The printing system is reached through Qt Gui; without it there is no printer to ask.
    if (needs == QtNeeds::None)
        return;
    surface::setDefaultDeviceCatalog(std::make_shared<surface::PrinterDeviceCatalog>());
    surface::setDefaultPrinterOutput(std::make_shared<surface::CupsPrinterOutput>());
    options::setDefaultDeviceFactory([]() -> std::unique_ptr<options::DeviceCapabilities> {
        auto catalog = surface::defaultDeviceCatalog();
        if (catalog->deviceNames().empty())
            return nullptr;
        return std::make_unique<DefaultPrinter>(std::move(catalog));
    });
}

} // namespace quillon::app
