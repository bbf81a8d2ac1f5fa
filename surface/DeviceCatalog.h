#pragma once

#include <map>
#include <memory>
#include <span>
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
    // The codes among these that the device offers, in the order given. A catalog that can ask
    // the printing system once for all of them does; by default each is asked on its own.
    virtual std::vector<int> paperSizesOffered(const std::string& device,
                                               std::span<const int> windowsPaperCodes) const;
    virtual std::vector<int> paperBinsOffered(const std::string& device,
                                              std::span<const int> windowsBinCodes) const;
};

// Remembers what another catalog answers: the names once, and per device what it offers of
// every paper size of the paper table (and custom sizes), of bins 1 to 15 and 256, and duplex,
// asked in one go the first time the device is asked about. For windows that ask much in a
// short time (the options dialog's lists), on one thread; the printers' offers are not
// followed afterwards.
class CachedDeviceCatalog final : public DeviceCatalog {
public:
    explicit CachedDeviceCatalog(std::shared_ptr<const DeviceCatalog> catalog);

    std::vector<std::string> deviceNames() const override;
    std::string defaultDeviceName() const override;
    bool offersPaperSize(const std::string& device, int windowsPaperCode) const override;
    bool offersPaperBin(const std::string& device, int windowsBinCode) const override;
    bool offersDuplex(const std::string& device) const override;

private:
    struct Offer {
        std::vector<int> PaperSizes; // sorted
        std::vector<int> PaperBins;  // sorted
        bool Duplex = true;
    };
    const Offer& offer(const std::string& device) const;

    std::shared_ptr<const DeviceCatalog> m_catalog;
    mutable bool m_haveNames = false;
    mutable std::vector<std::string> m_names;
    mutable std::string m_defaultName;
    mutable std::map<std::string, Offer> m_offers;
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
