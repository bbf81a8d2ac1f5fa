#include "surface/RtfWriter.h"

#include "surface/Picture.h"
#include "surface/PrintSurface.h"
#include "surface/RtfReader.h"

#include "ExportTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string bodyTextOf(const Document& document) {
    std::string text;
    for (const Page& page : document.pages())
        text += page.bodyText() + "\n";
    return text;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class RtfWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        surface.setExportFile(file);
        surface.setExportFormat(ExportFormat::Rtf);
    }

    QTemporaryDir folder;
    const std::string file = folder.filePath("listing.rtf").toStdString();
    PrintSurface surface;
};

// A word processor opens the export and finds the document's text, line by line in order.
TEST_F(RtfWriterTest, libreOfficeReadsTheSameTextAsTheDocumentsLines) {
    const QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    std::vector<std::string> lines;
    for (int i = 0; i < 150; ++i)
        lines.push_back(i == 70 ? "<new page>"
                                : "x" + std::to_string(i) + " = \"{caf\xC3\xA9}\\n\" & y ' <b>");
    SampleListing(surface).write(lines);
    ASSERT_EQ(surface.ErrorCode(), SurfaceError::None) << surface.ErrorDescription();
    ASSERT_GE(surface.PageCount(), 3);

    QProcess convert;
    convert.setWorkingDirectory(folder.path());
    convert.start(office, {"-env:UserInstallation=file://" + folder.filePath("profile"),
                           "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                           folder.path(), QString::fromStdString(file)});
    ASSERT_TRUE(convert.waitForFinished(120000)) << "LibreOffice did not finish";
    const std::string text = readFile(folder.filePath("listing.txt").toStdString());
    ASSERT_FALSE(text.empty()) << convert.readAllStandardError().toStdString();
    // Header and footer lines are no body text; LibreOffice leaves them out too.
    std::vector<std::string> read = wordsOf(text);
    if (!read.empty() && read.front().rfind("\xEF\xBB\xBF", 0) == 0)
        read.front().erase(0, 3); // the byte order mark
    EXPECT_EQ(read, wordsOf(bodyTextOf(surface.document())));
}

// Pages that differ only in their number share a section whose footer counts the pages; a
// page of another component starts a section with its own header.
TEST_F(RtfWriterTest, headersAndFootersBecomeSectionsWithPageFields) {
    struct Headers : SurfaceEvents {
        PrintSurface* s = nullptr;
        void NewPage() override {
            s->setHeader(s->CurrentPage() < 3 ? "Module1||" : "Module2||");
            s->setFooter("|Page " + std::to_string(s->CurrentPage()) + "|");
        }
    } headers;
    headers.s = &surface;
    surface.setEvents(&headers);
    setUpLetter(surface);
    ASSERT_TRUE(surface.StartDoc());
    for (int page = 1; page <= 4; ++page) {
        ASSERT_TRUE(surface.WriteText("text of page " + std::to_string(page) + "\n"));
        if (page < 4) {
            ASSERT_TRUE(surface.NewPage());
        }
    }
    ASSERT_TRUE(surface.EndDoc());
    surface.setEvents(nullptr);
    const std::string rtf = readFile(file);
    EXPECT_EQ(count(rtf, "\\sectd"), 2u);
    EXPECT_EQ(count(rtf, "\\sect\\sectd"), 1u);
    EXPECT_EQ(count(rtf, "{\\header"), 2u);
    EXPECT_NE(rtf.find("Module1"), std::string::npos);
    EXPECT_NE(rtf.find("Module2"), std::string::npos);
    EXPECT_NE(rtf.find("Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}"), std::string::npos);
    EXPECT_NE(rtf.find("Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}"), std::string::npos);
    // Pages broken early get a page break; the section break makes its own.
    EXPECT_EQ(count(rtf, "\\page\n"), 2u);
}

TEST_F(RtfWriterTest, tablesBecomeRowsWithTheLaidOutColumnEdgesAndBorders) {
    SampleListing(surface).write({"a = 1"});
    const std::string rtf = readFile(file);
    // Columns of 2400, 2000 and 1200 twips from the printable area's left edge.
    EXPECT_EQ(count(rtf, "\\trowd"), 3u);
    EXPECT_NE(rtf.find("\\cellx2400"), std::string::npos);
    EXPECT_NE(rtf.find("\\cellx4400"), std::string::npos);
    EXPECT_NE(rtf.find("\\cellx5600"), std::string::npos);
    EXPECT_EQ(count(rtf, "\\row\n"), 3u);
    EXPECT_EQ(count(rtf, "\\cell\n"), 9u);
    EXPECT_NE(rtf.find("\\intbl\\qc {"), std::string::npos); // the centred column
    EXPECT_NE(rtf.find("\\intbl\\qr {"), std::string::npos); // the right-aligned column
    EXPECT_NE(rtf.find("\\clbrdrt\\brdrs"), std::string::npos);
    // The table's border lines are the cells' borders, not drawn again as shapes.
    EXPECT_EQ(count(rtf, "{\\shp"), 1u); // the separator line
}

TEST(RtfPicture, aParagraphHoldsThePictureAsPngWithIndentAndAlignment) {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const Picture picture = Picture::fromData(bytes);
    const std::string rtf = rtfPictureParagraph(picture, 360, Alignment::Centre);
    EXPECT_EQ(rtf.rfind("{\\pard\\plain\\li360\\qc {\\pict\\pngblip\\picw4\\pich2\\picwgoal60"
                        "\\pichgoal30\n89504e47",
                        0),
              0u)
        << rtf;
    EXPECT_EQ(rtf.substr(rtf.size() - 6), "}\\par}");
    EXPECT_EQ(rtfPictureParagraph(Picture(), 0, Alignment::Left), "");
}

} // namespace
