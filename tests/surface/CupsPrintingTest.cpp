#include "SurfaceTestSupport.h"
#include "tests/support/CupsTestServer.h"

#include "platform/UserInterface.h"
#include "surface/CupsPrinterOutput.h"
#include "surface/PrinterDeviceCatalog.h"

#include <QProcess>
#include <QStringList>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillon;
using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

// The text of each page of a PDF, by pdftotext.
std::vector<std::string> pdfPages(const std::string& path) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {QString::fromStdString(path), "-"});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext cannot read " << path;
        return {};
    }
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    std::vector<std::string> texts;
    for (const QString& page : pages)
        texts.push_back(page.simplified().toStdString());
    return texts;
}

// pdfinfo's "Page size" line: "612 x 792 pts (letter)".
std::string pdfPageSize(const std::string& path) {
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {QString::fromStdString(path)});
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0) {
        ADD_FAILURE() << "pdfinfo cannot read " << path;
        return {};
    }
    for (const QString& line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Page size:"))
            return line.mid(10).simplified().toStdString();
    return {};
}

class CupsPrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.unavailableReason().empty())
            GTEST_SKIP() << "no CUPS server for this test: " << server.unavailableReason();
        auto ui = std::make_unique<platform::HeadlessUserInterface>(false);
        headless = ui.get();
        previousUi = platform::setUserInterface(std::move(ui));
        surface.setDeviceCatalog(std::make_shared<PrinterDeviceCatalog>());
        surface.setPrinterOutput(std::make_shared<CupsPrinterOutput>());
        setUpLetter(surface);
    }
    void TearDown() override {
        if (previousUi)
            platform::setUserInterface(std::move(previousUi));
    }

    // Page n reads "Listing page n".
    void makePages(int count) {
        ASSERT_TRUE(surface.StartDoc());
        for (int page = 1; page <= count; ++page) {
            if (page > 1)
                surface.NewPage();
            surface.WriteText("Listing page " + std::to_string(page) + "\n");
        }
        surface.EndDoc();
    }

    CupsTestServer server;
    PrintSurface surface;
    platform::HeadlessUserInterface* headless = nullptr;
    std::unique_ptr<platform::UserInterface> previousUi;
};

TEST_F(CupsPrintingTest, devicesAreThePrintersOfTheServer) {
    EXPECT_EQ(surface.DeviceCount(), 2);
    std::vector<std::string> names;
    for (int i = 0; i < surface.DeviceCount(); ++i)
        names.push_back(surface.DeviceName(i));
    EXPECT_NE(std::find(names.begin(), names.end(), CupsTestServer::PdfPrinter), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), CupsTestServer::StoppedPrinter), names.end());

    ASSERT_TRUE(surface.setDevice(CupsTestServer::PdfPrinter));
    EXPECT_FALSE(surface.setDevice("quillon-nowhere"));
    EXPECT_EQ(surface.Device(), CupsTestServer::PdfPrinter);
    EXPECT_TRUE(headless->shownMessages().empty());

    // The PDF printer's description: many sheets, no trays to choose, both sides.
    EXPECT_TRUE(surface.offersPaperSize(9));  // A4
    EXPECT_TRUE(surface.offersPaperSize(1));  // Letter
    EXPECT_FALSE(surface.offersPaperSize(6)); // Statement
    EXPECT_TRUE(surface.offersPaperBin(7));
    EXPECT_FALSE(surface.offersPaperBin(1));
    EXPECT_TRUE(surface.setDuplex(3));
    ASSERT_TRUE(surface.setDevice(CupsTestServer::StoppedPrinter));
    EXPECT_TRUE(surface.setDuplex(1));
    EXPECT_FALSE(surface.setDuplex(2)) << "a one-sided printer";
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::NotSupported);
}

TEST_F(CupsPrintingTest, printsAPageRangeWithCopies) {
    ASSERT_TRUE(surface.setDevice(CupsTestServer::PdfPrinter));
    makePages(5);
    surface.setCopies(2);
    ASSERT_TRUE(surface.PrintDoc(false, 2, 4)) << surface.ErrorDescription();
    const std::vector<std::string> pdfs = server.waitForPdfs(1);
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(pdfPages(pdfs[0]),
              (std::vector<std::string>{"Listing page 2", "Listing page 3", "Listing page 4",
                                        "Listing page 2", "Listing page 3", "Listing page 4"}))
        << "two whole sets of pages 2 to 4";
    EXPECT_EQ(pdfPageSize(pdfs[0]), "612 x 792 pts (letter)")
        << "the document's sheet, not the printer's default (A4)";
}

TEST_F(CupsPrintingTest, printJobSendsWhatTheHeadlessDialogChoseToTheDefaultPrinter) {
    platform::PrintSetup setup;
    setup.FirstPage = 3;
    setup.LastPage = 4;
    headless->presetPrintSetup(setup);
    ASSERT_EQ(surface.PrintDialog(PrintDialogKind::Printer), 1);
    EXPECT_EQ(surface.Device(), "") << "the default printer";
    ASSERT_TRUE(surface.setDuplex(3));
    surface.setPreview(false);
    makePages(4);
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::None) << surface.ErrorDescription();
    const std::vector<std::string> pdfs = server.waitForPdfs(1);
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(pdfPages(pdfs[0]), (std::vector<std::string>{"Listing page 3", "Listing page 4"}));
    EXPECT_EQ(server.lastJobAttribute("sides"), "two-sided-long-edge");
}

TEST_F(CupsPrintingTest, theUsersJobOptionsWinAndTheJobIsToldWithItsId) {
    makePages(2);
    CupsPrinterOutput output;
    PrintRequest request;
    request.Title = "Book.xlsm";
    request.LastPage = 2;
    request.Duplex = 3;
    request.UserOptions = {{"sides", "two-sided-short-edge"}, {"job-priority", "90"}};
    const PrintOutcome outcome = output.print(surface.document(), request);
    ASSERT_TRUE(outcome.ok()) << outcome.Detail;
    EXPECT_GT(outcome.JobId, 0);
    EXPECT_EQ(outcome.Printer, CupsTestServer::PdfPrinter) << "the default printer, by its name";
    ASSERT_EQ(server.waitForPdfs(1).size(), 1u);
    EXPECT_EQ(server.lastJobAttribute("sides"), "two-sided-short-edge");
    EXPECT_EQ(server.lastJobAttribute("job-priority"), "90");
    EXPECT_EQ(server.lastJobAttribute("job-name"), "Book.xlsm");
}

TEST_F(CupsPrintingTest, aPrinterThatTakesNoJobsIsNotResponding) {
    ASSERT_TRUE(surface.setDevice(CupsTestServer::StoppedPrinter));
    makePages(1);
    EXPECT_FALSE(surface.PrintDoc());
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::PrinterNotResponding);
    EXPECT_EQ(surface.ErrorDescription(), "Printer is not responding: the printer '" +
                                              std::string(CupsTestServer::StoppedPrinter) +
                                              "' is not accepting jobs");
}

// Needs no server: the one it is pointed at does not exist.
TEST(CupsPrinterOutput, aPrintingSystemThatDoesNotAnswerIsNotResponding) {
    const std::string socket = "/nonexistent-quillon-folder/cups.sock";
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    cupsSetServer(socket.c_str());
    PrintSurface surface;
    surface.setPrinterOutput(std::make_shared<CupsPrinterOutput>());
    ASSERT_TRUE(surface.StartDoc());
    surface.WriteText("Listing\n");
    surface.EndDoc();
    EXPECT_FALSE(surface.PrintDoc());
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::PrinterNotResponding);
    EXPECT_NE(
        surface.ErrorDescription().find("the printing system at '" + socket + "' does not answer"),
        std::string::npos)
        << surface.ErrorDescription();
    cupsSetServer(nullptr);
    ::unsetenv("CUPS_SERVER");
}

} // namespace
