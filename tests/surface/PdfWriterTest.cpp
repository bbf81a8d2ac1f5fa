#include "surface/PdfWriter.h"

#include "platform/Error.h"
#include "surface/PaperSizes.h"
#include "surface/PrintSurface.h"

#include "SurfaceTestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

// Runs a poppler tool on a file and returns what it prints.
std::string run(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return "(" + tool.toStdString() +
               " failed: " + process.readAllStandardError().toStdString() + ")";
    return process.readAllStandardOutput().toStdString();
}

class PdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " (poppler-utils) is not installed";
        setUpLetter(surface);
        FontSettings header;
        header.Name = "Times New Roman";
        header.Size = 8;
        surface.setHeaderFont(header);
        surface.setHeader("Module1||");
        surface.setFooter("|Page %d|");
    }

    void writeTwoPages() {
        ASSERT_TRUE(surface.StartDoc());
        for (const char* token : {"Private ", "Sub ", "Alpha", "()"}) {
            surface.setTextColor(token[0] == 'A' ? 0 : 0x0000FF); // keywords red, names black
            ASSERT_TRUE(surface.WriteText(token));
        }
        ASSERT_TRUE(surface.WriteText("\n    x = \"caf\xC3\xA9\"\n"));
        ASSERT_TRUE(surface.NewPage());
        ASSERT_TRUE(surface.WriteText("End Sub\n"));
        ASSERT_TRUE(surface.EndDoc());
    }

    QString path(const char* name) const { return folder.filePath(name); }

    PrintSurface surface;
    QTemporaryDir folder;
};

} // namespace

TEST_F(PdfWriterTest, keepsTextAsTextInEmbeddedLiberationFonts) {
    writeTwoPages();
    const QString file = path("module.pdf");
    ConvertDocument(surface, file.toStdString());

    // -raw keeps the order of the page's content: the order readers search and copy in.
    const std::string raw = run("pdftotext", {"-raw", file, "-"});
    EXPECT_NE(raw.find("Private Sub Alpha()"), std::string::npos) << raw;
    const std::string text = run("pdftotext", {"-layout", file, "-"});
    EXPECT_NE(text.find("Private Sub Alpha()"), std::string::npos) << text;
    EXPECT_NE(text.find("x = \"caf\xC3\xA9\""), std::string::npos) << text;
    EXPECT_NE(text.find("End Sub"), std::string::npos) << text;
    EXPECT_NE(text.find("Module1"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2"), std::string::npos) << text;

    const std::string fonts = run("pdffonts", {file});
    for (const char* face : {"LiberationMono", "LiberationSerif"}) {
        const auto line = fonts.find(face);
        ASSERT_NE(line, std::string::npos) << fonts;
        const std::string row = fonts.substr(line, fonts.find('\n', line) - line);
        EXPECT_NE(row.find(" yes "), std::string::npos) << "embedded: " << row;
    }

    const std::string info = run("pdfinfo", {file});
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
}

TEST_F(PdfWriterTest, givesLandscapePagesTheirWideSheet) {
    surface.setPaperSize(PaperA4);
    surface.setPageOrientation(Orientation::Landscape);
    writeTwoPages();
    const QString file = path("wide.pdf");
    ConvertDocument(surface, file.toStdString());
    const std::string info = run("pdfinfo", {file});
    EXPECT_NE(info.find("841.9 x 595.3 pts (A4)"), std::string::npos) << info;
}

namespace {

void expectFileError(const PrintSurface& surface, const std::string& file, const char* reason) {
    try {
        ConvertDocument(surface, file);
        ADD_FAILURE() << "no error for " << file;
    } catch (const quillon::Error& error) {
        EXPECT_EQ(error.number(), quillon::ErrFileAccess);
        const std::string message = error.what();
        EXPECT_NE(message.find("Cannot write the PDF file '" + file + "'"), std::string::npos)
            << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

} // namespace

TEST_F(PdfWriterTest, raisesAClearErrorForAFileItCannotWrite) {
    writeTwoPages();
    expectFileError(surface, path("missing/folder/out.pdf").toStdString(), ":");
    expectFileError(surface, folder.path().toStdString(), "it is a folder");
}

TEST_F(PdfWriterTest, convertsOnlyAFinishedDocumentWithPages) {
    ASSERT_TRUE(surface.StartDoc());
    EXPECT_THROW(ConvertDocument(surface, path("open.pdf").toStdString()), quillon::Error);
    surface.KillDoc();
    EXPECT_THROW(ConvertDocument(surface, path("empty.pdf").toStdString()), quillon::Error);
    EXPECT_FALSE(QFile::exists(path("empty.pdf")));
}
