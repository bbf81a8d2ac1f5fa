#include "surface/PaperSizes.h"

#include "surface/Units.h"

#include <QSizeF>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace quillon::surface;

TEST(PaperSizes, holdEveryWindowsCodeOnceInOrder) {
    std::set<int> codes;
    int previous = 0;
    for (const PaperSizeEntry& entry : paperSizeTable()) {
        EXPECT_GT(entry.Code, previous);
        previous = entry.Code;
        codes.insert(entry.Code);
        EXPECT_GT(entry.Width, 0);
        EXPECT_GT(entry.Height, 0);
    }
    for (int code = 1; code <= 68; ++code)
        EXPECT_EQ(codes.count(code), code == 48 || code == 49 ? 0u : 1u) << code;
    EXPECT_EQ(findPaperSize(48), nullptr);
    EXPECT_EQ(findPaperSize(PaperCustom), nullptr);
}

TEST(PaperSizes, giveTheTwipsWindowsReports) {
    struct Case {
        int Code;
        double Width;
        double Height;
    };
    for (const Case& c :
         {Case{PaperLetter, 12240, 15840}, Case{PaperA4, 11906, 16838}, Case{PaperA3, 16838, 23811},
          Case{5, 12240, 20160}, Case{4, 24480, 15840}}) {
        const auto sheet = paperSizeTwips(c.Code);
        ASSERT_TRUE(sheet) << c.Code;
        EXPECT_EQ(sheet->Width, c.Width) << c.Code;
        EXPECT_EQ(sheet->Height, c.Height) << c.Code;
    }
    EXPECT_FALSE(paperSizeTwips(300));
}

// Qt maps the same Windows codes to its own sheets: the two tables agree on every size (either
// way up) but where Qt picks a different sheet: the architectural C, D and E sizes for the
// ANSI ones, and 12 x 18 in for Tabloid Extra (11.69 x 18 in, as the paper list names it).
TEST(PaperSizes, agreeWithQtsOwnMappingOfWindowsCodes) {
    const std::set<int> qtPicksANearSheet = {24, 25, 26, 52};
    for (const PaperSizeEntry& entry : paperSizeTable()) {
        const QPageSize qt(QPageSize::id(entry.Code));
        if (!qt.isValid() || qtPicksANearSheet.count(entry.Code))
            continue;
        const QSizeF theirs = qt.size(QPageSize::Millimeter);
        const QSizeF ours = toPageSize(entry.Code).size(QPageSize::Millimeter);
        const auto near = [](double a, double b) { return std::fabs(a - b) < 1.0; };
        const bool same =
            (near(theirs.width(), ours.width()) && near(theirs.height(), ours.height())) ||
            (near(theirs.width(), ours.height()) && near(theirs.height(), ours.width()));
        EXPECT_TRUE(same) << entry.Code << " " << entry.Name << ": ours " << ours.width() << "x"
                          << ours.height() << ", Qt " << theirs.width() << "x" << theirs.height();
    }
}
