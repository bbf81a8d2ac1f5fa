#include "options/basPrinterSetup.h"

#include "RegistryTestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::options;

namespace {

struct Margin {
    const char* Name;
    const char* Text;
    const char* Unit;
    std::int32_t Twips;
};

class CalculateMarginInTwipsTest : public ::testing::TestWithParam<Margin> {};

TEST_P(CalculateMarginInTwipsTest, convertsFromTheUnitToTwips) {
    EXPECT_EQ(CalculateMarginInTwips(GetParam().Text, GetParam().Unit), GetParam().Twips);
}

INSTANTIATE_TEST_SUITE_P(
    Margins, CalculateMarginInTwipsTest,
    ::testing::Values(Margin{"halfInch", "0.5", "in", 720},
                      Margin{"halfCentimetreRoundsToEven", "0.5", "cm", 284},
                      Margin{"twoAndAHalfCentimetres", "2.5", "cm", 1418},
                      Margin{"oneAndAHalfCentimetresRoundsDown", "1.5", "cm", 850},
                      Margin{"capitalisedUnit", "1", "Cm", 567},
                      Margin{"upperCaseInches", "1", "IN", 1440}, Margin{"zero", "0", "in", 0},
                      Margin{"millimetres", "5", "mm", 360}, Margin{"noUnit", "5", "", 360}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CmToTwips, roundsHalvesToTheEvenNeighbour) {
    EXPECT_EQ(CmToTwips(0.5), 284);
    EXPECT_EQ(CmToTwips(2.5), 1418);
    EXPECT_EQ(InchesToTwips(0.5), 720);
    EXPECT_EQ(InchesToTwips(-0.25), -360);
}

TEST(CalculateMarginInTwips, readsTheNumberInTheUsersLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const std::int32_t twips = CalculateMarginInTwips("0,5", "in");
    QLocale::setDefault(previous);
    EXPECT_EQ(twips, 720);
}

TEST(CalculateMarginInTwips, reportsTextThatIsNoNumberAndGivesZero) {
    quillon::testing::TemporaryRegistry errors;
    EXPECT_EQ(CalculateMarginInTwips("wide", "cm"), 0);
    ASSERT_EQ(errors.errorReports().size(), 1u);
    EXPECT_EQ(errors.errorReports().front().Step, "Convert Cm to twips. Cm= wide");
    EXPECT_EQ(CalculateMarginInTwips("1e12", "in"), 0);
    EXPECT_EQ(errors.errorReports().back().Number, 6);
}

} // namespace
