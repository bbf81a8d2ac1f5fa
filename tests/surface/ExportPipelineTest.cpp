#include "surface/ExportTables_p.h"
#include "surface/ExportWriter.h"
#include "surface/PrintSurface.h"

#include "ExportTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

// What a writer behind a pipeline was asked to do, in order.
struct WriterLog {
    std::vector<std::string> Calls;
    int FailAt = 0; // the page whose writing fails; 0: none
};

// Records each page with the name of the font of its first run, read from the writer's tables.
class RecordingWriter final : public ExportWriter {
public:
    explicit RecordingWriter(WriterLog& log)
        : m_log(log) {}

    bool begin() override {
        m_log.Calls.push_back("begin");
        return true;
    }
    bool writePage(const Document& document, const Page& page) override {
        const auto& run = std::get<TextRun>(page.items().front());
        m_log.Calls.push_back(std::to_string(page.number()) + " " +
                              tables(document).description(run.Font).Name);
        if (page.number() == m_log.FailAt)
            return failed("page " + std::to_string(page.number()) + " failed");
        return true;
    }
    bool finish(const Document&) override {
        m_log.Calls.push_back("finish");
        return true;
    }
    void cancel() override { m_log.Calls.push_back("cancel"); }

private:
    WriterLog& m_log;
};

// A document whose every tenth page brings a font of its own ("F1", "F2", ...), interned while
// the pages before it are being written.
class GrowingDocument {
public:
    Page& addPage() {
        Page& page = m_document.addPage(12240, 15840, 1);
        const int number = page.number();
        const FontId font =
            m_document.fonts().intern(FontDescription{"F" + std::to_string(number / 10)});
        page.addRun(TextRun{0, 100, 50, font}, "text");
        return page;
    }
    const Document& document() const { return m_document; }

    static std::string expected(int number) {
        return std::to_string(number) + " F" + std::to_string(number / 10);
    }

private:
    Document m_document;
};

// More pages than a pipeline ever holds, so a failure has to come back before the last.
constexpr int ManyPages = 200;

TEST(ExportPipeline, writesEveryPageInOrderWithTheFontsOfItsTimeThenFinishes) {
    WriterLog log;
    GrowingDocument source;
    const auto writer = pipelined(std::make_unique<RecordingWriter>(log));
    ASSERT_TRUE(writer->begin());
    std::vector<std::string> expected = {"begin"};
    for (int number = 1; number <= ManyPages; ++number) {
        ASSERT_TRUE(writer->writePage(source.document(), source.addPage()));
        expected.push_back(GrowingDocument::expected(number));
    }
    ASSERT_TRUE(writer->finish(source.document())) << writer->errorText();
    expected.push_back("finish");
    EXPECT_EQ(log.Calls, expected);
}

// The writer fails on page 5: a later hand-over says so with the writer's words, no page
// after it is written, and cancel reaches the writer.
TEST(ExportPipeline, aFailureComesBackAtALaterPageWithTheWritersText) {
    WriterLog log;
    log.FailAt = 5;
    GrowingDocument source;
    const auto writer = pipelined(std::make_unique<RecordingWriter>(log));
    ASSERT_TRUE(writer->begin());
    int refused = 0;
    for (int number = 1; number <= ManyPages && refused == 0; ++number)
        if (!writer->writePage(source.document(), source.addPage()))
            refused = number;
    ASSERT_GT(refused, 5) << "the failure never came back before the last page";
    EXPECT_EQ(writer->errorText(), "page 5 failed");
    writer->cancel();
    std::vector<std::string> expected = {"begin"};
    for (int number = 1; number <= 5; ++number)
        expected.push_back(GrowingDocument::expected(number));
    expected.push_back("cancel");
    EXPECT_EQ(log.Calls, expected);
}

TEST(ExportPipeline, aFailureOnTheLastPageComesBackFromFinish) {
    WriterLog log;
    log.FailAt = 3;
    GrowingDocument source;
    const auto writer = pipelined(std::make_unique<RecordingWriter>(log));
    ASSERT_TRUE(writer->begin());
    for (int number = 1; number <= 3; ++number)
        ASSERT_TRUE(writer->writePage(source.document(), source.addPage()));
    EXPECT_FALSE(writer->finish(source.document()));
    EXPECT_EQ(writer->errorText(), "page 3 failed");
    EXPECT_EQ(std::count(log.Calls.begin(), log.Calls.end(), "finish"), 0);
}

// Cancelled while pages wait: those written came in order, nothing is finished, the writer
// takes back what it wrote.
TEST(ExportPipeline, cancelStopsTheWritingAndReachesTheWriter) {
    WriterLog log;
    GrowingDocument source;
    auto writer = pipelined(std::make_unique<RecordingWriter>(log));
    ASSERT_TRUE(writer->begin());
    for (int number = 1; number <= 40; ++number)
        ASSERT_TRUE(writer->writePage(source.document(), source.addPage()));
    writer->cancel();
    writer.reset();
    ASSERT_GE(log.Calls.size(), 2u);
    EXPECT_EQ(log.Calls.front(), "begin");
    EXPECT_EQ(log.Calls.back(), "cancel");
    for (std::size_t i = 1; i + 1 < log.Calls.size(); ++i)
        EXPECT_EQ(log.Calls[i], GrowingDocument::expected(static_cast<int>(i)));
}

// ---- Through the surface --------------------------------------------------------------------

// Files may grow to the given size only while it lives; writing past it fails with EFBIG
// instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limited = m_before;
        limited.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    bool set() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
    bool m_set = false;
};

class PipelinedExportTest : public ::testing::TestWithParam<ExportCase> {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    std::string path(const std::string& name) const {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string exportFile() const {
        return path(GetParam().Format == ExportFormat::Rtf ? "code.rtf" : "code.html");
    }
    void writeEarlierExport() {
        QFile earlier(QString::fromStdString(exportFile()));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
    }
    // Pages full of code; every page's text differs, so every page is written anew.
    void writePages(int pages) {
        surface.setExportFile(exportFile());
        surface.setExportFormat(GetParam().Format);
        setUpLetter(surface);
        ASSERT_TRUE(surface.StartDoc());
        for (int page = 1; page <= pages; ++page) {
            for (int line = 1; line <= 50; ++line)
                ASSERT_TRUE(surface.WriteText("Debug.Print \"page " + std::to_string(page) +
                                              ", line " + std::to_string(line) + "\" & x\n"));
            ASSERT_TRUE(surface.NewPage());
        }
    }
    QStringList filesLeft() const {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
    PrintSurface surface;
    RecordingEvents events{surface};
};

// The file system refuses the body part way through a long job: the error is raised while the
// job still runs, once, with the writer's message, the earlier export stays as it was and no
// temporary file is left.
TEST_P(PipelinedExportTest, aWriteFailureMidwayKeepsTheEarlierExport) {
    writeEarlierExport();
    {
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.set());
        writePages(ManyPages);
        ASSERT_TRUE(surface.EndDoc());
    }
    const auto error = std::find(events.log.begin(), events.log.end(), "Error 12");
    ASSERT_NE(error, events.log.end());
    const auto lastPage =
        std::find(events.log.begin(), events.log.end(), "NewPage " + std::to_string(ManyPages));
    EXPECT_LT(error, lastPage) << "raised only at the end";
    EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "Error 12"), 1);
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::FileNotWritable);
    // The writer's own message (the reason is the system's wording).
    const std::string message = "Cannot write the export file '" + exportFile() + "': ";
    EXPECT_NE(surface.ErrorDescription().find(message), std::string::npos)
        << surface.ErrorDescription();
    EXPECT_EQ(readFile(exportFile()), "earlier export");
    EXPECT_EQ(filesLeft(), QStringList{QFileInfo(QString::fromStdString(exportFile())).fileName()});
}

// Abandoned while pages are still being written: nothing new is left beside the export.
TEST_P(PipelinedExportTest, abandoningALongJobLeavesOnlyTheEarlierExport) {
    writeEarlierExport();
    writePages(60);
    surface.KillDoc();
    EXPECT_EQ(readFile(exportFile()), "earlier export");
    EXPECT_EQ(filesLeft(), QStringList{QFileInfo(QString::fromStdString(exportFile())).fileName()});
}

// A job that only exports lets its pages go once written: the file is the one a job keeping
// its pages writes, the page count stays, and the early pages hold nothing any more (with more
// pages than the pipeline holds, the writer is done with the first before the last is closed),
// though their text can still be searched. Without an export, nothing goes.
TEST_P(PipelinedExportTest, pagesLetGoOnceWrittenMakeTheSameFile) {
    writePages(ManyPages);
    ASSERT_TRUE(surface.EndDoc());
    const std::string kept = readFile(exportFile());
    ASSERT_FALSE(surface.document().page(1).items().empty());
    EXPECT_EQ(surface.SearchText("page 7", false, 1), 7);

    surface.setKeepsExportedPages(false);
    writePages(ManyPages);
    ASSERT_TRUE(surface.EndDoc());
    EXPECT_EQ(readFile(exportFile()), kept);
    const Document& document = surface.document();
    EXPECT_EQ(document.pageCount(), ManyPages + 1);
    EXPECT_TRUE(document.page(1).items().empty());
    EXPECT_EQ(document.page(1).textSize(), 0u);
    // Searched for in the job's index of names: words from the index, the phrase in the text.
    EXPECT_EQ(surface.SearchText("page 7", false, 1), 7);
    EXPECT_EQ(surface.SearchText("\"page 12, line 50\"", false, 1), 12);

    surface.setExportFile("");
    ASSERT_TRUE(surface.StartDoc());
    for (int page = 1; page <= 3; ++page) {
        ASSERT_TRUE(surface.WriteText("Debug.Print x\n"));
        ASSERT_TRUE(surface.NewPage());
    }
    ASSERT_TRUE(surface.EndDoc());
    EXPECT_FALSE(surface.document().page(1).items().empty());
    EXPECT_EQ(surface.SearchText("Debug.Print", false, 2), 2);
}

INSTANTIATE_TEST_SUITE_P(OneFileWriters, PipelinedExportTest,
                         ::testing::Values(ExportCase{ExportFormat::Html, "Html"},
                                           ExportCase{ExportFormat::Rtf, "Rtf"}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
