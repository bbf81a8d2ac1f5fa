#include "surface/DeviceCatalog.h"

namespace quillon::surface {
namespace {

std::shared_ptr<const DeviceCatalog>& installedCatalog() {
    static std::shared_ptr<const DeviceCatalog> catalog = std::make_shared<NoDeviceCatalog>();
    return catalog;
}

} // namespace

std::shared_ptr<const DeviceCatalog> defaultDeviceCatalog() {
    return installedCatalog();
}

void setDefaultDeviceCatalog(std::shared_ptr<const DeviceCatalog> catalog) {
    installedCatalog() = catalog ? std::move(catalog) : std::make_shared<NoDeviceCatalog>();
}

} // namespace quillon::surface
