#pragma once

#include <functional>
#include <memory>

namespace quillon::options {

// What validation asks of a printer. The print surface implements it over the system's
// printers; tests use fakes.
class DeviceCapabilities {
public:
    virtual ~DeviceCapabilities() = default;
    // True when the device offers the paper size of a Windows paper-size code (9 = A4).
    virtual bool offersPaperSize(int windowsPaperCode) const = 0;
};

// Opens the system's default printer; nullptr when the system has no printer at all.
using DefaultDeviceFactory = std::function<std::unique_ptr<DeviceCapabilities>()>;

// Installs how the default printer is opened (the print surface does, at start-up). Until then,
// and with an empty factory, there is no printer, and no stored paper size is refused.
void setDefaultDeviceFactory(DefaultDeviceFactory factory);
std::unique_ptr<DeviceCapabilities> openDefaultDevice();

} // namespace quillon::options
