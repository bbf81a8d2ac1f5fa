#include "options/frmValidation.h"

#include "RegistryTestSupport.h"
#include "options/clsOptions.h"

#include <gtest/gtest.h>

#include <set>

using namespace quillon;
using namespace quillon::options;

namespace {

class FakePrinter : public DeviceCapabilities {
public:
    explicit FakePrinter(std::set<int> paperSizes)
        : m_paperSizes(std::move(paperSizes)) {}
    bool offersPaperSize(int windowsPaperCode) const override {
        return m_paperSizes.count(windowsPaperCode) > 0;
    }

private:
    std::set<int> m_paperSizes;
};

clsOptions validOptions() {
    clsOptions options;
    options.PaperSize = 9;
    options.PageBorder = 3;
    options.LineSpacing = 1;
    options.Duplex = 1;
    options.PrintQuality = -4;
    options.Columns = 1;
    options.PaperBin = 7;
    options.ScaleOutput = 100;
    options.MeasuringSystem = "in";
    return options;
}

TEST(frmValidation, keepsAPaperSizeTheDefaultPrinterOffers) {
    clsOptions options = validOptions();
    frmValidation form(std::make_unique<FakePrinter>(std::set<int>{1, 9}));
    EXPECT_TRUE(form.ValidatePrinterOptions(options));
    EXPECT_EQ(options.PaperSize, 9);
}

TEST(frmValidation, replacesAPaperSizeTheDefaultPrinterRefusesByA3) {
    clsOptions options = validOptions();
    frmValidation form(std::make_unique<FakePrinter>(std::set<int>{1}));
    EXPECT_TRUE(form.ValidatePrinterOptions(options));
    EXPECT_EQ(options.PaperSize, 8);
}

TEST(frmValidation, withoutAnyPrinterKeepsTheStoredPaperSize) {
    clsOptions options = validOptions();
    options.PaperSize = 256;
    frmValidation form(nullptr);
    EXPECT_TRUE(form.ValidatePrinterOptions(options));
    EXPECT_EQ(options.PaperSize, 256);
}

TEST(frmValidation, validationDuringALoadAsksTheInstalledDefaultPrinter) {
    quillon::testing::TemporaryRegistry temporary;
    int opened = 0;
    setDefaultDeviceFactory([&] {
        ++opened;
        return std::make_unique<FakePrinter>(std::set<int>{9});
    });
    clsOptions options;
    const bool loaded = options.LoadOptions();
    setDefaultDeviceFactory({});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(options.PaperSize, 8); // the default, Letter (1), is not offered
}

TEST(frmValidation, repairsEveryPrinterSettingOutOfRangeAtOnce) {
    clsOptions options = validOptions();
    options.PageBorder = -1;
    options.LineSpacing = 0;
    options.PageOrientation = 5;
    options.PaperBin = 13;
    options.Duplex = 0;
    options.PrintQuality = std::numeric_limits<std::int32_t>::min();
    options.ScaleOutput = -100;
    options.Columns = 6;
    options.ZoomMode = -1;
    options.Zoom = 400;
    options.MeasuringSystem = "mm";
    options.MarginBottom = -1;
    options.MarginTop = -0.01;
    options.MarginLeft = std::numeric_limits<double>::quiet_NaN();
    options.MarginRight = 0;
    frmValidation form(nullptr);
    EXPECT_TRUE(form.ValidatePrinterOptions(options));
    EXPECT_EQ(options.PageBorder, 3);
    EXPECT_EQ(options.LineSpacing, 1);
    EXPECT_EQ(options.PageOrientation, 0);
    EXPECT_EQ(options.PaperBin, 7);
    EXPECT_EQ(options.Duplex, 1);
    EXPECT_EQ(options.PrintQuality, -4);
    EXPECT_EQ(options.ScaleOutput, 100);
    EXPECT_EQ(options.Columns, 1);
    EXPECT_EQ(options.ZoomMode, 0);
    EXPECT_EQ(options.Zoom, 100);
    EXPECT_EQ(options.MeasuringSystem, "in");
    EXPECT_EQ(options.MarginBottom, 0.5);
    EXPECT_EQ(options.MarginTop, 0.5);
    EXPECT_EQ(options.MarginLeft, 0.5);
    EXPECT_EQ(options.MarginRight, 0);
}

} // namespace
