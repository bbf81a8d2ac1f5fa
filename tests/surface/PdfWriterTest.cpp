#include "surface/PdfWriter.h"

#include "platform/Error.h"
#include "surface/PagePainter.h"
#include "surface/PaperSizes.h"
#include "surface/Picture.h"
#include "surface/PrintSurface.h"

#include "SurfaceTestSupport.h"
#include "tests/support/SmallDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

// Runs a tool on a file and returns what it prints.
std::string run(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return "(" + tool.toStdString() +
               " failed: " + process.readAllStandardError().toStdString() + ")";
    return process.readAllStandardOutput().toStdString();
}

class PdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool :
             {"pdftotext", "pdffonts", "pdfinfo", "pdftoppm", "pdfimages", "qpdf"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " (poppler-utils, qpdf) is not installed";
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

    // The file as qpdf reads it: its objects, pages and outline.
    QJsonObject json(const QString& file) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(run("qpdf", {"--json", file})))
            .object();
    }

    // The pages of a file as qpdf reads them, their numbers by their objects' references, and
    // the objects' values.
    struct PdfPages {
        explicit PdfPages(const QJsonObject& pdf)
            : List(pdf["pages"].toArray())
            , Objects(pdf["qpdf"].toArray()[1].toObject()) {
            for (int i = 0; i < List.size(); ++i)
                Number[List[i].toObject()["object"].toString()] = i + 1;
        }
        QJsonObject object(const QString& reference) const {
            return Objects["obj:" + reference].toObject()["value"].toObject();
        }
        // The link annotations of the page at the 0-based index.
        QJsonArray annotations(int index) const {
            return object(List[index].toObject()["object"].toString())["/Annots"].toArray();
        }
        // The number of the page a link leads to.
        int target(const QJsonObject& link) const {
            return Number.at(link["/Dest"].toArray()[0].toString());
        }

        QJsonArray List;
        QJsonObject Objects;
        std::map<QString, int> Number;
    };

    PrintSurface surface;
    QTemporaryDir folder;
};

} // namespace

TEST_F(PdfWriterTest, keepsTextAsTextInEmbeddedSubsetsOfTheLiberationFonts) {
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

    // name type encoding emb sub uni: a subset's name has six capitals and "+" before the font's.
    // A face's ASCII text is in a simple font, its other characters (the é) in a composite one.
    const QStringList fonts = QString::fromStdString(run("pdffonts", {file})).split('\n');
    std::vector<std::string> kinds;
    for (const QString& row : fonts.mid(2, fonts.size() - 3)) {
        const QStringList fields = row.simplified().split(' ');
        ASSERT_GE(fields.size(), 7) << row.toStdString();
        EXPECT_EQ(fields[0].indexOf('+'), 6) << row.toStdString();
        EXPECT_TRUE(row.contains(" yes yes yes ")) << "embedded subset: " << row.toStdString();
        kinds.push_back(fields[0].mid(7).toStdString() + " " + fields[1].toStdString() + " " +
                        fields[2].toStdString());
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string>{"LiberationMono CID TrueType",
                                               "LiberationMono TrueType WinAnsi",
                                               "LiberationSerif TrueType WinAnsi"}));

    const std::string info = run("pdfinfo", {file});
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           module\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         Quillon 1.0\n"), std::string::npos) << info;
    EXPECT_NE(run("qpdf", {"--check", file}).find("No syntax or stream encoding errors"),
              std::string::npos);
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

// Readers copy and search the characters written, even where the font draws two of them with
// one glyph (the micro sign and mu, the ohm sign and omega), and where the layout engine shapes
// the text or takes another font for it.
TEST_F(PdfWriterTest, textReadsBackAsTheCharactersWritten) {
    const std::vector<std::string> lines = {
        "Debug.Print \"(a) \\\\b\\\\ 100%\"", // the string syntax's own characters
        "\xC2\xB5 \xCE\xBC \xE2\x84\xA6 \xCE\xA9 \xE2\x84\xAB \xC3\x85", // µ μ Ω Ω Å Å
        "\xE6\x97\xA5 \xE2\xBD\x87",  // 日 ⽇: no font here has them
        "cafe\xCC\x81 nai\xCC\x88ve", // combining marks: shaped
        "\xF0\x9D\x84\x9E clef",      // beyond the basic plane
    };
    ASSERT_TRUE(surface.StartDoc());
    for (const std::string& line : lines)
        ASSERT_TRUE(surface.WriteText(line + "\n"));
    ASSERT_TRUE(surface.EndDoc());
    const QString file = path("characters.pdf");
    ConvertDocument(surface, file.toStdString());
    const std::string text = run("pdftotext", {"-raw", file, "-"});
    for (const std::string& line : lines)
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST_F(PdfWriterTest, anExportWritesThePdfWhileTheDocumentIsMade) {
    const QString file = path("streamed.pdf");
    surface.setExportFile(file.toStdString());
    surface.setExportFormat(ExportFormat::Pdf);
    writeTwoPages();
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::None);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_NE(run("pdftotext", {"-raw", file, "-"}).find("End Sub"), std::string::npos);

    // Converting to the same file keeps what the export wrote; another file gets a copy.
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::Append));
    written.write("% kept\n");
    written.close();
    ConvertDocument(surface, file.toStdString());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().endsWith("% kept\n"));
    ConvertDocument(surface, path("copy.pdf").toStdString());
    EXPECT_NE(run("pdftotext", {"-raw", path("copy.pdf"), "-"}).find("End Sub"), std::string::npos);
}

TEST_F(PdfWriterTest, anExportThatCannotBeWrittenFailsInConvertDocumentNotAsAnEvent) {
    RecordingEvents events(surface);
    const std::string file = path("missing/out.pdf").toStdString();
    surface.setExportFile(file);
    surface.setExportFormat(ExportFormat::Pdf);
    writeTwoPages();
    EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "Error 12"), 0);
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::None);
    try {
        ConvertDocument(surface, file);
        ADD_FAILURE() << "no error for " << file;
    } catch (const quillon::Error& error) {
        EXPECT_EQ(error.number(), quillon::ErrFileAccess);
        EXPECT_NE(std::string(error.what()).find("Cannot write the PDF file '" + file + "'"),
                  std::string::npos)
            << error.what();
    }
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

// The disk fills up while the pages are written: the earlier file stays whole, the reason and
// the file are named, and nothing of the new one is left.
TEST_F(PdfWriterTest, anExportOnAFullDiskLeavesTheEarlierFile) {
    const quillon::testing::SmallDisk disk("quillon-pdf", 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const std::string file = (disk.path() / "code.pdf").string();
    {
        QFile earlier(QString::fromStdString(file));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
        // The disk is full to its last page but one: less room than the new file needs.
        QFile filler(QString::fromStdString((disk.path() / "filler").string()));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(56 * 1024, 'x'));
    }
    surface.setExportFile(file);
    surface.setExportFormat(ExportFormat::Pdf);
    writeTwoPages();
    expectFileError(surface, file, "No space left on device");
    QFile earlier(QString::fromStdString(file));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier export"));
    EXPECT_EQ(QDir(QString::fromStdString(disk.path().string()))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"code.pdf", "filler"}));
}

TEST_F(PdfWriterTest, convertsOnlyAFinishedDocumentWithPages) {
    ASSERT_TRUE(surface.StartDoc());
    EXPECT_THROW(ConvertDocument(surface, path("open.pdf").toStdString()), quillon::Error);
    surface.KillDoc();
    EXPECT_THROW(ConvertDocument(surface, path("empty.pdf").toStdString()), quillon::Error);
    EXPECT_FALSE(QFile::exists(path("empty.pdf")));
}

namespace {

// The page each entry of the outline leads to, with its depth: "  Title -> 3".
void outlineLines(const QJsonArray& items, int depth, std::vector<std::string>& out) {
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        out.push_back(std::string(static_cast<std::size_t>(2 * depth), ' ') +
                      item["title"].toString().toStdString() + " -> " +
                      std::to_string(item["destpageposfrom1"].toInt()));
        outlineLines(item["kids"].toArray(), depth + 1, out);
    }
}

} // namespace

TEST_F(PdfWriterTest, bookmarksAndLinksLeadToTheirPlaces) {
    ASSERT_TRUE(surface.StartDoc());
    surface.addBookmark(0, "Book", "Book");
    surface.addBookmark(1, "Module1", "Book.Module1");
    ASSERT_TRUE(surface.WriteText("Option Explicit\n"));
    ASSERT_TRUE(surface.NewPage());
    surface.addBookmark(2, "Main", "Book.Module1.Main (Sub)");
    ASSERT_TRUE(surface.WriteText("Sub Main()\nEnd Sub\n"));
    ASSERT_TRUE(surface.NewPage());
    surface.addBookmark(0, "Table of Contents", "Contents");
    surface.beginLink("Book.Module1.Main (Sub)", 2);
    ASSERT_TRUE(surface.WriteText("Main ....... 2\n"));
    surface.endLink();
    surface.beginLink("never placed", 1);
    ASSERT_TRUE(surface.WriteText("Elsewhere ... 1\n"));
    surface.endLink();
    surface.setTitle("Book");
    ASSERT_TRUE(surface.EndDoc());
    const QString file = path("navigation.pdf");
    ConvertDocument(surface, file.toStdString());

    const QJsonObject pdf = json(file);
    std::vector<std::string> outline;
    outlineLines(pdf["outlines"].toArray(), 0, outline);
    EXPECT_EQ(outline, (std::vector<std::string>{"Book -> 1", "  Module1 -> 1", "    Main -> 2",
                                                 "Table of Contents -> 3"}));
    const std::string dests = run("pdfinfo", {"-dests", file});
    EXPECT_NE(dests.find("\"Book.Module1.Main (Sub)\""), std::string::npos) << dests;
    EXPECT_NE(run("pdfinfo", {file}).find("Title:           Book\n"), std::string::npos);

    // The link areas on page 3 cover their lines and lead to page 2 (to where Main begins) and
    // to the fallback page 1.
    const PdfPages pages(pdf);
    ASSERT_EQ(pages.List.size(), 3);
    const QJsonArray annotations = pages.annotations(2);
    ASSERT_EQ(annotations.size(), 2);
    std::vector<int> targets;
    double previousTop = 1e9;
    for (const QJsonValue& reference : annotations) {
        const QJsonObject link = pages.object(reference.toString());
        EXPECT_EQ(link["/Subtype"].toString(), "/Link");
        const QJsonArray rect = link["/Rect"].toArray();
        EXPECT_NEAR(rect[0].toDouble(), 36, 0.1); // the left margin
        EXPECT_GT(rect[2].toDouble(), 36 + 60);   // as wide as the line's text
        EXPECT_LT(rect[3].toDouble(), previousTop);
        previousTop = rect[3].toDouble();
        const QJsonArray destination = link["/Dest"].toArray();
        targets.push_back(pages.target(link));
        if (targets.size() == 1) { // the top of "Sub Main()", below the page's top margin
            EXPECT_NEAR(destination[3].toDouble(), 792 - 36, 0.5);
        }
    }
    EXPECT_EQ(targets, (std::vector<int>{2, 1}));
}

TEST_F(PdfWriterTest, tableCellsLinkToTheirDestinationsAndPageNumbers) {
    ASSERT_TRUE(surface.StartDoc());
    surface.addBookmark(0, "Foo", "Foo");
    ASSERT_TRUE(surface.WriteText("Sub Foo()\n"));
    for (int page = 2; page <= 4; ++page)
        ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.OpenTable());
    ASSERT_TRUE(surface.FillTable("<1000\t<2000\t<3000\r", "", "1\tFoo\t2-3, 4\r"));
    ASSERT_TRUE(surface.TableCellSetting(TableSetting::LinkDestination, 1, 1, 1, 1, "Foo"));
    ASSERT_TRUE(surface.TableCellSetting(TableSetting::LinkPageNumbers, 1, 3, 1, 3, true));
    ASSERT_TRUE(surface.CloseTable());
    ASSERT_TRUE(surface.EndDoc());
    const QString file = path("table.pdf");
    ConvertDocument(surface, file.toStdString());

    const PdfPages pages(json(file));
    std::vector<std::pair<int, double>> targets; // page, left edge
    for (const QJsonValue& reference : pages.annotations(3)) {
        const QJsonObject link = pages.object(reference.toString());
        targets.emplace_back(pages.target(link), link["/Rect"].toArray()[0].toDouble());
    }
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0].first, 1); // the cell "1" leads to Foo
    EXPECT_EQ(targets[1].first, 2); // "2-3, 4": the 2, the 3 and the 4
    EXPECT_EQ(targets[2].first, 3);
    EXPECT_EQ(targets[3].first, 4);
    EXPECT_LT(targets[1].second, targets[2].second);
    EXPECT_LT(targets[2].second, targets[3].second);
}

// An index of many page numbers: its links fill several object streams, compressed while the
// pages go on; each must still be in the file once and lead to its page.
TEST_F(PdfWriterTest, aTableOfManyPageNumbersLinksEveryNumberToItsPage) {
    constexpr int Pages = 30;
    constexpr int Rows = 40;
    ASSERT_TRUE(surface.StartDoc());
    for (int page = 2; page <= Pages; ++page)
        ASSERT_TRUE(surface.NewPage());
    std::string numbers;
    for (int page = 1; page <= Pages; ++page)
        numbers += (page > 1 ? ", " : "") + std::to_string(page);
    std::string body;
    for (int row = 0; row < Rows; ++row)
        body += "Name" + std::to_string(row) + "\t" + numbers + "\r";
    ASSERT_TRUE(surface.OpenTable());
    ASSERT_TRUE(surface.FillTable("<2000\t<6000\r", "", body));
    ASSERT_TRUE(surface.TableCellSetting(TableSetting::LinkPageNumbers, 1, 2, Rows, 2, true));
    ASSERT_TRUE(surface.CloseTable());
    ASSERT_TRUE(surface.EndDoc());
    const QString file = path("many-links.pdf");
    ConvertDocument(surface, file.toStdString());

    EXPECT_NE(run("qpdf", {"--check", file}).find("No syntax or stream encoding errors"),
              std::string::npos);
    const PdfPages pages(json(file));
    std::vector<int> targets;
    for (int i = 0; i < pages.List.size(); ++i)
        for (const QJsonValue& reference : pages.annotations(i))
            targets.push_back(pages.target(pages.object(reference.toString())));
    std::vector<int> expected;
    for (int row = 0; row < Rows; ++row)
        for (int page = 1; page <= Pages; ++page)
            expected.push_back(page);
    EXPECT_EQ(targets, expected);
}

TEST_F(PdfWriterTest, aPictureOnEveryPageIsWrittenOnce) {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 255, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const Picture picture = Picture::fromData(png);
    ASSERT_TRUE(surface.StartDoc());
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) {
            ASSERT_TRUE(surface.NewPage());
        }
        ASSERT_TRUE(surface.DrawPicture(picture, 1440, 1440));
    }
    ASSERT_TRUE(surface.EndDoc());
    const QString file = path("pictures.pdf");
    ConvertDocument(surface, file.toStdString());
    // page num type width height color comp bpc enc interp object ID ...
    const QStringList rows = QString::fromStdString(run("pdfimages", {"-list", file})).split('\n');
    const std::string list = rows.join('\n').toStdString();
    std::vector<QString> objects;
    std::size_t masks = 0;
    for (const QString& row : rows) {
        const QStringList fields = row.simplified().split(' ');
        if (fields.size() > 10 && fields[2] == "image")
            objects.push_back(fields[10]);
        masks += fields.size() > 10 && fields[2] == "smask";
    }
    ASSERT_EQ(objects.size(), 3u) << list;
    EXPECT_EQ(objects[0], objects[1]) << list;
    EXPECT_EQ(objects[1], objects[2]) << list;
    EXPECT_EQ(masks, 3u) << "its transparency goes with it: " << list;
}

namespace {

// How far one picture of a page differs from another: the share of its inked pixels that the
// other has no ink for within a pixel (renderers smooth edges and hairlines differently, and
// may put a glyph a pixel lower; a glyph that is missing, wrong or misplaced shows), and the
// share of its solid ink that the other has in another colour there.
struct Difference {
    double MissingInk = 1;
    double OtherColour = 1;
};

Difference difference(const QImage& a, const QImage& b) {
    const auto darkness = [](QRgb pixel) { return 255 - qGray(pixel); };
    const auto sameColour = [](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) < 100 && std::abs(qGreen(p) - qGreen(q)) < 100 &&
               std::abs(qBlue(p) - qBlue(q)) < 100;
    };
    std::size_t ink = 0;
    std::size_t missing = 0;
    std::size_t solid = 0;
    std::size_t otherColour = 0;
    for (int y = 1; y + 1 < a.height() && y + 1 < b.height(); ++y) {
        for (int x = 1; x + 1 < a.width() && x + 1 < b.width(); ++x) {
            const QRgb pixel = a.pixel(x, y);
            const int dark = darkness(pixel);
            if (dark < 64)
                continue;
            ++ink;
            int darkest = 0;
            bool solidThere = false;
            bool colourThere = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb other = b.pixel(x + dx, y + dy);
                    darkest = std::max(darkest, darkness(other));
                    if (darkness(other) >= 160) {
                        solidThere = true;
                        colourThere = colourThere || sameColour(pixel, other);
                    }
                }
            }
            missing += darkest * 10 < dark * 4;
            if (dark >= 160 && solidThere) {
                ++solid;
                otherColour += !colourThere;
            }
        }
    }
    return {ink ? static_cast<double>(missing) / static_cast<double>(ink) : 1.0,
            solid ? static_cast<double>(otherColour) / static_cast<double>(solid) : 1.0};
}

} // namespace

// The same glyphs at the same places as the picture of the page: text in several fonts, sizes
// and colours, underlined text, text shaped in another font, lines of several widths, a picture.
TEST_F(PdfWriterTest, aPageLooksAsItsPicture) {
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    ASSERT_TRUE(surface.StartDoc());
    surface.setTextColor(0xFF0000); // blue
    ASSERT_TRUE(surface.WriteText("Public Function Total(ByVal n As Long) As Long\n"));
    FontSettings font = surface.Font();
    font.Name = "Times New Roman";
    font.Size = 14;
    font.Bold = true;
    font.Underline = true;
    font.Color = 0x008000;
    ASSERT_TRUE(surface.setFont(font));
    ASSERT_TRUE(surface.WriteText("Table of Contents\n"));
    font.Name = "Arial";
    font.Size = 9;
    font.Bold = false;
    font.Underline = false;
    font.Italic = true;
    font.Color = 0x808080;
    ASSERT_TRUE(surface.setFont(font));
    ASSERT_TRUE(surface.WriteText("' shalom: \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D, caf\xC3\xA9\n"));
    surface.setPenWidth(0);
    ASSERT_TRUE(surface.DrawLine(720, 3000, 6000, 3000));
    surface.setPenWidth(30);
    surface.setPenColor(0x0000FF);
    ASSERT_TRUE(surface.DrawLine(720, 3300, 720, 6000));
    ASSERT_TRUE(surface.DrawPicture(Picture::fromData(png), 3000, 3500));
    ASSERT_TRUE(surface.EndDoc());
    const QString file = path("page.pdf");
    ConvertDocument(surface, file.toStdString());

    constexpr int Dpi = 96;
    const QImage painted = renderPage(surface.document(), 1, Dpi);
    run("pdftoppm", {"-r", QString::number(Dpi), "-f", "1", "-l", "1", "-singlefile", "-png", file,
                     path("page")});
    const QImage rendered(path("page.png"));
    ASSERT_EQ(rendered.size(), painted.size());
    for (const auto& [first, second] :
         {std::pair(painted, rendered), std::pair(rendered, painted)}) {
        const Difference found = difference(first, second);
        EXPECT_LT(found.MissingInk, 0.01);
        EXPECT_LT(found.OtherColour, 0.01);
    }
    // The measure sees a page moved by two pixels, and text in another colour.
    EXPECT_GT(
        difference(painted, rendered.copy(2, 2, rendered.width(), rendered.height())).MissingInk,
        0.2);
    QImage recoloured = rendered;
    for (int y = 0; y < recoloured.height(); ++y)
        for (int x = 0; x < recoloured.width(); ++x) {
            const QRgb pixel = recoloured.pixel(x, y);
            recoloured.setPixel(x, y, qRgb(qBlue(pixel), qGreen(pixel), qRed(pixel)));
        }
    EXPECT_GT(difference(painted, recoloured).OtherColour, 0.2);
}

// Pages are compressed on worker threads, however fast they come back; the objects still get the
// same numbers every time, so exporting one document twice gives the same file.
TEST_F(PdfWriterTest, numbersTheObjectsTheSameWhateverTheWorkersTiming) {
    const auto exportOnce = [&](const char* name) {
        PrintSurface pages;
        setUpLetter(pages);
        pages.setExportFile(path(name).toStdString());
        pages.setExportFormat(ExportFormat::Pdf);
        EXPECT_TRUE(pages.StartDoc());
        for (int page = 0; page < 500; ++page) {
            // Pages of very different sizes, so that their compression takes different times.
            const int lines = page % 7 == 0 ? 60 : 1 + page % 5;
            for (int line = 0; line < lines; ++line)
                pages.WriteText("    Debug.Print \"" + std::to_string(page * 1000 + line) +
                                std::string(static_cast<std::size_t>(page % 40), 'x') + "\"\n");
            if (page + 1 < 500)
                pages.NewPage();
        }
        EXPECT_TRUE(pages.EndDoc());
        QStringList objects;
        for (const QJsonValue page : json(path(name))["pages"].toArray())
            objects << page.toObject()["object"].toString();
        return objects;
    };
    const QStringList first = exportOnce("first.pdf");
    ASSERT_EQ(first.size(), 500);
    for (const char* again : {"second.pdf", "third.pdf", "fourth.pdf"})
        EXPECT_EQ(exportOnce(again), first) << again;
}
