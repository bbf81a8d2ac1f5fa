/*
 * Follows a print job from the user's choices to the printer without touching a real one. The
 * fixture gives the surface a catalog of two invented devices, an output that records jobs, and a
 * headless user interface whose print dialog answers from a preset. Tests make pages, call
 * PrintDialog, PrintDoc or EndDoc, and then inspect the recorded requests, the dialogs shown and
 * the surface's error state. The user interface is shared by the whole process, so the fixture
 * puts the previous one back after each test.
 */
#include "SurfaceTestSupport.h"

#include "platform/UserInterface.h"
#include "surface/DeviceCatalog.h"
#include "surface/PrinterOutput.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quillon;
using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

// Two printers; only "Duplex" prints on both sides, and it takes only Letter and A4.
class TwoPrinters final : public DeviceCatalog {
public:
    std::vector<std::string> deviceNames() const override { return {"Office", "Duplex"}; }
    std::string defaultDeviceName() const override { return "Office"; }
    bool offersPaperSize(const std::string& device, int code) const override {
        // "Office" takes any code, so its paper list is the full one, while "Duplex" is cut down
        // to two entries.
        return device != "Duplex" || code == 1 || code == 9;
    }
    bool offersPaperBin(const std::string&, int code) const override { return code == 7; }
    bool offersDuplex(const std::string& device) const override { return device == "Duplex"; }
};

// Keeps every job, with the text of its pages; answers with the outcome set.
class RecordingOutput final : public PrinterOutput {
public:
    // Request and page texts are copied, so a job can still be examined after the surface has
    // moved on to another document.
    struct Job {
        PrintRequest Request;
        std::vector<std::string> Pages;
    };

    PrintOutcome print(const Document& document, const PrintRequest& request) override {
        Job job{request, {}};
        // The range is inclusive and used as it comes, so the surface must have turned an open or
        // overlong range into real page numbers by now.
        for (int page = request.FirstPage; page <= request.LastPage; ++page) {
            job.Pages.push_back(document.page(page).bodyText());
            // The callback is optional, so it is tested before each call.
            if (request.PageRendered)
                request.PageRendered(page);
        }
        // The job is recorded before the outcome is returned, so a print that reports failure
        // counts as a job too.
        jobs.push_back(std::move(job));
        return outcome;
    }

    std::vector<Job> jobs;
    // Left as constructed it means success; a test sets it to make the next print fail.
    PrintOutcome outcome;
};

class PrintSurfacePrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto ui = std::make_unique<platform::HeadlessUserInterface>(false);
        // The raw pointer is taken before the move empties the unique_ptr. The installed interface
        // stays alive until TearDown, so tests may use the pointer until then.
        headless = ui.get();
        previousUi = platform::setUserInterface(std::move(ui));
        surface.setDeviceCatalog(std::make_shared<TwoPrinters>());
        surface.setPrinterOutput(output);
        setUpLetter(surface);
    }
    // The call hands back the headless interface, which is destroyed at once because nobody keeps
    // it; `headless` must not be used after this.
    void TearDown() override { platform::setUserInterface(std::move(previousUi)); }

    // A finished document whose page n reads "Page n".
    void makePages(int count, bool end = true) {
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(surface.StartDoc());
        for (int page = 1; page <= count; ++page) {
            // StartDoc has already opened page 1, so asking for a page there would leave a blank
            // one in front.
            if (page > 1)
                surface.NewPage();
            surface.WriteText("Page " + std::to_string(page) + "\n");
        }
        // Passing false leaves the document open, for tests of EndDoc itself or of calls made too
        // early.
        if (end)
            surface.EndDoc();
    }

    std::vector<std::string> printedPages(std::size_t job = 0) const {
        // A job that was never recorded gives an empty list, so the comparison fails instead of
        // reading past the end.
        return job < output->jobs.size() ? output->jobs[job].Pages : std::vector<std::string>{};
    }

    // Declared before `events`, which is built from it; members are constructed in this order and
    // destroyed in reverse.
    PrintSurface surface;
    RecordingEvents events{surface};
    // Shared with the surface, so the test can read the jobs and change the outcome after handing
    // it over.
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    platform::HeadlessUserInterface* headless = nullptr;
    std::unique_ptr<platform::UserInterface> previousUi;
};

TEST_F(PrintSurfacePrintingTest, printerDialogTakesThePresetSetup) {
    platform::PrintSetup setup;
    setup.Printer = "Duplex";
    setup.FirstPage = 2;
    setup.LastPage = 3;
    setup.Copies = 2;
    headless->presetPrintSetup(setup);
    EXPECT_EQ(surface.PrintDialog(PrintDialogKind::Printer), 1);
    EXPECT_EQ(surface.Device(), "Duplex");
    EXPECT_EQ(surface.Copies(), 2);
    // For the Printer kind the result says accepted or not; for FirstPage and LastPage it is the
    // page chosen. These two calls open no dialog, as the count of one below shows.
    EXPECT_EQ(surface.PrintDialog(PrintDialogKind::FirstPage), 2);
    EXPECT_EQ(surface.PrintDialog(PrintDialogKind::LastPage), 3);
    ASSERT_EQ(headless->shownPrintDialogs().size(), 1u);
    const platform::PrintDialogRequest& shown = headless->shownPrintDialogs()[0];
    EXPECT_EQ(shown.Mode, platform::PrintDialogMode::Printer);
    EXPECT_EQ(shown.Printers, (std::vector<std::string>{"Office", "Duplex"}));
    EXPECT_EQ(shown.PageCount, 0) << "no document is made yet";
}

TEST_F(PrintSurfacePrintingTest, printerDialogWithoutPresetKeepsWhatItOffers) {
    ASSERT_TRUE(surface.setDevice("Office"));
    surface.setCopies(3);
    EXPECT_EQ(surface.PrintDialog(PrintDialogKind::Printer), 1);
    EXPECT_EQ(surface.Device(), "Office");
    EXPECT_EQ(surface.Copies(), 3);
    // With no range chosen the first page reads as 1.
    EXPECT_EQ(surface.PrintDialog(PrintDialogKind::FirstPage), 1);
}

TEST_F(PrintSurfacePrintingTest, printerDialogOffersEachPrintersPapersAndTakesTheOneChosen) {
    platform::PrintSetup setup;
    setup.PaperSize = 9;
    headless->presetPrintSetup(setup);
    EXPECT_EQ(surface.PrintDialog(PrintDialogKind::Printer), 1);
    EXPECT_EQ(surface.PaperSize(), 9);
    // 210 mm / 25.4 * 1440 is 11905.5 twips, rounded to 11906.
    EXPECT_EQ(surface.PageWidth(), 11906) << "an A4 sheet, 210 mm across";
    const platform::PrintDialogRequest& shown = headless->shownPrintDialogs().at(0);
    EXPECT_EQ(shown.PaperSize, 1) << "Letter, as set up";
    // The lambda below calls PapersOf, so the test must stop here if it is unset.
    ASSERT_TRUE(shown.PapersOf);
    const auto names = [&](const std::string& printer) {
        std::vector<std::string> list;
        for (const platform::PaperChoice& paper : shown.PapersOf(printer))
            list.push_back(std::to_string(paper.Code) + " " + paper.Name);
        return list;
    };
    // The names come from the surface's own paper list, filtered by what the catalog says the
    // printer offers.
    EXPECT_EQ(names("Duplex"), (std::vector<std::string>{"1 Letter", "9 A4"}));
    EXPECT_GT(names("Office").size(), 60u);

    // Pages made already keep their sheet.
    makePages(2);
    ASSERT_EQ(surface.PrintDialog(PrintDialogKind::Pages), 1);
    // With a document made, the dialog gets no paper callback, so no other sheet can be chosen.
    EXPECT_FALSE(headless->shownPrintDialogs().at(1).PapersOf);
}

TEST_F(PrintSurfacePrintingTest, cancelledOrRefusedDialogChangesNothing) {
    // The leading true cancels the dialog. The values after it would be visible in Device and
    // Copies if they were taken over anyway.
    headless->presetPrintSetup({true, "Duplex", 2, 3, 4});
    EXPECT_EQ(surface.PrintDialog(PrintDialogKind::Printer), 0);
    EXPECT_EQ(surface.Device(), "");
    EXPECT_EQ(surface.Copies(), 1);
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::None) << "cancelling is no error";

    // A printer named on the command line that the system does not know: nothing is printed
    // on another one.
    platform::PrintSetup unknown;
    unknown.Printer = "Basement";
    // Five copies would be acceptable alone, but the setup is taken as a whole or not at all, so
    // Copies stays 1 below.
    unknown.Copies = 5;
    headless->presetPrintSetup(unknown);
    EXPECT_EQ(surface.PrintDialog(PrintDialogKind::Printer), 0);
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::PrinterNotAvailable);
    EXPECT_EQ(surface.ErrorDescription(), "Printer is not available: Basement");
    EXPECT_EQ(surface.Device(), "");
    EXPECT_EQ(surface.Copies(), 1);

    makePages(5);
    platform::PrintSetup pastTheEnd;
    pastTheEnd.Printer = "Duplex";
    // Page 7 does not exist among five. The printer named beside it is valid, yet it must not be
    // taken over when the range is refused.
    pastTheEnd.FirstPage = 7;
    headless->presetPrintSetup(pastTheEnd);
    EXPECT_EQ(surface.PrintDialog(PrintDialogKind::Pages), 0);
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::InvalidArgument);
    EXPECT_EQ(surface.Device(), "");
}

TEST_F(PrintSurfacePrintingTest, unknownDeviceKeepsTheCurrentOneWithoutAMessage) {
    ASSERT_TRUE(surface.setDevice("Duplex"));
    EXPECT_FALSE(surface.setDevice("Basement"));
    EXPECT_EQ(surface.Device(), "Duplex");
    // The refusal shows in the return value; no message box interrupts the caller.
    EXPECT_TRUE(headless->shownMessages().empty());
    EXPECT_TRUE(surface.setDevice(""));
    EXPECT_EQ(surface.Device(), "") << "empty is the default printer";
}

TEST_F(PrintSurfacePrintingTest, twoSidedPrintingOnlyOnADeviceThatOffersIt) {
    ASSERT_TRUE(surface.setDevice("Office"));
    EXPECT_FALSE(surface.setDuplex(3));
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::NotSupported);
    EXPECT_EQ(surface.Duplex(), 1);
    // One-sided printing, value 1, is accepted even by a device that cannot print on both sides.
    EXPECT_TRUE(surface.setDuplex(1));
    ASSERT_TRUE(surface.setDevice("Duplex"));
    EXPECT_TRUE(surface.setDuplex(2));
    EXPECT_EQ(surface.Duplex(), 2);
    // This device does print on both sides, so 4 is refused as a bad value and not as an
    // unsupported feature.
    EXPECT_FALSE(surface.setDuplex(4));
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::InvalidArgument);
}

TEST_F(PrintSurfacePrintingTest, endDocSendsTheChosenPagesWhenNotPreviewing) {
    platform::PrintSetup setup;
    setup.Printer = "Duplex";
    setup.FirstPage = 2;
    setup.LastPage = 3;
    setup.Copies = 2;
    headless->presetPrintSetup(setup);
    // The range is chosen before any page exists and has to be remembered until EndDoc.
    ASSERT_EQ(surface.PrintDialog(PrintDialogKind::Printer), 1);
    ASSERT_TRUE(surface.setDuplex(3));
    surface.setPaperBin(1);
    surface.setPrintQuality(-1);
    surface.setDocName("Ledger listing");
    // With preview off EndDoc prints by itself; with it on the pages wait for PrintDoc.
    surface.setPreview(false);
    makePages(4, false);
    EXPECT_TRUE(output->jobs.empty()) << "nothing goes out before the document ends";
    EXPECT_TRUE(surface.EndDoc());
    ASSERT_EQ(output->jobs.size(), 1u);
    const PrintRequest& request = output->jobs[0].Request;
    EXPECT_EQ(request.Device, "Duplex");
    EXPECT_EQ(request.Title, "Ledger listing");
    EXPECT_EQ(request.Copies, 2);
    EXPECT_EQ(request.Duplex, 3);
    EXPECT_EQ(request.PaperBin, 1);
    EXPECT_EQ(request.PrintQuality, -1);
    EXPECT_EQ(printedPages(), (std::vector<std::string>{"Page 2\n", "Page 3\n"}));
    EXPECT_EQ(surface.PageCount(), 4) << "the pages stay after printing";

    makePages(3);
    ASSERT_EQ(output->jobs.size(), 2u);
    // Had the range 2 to 3 been kept, this job would have two pages instead of three.
    EXPECT_EQ(printedPages(1).size(), 3u) << "the pages chosen were for the job before";
}

TEST_F(PrintSurfacePrintingTest, endDocKeepsThePagesWhenPreviewing) {
    makePages(2);
    EXPECT_TRUE(output->jobs.empty());
}

// First and Last are the arguments to PrintDoc, the Printed fields the range the output should
// receive. Refusal is the text after "Invalid argument: " and stays empty for accepted ranges.
struct RangeCase {
    const char* Name;
    int First;
    int Last;
    int PrintedFirst; // 0: refused
    int PrintedLast;
    const char* Refusal = "";
};

// Takes the printing fixture's setup and helpers and adds a range as parameter.
class PrintDocRange : public PrintSurfacePrintingTest,
                      public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PrintDocRange, printsThePagesOfTheDocumentInTheRange) {
    const RangeCase& c = GetParam();
    makePages(5);
    const bool printed = surface.PrintDoc(false, c.First, c.Last);
    if (c.PrintedFirst == 0) {
        EXPECT_FALSE(printed);
        EXPECT_EQ(surface.ErrorCode(), SurfaceError::InvalidArgument);
        EXPECT_EQ(surface.ErrorDescription(), std::string("Invalid argument: ") + c.Refusal);
        EXPECT_TRUE(output->jobs.empty());
        return;
    }
    ASSERT_TRUE(printed) << surface.ErrorDescription();
    // Stops before jobs[0] and front() would read from an empty list.
    ASSERT_EQ(output->jobs.size(), 1u);
    EXPECT_EQ(output->jobs[0].Request.FirstPage, c.PrintedFirst);
    EXPECT_EQ(output->jobs[0].Request.LastPage, c.PrintedLast);
    // The page's text shows that the right page was rendered, not merely that its number was
    // passed on.
    EXPECT_EQ(printedPages().front(), "Page " + std::to_string(c.PrintedFirst) + "\n");
}

// Of five pages, a last page of 0 means up to the end, 99 is cut to 5, and a first page of 0
// counts as 1. A start at 6, or a start after the last page, is refused and not adjusted.
INSTANTIATE_TEST_SUITE_P(Ranges, PrintDocRange,
                         ::testing::Values(RangeCase{"wholeDocument", 1, 0, 1, 5},
                                           RangeCase{"middle", 2, 4, 2, 4},
                                           RangeCase{"onePage", 3, 3, 3, 3},
                                           RangeCase{"pastTheEnd", 4, 99, 4, 5},
                                           RangeCase{"zeroFirst", 0, 2, 1, 2},
                                           RangeCase{"startsAfterTheEnd", 6, 9, 0, 0,
                                                     "page 6 is not in the document, which "
                                                     "has 5 pages"},
                                           RangeCase{"backwards", 4, 2, 0, 0,
                                                     "the first page, 4, comes after the "
                                                     "last, 2"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PrintSurfacePrintingTest, printDocWithDialogTakesThePagesAndCopiesChosen) {
    makePages(5);
    headless->presetPrintSetup({true, {}, {}, {}, {}});
    EXPECT_FALSE(surface.PrintDoc(true));
    // Unlike PrintDialog, where cancelling is no error, PrintDoc reports it, so the caller can
    // tell why nothing was printed.
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::UserAborted);
    EXPECT_TRUE(output->jobs.empty());

    platform::PrintSetup setup;
    setup.FirstPage = 4;
    setup.Copies = 3;
    headless->presetPrintSetup(setup);
    // Removes the abort recorded above, so that the check for None below speaks for this call
    // alone.
    surface.clearError();
    // The dialog's choice wins over the range 1 to 1 passed here: first page 4 with no last page
    // set prints 4 and 5.
    ASSERT_TRUE(surface.PrintDoc(true, 1, 1)) << surface.ErrorDescription();
    ASSERT_EQ(output->jobs.size(), 1u);
    EXPECT_EQ(printedPages(), (std::vector<std::string>{"Page 4\n", "Page 5\n"}));
    EXPECT_EQ(output->jobs[0].Request.Copies, 3);
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::None);
    // The last entry is taken because the cancelled dialog was recorded as well.
    const platform::PrintDialogRequest& shown = headless->shownPrintDialogs().back();
    EXPECT_EQ(shown.Mode, platform::PrintDialogMode::PageRange);
    EXPECT_EQ(shown.PageCount, 5);
    EXPECT_EQ(shown.LastPage, 5);
}

TEST_F(PrintSurfacePrintingTest, printDocNeedsAFinishedDocument) {
    EXPECT_FALSE(surface.PrintDoc());
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::NoDocument);
    EXPECT_EQ(surface.PrintDialog(PrintDialogKind::Pages), 0);
    makePages(2, false);
    EXPECT_FALSE(surface.PrintDoc());
    // Pages exist now, but the document is still open, which is a different refusal from having
    // none.
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::DocumentBusy);
    EXPECT_TRUE(output->jobs.empty());
}

TEST_F(PrintSurfacePrintingTest, printerFailureRaisesTheErrorEventWithTheReason) {
    makePages(1);
    output->outcome = {SurfaceError::PrinterNotResponding,
                       "the printer 'Office' is not accepting jobs"};
    // Making the page logged events too; only those of the failed print are wanted.
    events.log.clear();
    EXPECT_FALSE(surface.PrintDoc());
    EXPECT_EQ(events.log, (std::vector<std::string>{"Error 4"}));
    // The surface puts its general text for the error in front of the reason supplied by the
    // output.
    EXPECT_EQ(surface.ErrorDescription(),
              "Printer is not responding: the printer 'Office' is not accepting jobs");
}

TEST_F(PrintSurfacePrintingTest, withoutAPrintingSystemNothingIsAvailable) {
    surface.setPrinterOutput(nullptr);
    // Making pages needs no output; its absence matters only when printing starts.
    makePages(1);
    EXPECT_FALSE(surface.PrintDoc());
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::PrinterNotAvailable);
}

TEST_F(PrintSurfacePrintingTest, progressWindowNamesEachPageMadeAndPrinted) {
    std::ostringstream progress;
    headless->setProgressOutput(&progress, false);
    surface.setProgressWindow(true);
    surface.setProgressText("Now Exporting Page %d to ledger.rtf");
    makePages(12);
    // Pages made are not all reported: of twelve, pages 1, 10 and 12 are named. %d takes the page
    // number.
    EXPECT_EQ(progress.str(), "Now Exporting Page 1 to ledger.rtf\n"
                              "Now Exporting Page 10 to ledger.rtf\n"
                              "Now Exporting Page 12 to ledger.rtf\n");
    progress.str("");
    surface.setProgressText("Now Printing Page %d");
    ASSERT_TRUE(surface.PrintDoc(false, 3, 4));
    EXPECT_EQ(progress.str(), "Now Printing Page 3\nNow Printing Page 4\n");

    progress.str("");
    surface.setProgressWindow(false);
    // The same document may be printed again, and neither printing nor making new pages writes
    // progress now.
    ASSERT_TRUE(surface.PrintDoc());
    makePages(3);
    EXPECT_EQ(progress.str(), "") << "switched off";
}

} // namespace
