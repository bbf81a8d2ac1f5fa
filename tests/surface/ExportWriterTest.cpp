#include "surface/ExportWriter.h"
#include "surface/PrintSurface.h"
#include "surface/RtfReader.h"

#include "ExportTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

// Code holding what either format would take for markup.
const std::vector<std::string> hostileLines() {
    return {
        R"re(s = "<script>alert('x')</script>" & "&amp;" ' <b>not bold</b>)re",
        R"re(t = "{\b bold}\par \u8364? }{" ' \\server\share)re",
        "u = \"na\xC3\xAFve \xE2\x82\xAC \xF0\x9D\x84\x9E \xCE\xA9\" ' non-ASCII",
    };
}

std::string exportName(ExportFormat format) {
    return format == ExportFormat::Rtf ? "code.rtf" : "code.html";
}

class ExportTest : public ::testing::TestWithParam<ExportCase> {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    ExportFormat format() const { return GetParam().Format; }
    std::string path(const std::string& name) const {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }

    void exportTo(const std::string& file) {
        surface.setExportFile(file);
        surface.setExportFormat(format());
        surface.setHtmlPaging(1);
        surface.setNavigationTemplate(0, "<p><a%s>first</a> <a%s>previous</a> Page %d of %d "
                                         "<a%s>next</a> <a%s>last</a></p>");
        surface.setNavigationTemplate(1, "<br><br>" + surface.NavigationTemplate(0));
    }

    QTemporaryDir folder;
    PrintSurface surface;
    RecordingEvents events{surface};
};

std::string caseName(const ::testing::TestParamInfo<ExportCase>& info) {
    return info.param.Name;
}

// The RTF reader reads back exactly the text written: markup in the code stays text.
void expectRtfKeepsText(const std::string& rtf, const std::vector<std::string>& lines) {
    const RtfReadResult read = parseRtf(rtf);
    ASSERT_TRUE(read.ok()) << describeRtfError(read.Error);
    const std::string text = plainText(read.Text);
    for (const std::string& line : lines)
        EXPECT_NE(text.find(line), std::string::npos) << "lost: " << line;
    for (const RichParagraph& paragraph : read.Text.Paragraphs) {
        for (const RichRun& run : paragraph.Runs) {
            if (run.Text.find("bold}") != std::string::npos) {
                EXPECT_FALSE(run.Format.Bold) << run.Text;
            }
        }
    }
}

void expectHtmlKeepsText(const std::string& html, const std::vector<std::string>& lines) {
    for (const char* markup : {"<script>", "<b>", "</b>"})
        EXPECT_EQ(html.find(markup), std::string::npos) << markup << " became markup";
    const std::string text = htmlText(html);
    for (const std::string& line : lines)
        EXPECT_NE(text.find(line), std::string::npos) << "lost: " << line;
}

TEST_P(ExportTest, codeNeverBecomesMarkup) {
    const std::string file = path(exportName(format()));
    exportTo(file);
    std::vector<std::string> lines = hostileLines();
    SampleListing(surface).write(lines);
    ASSERT_EQ(surface.ErrorCode(), SurfaceError::None) << surface.ErrorDescription();
    const std::string written = exportedText(file, format());
    ASSERT_FALSE(written.empty());
    lines.push_back("Total <x> & {y}"); // a table cell
    if (format() == ExportFormat::Rtf) {
        expectRtfKeepsText(written, lines);
    } else {
        expectHtmlKeepsText(written, lines);
    }
}

// Raw text goes into the file as it stands, between the lines it was written between.
TEST_P(ExportTest, copiesRawTextVerbatimAtItsPlace) {
    const std::string file = path(exportName(format()));
    exportTo(file);
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.WriteText("first line\n"));
    ASSERT_TRUE(surface.WriteRaw("{RAW-ONE}"));
    ASSERT_TRUE(surface.WriteText("second line\n"));
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.WriteRaw("<RAW-TWO & \\par>"));
    ASSERT_TRUE(surface.WriteText("third line\n"));
    ASSERT_TRUE(surface.EndDoc());
    const std::string written = exportedText(file, format());
    const std::size_t first = written.find("first line");
    const std::size_t one = written.find("{RAW-ONE}");
    const std::size_t second = written.find("second line");
    const std::size_t two = written.find("<RAW-TWO & \\par>");
    const std::size_t third = written.find("third line");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    EXPECT_LT(first, one);
    EXPECT_LT(one, second);
    EXPECT_LT(second, two);
    EXPECT_LT(two, third);
    EXPECT_NE(third, std::string::npos);
}

TEST_P(ExportTest, anUnwritablePlaceRaisesTheErrorAndTheDocumentStillCompletes) {
    const std::string file = path("no such folder/" + exportName(format()));
    exportTo(file);
    ASSERT_TRUE(surface.StartDoc());
    // Raised before the first page begins.
    EXPECT_EQ(events.log, (std::vector<std::string>{"Error 12", "NewPage 1", "NewColumn 1"}));
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::FileNotWritable);
    EXPECT_NE(surface.ErrorDescription().find("no such folder"), std::string::npos)
        << surface.ErrorDescription();
    ASSERT_TRUE(surface.WriteText("still laid out\n"));
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.EndDoc());
    EXPECT_EQ(surface.PageCount(), 2);
    EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "Error 12"), 1);
    EXPECT_FALSE(QDir(folder.filePath("no such folder")).exists());
}

// The folder goes away while the job runs: the export stops with the error, takes back what
// it wrote, and the document is finished all the same.
TEST_P(ExportTest, aFolderLostWhileWritingRaisesTheErrorOnce) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("out"));
    const std::string file = path("out/" + exportName(format()));
    exportTo(file);
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.WriteText("page one\n"));
    ASSERT_TRUE(QDir(folder.filePath("out")).removeRecursively());
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.WriteText("page two\n"));
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.EndDoc());
    EXPECT_EQ(surface.PageCount(), 3);
    EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "Error 12"), 1);
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::FileNotWritable);
}

// An earlier export of the same name stays as it was until the new one is complete, and
// stays for good when the document is abandoned.
TEST_P(ExportTest, replacesAnEarlierExportOnlyWhenComplete) {
    const std::string file = path(exportName(format()));
    const std::string existing = isPaged(format()) ? path("code1.html") : file;
    {
        QFile earlier(QString::fromStdString(existing));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
    }
    exportTo(file);
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.WriteText("new text\n"));
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.WriteText("more text\n"));
    EXPECT_EQ(readFile(existing), "earlier export");
    surface.KillDoc();
    EXPECT_EQ(readFile(existing), "earlier export");
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              1)
        << "temporary files left behind";

    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.WriteText("new text\n"));
    ASSERT_TRUE(surface.EndDoc());
    EXPECT_NE(readFile(existing).find("new text"), std::string::npos);
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::None) << surface.ErrorDescription();
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, ExportTest, ::testing::ValuesIn(everyExportFormat()),
                         caseName);

TEST(ExportFormats, anEmptyExportFileWritesNothingWhileGenerating) {
    PrintSurface surface;
    surface.setExportFile("");
    surface.setExportFormat(ExportFormat::Rtf);
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.EndDoc());
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::None);
}

// ---- Golden files ---------------------------------------------------------------------------

// The writers' output for a small laid-out listing, compared with the files in
// tests/fixtures/export; scripts/update-export-goldens writes them anew.
class ExportGolden : public ::testing::TestWithParam<ExportCase> {};

std::string goldenPath(const std::string& name) {
    return std::string(QUILLON_SOURCE_DIR) + "/tests/fixtures/export/" + name;
}

TEST_P(ExportGolden, matchesTheGoldenFiles) {
    const ExportFormat format = GetParam().Format;
    QTemporaryDir folder;
    PrintSurface surface;
    const std::string name = format == ExportFormat::Rtf ? "listing.rtf" : "listing.html";
    surface.setExportFile(folder.filePath(QString::fromStdString(name)).toStdString());
    surface.setExportFormat(format);
    surface.setHtmlPaging(1);
    surface.setNavigationTemplate(0, "<p><a%s>&lt;&lt;</a> <a%s>&lt;</a> Page %d of %d "
                                     "<a%s>&gt;</a> <a%s>&gt;&gt;</a></p>");
    surface.setNavigationTemplate(1, "<br><br>" + surface.NavigationTemplate(0));
    SampleListing(surface).write({"x = \"<a>\" Then ' {note}", "<new page>", "y = 2"},
                                 format == ExportFormat::Rtf ? "{\\pard RAW\\par}" : "<!--RAW-->");
    ASSERT_EQ(surface.ErrorCode(), SurfaceError::None) << surface.ErrorDescription();

    std::vector<std::string> files = {name};
    if (isPaged(format))
        files = {"listing1.html", "listing2.html"};
    const bool update = std::getenv("QUILLON_UPDATE_GOLDEN") != nullptr;
    for (const std::string& file : files) {
        const std::string written =
            readFile(folder.filePath(QString::fromStdString(file)).toStdString());
        const std::string golden = goldenPath(std::string(GetParam().Name) + "-" + file);
        if (update) {
            QDir().mkpath(QString::fromStdString(goldenPath("")));
            QFile out(QString::fromStdString(golden));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(written.data(), static_cast<qint64>(written.size()));
            continue;
        }
        EXPECT_EQ(written, readFile(golden)) << "differs from " << golden;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, ExportGolden,
                         ::testing::Values(ExportCase{ExportFormat::Html, "Html"},
                                           ExportCase{ExportFormat::HtmlPagedNavigation,
                                                      "HtmlPagedNavigation"},
                                           ExportCase{ExportFormat::Rtf, "Rtf"}),
                         caseName);

} // namespace
