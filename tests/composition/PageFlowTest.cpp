#include "composition/basPageFlow.h"

#include "CompositionTestSupport.h"
#include "composition/CompositionState.h"
#include "composition/ProgressView.h"
#include "composition/basCodeLine.h"
#include "composition/basFonts.h"
#include "host/RunState.h"
#include "options/clsOptions.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::composition;
using quillon::testing::CompositionTest;

namespace {

constexpr double Tolerance = 0.5;

class RecordingProgress : public ProgressView {
public:
    void setProjectLabel(const std::string& text) override { shown.push_back("project " + text); }
    void setComponentLabel(const std::string& text) override {
        shown.push_back("component " + text);
    }
    void setMemberLabel(const std::string& text) override { shown.push_back("member " + text); }
    void setPageLabel(const std::string& text) override { shown.push_back("page " + text); }
    bool isMinimised() const override { return minimised; }

    std::vector<std::string> shown;
    bool minimised = false;
};

class RecordingPreview : public PreviewPageView {
public:
    void setPageLabel(const std::string& text) override { labels.push_back(text); }
    std::vector<std::string> labels;
};

std::vector<std::string> listing(int lines) {
    std::vector<std::string> code;
    for (int i = 0; i < lines; ++i)
        code.push_back("total = total + " + std::to_string(i));
    return code;
}

} // namespace

TEST_F(CompositionTest, everyPageBeginsAtTheTopLeftWithItsNumberedLinesInsideTheArea) {
    startJob();
    printLines(listing(200));
    ASSERT_GE(surface.PageCount(), 3);
    const double bottom = surface.AreaBottom();
    int expected = 1;
    for (int number = 1; number <= surface.PageCount(); ++number) {
        const auto body = runs(number);
        ASSERT_FALSE(body.empty());
        EXPECT_NEAR(body.front()->X, surface.AreaLeft(), Tolerance);
        for (const surface::TextRun* run : body)
            EXPECT_LE(run->Baseline, bottom);
        for (const std::string& line : bodyLines(number)) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%05d", expected++);
            EXPECT_EQ(line.substr(0, 5), digits);
        }
    }
    EXPECT_EQ(expected, 201);
}

TEST_F(CompositionTest, aLineWrappedAtTheBottomPutsItsMarkOnTheNextPage) {
    options::sharedOptions().IndentSourceCode = false;
    startJob();
    // Fill the page up to its last line, then wrap a long line there.
    while (surface.PageCount() == 1) {
        const double lineHeight = surface.TextHeight("Tg");
        if (surface.CurrentY() + 2 * lineHeight > surface.AreaBottom())
            break;
        printLines({"x = 1"});
    }
    ASSERT_EQ(surface.PageCount(), 1);
    printLines({"s = \"" + std::string(60, 'a') + " " + std::string(60, 'b') + "\""});
    ASSERT_EQ(surface.PageCount(), 2);
    const surface::TextRun* mark = runOf(2, "\u00BB");
    ASSERT_NE(mark, nullptr);
    ApplyStyle("String Text");
    EXPECT_NEAR(mark->X,
                surface.AreaLeft() + compositionState().LineNumberWidth -
                    2 * surface.TextWidth("\u00BB"),
                Tolerance);
}

TEST_F(CompositionTest, thePageEventResetsThePositionTheBorderAndTheFreshPage) {
    options::sharedOptions().CoverSheetFileName = "  ";
    startJob();
    EXPECT_TRUE(host::runState().AtFreshPage);
    EXPECT_EQ(surface.PageBorder(), surface::BorderStyle::TopAndBottom);
    printLines({"x = 1"});
    EXPECT_FALSE(host::runState().AtFreshPage);
    ASSERT_TRUE(surface.EndDoc());

    // With a cover sheet, its page 1 has no border; the next pages have the option's.
    options::sharedOptions().CoverSheetFileName = "cover.doc";
    options::sharedOptions().PageBorder = 4;
    ASSERT_TRUE(surface.StartDoc());
    EXPECT_EQ(surface.PageBorder(), surface::BorderStyle::None);
    surface.setCurrentY(5000);
    ASSERT_TRUE(surface.NewPage());
    EXPECT_EQ(surface.PageBorder(), surface::BorderStyle::Box);
    EXPECT_EQ(surface.CurrentY(), surface.MarginTop());
    EXPECT_EQ(surface.CurrentX(), surface.AreaLeft());
}

TEST_F(CompositionTest, lineNumbersRestartAfterEachFooterOnlyWhenTheOptionSaysSo) {
    startJob();
    printLines({"a = 1", "b = 2"});
    NewPage();
    printLines({"c = 3"});
    EXPECT_EQ(bodyLines(2).at(0).substr(0, 5), "00003");
    ASSERT_TRUE(surface.EndDoc());

    options::sharedOptions().ResetLineNumbersOn = 2;
    startJob();
    printLines({"a = 1", "b = 2"});
    NewPage();
    printLines({"c = 3"});
    EXPECT_EQ(bodyLines(2).at(0).substr(0, 5), "00001");
}

TEST_F(CompositionTest, progressShowsLabelsAndPagesUnlessMinimised) {
    RecordingProgress progress;
    RecordingPreview preview;
    setProgressView(&progress);
    setPreviewPageView(host::HostKind::VBE, &preview);
    UpdateStatusProject("LedgerProject");
    UpdateStatusComponent("modLedger");
    UpdateStatusMember("Total");
    startJob();
    NewPage();
    printLines({"x = 1"});
    NewPage();
    UpdateStatusPage(0);
    progress.minimised = true;
    UpdateStatusPage(2);
    EXPECT_EQ(progress.shown,
              (std::vector<std::string>{"project LedgerProject", "component modLedger",
                                        "member Total", "page 1 of 1", "page 1 of 2"}));
    EXPECT_EQ(preview.labels, (std::vector<std::string>{"1 of 1", "1 of 2", "2 of 2"}));
}

TEST_F(CompositionTest, keepingProcedureLinesTogetherBreaksOnlyAUsedPageThatIsTooFull) {
    options::sharedOptions().KeepProcLinesTogether = true;
    startJob();
    keepMemberTogether(1000);
    EXPECT_EQ(surface.PageCount(), 1) << "a fresh page is never left empty";
    printLines({"x = 1"});
    keepMemberTogether(10);
    EXPECT_EQ(surface.PageCount(), 1);
    keepMemberTogether(1000);
    EXPECT_EQ(surface.PageCount(), 2);

    options::sharedOptions().KeepProcLinesTogether = false;
    printLines({"y = 1"});
    keepMemberTogether(1000);
    EXPECT_EQ(surface.PageCount(), 2);
}

TEST_F(CompositionTest, preparingAPageSetsItsHeaderAndIsIgnoredWhileItRuns) {
    startJob();
    printLines({"x = 1"});
    host::runState().HeaderFooterSection = host::HeaderFooterSection::ProcedureXref;
    compositionState().PageStartBusy = true;
    PrepareNewPage();
    EXPECT_EQ(surface.PageCount(), 1);
    compositionState().PageStartBusy = false;
    PrepareNewPage();
    EXPECT_EQ(surface.PageCount(), 2);
    EXPECT_EQ(surface.Header(), "Procedure Index| | ");
    EXPECT_EQ(surface.CurrentY(), surface.MarginTop());
    EXPECT_FALSE(compositionState().PageStartBusy);
}
