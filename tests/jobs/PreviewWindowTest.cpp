// The preview window's own rules, headless: paging, the zoom lists, the mouse's zoom, placement.
#include "JobTestSupport.h"

#include "jobs/frmProgress.h"
#include "options/clsOptions.h"

#include <algorithm>

namespace quillon::testing {
namespace {

using jobs::PrintWhatCode;
using surface::ZoomFit;

// A view that records where the window puts itself and its controls.
class PlacementView : public jobs::CodePreviewWindowView {
public:
    void setCloseCaption(const std::string&) override {}
    void setPrintEnabled(bool) override {}
    // The window is expected to take nine tenths of this area: 28800 gives 25920 and 14400 gives
    // 12960.
    jobs::TwipsRect screenArea() const override { return {0, 0, 28800, 14400}; }
    void placeWindow(const jobs::TwipsRect& frame) override { Frame = frame; }
    // Not zero, so that the placement test can see it taken off the surface's height.
    double toolbarHeight() const override { return 500; }
    void placeControls(const jobs::TwipsRect& surface, double closeRight) override {
        Surface = surface;
        CloseRight = closeRight;
    }

    // These hold what the window passed last; each call overwrites the one before.
    jobs::TwipsRect Frame;
    jobs::TwipsRect Surface;
    double CloseRight = 0;
};

// Gives each test a selected module of forty procedures but runs no job, so that a test can still
// set options before its first preview.
class PreviewWindow : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        project = addProject("Ledger");
        // Enough procedures for several pages.
        std::vector<std::string> names;
        for (int i = 0; i < 40; ++i)
            names.push_back("Step" + std::to_string(i));
        select(project->addComponent("modSteps", 1, moduleText(names)));
    }

    // The ASSERT returns only from this helper, not from the test. Three pages are the least for
    // which first, middle and last page differ.
    void previewPages() {
        preview(PrintWhatCode::CurrentComponent);
        ASSERT_GE(pageCount(), 3);
    }
    int shownPage() { return window().VSPrinter().PreviewPage(); }
    // The handler is called by hand after the index is set, as a user's choice would do. The cast
    // needs the ZoomFit values to follow the order of the list, with Percentage at 0.
    void chooseMode(ZoomFit mode) {
        window().cmbZoomMode.setCurrentIndex(static_cast<int>(mode));
        window().cmbZoomMode_Click();
    }
    // Looks the entry up by its text, so tests do not depend on the order of the list. An unknown
    // entry fails here, before the index is changed.
    void chooseZoom(const std::string& entry) {
        const auto& items = window().cmbZoom.items();
        const auto at = std::find(items.begin(), items.end(), entry);
        ASSERT_NE(at, items.end()) << entry;
        window().cmbZoom.setCurrentIndex(static_cast<int>(at - items.begin()));
        window().cmbZoom_Click();
    }

    std::shared_ptr<host::providers::MemoryProject> project;
};

// The button indexes are 0 for the first page, 1 for previous, 2 for next and 3 for the last. With
// five pages the clicks below would lead to pages 1, 2, 5, 5, 4 and 1.
TEST_F(PreviewWindow, pageButtonsStopAtBothEndsAndUpdateTheLabel) {
    previewPages();
    const int last = pageCount();
    const std::string ofLast = " of " + std::to_string(last);
    window().cmdPage_Click(1);
    EXPECT_EQ(shownPage(), 1) << "previous on the first page";
    EXPECT_EQ(window().PageLabel(), "1" + ofLast);
    window().cmdPage_Click(2);
    EXPECT_EQ(shownPage(), 2);
    EXPECT_EQ(window().PageLabel(), "2" + ofLast);
    window().cmdPage_Click(3);
    EXPECT_EQ(shownPage(), last);
    window().cmdPage_Click(2);
    EXPECT_EQ(shownPage(), last) << "next on the last page";
    EXPECT_EQ(window().PageLabel(), std::to_string(last) + ofLast);
    window().cmdPage_Click(1);
    EXPECT_EQ(shownPage(), last - 1);
    window().cmdPage_Click(0);
    EXPECT_EQ(shownPage(), 1);
}

TEST_F(PreviewWindow, theListsOfferTheModesAndPercentagesAndShowTheOptions) {
    // The options are set before the job because the lists are expected to show them once it has
    // run.
    options::sharedOptions().Zoom = 75;
    options::sharedOptions().ZoomMode = static_cast<int>(ZoomFit::Percentage);
    previewPages();
    EXPECT_EQ(window().cmbZoomMode.items(),
              (std::vector<std::string>{"Percentage", "Thumbnails", "Two Pages", "Whole Page",
                                        "Page Width", "Stretch"}));
    const std::vector<std::string>& zooms = window().cmbZoom.items();
    // The size is asserted before front() and back(), which are undefined on an empty list.
    ASSERT_EQ(zooms.size(), 16u);
    EXPECT_EQ(zooms.front(), "100%");
    EXPECT_EQ(zooms.back(), "25%");
    EXPECT_EQ(window().cmbZoom.text(), "75%");
    EXPECT_EQ(window().cmbZoomMode.currentIndex(), 0);
    EXPECT_TRUE(window().cmbZoom.isEnabled());
    EXPECT_EQ(window().PageLabel(), "1 of " + std::to_string(pageCount()));
}

TEST_F(PreviewWindow, wholePageDisablesThePercentagesAndPercentageReappliesThem) {
    previewPages();
    surface::PrintSurface& surface = window().VSPrinter();
    chooseZoom("60%");
    EXPECT_EQ(surface.Zoom(), 60);
    chooseMode(ZoomFit::WholePage);
    EXPECT_FALSE(window().cmbZoom.isEnabled());
    EXPECT_EQ(surface.ZoomMode(), ZoomFit::WholePage);
    surface.setZoom(90); // what a fitting mode may leave behind
    chooseMode(ZoomFit::Percentage);
    EXPECT_TRUE(window().cmbZoom.isEnabled());
    EXPECT_EQ(surface.ZoomMode(), ZoomFit::Percentage);
    EXPECT_EQ(surface.Zoom(), 60) << "the percentage shown in the list";
}

TEST_F(PreviewWindow, mouseZoomMovesThePercentageListWhenItHasTheEntry) {
    previewPages();
    surface::PrintSurface& surface = window().VSPrinter();
    chooseMode(ZoomFit::Percentage);
    chooseZoom("100%");
    // userZoomed plays the mouse's part: the surface has the new zoom and the window is expected
    // to follow with its list.
    surface.userZoomed(75);
    EXPECT_EQ(window().cmbZoom.text(), "75%");
    surface.userZoomed(150);
    EXPECT_EQ(window().cmbZoom.text(), "75%") << "no entry for 150%";
    surface.userZoomed(37.5);
    EXPECT_EQ(window().cmbZoom.text(), "75%") << "nor for 37.5%";
    EXPECT_EQ(surface.Zoom(), 37.5);
}

TEST_F(PreviewWindow, aModeTheMouseChoseIsShownInTheModeList) {
    previewPages();
    surface::PrintSurface& surface = window().VSPrinter();
    chooseMode(ZoomFit::Thumbnails);
    // A click on a thumbnail shows that page whole.
    surface.setZoomMode(ZoomFit::WholePage);
    // The mode was set on the surface, past the list, so the list is checked after the zoom has
    // been reported.
    surface.userZoomed(40);
    EXPECT_EQ(window().cmbZoomMode.text(), "Whole Page");
    EXPECT_FALSE(window().cmbZoom.isEnabled());
    // Zooming in from there goes back to percentages.
    surface.setZoomMode(ZoomFit::Percentage);
    // The list may still hold another percentage here. Reapplying it, as choosing Percentage in
    // the mode list does, would overwrite the mouse's 50.
    surface.userZoomed(50);
    EXPECT_EQ(window().cmbZoomMode.text(), "Percentage");
    EXPECT_TRUE(window().cmbZoom.isEnabled());
    EXPECT_EQ(window().cmbZoom.text(), "50%");
    EXPECT_EQ(surface.Zoom(), 50) << "the mouse's zoom, not the list's";
}

// The mode is written to the shared options as it is chosen, the percentage is not. So the second
// job starts in Page Width but at the option's 100, although 40% was picked last.
TEST_F(PreviewWindow, theZoomModeIsKeptForTheNextJobButNotThePercentage) {
    options::sharedOptions().Zoom = 100;
    previewPages();
    chooseZoom("50%");
    chooseMode(ZoomFit::TwoPages);
    EXPECT_EQ(options::sharedOptions().ZoomMode, static_cast<int>(ZoomFit::TwoPages));
    chooseMode(ZoomFit::Percentage);
    chooseZoom("40%");
    chooseMode(ZoomFit::PageWidth);

    previewPages();
    EXPECT_EQ(window().VSPrinter().ZoomMode(), ZoomFit::PageWidth);
    EXPECT_EQ(window().cmbZoomMode.text(), "Page Width");
    EXPECT_EQ(window().VSPrinter().Zoom(), 100);
    EXPECT_EQ(window().cmbZoom.text(), "100%");
}

TEST_F(PreviewWindow, thePageLabelIsEmptyBeforeAnyDocument) {
    // The window is shown and activated without a job, so there are no pages to count.
    window().Show(nullptr);
    window().Form_Activate();
    EXPECT_EQ(window().PageLabel(), "");
}

TEST_F(PreviewWindow, isPlacedOnTheScreenAndKeepsTheSurfaceAboveItsPanel) {
    PlacementView* view = nullptr;
    // The window gets ownership of the view, and the raw pointer is kept to read what it recorded.
    // The factory captures locals by reference, so it is taken out again right after Show.
    jobs::frmVBEcodePreview::setViewFactory([&](jobs::frmVBEcodePreview&) {
        auto made = std::make_unique<PlacementView>();
        view = made.get();
        return made;
    });
    window().Show(nullptr);
    jobs::frmVBEcodePreview::setViewFactory({});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Frame, (jobs::TwipsRect{10, 10, 25920, 12960}));
    // The progress window has to be up before the resize, since the last check wants it centred
    // over the new surface.
    jobs::progressWindow().Show(&window());
    window().Form_Resize(20000, 10000);
    // For 20000 by 10000 this is 19970 by 9470: 30 off both ways, and the toolbar's 500 off the
    // height as well. The Close button then ends at 19960.
    EXPECT_EQ(view->Surface, (jobs::TwipsRect{10, 10, 20000 - 30, 10000 - 30 - 500}));
    EXPECT_EQ(view->CloseRight, 20000 - 40);
    EXPECT_EQ(jobs::progressWindow().centredOver(), view->Surface);
}

} // namespace
} // namespace quillon::testing
