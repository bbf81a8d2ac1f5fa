#include "analysis/basKeywords.h"
#include "analysis/basResources.h"

#include "platform/Error.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace quillon;
using namespace quillon::analysis;

namespace {

std::vector<std::string> wholeTable() {
    std::vector<std::string> words;
    for (long n = 1; n <= resourceStringCount(); ++n)
        words.emplace_back(LoadResString(n));
    return words;
}

} // namespace

TEST(KeywordStringTable, isNumberedFromOneWithoutGaps) {
    EXPECT_EQ(resourceStringCount(), 2371);
    EXPECT_EQ(LoadResString(1), "#const");
    EXPECT_EQ(LoadResString(2371), "ZeroMemoryVlm");
    for (const long missing : {0L, -1L, 2372L, 99999L}) {
        try {
            LoadResString(missing);
            ADD_FAILURE() << "string " << missing << " was found";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), ErrResourceNotFound);
        }
    }
}

TEST(KeywordStringTable, isSortedIgnoringCaseWithItsRepeatsInPlace) {
    const std::vector<std::string> words = wholeTable();
    std::map<std::string, int> repeats;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const int order = platform::compareIgnoreCase(words[i - 1], words[i]);
        EXPECT_LE(order, 0) << words[i - 1] << " stands before " << words[i];
        if (order == 0) {
            EXPECT_EQ(words[i - 1], words[i]) << "a repeat is spelt as the word before it";
            ++repeats[words[i]];
        }
    }
    const std::map<std::string, int> expected = {
        {"Beep", 1},       {"CBool", 1},     {"CByte", 1},        {"CCur", 1},
        {"CDate", 1},      {"CDbl", 1},      {"CDec", 1},         {"CInt", 1},
        {"CLng", 1},       {"CSng", 1},      {"CStr", 1},         {"CVar", 1},
        {"DateSerial", 1}, {"DateValue", 1}, {"Dir", 1},          {"DoEvents", 1},
        {"FileAttr", 1},   {"FileCopy", 1},  {"FileDateTime", 1}, {"Format", 1},
        {"Get", 1},        {"GetObject", 1}, {"Input", 1},        {"IsArray", 1},
        {"IsDate", 1},     {"IsEmpty", 1},   {"IsMissing", 1},    {"IsNull", 1},
        {"IsNumeric", 1},  {"IsObject", 1},  {"LCase", 1},        {"Let", 1},
        {"Name", 1},       {"Print", 1},     {"ReDim", 1},        {"Seek", 1},
        {"SetAttr", 1},    {"Static", 1},    {"String", 1},       {"Time", 1},
        {"TimeSerial", 1}, {"TimeValue", 1}, {"UCase", 1},        {"CVErr", 2},
        {"Date", 2},       {"FileLen", 2},   {"Fix", 2},          {"GetAttr", 2},
        {"Int", 2},        {"IsError", 2},
    };
    EXPECT_EQ(repeats, expected);
}

TEST(KeywordStringTable, holdsTheLanguageAndTheApiNames) {
    const std::vector<std::string> words = wholeTable();
    const std::set<std::string> table(words.begin(), words.end());
    EXPECT_EQ(table.size(), 2314u);
    for (const char* word : {"#const", "#End", "#if", "Abs", "Chr$", "Deftype", "Left$", "Me",
                             "TanExp", "Xor", "Year", "Type", "Property", "Explicit", "Print"})
        EXPECT_TRUE(table.count(word)) << word;
    for (const char* word : {"_hread", "_lwrite", "AbortDoc", "GetTickCount", "SendMessage",
                             "WindowProc", "wsprintf", "Yield", "ZeroMemoryVlm"})
        EXPECT_TRUE(table.count(word)) << word;
}

TEST(Keywords, areLoadedOnceEachWhateverTheCase) {
    ASSERT_TRUE(LoadKeywords());
    EXPECT_EQ(Keywords().Count(), 2314u);
    ASSERT_TRUE(LoadKeywords());
    EXPECT_EQ(Keywords().Count(), 2314u);
    for (const char* word : {"dim", "DIM", "Dim", "left$", "#IF", "getTICKcount", "_HREAD"})
        EXPECT_TRUE(IsKeyword(word)) << word;
    // Bytes that differ from a keyword's only in the bit that tells the case of a letter.
    for (const char* word : {"\x03If", "Left\x04", "\x7Fhread", "\x03const", "DiM "})
        EXPECT_FALSE(IsKeyword(word)) << word;
}

TEST(KeywordSet, findsEveryWordAddedAndNoOther) {
    KeywordSet words;
    EXPECT_FALSE(words.contains("a"));
    for (int n = 0; n < 1000; ++n)
        EXPECT_TRUE(words.add("Word" + std::to_string(n)));
    EXPECT_FALSE(words.add("WORD7"));
    EXPECT_TRUE(words.add(""));
    EXPECT_EQ(words.Count(), 1001u);
    for (int n = 0; n < 1000; ++n)
        EXPECT_TRUE(words.contains("wOrD" + std::to_string(n))) << n;
    EXPECT_TRUE(words.contains(""));
    for (const char* absent : {"Word1000", "Word", "Wor", "Word-1", "Word01"})
        EXPECT_FALSE(words.contains(absent)) << absent;
}

TEST(Keywords, leaveOutTheWordsThatPrintAsIdentifiers) {
    ASSERT_TRUE(LoadKeywords());
    for (const char* word :
         {"ByRef", "ParamArray",  "To",         "Step",       "In",         "Lib",    "Alias",
          "Enum",  "Event",       "RaiseEvent", "WithEvents", "Implements", "Friend", "Rem",
          "Debug", "AddressOf",   "TypeOf",     "Preserve",   "Decimal",    "MsgBox", "Array",
          "IIf",   "Debug.Print", "",           "Dimm",       "Di",         "#"})
        EXPECT_FALSE(IsKeyword(word)) << word;
}

TEST(KeywordSet, refusesASecondWordOfTheSameKey) {
    KeywordSet set;
    EXPECT_TRUE(set.add("Date"));
    EXPECT_FALSE(set.add("DATE"));
    EXPECT_EQ(set.Count(), 1u);
    EXPECT_TRUE(set.contains("date"));
    EXPECT_FALSE(set.contains("dates"));
}
