// The procedure index and the table of contents of a job.
#include "JobTestSupport.h"

#include "composition/basFonts.h"
#include "composition/basPrinterInit.h"
#include "host/RunState.h"
#include "options/clsOptions.h"

#include <algorithm>
#include <cmath>

namespace quillon::testing {
namespace {

using jobs::PrintWhatCode;

std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& first) {
    const auto at = std::find(lines.begin(), lines.end(), first);
    return at == lines.end() ? std::vector<std::string>{}
                             : std::vector<std::string>(at + 1, lines.end());
}

// Pages with lines that break to the page after them: "<PageBreak>" in a comment.
std::string pagedModule() {
    return "Option Explicit\r\n"
           "Public Sub Starter()\r\n"
           "'<PageBreak>\r\n" // page 2
           "'<PageBreak>\r\n" // page 3
           "'<PageBreak>\r\n" // page 4
           "End Sub\r\n"
           "Public Sub Foo()\r\n" // defined on page 4
           "End Sub\r\n"
           "Public Sub Caller()\r\n"
           "'<PageBreak>\r\n" // 5
           "    Starter\r\n"
           "'<PageBreak>\r\n" // 6
           "    Foo\r\n"
           "'<PageBreak>\r\n" // 7
           "    Foo\r\n"
           "'<PageBreak>\r\n" // 8
           "    Foo\r\n"
           "'<PageBreak>\r\n" // 9
           "    Starter\r\n"
           "'<PageBreak>\r\n" // 10
           "    Foo\r\n"
           "End Sub\r\n";
}

class IndexAndContents : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        project = addProject("Book");
        a = project->addComponent("modBeta", 1, moduleText({"One", "Two", "Three"}));
        b = project->addComponent("modAlpha", 1, moduleText({"Four", "five", "Six"}));
        select(a);
    }
    // The index page's rows: page, name, pages referenced, scope, type, as laid out.
    std::vector<std::string> indexRows() {
        for (int page = 1; page <= pageCount(); ++page) {
            const std::vector<std::string> body = lines(page);
            if (!body.empty() && body.front().rfind("Procedure Index for", 0) == 0)
                return std::vector<std::string>(body.begin() + 2, body.end());
        }
        return {};
    }

    std::shared_ptr<host::providers::MemoryProject> project;
    std::shared_ptr<host::providers::MemoryComponent> a;
    std::shared_ptr<host::providers::MemoryComponent> b;
};

TEST_F(IndexAndContents, addToIndexListsTheOtherPagesOfAWholeWord) {
    surface::PrintSurface& surface = window().VSPrinter();
    ASSERT_TRUE(composition::InitialisePrinter(surface));
    ASSERT_TRUE(surface.StartDoc());
    for (int page = 1; page <= 10; ++page) {
        if (page > 1)
            surface.NewPage();
        const bool holds = page == 4 || page == 6 || page == 7 || page == 8 || page == 10;
        surface.WriteText(holds ? "Call Foo(1)\n" : "Call Foobar: Bar\n");
    }
    surface.EndDoc();
    EXPECT_EQ(window().AddToIndex("   Foo", 4), "6-8, 10");
    EXPECT_EQ(window().AddToIndex("Foo", 6), "4, 7, 8, 10");
    EXPECT_EQ(window().AddToIndex("Foobar", 1), "2, 3, 5, 9");
    EXPECT_EQ(window().AddToIndex("Nowhere", 3), "");
    // A name standing only on the page that defines it.
    surface.StartDoc();
    surface.WriteText("Lonely\n");
    surface.EndDoc();
    EXPECT_EQ(window().AddToIndex("Lonely", 1), "");
    EXPECT_TRUE(reports.empty());
}

TEST_F(IndexAndContents, indexRowShowsTheDefiningPageAndTheOtherPagesCompressed) {
    auto paged = addProject("Paged", "/work/Paged.xls");
    auto module = paged->addComponent("modPaged", 1, pagedModule());
    select(module);
    preview(PrintWhatCode::CurrentProject);
    const std::vector<std::string> rows = indexRows();
    const auto foo = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
        return row.find("   Foo ") != std::string::npos;
    });
    ASSERT_NE(foo, rows.end());
    EXPECT_EQ(foo->substr(0, 5), "    4");
    EXPECT_NE(foo->find("6-8, 10"), std::string::npos) << *foo;
    EXPECT_NE(foo->find("Public"), std::string::npos);
    EXPECT_NE(foo->find("Sub"), std::string::npos);
}

TEST_F(IndexAndContents, indexListsComponentsAndTheirMembersAlphabetically) {
    preview(PrintWhatCode::CurrentProject);
    std::vector<std::string> names;
    // After the page: the name, members indented by three blanks.
    for (const std::string& row : indexRows()) {
        const std::size_t start = 6;
        const std::size_t word = row.find_first_not_of(' ', start);
        names.push_back(row.substr(start, row.find(' ', word) - start));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"modAlpha", "   five", "   Four", "   Six",
                                               "modBeta", "   One", "   Three", "   Two"}));
    EXPECT_EQ(bandText(3, surface::RunRole::Header), "Procedure Index|");
}

TEST_F(IndexAndContents, indexAfterEachComponentIsHeadedWithTheComponent) {
    options::sharedOptions().PrintProcedureXref = options::pxa_AFTER_COMPONENT;
    preview(PrintWhatCode::CurrentProject);
    ASSERT_EQ(pageCount(), 5);
    EXPECT_EQ(lines(2).front(), "Procedure Index for Component - modAlpha");
    EXPECT_EQ(lines(4).front(), "Procedure Index for Component - modBeta");
    EXPECT_EQ(lines(5).front(), "Table of Contents");
}

TEST_F(IndexAndContents, contentsOfTwoComponentsWithThreeMembersHaveEightLines) {
    preview(PrintWhatCode::CurrentProject);
    const int last = pageCount();
    const std::vector<std::string> toc = after(lines(last), "Table of Contents");
    ASSERT_EQ(toc.size(), 8u);
    const std::vector<std::string> texts = {"modAlpha", "   Four", "   five", "   Six",
                                            "modBeta",  "   One",  "   Two",  "   Three"};
    const std::vector<std::string> pages = {"1", "1", "1", "1", "2", "2", "2", "2"};
    for (std::size_t i = 0; i < toc.size(); ++i) {
        EXPECT_EQ(toc[i].rfind(texts[i] + " .", 0), 0u) << toc[i];
        EXPECT_EQ(toc[i].substr(toc[i].size() - 3), ". " + pages[i]) << toc[i];
    }
    // No header or footer on the contents.
    EXPECT_EQ(bandText(last, surface::RunRole::Header), "");
    EXPECT_EQ(bandText(last, surface::RunRole::Footer), "");
}

TEST_F(IndexAndContents, leaderDotsFillTheRoomLeftInWidthsOfAnX) {
    preview(PrintWhatCode::CurrentProject);
    const std::vector<std::string> toc = after(lines(pageCount()), "Table of Contents");
    ASSERT_FALSE(toc.empty());
    surface::PrintSurface& surface = window().VSPrinter();
    composition::SetSurfaceFont(surface, "Times New Roman", 14, 0, true, false, false);
    const double room = surface.AreaRight() - surface.AreaLeft() - surface.TextWidth("1") -
                        surface.TextWidth("modAlpha ") - surface.TextWidth("  ");
    const long dots = std::lround(room / surface.TextWidth("X"));
    EXPECT_EQ(toc.front(), "modAlpha " + std::string(static_cast<std::size_t>(dots), '.') + " 1");
}

TEST_F(IndexAndContents, aNameTooLongForDotsStillGetsItsLine) {
    const std::string name = "P" + std::string(120, 'x');
    project->addComponent("modLong", 1, moduleText({name}));
    preview(PrintWhatCode::CurrentProject);
    const std::vector<std::string> toc = after(lines(pageCount()), "Table of Contents");
    ASSERT_EQ(toc.size(), 10u);
    EXPECT_EQ(toc[9], "   " + name + "  3");
    EXPECT_TRUE(reports.empty());
}

TEST_F(IndexAndContents, withoutTheIndexTheContentsStillListTheMembers) {
    options::sharedOptions().PrintProcedureXref = options::pxa_NEVER;
    preview(PrintWhatCode::CurrentProject);
    ASSERT_EQ(pageCount(), 3);
    const std::vector<std::string> toc = after(lines(3), "Table of Contents");
    ASSERT_EQ(toc.size(), 8u);
    EXPECT_EQ(toc[0].rfind("modAlpha .", 0), 0u) << toc[0];
    EXPECT_EQ(toc[7].rfind("   Three .", 0), 0u) << toc[7];
    for (int page = 1; page <= pageCount(); ++page)
        EXPECT_EQ(lines(page).front().rfind("Procedure Index", 0), std::string::npos);
}

TEST_F(IndexAndContents, contentsAreLeftOutWhenTheOptionIsOff) {
    options::sharedOptions().PrintToc = false;
    preview(PrintWhatCode::CurrentProject);
    for (int page = 1; page <= pageCount(); ++page)
        EXPECT_NE(lines(page).front(), "Table of Contents");
    EXPECT_EQ(pageCount(), 3);
}

// Where a link or bookmark of the document leads: the page of its destination, or its own page.
int pageOf(const surface::Document& document, std::uint32_t target, int fallback = 0) {
    if (target < document.destinationCount() && document.destinationAt(target).Page > 0)
        return document.destinationAt(target).Page;
    return fallback;
}

bool pageHolds(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

// Bookmarks, contents lines and index rows lead to the places of what they name, also where two
// projects share a name, as the "VBAProject" of several documents do.
TEST_F(IndexAndContents, bookmarksAndLinksLeadToTheirOwnProjectsPlaces) {
    auto twin = addProject("Book", "/work/Twin.xls");
    twin->addComponent("modBeta", 1, moduleText({"One", "Seven"}));
    preview(PrintWhatCode::AllProjects);
    const surface::Document& doc = document();

    std::vector<std::string> outline;
    for (const surface::OutlineEntry& entry : doc.outline()) {
        const int page = pageOf(doc, entry.Target);
        outline.push_back(std::string(static_cast<std::size_t>(2 * entry.Level), ' ') +
                          entry.Title + " " + std::to_string(page));
        if (entry.Level == 2) {
            EXPECT_TRUE(pageHolds(lines(page), "Sub " + entry.Title + "()")) << entry.Title;
        }
    }
    EXPECT_EQ(outline,
              (std::vector<std::string>{
                  "Book 1", "  modAlpha 1", "    Four 1", "    five 1", "    Six 1", "  modBeta 2",
                  "    One 2", "    Two 2", "    Three 2", "  Procedure Index for Project - Book 3",
                  "Book 4", "  modBeta 4", "    One 4", "    Seven 4",
                  "  Procedure Index for Project - Book 5", "Table of Contents 6"}));

    // One link a contents line, to the page of the component or procedure it names. (The
    // contents take the twin's modBeta for more of the first's: their entries differ in nothing.)
    const surface::Page& contents = doc.page(doc.pageCount());
    const std::vector<std::string> toc = after(lines(doc.pageCount()), "Table of Contents");
    ASSERT_EQ(contents.links().size(), toc.size());
    std::vector<int> targets;
    for (const surface::PageLink& link : contents.links())
        targets.push_back(pageOf(doc, link.Target, link.Page));
    EXPECT_EQ(targets, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 4, 4}));
    EXPECT_EQ(toc[8].substr(0, 7), "   One ");

    // The index of the twin: each row's page number leads to its component or procedure, and
    // the other pages its name stands on to those pages: modBeta 4 (also on 3, the first
    // project's index), One 4 (also on 2 and 3), Seven 4.
    std::vector<int> rowTargets;
    for (const surface::PageLink& link : doc.page(5).links())
        rowTargets.push_back(pageOf(doc, link.Target, link.Page));
    EXPECT_EQ(rowTargets, (std::vector<int>{4, 3, 4, 2, 3, 4}));
}

} // namespace
} // namespace quillon::testing
