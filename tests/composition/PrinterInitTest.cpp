#include "composition/basPrinterInit.h"

#include "CompositionTestSupport.h"
#include "composition/CompositionState.h"
#include "options/clsOptions.h"
#include "surface/Colors.h"
#include "surface/DeviceCatalog.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::composition;
using quillon::testing::CompositionTest;

namespace {

options::clsOptions& opts() {
    return options::sharedOptions();
}

// One printer, "Office", with letter paper and the automatic and manual bins.
class OnePrinter : public surface::DeviceCatalog {
public:
    std::vector<std::string> deviceNames() const override { return {"Office"}; }
    std::string defaultDeviceName() const override { return "Office"; }
    bool offersPaperSize(const std::string&, int code) const override { return code == 1; }
    bool offersPaperBin(const std::string&, int code) const override {
        return code == 7 || code == 4;
    }
};

class ScriptedDialog : public PrintRangeDialog {
public:
    bool askPageRange(surface::PrintSurface& surface, int& first, int& last) override {
        if (cancel)
            return false;
        first = 2;
        last = 3;
        surface.setCopies(4);
        return true;
    }
    bool cancel = false;
};

} // namespace

TEST_F(CompositionTest, setsTheSurfaceUpFromTheDefaultOptions) {
    surface::PrintSurface fresh;
    fresh.Styles().Add("stale", surface::StyleFont);
    fresh.setPenWidth(30);
    fresh.setIndentLeft(500);
    ASSERT_TRUE(InitialisePrinter(fresh));
    EXPECT_EQ(composition::compositionState().PrintSurface, &fresh);
    EXPECT_EQ(fresh.Device(), "");
    EXPECT_EQ(fresh.PaperSize(), 1);
    EXPECT_EQ(fresh.Columns(), 1);
    for (double margin :
         {fresh.MarginLeft(), fresh.MarginTop(), fresh.MarginRight(), fresh.MarginBottom()})
        EXPECT_EQ(margin, 720);
    EXPECT_EQ(fresh.CurrentY(), 720);
    EXPECT_EQ(fresh.PageOrientation(), surface::Orientation::Portrait);
    EXPECT_EQ(fresh.LineSpacing(), 100);
    EXPECT_EQ(fresh.Duplex(), 1);
    EXPECT_EQ(fresh.PrintQuality(), -4);
    EXPECT_EQ(fresh.ZoomMax(), 400);
    EXPECT_EQ(fresh.ZoomMin(), 25);
    EXPECT_EQ(fresh.Zoom(), 100);
    EXPECT_EQ(fresh.ZoomMode(), surface::ZoomFit::WholePage);
    EXPECT_EQ(fresh.PageBorder(), surface::BorderStyle::TopAndBottom);
    EXPECT_EQ(fresh.PenWidth(), 1);
    EXPECT_EQ(fresh.PenColor(), 0u);
    EXPECT_EQ(fresh.IndentLeft(), 0);
    EXPECT_EQ(fresh.SpaceAfter(), 0);
    EXPECT_EQ(fresh.BackColor(), surface::SystemColorWindow);
    EXPECT_EQ(fresh.EmptyColor(), surface::SystemColorAppWorkspace);
    EXPECT_EQ(fresh.ScaleOutput(), 100);
    EXPECT_EQ(fresh.Styles().Count(), 0);
    EXPECT_EQ(fresh.PaperBin(), PaperBinAutomatic);
    EXPECT_TRUE(reports.empty());
}

TEST_F(CompositionTest, convertsMarginsAndLineSpacingFromTheOptionsUnits) {
    const struct {
        const char* Unit;
        double Margin;
        int LineSpacing;
        double Twips;
        double Percent;
    } cases[] = {{"in", 0.5, 1, 720, 100},
                 {"cm", 0.5, 2, 284, 150},
                 {"Cm", 2.5, 3, 1418, 200},
                 {"mm", 3, 4, 360, 50}};
    for (const auto& c : cases) {
        opts().MeasuringSystem = c.Unit;
        opts().MarginLeft = opts().MarginTop = c.Margin;
        opts().LineSpacing = c.LineSpacing;
        ASSERT_TRUE(InitialisePrinter(surface));
        EXPECT_EQ(surface.MarginLeft(), c.Twips) << c.Unit;
        EXPECT_EQ(surface.MarginTop(), c.Twips) << c.Unit;
        EXPECT_EQ(surface.LineSpacing(), c.Percent) << c.Unit;
    }
}

TEST_F(CompositionTest, theOptionsSampleKeepsItsOwnZoom) {
    surface::PrintSurface sample;
    sample.setControlName(SampleSurfaceName);
    sample.setZoomMax(100);
    sample.setZoom(60);
    opts().Zoom = 150;
    ASSERT_TRUE(InitialisePrinter(sample));
    EXPECT_EQ(sample.ZoomMax(), 100);
    EXPECT_EQ(sample.ZoomMin(), 25);
    EXPECT_EQ(sample.Zoom(), 60);
}

TEST_F(CompositionTest, choosesTheDeviceAndBinTheSystemOffers) {
    surface::PrintSurface printer;
    printer.setDeviceCatalog(std::make_shared<OnePrinter>());
    opts().Device = " Office ";
    opts().PaperBin = 4;
    ASSERT_TRUE(InitialisePrinter(printer));
    EXPECT_EQ(printer.Device(), "Office");
    EXPECT_EQ(printer.PaperBin(), 4);

    opts().Device = "Gone";
    opts().PaperBin = 2;
    ASSERT_TRUE(InitialisePrinter(printer));
    EXPECT_EQ(printer.Device(), "");
    EXPECT_EQ(printer.PaperBin(), PaperBinAutomatic);
    EXPECT_EQ(printer.ErrorCode(), surface::SurfaceError::None);
    EXPECT_TRUE(reports.empty());
}

TEST_F(CompositionTest, aSettingTheSurfaceRefusesEndsTheSetUpWithAReport) {
    opts().PaperSize = 4242;
    opts().Columns = 3;
    surface::PrintSurface other;
    EXPECT_FALSE(InitialisePrinter(other));
    EXPECT_EQ(composition::compositionState().PrintSurface, &other);
    EXPECT_EQ(other.Columns(), 1) << "the steps after the failure did not run";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Step, std::string("Set PaperSize = 4242"));
}

TEST_F(CompositionTest, asksForThePagesAndCopiesToPrint) {
    startJob();
    printLines({"x = 1"});
    NewPage();
    printLines({"y = 1"});
    int first = 0;
    int last = 0;
    int copies = 0;
    ASSERT_TRUE(GetPrintParameters(0, first, last, copies));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(copies, 1);

    ScriptedDialog dialog;
    setPrintRangeDialog(&dialog);
    ASSERT_TRUE(GetPrintParameters(0, first, last, copies));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(copies, 4);

    dialog.cancel = true;
    first = last = copies = -1;
    EXPECT_FALSE(GetPrintParameters(0, first, last, copies));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(copies, -1);
}
