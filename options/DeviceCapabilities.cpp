#include "options/DeviceCapabilities.h"

namespace quillon::options {

namespace {

DefaultDeviceFactory& factory() {
    static DefaultDeviceFactory installed;
    return installed;
}

} // namespace

void setDefaultDeviceFactory(DefaultDeviceFactory newFactory) {
    factory() = std::move(newFactory);
}

std::unique_ptr<DeviceCapabilities> openDefaultDevice() {
    return factory() ? factory()() : nullptr;
}

} // namespace quillon::options
