/*
 * Exercises the registry tools against a temporary registry, checking the returned values, the
 * keys left behind, the hive files and the trace text. Most tests store text with UpdateKey, or
 * raw typed bytes with writeTypedValue, and read it back through the fixture's read helper. The
 * tools keep state between calls, such as the position of GetNextValue and the error listener, so
 * the order of calls within a test matters. After each test the fixture checks that no key handle
 * is still open.
 */
#include "options/registry/Regtools.h"

#include "options/registry/Registry.h"
#include "tests/options/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quillon;
using namespace quillon::options::registry;
using quillon::testing::TemporaryRegistry;
using quillon::testing::writeTypedValue;

namespace {

constexpr const char* User = "HKEY_CURRENT_USER";
// The closing backslash is optional: the test on spelling writes to the same key without it and
// still reaches the same value.
constexpr const char* Key = "Software\\Tallowmere\\Quillon\\";

class RegtoolsTest : public ::testing::Test {
protected:
    // Google Test calls this before it destroys the fixture's members, so the count is taken while
    // the temporary registry still exists.
    void TearDown() override {
        // Every operation closes every key it opened, on every path.
        EXPECT_EQ(theRegistry().openKeyCount(), 0u);
    }

    // Reads through GetKeyValue and checks its result against expectFound. The value name goes
    // into the failure message because a failure is reported at the line in this helper, not at
    // the caller's.
    std::string read(const std::string& hive, const std::string& key, const std::string& name,
                     bool expectFound = true) {
        // A failed read must overwrite the output with an empty text. Starting from a text no test
        // stores exposes a failure path that leaves the caller's string alone.
        std::string data = "not touched";
        EXPECT_EQ(tools.GetKeyValue(hive, key, name, data), expectFound) << name;
        return data;
    }

    // Members are constructed in the order of declaration, so the temporary registry is in place
    // before the tools are fetched.
    TemporaryRegistry temporary;
    Regtools& tools = regtools();
};

TEST_F(RegtoolsTest, hiveNamesAreAcceptedInAnyCaseAndUnknownOnesRefused) {
    EXPECT_TRUE(tools.UpdateKey("hkey_current_user", Key, "Columns", "2"));
    EXPECT_EQ(read("HKEY_CURRENT_USER", Key, "Columns"), "2");
    EXPECT_EQ(tools.RootKeyHandle("Hkey_Local_Machine"), HKEY_LOCAL_MACHINE);
    // A root name that is not recognised gives handle 0, and the calls below show that writing and
    // reading under such a name both fail.
    EXPECT_EQ(tools.RootKeyHandle("HKEY_NOWHERE"), 0u);

    EXPECT_FALSE(tools.UpdateKey("HKEY_NOWHERE", Key, "Columns", "2"));
    EXPECT_EQ(read("HKEY_NOWHERE", Key, "Columns", false), "");
}

TEST_F(RegtoolsTest, keyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(tools.UpdateKey(User, Key, "PrintTOC", "1"));
    // Differs from the first write in case and lacks the closing backslash, yet must overwrite the
    // same value instead of adding a second one.
    ASSERT_TRUE(tools.UpdateKey(User, "SOFTWARE\\tallowmere\\QUILLON", "printtoc", "0"));
    EXPECT_EQ(read(User, Key, "PrintToc"), "0");

    std::vector<std::array<std::string, 2>> values;
    ASSERT_TRUE(tools.ApplicationKeys(User, Key, values));
    ASSERT_EQ(values.size(), 1u);
    // The data are those of the second write, but the name keeps the spelling of the first. The
    // same holds for the key name enumerated below.
    EXPECT_EQ(values[0][0], "PrintTOC");
    EXPECT_EQ(tools.EnumRegistryKeys(HKEY_CURRENT_USER, "software"),
              std::vector<std::string>{"Tallowmere"});
}

TEST_F(RegtoolsTest, anEmptyTextIsStoredAsOneBlank) {
    ASSERT_TRUE(tools.UpdateKey(User, Key, "ExportPath", ""));
    // After a round trip an empty text cannot be told from a single blank, so callers that care
    // have to treat both alike.
    EXPECT_EQ(read(User, Key, "ExportPath"), " ");
}

TEST_F(RegtoolsTest, namesNeverBecomeSql) {
    // The quote and bracket would end a literal if names were pasted into an SQL statement. Used
    // as a path, the backslash before the last character splits the text into two key levels,
    // which is why the final check looks for the part before it. As a value name or data the
    // backslash is an ordinary character.
    const std::string hostile = "x'); DROP TABLE keys; --\\\"";
    ASSERT_TRUE(tools.UpdateKey(User, hostile, hostile, hostile));
    EXPECT_EQ(read(User, hostile, hostile), hostile);
    EXPECT_TRUE(tools.CheckRegistryKey(HKEY_CURRENT_USER, "x'); DROP TABLE keys; --"));
}

TEST_F(RegtoolsTest, deletesAValueOrAWholeTree) {
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\Tree", "Top", "1"));
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\Tree\\A", "Middle", "2"));
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\Tree\\A\\Deep", "Bottom", "3"));
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\Tree\\B", "Other", "4"));
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\Kept", "Stays", "5"));

    EXPECT_TRUE(tools.DeleteKey(User, "Software\\Tree\\B", "Other"));
    // The value is already gone, so a second deletion reports failure. The key itself stays,
    // although it no longer holds a value.
    EXPECT_FALSE(tools.DeleteKey(User, "Software\\Tree\\B", "Other"));
    EXPECT_TRUE(tools.CheckRegistryKey(HKEY_CURRENT_USER, "Software\\Tree\\B"));

    // An empty value name asks for the key and everything below it. Top, A, A\Deep and the emptied
    // B all go in one call, while the sibling Kept is untouched.
    EXPECT_TRUE(tools.DeleteKey(User, "Software\\Tree", ""));
    EXPECT_FALSE(tools.CheckRegistryKey(HKEY_CURRENT_USER, "Software\\Tree"));
    EXPECT_EQ(read(User, "Software\\Kept", "Stays"), "5");
    EXPECT_FALSE(tools.DeleteKey(User, "Software\\Tree", ""));
    // The hive itself is never deleted.
    EXPECT_FALSE(tools.DeleteKey(User, "", ""));
    EXPECT_TRUE(tools.CheckRegistryKey(HKEY_CURRENT_USER, "Software\\Kept"));
}

TEST_F(RegtoolsTest, readingOrDeletingInAHiveWithoutAFileCreatesNone) {
    const std::filesystem::path file = temporary.hiveFile("HKEY_LOCAL_MACHINE");
    EXPECT_EQ(read("HKEY_LOCAL_MACHINE", Key, "Columns", false), "");
    EXPECT_FALSE(tools.DeleteKey("HKEY_LOCAL_MACHINE", Key, "Columns"));
    EXPECT_FALSE(tools.DeleteKey("HKEY_LOCAL_MACHINE", Key, ""));
    EXPECT_TRUE(tools.EnumRegistryKeys(HKEY_LOCAL_MACHINE, "").empty());
    // This check has to stand between the failed calls and the write below, because UpdateKey does
    // create the file.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(tools.UpdateKey("HKEY_LOCAL_MACHINE", Key, "Columns", "1"));
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(RegtoolsTest, aDamagedHiveFileIsReportedAndLeftAsItIs) {
    const std::filesystem::path file = temporary.hiveFile("HKEY_CURRENT_USER");
    const std::string garbage(4096, 'x');
    std::ofstream(file, std::ios::binary) << garbage;
    // Started after the file is damaged and before the first access, so the trace holds what the
    // two calls below write and nothing else.
    temporary.startTrace();
    EXPECT_EQ(read(User, Key, "Columns", false), "");
    EXPECT_FALSE(tools.UpdateKey(User, Key, "Columns", "1"));
    // Only the read leaves a line; the refused UpdateKey adds none. Result 1009 sets a damaged
    // hive apart from a missing key, which gives 2 in the trace test further down.
    EXPECT_EQ(temporary.traceLines(),
              std::vector<std::string>{"GetKeyValue: RegOpenKeyEx(HKEY_CURRENT_USER, "
                                       "Software\\Tallowmere\\Quillon\\) . Result = 1009"});
    std::ifstream in(file, std::ios::binary);
    // Comparing all 4096 bytes proves that neither the read nor the refused write repaired,
    // replaced or extended the file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST_F(RegtoolsTest, valuesLargerThanTheBufferCannotBeRead) {
    ASSERT_TRUE(tools.UpdateKey(User, Key, "Fits", std::string(1024, 'a')));
    // The limit applies to reading, not to writing: 2000 characters are stored successfully.
    // Reading them back then fails with an empty text, not with a shortened one.
    ASSERT_TRUE(tools.UpdateKey(User, Key, "TooLong", std::string(2000, 'b')));
    EXPECT_EQ(read(User, Key, "Fits"), std::string(1024, 'a'));
    EXPECT_EQ(read(User, Key, "TooLong", false), "");
}

// One case for the conversion: the raw bytes and their type, then the text and the success flag
// expected from them.
struct Conversion {
    // Becomes the suffix of the test's name, so it must be unique in the list and consist of
    // letters and digits only.
    const char* Name;
    ValueType Type;
    Bytes Data;
    std::string Text;
    bool Ok;
};

// Inherits from the fixture above, so the check for open keys also runs after each conversion.
class ConvertValueDataTest : public RegtoolsTest,
                             public ::testing::WithParamInterface<Conversion> {};

TEST_P(ConvertValueDataTest, givesTheTextOfEachType) {
    const Conversion& c = GetParam();
    RegistryKey key;
    // Starts as the opposite of the expected flag, so a conversion that forgets to set it fails in
    // either direction.
    bool ok = !c.Ok;
    EXPECT_EQ(tools.ConvertValueData(c.Data, ok, c.Type, key), c.Text);
    EXPECT_EQ(ok, c.Ok);
}

// Double words are read as signed and little-endian: FE FF FF FF is 0xFFFFFFFE, hence -2. Binary
// data become upper-case hex pairs separated by blanks, and expandable text keeps its percent
// signs. An empty binary value succeeds with an empty text while refused types fail with the same
// text, so only the flag tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Types, ConvertValueDataTest,
    ::testing::Values(Conversion{"none", REG_NONE, {1, 2}, "", false},
                      Conversion{"text", REG_SZ, {'a', 'b'}, "ab", true},
                      Conversion{"expandableText", REG_EXPAND_SZ, {'%', 'X', '%'}, "%X%", true},
                      Conversion{"binary", REG_BINARY, {0x0a, 0xff, 0x10}, "0A FF 10", true},
                      Conversion{"emptyBinary", REG_BINARY, {}, "", true},
                      Conversion{"dword", REG_DWORD, {26, 0, 0, 0}, "26", true},
                      Conversion{"negativeDword", REG_DWORD, {0xfe, 0xff, 0xff, 0xff}, "-2", true},
                      Conversion{"bigEndianDword", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}, "", false},
                      Conversion{"multiText", REG_MULTI_SZ, {'a', 0, 0}, "", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RegtoolsTest, readsTypedValuesAsText) {
    // Takes the type and the raw bytes, neither of which UpdateKey has a parameter for. The bytes
    // 26, 0, 0, 0 are the number 26 with its lowest byte first.
    writeTypedValue(HKEY_CURRENT_USER, Key, "Dword", REG_DWORD, {26, 0, 0, 0});
    writeTypedValue(HKEY_CURRENT_USER, Key, "Binary", REG_BINARY, {0x01, 0x02});
    writeTypedValue(HKEY_CURRENT_USER, Key, "EndsInZero", REG_BINARY, {0x0a, 0x00});
    writeTypedValue(HKEY_CURRENT_USER, Key, "Terminated", REG_SZ, {'a', 'b', 0});
    EXPECT_EQ(read(User, Key, "Dword"), "26");
    EXPECT_EQ(read(User, Key, "Binary"), "01 02");
    // The NUL dropped after reading is a string's terminator; binary data keep every byte.
    EXPECT_EQ(read(User, Key, "EndsInZero"), "0A 00");
    EXPECT_EQ(read(User, Key, "Terminated"), "ab");
}

TEST_F(RegtoolsTest, anUnknownTypeRaisesTheRegistryErrorEvent) {
    std::vector<std::pair<int, std::string>> raised;
    // The number arrives as a 16-bit integer and is widened to int by the pair it is stored in.
    tools.setRegistryErrorListener([&](std::int16_t number, const std::string& location) {
        raised.emplace_back(number, location);
    });
    writeTypedValue(HKEY_CURRENT_USER, Key, "Qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(read(User, Key, "Qword", false), "");
    // The listener refers to the local vector, so it must be removed before the test ends. This is
    // done ahead of the ASSERT, which leaves the function at once when it fails.
    tools.setRegistryErrorListener({});
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], std::make_pair(0, std::string("Regtools-05/ 1.0")));
}

TEST_F(RegtoolsTest, writesTheOpenResultAndTheTextReturnedToTheTrace) {
    ASSERT_TRUE(tools.UpdateKey(User, Key, "Columns", "3"));
    // Started after the write, so that the expected lines come from the three reads alone.
    temporary.startTrace();
    read(User, Key, "Columns");
    read(User, Key, "Missing", false);
    read(User, "Software\\Nowhere", "Columns", false);
    // The reads give two, one and one lines. A value that is found adds its text after the open
    // result; a missing value leaves just the successful open; a missing key shows up as Result =
    // 2.
    EXPECT_EQ(temporary.traceLines(),
              (std::vector<std::string>{
                  "GetKeyValue: RegOpenKeyEx(HKEY_CURRENT_USER, Software\\Tallowmere\\Quillon\\) . "
                  "Result = 0",
                  "   GetKeyValue(HKEY_CURRENT_USER, Software\\Tallowmere\\Quillon\\,Columns) . "
                  "Returns '3'",
                  "GetKeyValue: RegOpenKeyEx(HKEY_CURRENT_USER, Software\\Tallowmere\\Quillon\\) . "
                  "Result = 0",
                  "GetKeyValue: RegOpenKeyEx(HKEY_CURRENT_USER, Software\\Nowhere) . Result = 2",
              }));
}

TEST_F(RegtoolsTest, enumeratesSubKeysInNameOrderUpToTheSlotSize) {
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\List\\beta", "v", "1"));
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\List\\Alpha", "v", "1"));
    // 259 characters is the longest name that still fits, as the 260 used further down do not.
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\List\\" + std::string(259, 'c'), "v", "1"));
    EXPECT_EQ(tools.EnumRegistryKeys(HKEY_CURRENT_USER, "Software\\List"),
              (std::vector<std::string>{"Alpha", "beta", std::string(259, 'c')}));

    // A name that does not fit its slot ends the enumeration there.
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\List\\" + std::string(260, 'b'), "v", "1"));
    // The 260 b's sort between Alpha and beta, because b comes before e. Both beta and the long
    // name of c's would fit, but they come later in the order and are lost as well.
    EXPECT_EQ(tools.EnumRegistryKeys(HKEY_CURRENT_USER, "Software\\List"),
              (std::vector<std::string>{"Alpha"}));

    EXPECT_TRUE(tools.EnumRegistryKeys(HKEY_CURRENT_USER, "Software\\Missing").empty());
    KeyHandle open = 0;
    ASSERT_EQ(theRegistry().openKey(HKEY_CURRENT_USER, "Software", open), RegistryResult::Success);
    // An open key can take the place of a hive, and the empty path then means that key itself.
    EXPECT_EQ(tools.EnumRegistryKeys(open, ""), std::vector<std::string>{"List"});
    // The test opened this handle itself and has to close it, or the count in TearDown would not
    // be zero.
    theRegistry().closeKey(open);
}

TEST_F(RegtoolsTest, nextValueWalksTheValuesAndStartsAgainOnAnotherKey) {
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\One", "First", "1"));
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\One", "Second", "2"));
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\Two", "Only", "3"));
    std::string name;
    std::string data;
    ASSERT_TRUE(tools.GetNextValue(User, "Software\\One", name, data));
    EXPECT_EQ(name + "=" + data, "First=1");
    // Asking for another key drops the position held in the first one, so the next call on
    // Software\One begins with First again, not with Second.
    ASSERT_TRUE(tools.GetNextValue(User, "Software\\Two", name, data));
    EXPECT_EQ(name + "=" + data, "Only=3");
    ASSERT_TRUE(tools.GetNextValue(User, "Software\\One", name, data));
    EXPECT_EQ(name, "First");
    ASSERT_TRUE(tools.GetNextValue(User, "Software\\One", name, data));
    EXPECT_EQ(name, "Second");
    // Running past the last value returns false and also resets the position, so the call after it
    // starts over with First.
    EXPECT_FALSE(tools.GetNextValue(User, "Software\\One", name, data));
    ASSERT_TRUE(tools.GetNextValue(User, "Software\\One", name, data));
    EXPECT_EQ(name, "First");

    std::vector<std::array<std::string, 2>> values;
    EXPECT_FALSE(tools.ApplicationKeys(User, "Software\\Missing", values));
    EXPECT_TRUE(values.empty());
}

TEST_F(RegtoolsTest, defaultValueIsTheUnnamedValue) {
    EXPECT_EQ(tools.GetDefaultValue(HKEY_CURRENT_USER, "Software\\Unnamed"), "");
    writeTypedValue(HKEY_CURRENT_USER, "Software\\Unnamed", "", REG_SZ, {'h', 'i', 0});
    // Here an empty value name addresses the key's unnamed value. In DeleteKey the same empty name
    // means the whole key, so the two calls must not be confused.
    ASSERT_TRUE(tools.UpdateKey(User, "Software\\Plain", "", "text"));
    EXPECT_EQ(tools.GetDefaultValue(HKEY_CURRENT_USER, "Software\\Unnamed"), "hi");
    EXPECT_EQ(tools.GetDefaultValue(HKEY_CURRENT_USER, "Software\\Plain"), "text");
}

} // namespace
