#include "composition/basDecorations.h"

#include "CompositionTestSupport.h"
#include "composition/CompositionState.h"
#include "composition/basFonts.h"
#include "composition/basPageFlow.h"
#include "composition/basPrinterInit.h"
#include "host/RunState.h"
#include "options/clsOptions.h"
#include "surface/Colors.h"
#include "tests/support/PictureFile.h"
#include "tests/support/TemporaryFolder.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillon;
using namespace quillon::composition;
using quillon::testing::CompositionTest;
using quillon::testing::TemporaryFolder;
using quillon::testing::writePicture;

namespace {

options::clsOptions& opts() {
    return options::sharedOptions();
}

class DecorationsTest : public CompositionTest {
protected:
    // The job's start with the cover sheet, as the drivers run it.
    void startWithCoverSheet(const std::string& file) {
        opts().CoverSheetFileName = file;
        host::RunState& run = host::runState();
        run.LineCounter = 1;
        run.AtFreshPage = true;
        run.HeaderFooterSection = host::HeaderFooterSection::SourceCode;
        ASSERT_TRUE(surface.StartDoc());
        ASSERT_TRUE(PrintCverSheet());
        ASSERT_TRUE(DefineAllStyles());
        run.HeaderFooterSection = host::HeaderFooterSection::SourceCode;
        PrepareNewPage();
        printLines({"x = 1"});
        ASSERT_TRUE(surface.EndDoc());
    }

    TemporaryFolder folder;
};

} // namespace

TEST_F(DecorationsTest, aTextCoverSheetFillsInItsPlaceholdersOnAPageOfItsOwn) {
    opts().Columns = 2;
    ASSERT_TRUE(InitialisePrinter(surface));
    startWithCoverSheet(folder.write(
        "cover.TXT", "Project\r\n<project NAME>\r\nPrinted <Today>\r\n<Project Version>"));
    ASSERT_EQ(surface.PageCount(), 2);
    const auto cover = bodyLines(1);
    ASSERT_EQ(cover.size(), 4u);
    EXPECT_EQ(cover[0], "Project");
    EXPECT_EQ(cover[1], "Household ledger");
    const std::string today =
        QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
    EXPECT_EQ(cover[2].rfind("Printed " + today, 0), 0u) << cover[2];
    EXPECT_EQ(cover[3], "Version ..");
    for (const surface::TextRun* run : runs(1)) {
        const surface::FontDescription font = fontOf(*run);
        EXPECT_EQ(font.Name, "Courier New");
        EXPECT_EQ(font.Size, 11);
        EXPECT_TRUE(font.Bold);
        EXPECT_FALSE(font.Italic);
        EXPECT_EQ(run->Color, surface::toRgb(surface::windowsRgb(0, 0, 255)));
    }
    EXPECT_TRUE(runs(1, surface::RunRole::Header).empty());
    EXPECT_TRUE(runs(1, surface::RunRole::Footer).empty());
    EXPECT_EQ(bodyLines(2).at(0), "00001   x = 1 ");
    EXPECT_EQ(surface.Columns(), 2);
}

TEST_F(DecorationsTest, aCoverSheetOfAnotherKindGivesABlankFirstPage) {
    startWithCoverSheet(folder.write("cover.doc", "Project <Project Name>"));
    ASSERT_EQ(surface.PageCount(), 2);
    EXPECT_TRUE(runs(1).empty());
    EXPECT_TRUE(runs(1, surface::RunRole::Header).empty());
    EXPECT_EQ(runs(2, surface::RunRole::Header).size(), 1u);
    EXPECT_TRUE(ui->shownMessages().empty());
}

TEST_F(DecorationsTest, aMissingCoverSheetIsReportedAndTheCodeStartsOnPageTwo) {
    startWithCoverSheet((folder.path() / "missing.txt").string());
    ASSERT_EQ(ui->shownMessages().size(), 1u);
    const platform::MessageBoxRequest& message = ui->shownMessages()[0];
    EXPECT_EQ(message.Text, "Failure to render the Coversheet file. Error = 53 - File not found");
    EXPECT_EQ(message.Icon, platform::MessageIcon::Critical);
    EXPECT_TRUE(message.SystemModal);
    ASSERT_EQ(surface.PageCount(), 2);
    EXPECT_EQ(bodyLines(2).at(0), "00001   x = 1 ");
}

TEST_F(DecorationsTest, valuesPutIntoAnRtfCoverSheetNeverBecomeMarkup) {
    setenv("QUILLON_COVER_OWNER", "Ann {\\b Smith}", 1);
    auto sly = vbe->addProject({"Sly", "{\\b bold} 100% %QUILLON_COVER_OWNER%", ""});
    vbe->setActiveVBProject(sly);
    startWithCoverSheet(folder.write(
        "cover.rtf", "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0 Name: <Project Name>\\par "
                     "Owner: %QUILLON_COVER_OWNER%\\par}"));
    unsetenv("QUILLON_COVER_OWNER");
    const std::string text = page(1).bodyText();
    EXPECT_NE(text.find("Name: {\\b bold} 100% %QUILLON_COVER_OWNER%"), std::string::npos) << text;
    EXPECT_NE(text.find("Owner: Ann {\\b Smith}"), std::string::npos) << text;
    EXPECT_TRUE(ui->shownMessages().empty());
}

TEST_F(DecorationsTest, fillingATextCoverSheetExpandsOnlyTheFilesOwnVariables) {
    setenv("QUILLON_COVER_OWNER", "Ann", 1);
    project = vbe->addProject({"Sly", "%QUILLON_COVER_OWNER%", ""});
    vbe->setActiveVBProject(project);
    EXPECT_EQ(fillCoverSheet("<PROJECT NAME> by %QUILLON_COVER_OWNER%", false),
              "%QUILLON_COVER_OWNER% by Ann");
    unsetenv("QUILLON_COVER_OWNER");
}

TEST_F(DecorationsTest, theWatermarkIsCentredOnThePageOncePerPage) {
    opts().WatermarkBitmapFile = writePicture(folder, "mark.png", 192, 96, 0xDDDDDD);
    startJob();
    NewPage();
    PrepareNewPage();
    printLines({"x = 1"});
    NewPage();
    PrepareNewPage();
    ASSERT_EQ(surface.PageCount(), 2);
    for (int number : {1, 2}) {
        const auto drawn = pictures(number);
        ASSERT_EQ(drawn.size(), 1u) << "page " << number;
        EXPECT_EQ(drawn[0].X, 4680);
        EXPECT_EQ(drawn[0].Y, 7200);
        EXPECT_EQ(drawn[0].Width, 2880);
        EXPECT_EQ(drawn[0].Height, 1440);
    }
    // Beneath the page's text: drawn before it.
    EXPECT_TRUE(std::holds_alternative<surface::PictureItem>(page(2).items().front()));
}

TEST_F(DecorationsTest, anUnreadableWatermarkIsReportedOnceAndThePagesGoOn) {
    opts().WatermarkBitmapFile = folder.write("mark.png", "not a picture");
    startJob();
    printLines({"x = 1"});
    NewPage();
    printLines({"y = 2"});
    EXPECT_EQ(surface.PageCount(), 2);
    EXPECT_TRUE(pictures(1).empty());
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(DecorationsTest, aSeparatorLineIsDrawnAHundredTwipsDownAndPrintingFollowsIt) {
    startJob();
    printLines({"x = 1"});
    surface.setCurrentY(3000);
    ASSERT_TRUE(DrawProcSeparatorLine());
    const auto drawn = lines(1);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Y1, 3100);
    EXPECT_EQ(drawn[0].Y2, 3100);
    EXPECT_EQ(drawn[0].X1, surface.AreaLeft() + compositionState().LineNumberWidth);
    EXPECT_EQ(drawn[0].X2, surface.AreaRight());
    EXPECT_EQ(drawn[0].Width, 0);
    EXPECT_EQ(drawn[0].Color, surface::toRgb(surface::windowsRgb(0, 0, 128)));
    EXPECT_EQ(surface.CurrentY(), 3100);

    host::runState().CancelRequested = true;
    ASSERT_TRUE(DrawProcSeparatorLine());
    EXPECT_EQ(lines(1).size(), 1u);
}

TEST_F(DecorationsTest, aSeparatorPageTwiceInARowMakesOnePage) {
    opts().ProcedureSeparator = 3;
    startJob();
    printLines({"x = 1"});
    ASSERT_TRUE(DrawProcSeparatorLine());
    ASSERT_TRUE(DrawProcSeparatorLine());
    EXPECT_EQ(surface.PageCount(), 2);
    opts().ProcedureSeparator = 1;
    printLines({"y = 1"});
    ASSERT_TRUE(DrawProcSeparatorLine());
    EXPECT_EQ(surface.PageCount(), 2);
    EXPECT_TRUE(lines(2).empty());
}

TEST_F(DecorationsTest, anRtfCoverSheetThatIsNoRtfIsReportedAndAWebAddressGivesAnEmptyPage) {
    startWithCoverSheet(folder.write("cover.rtf", "plain words"));
    ASSERT_EQ(ui->shownMessages().size(), 1u);
    EXPECT_EQ(ui->shownMessages()[0].Text.rfind(
                  "Failure to render the Coversheet file. Error = 321 - ", 0),
              0u)
        << ui->shownMessages()[0].Text;
    EXPECT_EQ(surface.PageCount(), 2);

    ui->clearShownMessages();
    startWithCoverSheet("HTTP://example.com/cover.rtf");
    EXPECT_TRUE(ui->shownMessages().empty());
    ASSERT_EQ(surface.PageCount(), 2);
    EXPECT_TRUE(runs(1).empty());
}
