#include "ui/SurfacePreview.h"

#include "surface/Colors.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

using namespace quillon;
using namespace quillon::surface;
using quillon::ui::PreviewGap;
using quillon::ui::PreviewGeometry;
using quillon::ui::SurfacePreview;

namespace {

constexpr double LetterWidth = 12240; // twips
constexpr double LetterHeight = 15840;
constexpr double ScreenDpi = 96;

// The user events, with the page or zoom the surface holds afterwards.
class UserEvents : public SurfaceEvents {
public:
    explicit UserEvents(PrintSurface& surface)
        : m_surface(surface) {
        surface.setEvents(this);
    }
    ~UserEvents() override { m_surface.setEvents(nullptr); }

    void BeforeUserPage(int page) override {
        log.push_back("BeforeUserPage " + std::to_string(page));
    }
    void AfterUserPage() override {
        log.push_back("AfterUserPage " + std::to_string(m_surface.PreviewPage()));
    }
    void BeforeUserZoom(double zoom) override {
        log.push_back("BeforeUserZoom " + std::to_string(std::lround(zoom)));
    }
    void AfterUserZoom() override {
        log.push_back("AfterUserZoom " + std::to_string(std::lround(m_surface.Zoom())));
    }

    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;

private:
    PrintSurface& m_surface;
};

struct ModeCase {
    const char* Name;
    ZoomFit Mode;
    bool FillsWidth;  // the pages and gaps span the viewport's width
    bool FillsHeight; // and its height
    int Columns;
    int Rows;
};

class PreviewGeometryTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PreviewGeometryTest, fitsThePagesToTheViewportAsTheModeSays) {
    const ModeCase& c = GetParam();
    const QSizeF viewport(1000, 700);
    const PreviewGeometry g =
        ui::previewGeometry(c.Mode, 50, QSizeF(LetterWidth, LetterHeight), viewport, ScreenDpi);
    EXPECT_EQ(g.Columns, c.Columns);
    EXPECT_EQ(g.Rows, c.Rows);
    if (c.Mode != ZoomFit::Stretch) {
        EXPECT_DOUBLE_EQ(g.ScaleX, g.ScaleY) << "pages keep their shape";
    }
    EXPECT_EQ(std::abs(g.Content.width() - viewport.width()) < 1e-6, c.FillsWidth)
        << g.Content.width();
    EXPECT_EQ(std::abs(g.Content.height() - viewport.height()) < 1e-6, c.FillsHeight)
        << g.Content.height();
    if (c.Mode != ZoomFit::Percentage && c.Mode != ZoomFit::PageWidth) {
        EXPECT_LE(g.Content.width(), viewport.width() + 1e-6);
        EXPECT_LE(g.Content.height(), viewport.height() + 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PreviewGeometryTest,
    ::testing::Values(
        // Half size: 8.5 by 11 inches at 48 pixels an inch, plus the gaps.
        ModeCase{"percentage", ZoomFit::Percentage, false, false, 1, 1},
        // Three rows fill the height; as many 168-pixel pages as fit go across.
        ModeCase{"thumbnails", ZoomFit::Thumbnails, false, true, 5, 3},
        // Two pages side by side are wider than tall: the width binds them.
        ModeCase{"twoPages", ZoomFit::TwoPages, true, false, 2, 1},
        ModeCase{"wholePage", ZoomFit::WholePage, false, true, 1, 1},
        ModeCase{"pageWidth", ZoomFit::PageWidth, true, false, 1, 1},
        ModeCase{"stretch", ZoomFit::Stretch, true, true, 1, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PreviewGeometry, percentageIsTheSheetsSizeOnTheScreen) {
    const PreviewGeometry g = ui::previewGeometry(
        ZoomFit::Percentage, 50, QSizeF(LetterWidth, LetterHeight), QSizeF(300, 200), ScreenDpi);
    EXPECT_DOUBLE_EQ(g.Content.width(), 8.5 * 48 + 2 * PreviewGap);
    EXPECT_DOUBLE_EQ(g.Content.height(), 11 * 48 + 2 * PreviewGap);
}

TEST(PreviewGeometry, twoLandscapePagesInATallWindowAreBoundByTheWidth) {
    const PreviewGeometry g = ui::previewGeometry(
        ZoomFit::TwoPages, 100, QSizeF(LetterHeight, LetterWidth), QSizeF(600, 900), ScreenDpi);
    EXPECT_DOUBLE_EQ(g.Content.width(), 600);
    EXPECT_LT(g.Content.height(), 900);
}

TEST(PreviewGeometry, anEmptyViewportStillGivesPagesASize) {
    const PreviewGeometry g = ui::previewGeometry(
        ZoomFit::Thumbnails, 100, QSizeF(LetterWidth, LetterHeight), QSizeF(0, 0), ScreenDpi);
    EXPECT_GT(g.ScaleX, 0);
    EXPECT_GE(g.Columns, 1);
}

class SurfacePreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface.setPaperSize(1);
        surface.setZoomMin(25);
        surface.setZoomMax(400);
        preview.resize(800, 600);
        preview.show();
    }

    // Page n reads "Page n", with a few lines of code under it.
    void makePages(int count, bool end = true) {
        ASSERT_TRUE(surface.StartDoc());
        FontSettings font;
        font.Name = "Courier New";
        font.Size = 10;
        surface.setFont(font);
        for (int page = 1; page <= count; ++page) {
            if (page > 1)
                surface.NewPage();
            surface.WriteText("Page " + std::to_string(page) + "\n");
            surface.WriteText("Private Sub Command1_Click()\n    MsgBox \"Hello\"\nEnd Sub\n");
        }
        if (end)
            surface.EndDoc();
        preview.refresh();
    }

    void setMode(ZoomFit mode) {
        surface.setZoomMode(mode);
        preview.refresh();
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&preview, key, modifiers);
    }

    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(400, 300);
        QWheelEvent event(at, preview.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(preview.viewport(), &event);
    }

    // A point over the page, found through the preview's own hit test.
    QPoint pointOver(int page) {
        for (int y = 0; y < preview.viewport()->height(); y += 8)
            for (int x = 0; x < preview.viewport()->width(); x += 8)
                if (preview.pageAt(QPointF(x, y)) == page)
                    return {x, y};
        ADD_FAILURE() << "page " << page << " is not in view";
        return {};
    }

    int rendersFor(const std::function<void()>& action) {
        const int before = preview.pagesRendered();
        action();
        preview.grab();
        return preview.pagesRendered() - before;
    }

    PrintSurface surface;
    UserEvents events{surface};
    SurfacePreview preview{surface};
};

TEST_F(SurfacePreviewTest, pagingByKeysRaisesTheEventsAndStopsAtTheEnds) {
    makePages(3);
    setMode(ZoomFit::WholePage);
    key(Qt::Key_PageUp);
    EXPECT_TRUE(events.take().empty()) << "nothing before the first page";
    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"BeforeUserPage 2", "AfterUserPage 2",
                                                       "BeforeUserPage 3", "AfterUserPage 3"}));
    key(Qt::Key_End);
    EXPECT_TRUE(events.take().empty()) << "already on the last page";
    key(Qt::Key_Home);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"BeforeUserPage 1", "AfterUserPage 1"}));
    key(Qt::Key_End);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"BeforeUserPage 3", "AfterUserPage 3"}));
    EXPECT_EQ(preview.visiblePages(), std::vector<int>{3});
}

TEST_F(SurfacePreviewTest, thumbnailsPageAScreenfulAtATime) {
    makePages(40);
    setMode(ZoomFit::Thumbnails);
    const PreviewGeometry g = preview.pageGeometry();
    const int screenful = g.Columns * g.Rows;
    ASSERT_GT(screenful, 3);
    EXPECT_EQ(preview.visiblePages().size(), static_cast<std::size_t>(screenful));
    key(Qt::Key_PageDown);
    EXPECT_EQ(surface.PreviewPage(), 1 + screenful);
    EXPECT_EQ(preview.visiblePages().front(), 1 + screenful);
    key(Qt::Key_End);
    // The last row: the last page and those before it on its row.
    EXPECT_EQ(preview.visiblePages().back(), 40);
    EXPECT_EQ(preview.visiblePages().front(), (39 / g.Columns) * g.Columns + 1);
}

TEST_F(SurfacePreviewTest, zoomingByKeysWheelAndClicksTakesTheNextStep) {
    makePages(2);
    surface.setZoom(100);
    setMode(ZoomFit::Percentage);
    key(Qt::Key_Plus);
    wheel(120, Qt::ControlModifier);
    QTest::mouseClick(preview.viewport(), Qt::RightButton, {}, QPoint(400, 300));
    EXPECT_EQ(events.take(), (std::vector<std::string>{"BeforeUserZoom 125", "AfterUserZoom 125",
                                                       "BeforeUserZoom 150", "AfterUserZoom 150",
                                                       "BeforeUserZoom 125", "AfterUserZoom 125"}));
    surface.setZoom(400);
    key(Qt::Key_Plus);
    EXPECT_TRUE(events.take().empty()) << "no zoom beyond ZoomMax";
    surface.setZoom(25);
    key(Qt::Key_Minus);
    EXPECT_TRUE(events.take().empty()) << "no zoom below ZoomMin";
}

TEST_F(SurfacePreviewTest, zoomingFromAFittingModeSwitchesToPercentage) {
    makePages(2);
    preview.resize(800, 500);
    setMode(ZoomFit::WholePage);
    const double shown = preview.shownZoom();
    ASSERT_GT(shown, 25);
    ASSERT_LT(shown, 50) << "a letter page in 500 pixels is shown at about 45%";
    key(Qt::Key_Plus);
    EXPECT_EQ(surface.ZoomMode(), ZoomFit::Percentage);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"BeforeUserZoom 50", "AfterUserZoom 50"}));
}

TEST_F(SurfacePreviewTest, wheelPastTheEndOfThePageTurnsIt) {
    makePages(3);
    surface.setZoom(100);
    setMode(ZoomFit::Percentage);
    QScrollBar* bar = preview.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "a letter page at 100% is taller than 600 pixels";
    wheel(-120);
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(events.take().empty()) << "scrolls within the page first";
    bar->setValue(bar->maximum());
    wheel(-120);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"BeforeUserPage 2", "AfterUserPage 2"}));
    EXPECT_EQ(bar->value(), 0) << "the next page from its top";
    wheel(120);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"BeforeUserPage 1", "AfterUserPage 1"}));
    EXPECT_EQ(bar->value(), bar->maximum()) << "the page before from its bottom";
}

TEST_F(SurfacePreviewTest, clickOnAThumbnailShowsThatPageWhole) {
    makePages(12);
    setMode(ZoomFit::Thumbnails);
    QTest::mouseClick(preview.viewport(), Qt::LeftButton, {}, pointOver(7));
    const std::vector<std::string> log = events.take();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "BeforeUserPage 7");
    EXPECT_EQ(log[2].rfind("BeforeUserZoom ", 0), 0u);
    EXPECT_EQ(surface.ZoomMode(), ZoomFit::WholePage);
    EXPECT_EQ(preview.visiblePages(), std::vector<int>{7});
}

TEST_F(SurfacePreviewTest, rendersOnlyThePagesInViewAndKeepsThem) {
    makePages(200);
    setMode(ZoomFit::WholePage);
    EXPECT_EQ(rendersFor([] {}), 1);
    EXPECT_EQ(rendersFor([] {}), 0) << "the page is kept";
    EXPECT_EQ(rendersFor([&] { setMode(ZoomFit::TwoPages); }), 2);
    EXPECT_EQ(rendersFor([&] { key(Qt::Key_PageDown); }), 1) << "page 2 is kept at this size";
    EXPECT_EQ(preview.visiblePages(), (std::vector<int>{2, 3}));
    int inView = 0;
    EXPECT_EQ(rendersFor([&] {
                  setMode(ZoomFit::Thumbnails);
                  inView = static_cast<int>(preview.visiblePages().size());
              }),
              inView);
    EXPECT_LT(inView, 30);
    EXPECT_EQ(rendersFor([&] { key(Qt::Key_PageDown); }), inView) << "the next screenful";
}

TEST_F(SurfacePreviewTest, thePageBeingWrittenIsRenderedAfreshEachTime) {
    makePages(2, false);
    surface.setPreviewPage(2);
    setMode(ZoomFit::WholePage);
    EXPECT_EQ(rendersFor([] {}), 1);
    EXPECT_EQ(rendersFor([&] { surface.WriteText("one more line\n"); }), 1);
    surface.EndDoc();
    EXPECT_EQ(rendersFor([] {}), 1);
    EXPECT_EQ(rendersFor([] {}), 0);
}

TEST_F(SurfacePreviewTest, screenshotOfTwoPages) {
    makePages(3);
    surface.setEmptyColor(windowsRgb(128, 128, 160));
    setMode(ZoomFit::TwoPages);
    preview.resize(900, 600);
    const QImage shot = preview.grab().toImage();
    const QString path = QStringLiteral(QUILLON_BINARY_DIR) + "/tests/ui/preview-two-pages.png";
    ASSERT_TRUE(shot.save(path));
    EXPECT_EQ(QColor(shot.pixel(2, 300)), QColor(128, 128, 160)) << "the space around the pages";
    // Inside the page's margin, clear of its border.
    const QPoint margin = pointOver(2) + QPoint(10, 10);
    EXPECT_EQ(QColor(shot.pixel(preview.viewport()->mapTo(&preview, margin))), QColor(Qt::white));
    EXPECT_EQ(preview.visiblePages(), (std::vector<int>{1, 2}));
}

} // namespace
