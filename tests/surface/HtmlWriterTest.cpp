#include "surface/HtmlWriter.h"

#include "surface/Picture.h"
#include "surface/PrintSurface.h"

#include "ExportTestSupport.h"
#include "tests/support/SmallDisk.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <regex>

using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

// The navigation bar the print jobs hand the surface.
const std::string JobNavigation =
    "<p style=\"background-color:#000099\";>"
    "<font face=Wingdings size=2 color=#99CCFF><b> <a%s style=\"color:#99CCFF\">\xC3\xA7\xC3\xA7"
    "</a> <a%s style=\"color:#99CCFF\">\xC3\xA7</a> </b></font>"
    "<font face=Tahoma size=2 color=#99CCFF>|<b>&nbsp;&nbsp;&nbsp;&nbsp;Page %d of "
    "%d&nbsp;&nbsp;&nbsp;&nbsp;</b>|</font>"
    "<font face=Wingdings size=2 color=#99CCFF><b> <a%s style=\"color:#99CCFF\">\xC3\xA8</a> "
    "<a%s style=\"color:#99CCFF\">\xC3\xA8\xC3\xA8</a> </b></font></p>";

std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

class HtmlWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    std::string path(const char* name) const {
        return (m_place.empty() ? folder.path().toStdString() : m_place) + "/" + name;
    }
    // Where the exports go from now on; the temporary folder until then.
    void placeExportsIn(const std::string& place) { m_place = place; }

    // Writes the pages; false when the export failed (surface's error set).
    void writePages(ExportFormat format, int pages, bool mayFail = false) {
        surface.setExportFile(path("code.html"));
        surface.setExportFormat(format);
        surface.setHtmlPaging(1);
        surface.setNavigationTemplate(0, JobNavigation);
        surface.setNavigationTemplate(1, "<br><br>" + JobNavigation);
        setUpLetter(surface);
        ASSERT_TRUE(surface.StartDoc());
        for (int page = 1; page <= pages; ++page) {
            ASSERT_TRUE(surface.WriteText("text of page " + std::to_string(page) + "\n"));
            if (page < pages) {
                ASSERT_TRUE(surface.NewPage());
            }
        }
        ASSERT_TRUE(surface.EndDoc());
        if (!mayFail) {
            ASSERT_EQ(surface.ErrorCode(), SurfaceError::None) << surface.ErrorDescription();
        }
    }

    QTemporaryDir folder;
    PrintSurface surface;

private:
    std::string m_place;
};

// Page n goes to code<n>.html; each page's links lead to the first, previous, next and last
// pages (a page at either end links to itself), and it says which page of how many it is.
TEST_F(HtmlWriterTest, pagedFilesAreNumberedAndLinkedWithTheirPageCount) {
    writePages(ExportFormat::HtmlPagedNavigation, 3);
    EXPECT_FALSE(fileExists(path("code.html")));
    EXPECT_FALSE(fileExists(path("code4.html")));
    const std::vector<std::vector<std::string>> links = {
        {"code1.html", "code1.html", "code2.html", "code3.html"},
        {"code1.html", "code1.html", "code3.html", "code3.html"},
        {"code1.html", "code2.html", "code3.html", "code3.html"},
    };
    for (int page = 1; page <= 3; ++page) {
        const std::string html = readFile(path(("code" + std::to_string(page) + ".html").c_str()));
        ASSERT_FALSE(html.empty()) << "page " << page;
        std::vector<std::string> expected = links[page - 1];
        expected.insert(expected.end(), links[page - 1].begin(), links[page - 1].end());
        EXPECT_EQ(matches(html, R"re(<a href="([^"]*)" +style=)re"), expected) << "page " << page;
        EXPECT_EQ(matches(html, R"re(Page (\d+ of \d+)(?:<!-- *-->)?&nbsp;)re"),
                  std::vector<std::string>(2, std::to_string(page) + " of 3"));
        EXPECT_NE(htmlText(html).find("text of page " + std::to_string(page)), std::string::npos);
        // Wingdings arrows are written as the Unicode arrows they show.
        EXPECT_EQ(html.find("Wingdings"), std::string::npos);
        EXPECT_EQ(html.find("\xC3\xA7"), std::string::npos);
        EXPECT_EQ(matches(html, R"re(>(&#x219[02];(?:&#x219[02];)?)</a>)re"),
                  (std::vector<std::string>{"&#x2190;&#x2190;", "&#x2190;", "&#x2192;",
                                            "&#x2192;&#x2192;", "&#x2190;&#x2190;", "&#x2190;",
                                            "&#x2192;", "&#x2192;&#x2192;"}));
        // The bar at the top comes before the page, the one with its blank lines after it.
        EXPECT_LT(html.find(JobNavigation.substr(0, 30)), html.find("class=\"page\""));
        EXPECT_GT(html.find("<br><br><p style"), html.find("class=\"page\""));
    }
}

TEST_F(HtmlWriterTest, pagedFilesWithoutTheNavigationSettingHaveNoBars) {
    surface.setHtmlPaging(0);
    surface.setExportFile(path("code.html"));
    surface.setExportFormat(ExportFormat::HtmlPaged);
    surface.setNavigationTemplate(0, JobNavigation);
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.WriteText("only page\n"));
    ASSERT_TRUE(surface.EndDoc());
    const std::string html = readFile(path("code1.html"));
    EXPECT_NE(html.find("only page"), std::string::npos);
    EXPECT_EQ(html.find("Page "), std::string::npos);
    EXPECT_EQ(html.find("href"), std::string::npos);
}

// A shorter export over a longer one: its pages replace the earlier ones, and the earlier pages
// past its count go, up to the first file under such a name that the user made.
TEST_F(HtmlWriterTest, pagedExportRemovesOnlyTheEarlierExportsLaterPages) {
    writePages(ExportFormat::HtmlPagedNavigation, 5);
    {
        QFile own(QString::fromStdString(path("code4.html")));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("<title>my notes</title>");
    }
    writePages(ExportFormat::HtmlPagedNavigation, 2);
    EXPECT_NE(readFile(path("code2.html")).find("Page 2 of 2"), std::string::npos);
    EXPECT_FALSE(fileExists(path("code3.html")));
    EXPECT_EQ(readFile(path("code4.html")), "<title>my notes</title>");
    EXPECT_TRUE(fileExists(path("code5.html"))) << "past the user's file nothing is touched";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"code1.html", "code2.html", "code4.html", "code5.html"}));
}

// The disk fills up part way: the earlier set stays whole, the reason is named, and nothing of
// the new export is left.
TEST_F(HtmlWriterTest, pagedExportFailingOnAFullDiskLeavesTheEarlierSet) {
    const quillon::testing::SmallDisk disk("quillon-paged", 96 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    placeExportsIn(disk.path().string());
    writePages(ExportFormat::HtmlPagedNavigation, 2);
    const std::string first = readFile(path("code1.html"));
    const std::string second = readFile(path("code2.html"));
    writePages(ExportFormat::HtmlPagedNavigation, 200, true);
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::FileNotWritable);
    EXPECT_NE(surface.ErrorDescription().find("No space left on device"), std::string::npos)
        << surface.ErrorDescription();
    EXPECT_EQ(readFile(path("code1.html")), first);
    EXPECT_EQ(readFile(path("code2.html")), second);
    EXPECT_EQ(QDir(QString::fromStdString(disk.path().string()))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"code1.html", "code2.html"}));
}

TEST_F(HtmlWriterTest, oneFileSeparatesItsPagesVisibly) {
    writePages(ExportFormat::Html, 3);
    const std::string html = readFile(path("code.html"));
    EXPECT_EQ(matches(html, R"re(<div class="page" id="(page\d+)")re"),
              (std::vector<std::string>{"page1", "page2", "page3"}));
    EXPECT_EQ(matches(html, R"re((<hr class="page-break">))re").size(), 2u);
    EXPECT_EQ(html.find("href"), std::string::npos); // no navigation in one file
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">", 0), 0u);
    EXPECT_EQ(html.substr(html.size() - 16), "</body>\n</html>\n");
}

// One class per font and colour used; text keeps its blanks and its place on the page.
TEST_F(HtmlWriterTest, runsKeepTheirPlaceBlanksFontAndColour) {
    surface.setExportFile(path("code.html"));
    surface.setExportFormat(ExportFormat::Html);
    setUpLetter(surface);
    ASSERT_TRUE(surface.StartDoc());
    surface.setTextColor(0x0000FF);
    ASSERT_TRUE(surface.WriteText("    If"));
    surface.setTextColor(0);
    ASSERT_TRUE(surface.WriteText("  x\n"));
    surface.setFontBold(true);
    surface.setCurrentX(surface.AreaLeft() + 1440);
    ASSERT_TRUE(surface.WriteText("Then\n"));
    ASSERT_TRUE(surface.EndDoc());
    const std::string html = readFile(path("code.html"));
    EXPECT_NE(html.find("<div style=\"left:36pt;top:36pt\"><span class=\"s0\">    If</span>"
                        "<span class=\"s1\">  x</span></div>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find(".s0{font:10pt/11.33pt \"Courier New\",monospace;color:#ff0000}"),
              std::string::npos);
    EXPECT_NE(html.find(".s2{font:bold 10pt/11.33pt \"Courier New\",monospace;color:#000000}"),
              std::string::npos);
    EXPECT_NE(html.find("<div style=\"left:108pt;"), std::string::npos); // 1440 twips further
    EXPECT_EQ(matches(html, R"re((\.s\d+\{))re").size(), 3u);
}

// A picture is written once beside the export, however many pages draw it.
TEST_F(HtmlWriterTest, picturesAreFilesBesideTheExport) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const Picture picture = Picture::fromData(bytes);
    surface.setExportFile(path("my code.html"));
    surface.setExportFormat(ExportFormat::Html);
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.DrawPicture(picture, 1440, 2880));
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.DrawPicture(picture, 1440, 2880));
    ASSERT_TRUE(surface.EndDoc());
    const std::string html = readFile(path("my code.html"));
    EXPECT_EQ(matches(html, R"re(<img alt="" src="([^"]+)")re"),
              std::vector<std::string>(2, "my%20code_files/picture1.png"));
    const QImage written(folder.filePath("my code_files/picture1.png"));
    EXPECT_EQ(written.size(), image.size());
    EXPECT_NE(html.find("style=\"left:72pt;top:144pt;width:6pt;height:3pt\""), std::string::npos);
}

} // namespace
