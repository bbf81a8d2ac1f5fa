#include "options/registry/RegFile.h"

#include "options/registry/HiveStore.h"
#include "options/registry/Registry.h"
#include "tests/options/RegistryTestSupport.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::options::registry;
using quillon::testing::TemporaryRegistry;
using quillon::testing::writeTypedValue;

namespace {

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Every key below a hive's top key with its values, as lines "path|name|type|hex data", in a
// fixed order, so two hives compare as text.
void dumpKey(HiveStore& store, KeyId key, const std::string& path, std::vector<std::string>& out) {
    std::vector<StoredValue> values;
    store.values(key, values);
    out.push_back("[" + path + "]");
    for (const StoredValue& value : values) {
        std::string hex;
        for (std::uint8_t byte : value.Data)
            hex += "0123456789abcdef"[byte >> 4], hex += "0123456789abcdef"[byte & 15];
        out.push_back(path + "|" + value.Name + "|" + std::to_string(value.Type) + "|" + hex);
    }
    std::vector<StoredKey> subKeys;
    store.subKeys(key, subKeys);
    for (const StoredKey& sub : subKeys)
        dumpKey(store, sub.Id, path + "\\" + sub.Name, out);
}

std::vector<std::string> dumpHive(KeyHandle hive) {
    std::vector<std::string> out;
    dumpKey(*theRegistry().hive(hive), RootKeyId, std::string(hiveName(hive)), out);
    return out;
}

bool importText(std::string_view text, RegFileError& error) {
    std::vector<RegFileEntry> entries;
    return parseRegistryText(text, entries, error) && importRegistryEntries(entries, error);
}

class RegFileTest : public ::testing::Test {
protected:
    TemporaryRegistry temporary;
};

TEST_F(RegFileTest, writesTheRegistryEditorsFormat) {
    const std::string key = "Software\\Tallowmere\\Quillon";
    writeTypedValue(HKEY_CURRENT_USER, key, "Columns", REG_SZ, bytesOf("1"));
    writeTypedValue(HKEY_CURRENT_USER, key, "Say \"hi\"", REG_SZ, bytesOf("C:\\temp"));
    writeTypedValue(HKEY_CURRENT_USER, key, "", REG_SZ, bytesOf("unnamed"));
    writeTypedValue(HKEY_CURRENT_USER, key, "Count", REG_DWORD, {26, 0, 0, 0});
    writeTypedValue(HKEY_CURRENT_USER, key, "Bytes", REG_BINARY, {1, 2, 0xab});
    writeTypedValue(HKEY_CURRENT_USER, key, "Path", REG_EXPAND_SZ,
                    bytesOf(std::string("%A%\0", 4)));
    writeTypedValue(HKEY_CURRENT_USER, key + "\\Fonts\\TOC", "Bold", REG_SZ, bytesOf("0"));

    std::string text;
    ASSERT_EQ(exportRegistryText(HKEY_CURRENT_USER, "software\\tallowmere\\quillon", text),
              RegistryResult::Success);
    EXPECT_EQ(text, "Windows Registry Editor Version 5.00\r\n"
                    "\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Tallowmere\\Quillon]\r\n"
                    "\"Columns\"=\"1\"\r\n"
                    "\"Say \\\"hi\\\"\"=\"C:\\\\temp\"\r\n"
                    "@=\"unnamed\"\r\n"
                    "\"Count\"=dword:0000001a\r\n"
                    "\"Bytes\"=hex:01,02,ab\r\n"
                    "\"Path\"=hex(2):25,00,41,00,25,00,00,00\r\n"
                    "\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Tallowmere\\Quillon\\Fonts]\r\n"
                    "\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Tallowmere\\Quillon\\Fonts\\TOC]\r\n"
                    "\"Bold\"=\"0\"\r\n"
                    "\r\n");

    EXPECT_EQ(exportRegistryText(HKEY_CURRENT_USER, "Software\\Missing", text),
              RegistryResult::FileNotFound);
}

TEST_F(RegFileTest, aHiveExportedAndImportedElsewhereIsTheSame) {
    const std::string key = "Software\\Round Trip";
    writeTypedValue(HKEY_CURRENT_USER, key, "Plain", REG_SZ, bytesOf("text"));
    writeTypedValue(HKEY_CURRENT_USER, key, "Blank", REG_SZ, bytesOf(" "));
    writeTypedValue(HKEY_CURRENT_USER, key, "Empty", REG_SZ, {});
    writeTypedValue(HKEY_CURRENT_USER, key, "Quotes \"and\" \\", REG_SZ, bytesOf("\"\\\\\""));
    writeTypedValue(HKEY_CURRENT_USER, key, "Unicode", REG_SZ, bytesOf("Grüße, 東京 𝄞"));
    writeTypedValue(HKEY_CURRENT_USER, key, "Lines", REG_SZ, bytesOf("one\r\ntwo"));
    writeTypedValue(HKEY_CURRENT_USER, key, "Terminated", REG_SZ, bytesOf(std::string("t\0", 2)));
    writeTypedValue(HKEY_CURRENT_USER, key, "", REG_SZ, bytesOf("unnamed"));
    writeTypedValue(HKEY_CURRENT_USER, key, "Dword", REG_DWORD, {0xff, 0xff, 0xff, 0x7f});
    writeTypedValue(HKEY_CURRENT_USER, key, "Short dword", REG_DWORD, {1, 2});
    Bytes big(300);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7);
    writeTypedValue(HKEY_CURRENT_USER, key, "Big", REG_BINARY, big);
    writeTypedValue(HKEY_CURRENT_USER, key, "No bytes", REG_BINARY, {});
    writeTypedValue(HKEY_CURRENT_USER, key, "Multi", REG_MULTI_SZ,
                    bytesOf(std::string("a\0bc\0\0", 6)));
    writeTypedValue(HKEY_CURRENT_USER, key, "Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8});
    writeTypedValue(HKEY_CURRENT_USER, key, "None", REG_NONE, {9});
    writeTypedValue(HKEY_CURRENT_USER, key, "Odd type", 0x1234, {7});
    writeTypedValue(HKEY_CURRENT_USER, key + "\\Empty key", "", REG_SZ, {});
    KeyHandle empty = 0;
    ASSERT_EQ(theRegistry().createKey(HKEY_CURRENT_USER, key + "\\Really empty\\Deeper", empty),
              RegistryResult::Success);
    theRegistry().closeKey(empty);
    writeTypedValue(HKEY_CURRENT_USER, "", "At the top", REG_SZ, bytesOf("of the hive"));

    const std::vector<std::string> original = dumpHive(HKEY_CURRENT_USER);
    std::string text;
    ASSERT_EQ(exportRegistryText(HKEY_CURRENT_USER, "", text), RegistryResult::Success);

    temporary.moveAllHives(temporary.folder() / "elsewhere");
    ASSERT_EQ(dumpHive(HKEY_CURRENT_USER), std::vector<std::string>{"[HKEY_CURRENT_USER]"});
    RegFileError error;
    ASSERT_TRUE(importText(text, error)) << error.Line << ": " << error.Message;
    EXPECT_EQ(dumpHive(HKEY_CURRENT_USER), original);
    EXPECT_GT(original.size(), 20u);
}

TEST_F(RegFileTest, readsWhatTheRegistryEditorWrites) {
    // UTF-16 with its byte order mark, wrapped hex, comments, deletions.
    const std::u16string source = u"Windows Registry Editor Version 5.00\r\n\r\n"
                                  u"; settings moved from another machine\r\n"
                                  u"[HKEY_CURRENT_USER\\Software\\Tallowmere\\Quillon]\r\n"
                                  u"\"Device\"=\"Büro\"\r\n"
                                  u"\"Bytes\"=hex:01,02,\\\r\n"
                                  u"  03,04\r\n"
                                  u"\"Gone\"=-\r\n\r\n"
                                  u"[-HKEY_CURRENT_USER\\Software\\Old]\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : source) {
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    writeTypedValue(HKEY_CURRENT_USER, "Software\\Tallowmere\\Quillon", "Gone", REG_SZ,
                    bytesOf("x"));
    writeTypedValue(HKEY_CURRENT_USER, "Software\\Old\\Sub", "v", REG_SZ, bytesOf("x"));

    RegFileError error;
    ASSERT_TRUE(importText(bytes, error)) << error.Line << ": " << error.Message;
    EXPECT_EQ(dumpHive(HKEY_CURRENT_USER),
              (std::vector<std::string>{
                  "[HKEY_CURRENT_USER]",
                  "[HKEY_CURRENT_USER\\Software]",
                  "[HKEY_CURRENT_USER\\Software\\Tallowmere]",
                  "[HKEY_CURRENT_USER\\Software\\Tallowmere\\Quillon]",
                  "HKEY_CURRENT_USER\\Software\\Tallowmere\\Quillon|Device|1|42c3bc726f",
                  "HKEY_CURRENT_USER\\Software\\Tallowmere\\Quillon|Bytes|3|01020304",
              }));
}

struct Malformed {
    const char* Name;
    const char* Text;
    int Line;
    const char* Message;
};

class MalformedRegFileTest : public RegFileTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedRegFileTest, stopsAtTheLineAndChangesNothing) {
    writeTypedValue(HKEY_CURRENT_USER, "Software\\Kept", "Value", REG_SZ, bytesOf("before"));
    const std::vector<std::string> before = dumpHive(HKEY_CURRENT_USER);

    RegFileError error;
    EXPECT_FALSE(importText(GetParam().Text, error));
    EXPECT_EQ(error.Line, GetParam().Line);
    EXPECT_NE(error.Message.find(GetParam().Message), std::string::npos) << error.Message;
    EXPECT_EQ(dumpHive(HKEY_CURRENT_USER), before);
    EXPECT_FALSE(std::filesystem::exists(temporary.hiveFile("HKEY_LOCAL_MACHINE")));
}

constexpr const char* Valid = "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\New]\n"
                              "\"A\"=\"1\"\n"
                              "[HKEY_CURRENT_USER\\Software\\Kept]\n"
                              "\"Value\"=\"after\"\n";

const std::string withValid(const char* tail) {
    return std::string(Valid) + tail;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRegFileTest,
    ::testing::Values(
        Malformed{"noHeader", "[HKEY_CURRENT_USER\\Software]\n", 1, "expected the header"},
        Malformed{"oldHeader", "REGEDIT4\n", 1, "expected the header"},
        Malformed{"empty", "", 1, "expected the header"},
        Malformed{"valueBeforeKey", "Windows Registry Editor Version 5.00\n\"A\"=\"1\"\n", 2,
                  "must follow a key"},
        Malformed{"unknownHive", "Windows Registry Editor Version 5.00\n[HKEY_NOWHERE\\X]\n", 2,
                  "unknown hive 'HKEY_NOWHERE'"},
        Malformed{"openBracket", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X\n", 2,
                  "must end with ']'"},
        Malformed{"unclosedQuote",
                  "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"1\n", 4,
                  "missing closing quote"},
        Malformed{
            "badEscape",
            "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"C:\\temp\"\n", 3,
            "backslash in quotes"},
        Malformed{
            "badDword",
            "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=dword:123456789\n",
            3, "dword:"},
        Malformed{"badHexByte",
                  "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=hex:01,2g\n",
                  3, "found '2g'"},
        Malformed{"badContinuation",
                  "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=hex:01,\\\n "
                  " 02,zz\n",
                  4, "found 'zz'"},
        Malformed{"continuesPastTheEnd",
                  "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=hex:01,\\\n",
                  3, "past the end"},
        Malformed{"oddUtf16",
                  "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=hex(2):41\n",
                  3, "whole UTF-16"},
        Malformed{"noEquals",
                  "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\" \"1\"\n", 3,
                  "expected '='"},
        Malformed{"trailingText",
                  "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"1\" x\n",
                  3, "after the closing quote"},
        Malformed{"deleteAHive", "Windows Registry Editor Version 5.00\n[-HKEY_CURRENT_USER]\n", 2,
                  "whole hive"},
        Malformed{"unknownData",
                  "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n@=qword:1\n", 3,
                  "expected a quoted text"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RegFileTest, aGoodFileThatEndsBadlyChangesNothing) {
    writeTypedValue(HKEY_CURRENT_USER, "Software\\Kept", "Value", REG_SZ, bytesOf("before"));
    RegFileError error;
    EXPECT_FALSE(importText(withValid("\"B\"=hex:zz\n"), error));
    EXPECT_EQ(error.Line, 7);
    EXPECT_EQ(quillon::testing::storedText("HKEY_CURRENT_USER", "Software\\Kept", "Value"),
              "before");
    EXPECT_FALSE(std::filesystem::exists(temporary.hiveFile("HKEY_LOCAL_MACHINE")));

    ASSERT_TRUE(importText(Valid, error)) << error.Message;
    EXPECT_EQ(quillon::testing::storedText("HKEY_CURRENT_USER", "Software\\Kept", "Value"),
              "after");
    EXPECT_EQ(quillon::testing::storedText("HKEY_LOCAL_MACHINE", "Software\\New", "A"), "1");
}

TEST_F(RegFileTest, aHiveThatCannotBeWrittenStopsTheImportBeforeAnyChange) {
    writeTypedValue(HKEY_CURRENT_USER, "Software\\Kept", "Value", REG_SZ, bytesOf("before"));
    temporary.makeSystemHiveUnwritable();
    RegFileError error;
    EXPECT_FALSE(importText("Windows Registry Editor Version 5.00\n"
                            "[HKEY_CURRENT_USER\\Software\\Kept]\n"
                            "\"Value\"=\"after\"\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\New]\n",
                            error));
    EXPECT_EQ(error.Line, 4);
    EXPECT_NE(error.Message.find("HKEY_LOCAL_MACHINE cannot be changed"), std::string::npos)
        << error.Message;
    EXPECT_EQ(quillon::testing::storedText("HKEY_CURRENT_USER", "Software\\Kept", "Value"),
              "before");
    // The user hive is not left locked.
    writeTypedValue(HKEY_CURRENT_USER, "Software\\Kept", "Value", REG_SZ, bytesOf("later"));
    EXPECT_EQ(quillon::testing::storedText("HKEY_CURRENT_USER", "Software\\Kept", "Value"),
              "later");
}

} // namespace
