#include "surface/DeviceCatalog.h"

#include "surface/PaperSizes.h"

#include <algorithm>

namespace quillon::surface {
namespace {

std::shared_ptr<const DeviceCatalog>& installedCatalog() {
    static std::shared_ptr<const DeviceCatalog> catalog = std::make_shared<NoDeviceCatalog>();
    return catalog;
}

// Bins 1 to 15 are the ones Windows names; 256 begins the printers' own.
constexpr int CachedBins[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 256};

std::vector<int> cachedPaperCodes() {
    std::vector<int> codes;
    for (const PaperSizeEntry& entry : paperSizeTable())
        codes.push_back(entry.Code);
    codes.push_back(PaperCustom);
    return codes;
}

bool contains(const std::vector<int>& sorted, int code) {
    return std::binary_search(sorted.begin(), sorted.end(), code);
}

} // namespace

std::vector<int> DeviceCatalog::paperSizesOffered(const std::string& device,
                                                  std::span<const int> windowsPaperCodes) const {
    std::vector<int> offered;
    for (const int code : windowsPaperCodes) {
        if (offersPaperSize(device, code))
            offered.push_back(code);
    }
    return offered;
}

std::vector<int> DeviceCatalog::paperBinsOffered(const std::string& device,
                                                 std::span<const int> windowsBinCodes) const {
    std::vector<int> offered;
    for (const int code : windowsBinCodes) {
        if (offersPaperBin(device, code))
            offered.push_back(code);
    }
    return offered;
}

CachedDeviceCatalog::CachedDeviceCatalog(std::shared_ptr<const DeviceCatalog> catalog)
    : m_catalog(catalog ? std::move(catalog) : std::make_shared<NoDeviceCatalog>()) {}

std::vector<std::string> CachedDeviceCatalog::deviceNames() const {
    if (!m_haveNames) {
        m_names = m_catalog->deviceNames();
        m_defaultName = m_catalog->defaultDeviceName();
        m_haveNames = true;
    }
    return m_names;
}

std::string CachedDeviceCatalog::defaultDeviceName() const {
    deviceNames();
    return m_defaultName;
}

const CachedDeviceCatalog::Offer& CachedDeviceCatalog::offer(const std::string& device) const {
    const auto found = m_offers.find(device);
    if (found != m_offers.end())
        return found->second;
    Offer offer;
    const std::vector<int> papers = cachedPaperCodes();
    offer.PaperSizes = m_catalog->paperSizesOffered(device, papers);
    std::sort(offer.PaperSizes.begin(), offer.PaperSizes.end());
    offer.PaperBins = m_catalog->paperBinsOffered(device, CachedBins);
    std::sort(offer.PaperBins.begin(), offer.PaperBins.end());
    offer.Duplex = m_catalog->offersDuplex(device);
    return m_offers.emplace(device, std::move(offer)).first->second;
}

bool CachedDeviceCatalog::offersPaperSize(const std::string& device, int windowsPaperCode) const {
    if (windowsPaperCode != PaperCustom && !findPaperSize(windowsPaperCode))
        return m_catalog->offersPaperSize(device, windowsPaperCode);
    return contains(offer(device).PaperSizes, windowsPaperCode);
}

bool CachedDeviceCatalog::offersPaperBin(const std::string& device, int windowsBinCode) const {
    if (!std::binary_search(std::begin(CachedBins), std::end(CachedBins), windowsBinCode))
        return m_catalog->offersPaperBin(device, windowsBinCode);
    return contains(offer(device).PaperBins, windowsBinCode);
}

bool CachedDeviceCatalog::offersDuplex(const std::string& device) const {
    return offer(device).Duplex;
}

std::shared_ptr<const DeviceCatalog> defaultDeviceCatalog() {
    return installedCatalog();
}

void setDefaultDeviceCatalog(std::shared_ptr<const DeviceCatalog> catalog) {
    installedCatalog() = catalog ? std::move(catalog) : std::make_shared<NoDeviceCatalog>();
}

} // namespace quillon::surface
