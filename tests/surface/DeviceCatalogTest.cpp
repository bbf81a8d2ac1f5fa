#include "surface/DeviceCatalog.h"

#include <gtest/gtest.h>

#include <map>

using namespace quillon::surface;

namespace {

// A catalog whose printer "Office" takes A4 and Letter from bins 1 and 7, and which counts the
// questions it is asked.
class CountingCatalog final : public DeviceCatalog {
public:
    std::vector<std::string> deviceNames() const override {
        ++Asked["names"];
        return {"Office", "Basement"};
    }
    std::string defaultDeviceName() const override {
        ++Asked["default"];
        return "Office";
    }
    bool offersPaperSize(const std::string& device, int code) const override {
        ++Asked["paper " + device];
        return takesPaper(device, code);
    }
    bool offersPaperBin(const std::string& device, int code) const override {
        ++Asked["bin " + device];
        return device != "Office" || code == 1 || code == 7;
    }
    std::vector<int> paperSizesOffered(const std::string& device,
                                       std::span<const int> codes) const override {
        ++Asked["papers " + device];
        std::vector<int> offered;
        for (const int code : codes) {
            if (takesPaper(device, code))
                offered.push_back(code);
        }
        return offered;
    }
    bool offersDuplex(const std::string& device) const override {
        ++Asked["duplex " + device];
        return device == "Office";
    }

    mutable std::map<std::string, int> Asked;

private:
    static bool takesPaper(const std::string& device, int code) {
        return device != "Office" || code == 1 || code == 9;
    }
};

TEST(CachedDeviceCatalog, asksOncePerDeviceAndAnswersAsTheCatalogDoes) {
    auto counting = std::make_shared<CountingCatalog>();
    const CachedDeviceCatalog cached(counting);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(cached.deviceNames(), (std::vector<std::string>{"Office", "Basement"}));
        EXPECT_EQ(cached.defaultDeviceName(), "Office");
        for (const int code : {1, 8, 9, 256})
            EXPECT_EQ(cached.offersPaperSize("Office", code), code == 1 || code == 9) << code;
        for (const int code : {1, 2, 7, 15})
            EXPECT_EQ(cached.offersPaperBin("Office", code), code == 1 || code == 7) << code;
        EXPECT_TRUE(cached.offersDuplex("Office"));
        EXPECT_FALSE(cached.offersDuplex("Basement"));
        EXPECT_TRUE(cached.offersPaperSize("Basement", 8));
    }
    EXPECT_EQ(counting->Asked["names"], 1);
    EXPECT_EQ(counting->Asked["papers Office"], 1);
    EXPECT_EQ(counting->Asked["paper Office"], 0) << "one batch, no single questions";
    EXPECT_EQ(counting->Asked["papers Basement"], 1);
    EXPECT_EQ(counting->Asked["duplex Office"], 1);
    // Bins go through the default batch, one question per bin the first time only.
    EXPECT_EQ(counting->Asked["bin Office"], 16);
}

TEST(CachedDeviceCatalog, passesCodesOutsideItsTablesThrough) {
    auto counting = std::make_shared<CountingCatalog>();
    const CachedDeviceCatalog cached(counting);
    EXPECT_TRUE(cached.offersPaperSize("Basement", 999));
    EXPECT_FALSE(cached.offersPaperBin("Office", 300));
    EXPECT_EQ(counting->Asked["paper Basement"], 1);
    EXPECT_EQ(counting->Asked["bin Office"], 1);
}

} // namespace
