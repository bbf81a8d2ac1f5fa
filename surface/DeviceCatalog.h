#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quillon::surface {

// What the installed printers offer. An empty device name means the default printer.
class DeviceCatalog {
public:
    virtual ~DeviceCatalog() = default;
    virtual std::vector<std::string> deviceNames() const = 0;
    virtual std::string defaultDeviceName() const = 0;
    // Windows paper-size codes (1 Letter, 9 A4, 256 custom) and paper-bin codes (7 automatic).
    virtual bool offersPaperSize(const std::string& device, int windowsPaperCode) const = 0;
    virtual bool offersPaperBin(const std::string& device, int windowsBinCode) const = 0;
    // Whether the device prints on both sides of the sheet; a catalog that cannot tell says yes.
    virtual bool offersDuplex(const std::string& device) const {
        (void)device;
        return true;
    }
};

// No printer at all: no names, and no device can refuse a paper size, a bin or duplex.
class NoDeviceCatalog final : public DeviceCatalog {
public:
    std::vector<std::string> deviceNames() const override { return {}; }
    std::string defaultDeviceName() const override { return {}; }
    bool offersPaperSize(const std::string&, int) const override { return true; }
    bool offersPaperBin(const std::string&, int) const override { return true; }
};

// The catalog new surfaces use: NoDeviceCatalog until the program installs the printers' one
// (PrinterDeviceCatalog, in the surface's printer library).
std::shared_ptr<const DeviceCatalog> defaultDeviceCatalog();
void setDefaultDeviceCatalog(std::shared_ptr<const DeviceCatalog> catalog);

} // namespace quillon::surface
