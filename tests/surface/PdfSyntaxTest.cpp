#include "surface/PdfOutput_p.h"

#include <gtest/gtest.h>

using namespace quillon::surface;

namespace {

struct NumberCase {
    double Value;
    int Decimals;
    const char* Text;
};

} // namespace

// Numbers are written with integer conversions: the rounding, the trimming of zeros and the
// sign are theirs to get right.
TEST(PdfSyntax, numbersKeepTheirDecimalsWithoutTrailingZeros) {
    const NumberCase cases[] = {
        {12, 2, "12"},     {0.5, 2, "0.5"},      {-3.25, 2, "-3.25"},      {1234.567, 2, "1234.57"},
        {-0.004, 2, "0"},  {0.0049, 3, "0.005"}, {600.0977, 3, "600.098"}, {0.999, 2, "1"},
        {-12.3, 0, "-12"}, {1e20, 2, "0"},       {0.05, 6, "0.05"},        {792, 3, "792"},
    };
    for (const NumberCase& c : cases) {
        std::string out;
        pdf::appendNumber(out, c.Value, c.Decimals);
        EXPECT_EQ(out, c.Text) << c.Value << " with " << c.Decimals << " decimals";
    }
    const std::pair<long long, const char*> hundredths[] = {
        {0, "0"}, {5, "0.05"}, {50, "0.5"}, {-125, "-1.25"}, {120000, "1200"}, {-7, "-0.07"}};
    for (const auto& [value, text] : hundredths) {
        std::string out;
        pdf::appendHundredths(out, value);
        EXPECT_EQ(out, text) << value;
    }
    EXPECT_EQ(pdf::hundredths(-0.005), -1);
    EXPECT_EQ(pdf::hundredths(853.2), 85320);
}

TEST(PdfSyntax, stringsAndNamesEscapeWhatTheSyntaxReserves) {
    std::string literal;
    pdf::appendLiteral(literal, "a(b)c\\d\re");
    EXPECT_EQ(literal, "(a\\(b\\)c\\\\d\\re)");

    std::string plain;
    pdf::appendTextString(plain, "Module1 (Sub)");
    EXPECT_EQ(plain, "(Module1 \\(Sub\\))");
    // Beyond ASCII: UTF-16BE after its byte order mark, surrogate pairs included.
    std::string wide;
    pdf::appendTextString(wide, "\xC3\xA9\xF0\x9D\x84\x9E");
    EXPECT_EQ(wide, std::string("(\xFE\xFF\x00\xE9\xD8\x34\xDD\x1E)", 10));

    std::string name;
    pdf::appendName(name, "A B#(c)/d");
    EXPECT_EQ(name, "/A#20B#23#28c#29#2Fd");
}
