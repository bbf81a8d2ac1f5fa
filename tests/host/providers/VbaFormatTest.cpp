// The MS-OVBA building blocks: compression, the data encryption, dir records and libids.
#include "host/providers/DocumentError.h"
#include "host/providers/VbaCompression.h"
#include "host/providers/VbaProject.h"
#include "tests/support/SampleProject.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillon::host::providers;

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// The message of the DocumentError that `f` raises, or a failure.
template <class F> std::string errorOf(F f) {
    try {
        f();
    } catch (const DocumentError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no DocumentError";
    return {};
}

} // namespace

// The examples of MS-OVBA 3.2.1 and 3.2.2: no compression and normal compression.
TEST(VbaCompression, decodesAndEncodesThePublishedExamples) {
    struct Case {
        std::string plain;
        std::string compressed;
    };
    const Case cases[] = {
        {"abcdefghijklmnopqrstuv.",
         bytes({0x01, 0x19, 0xB0, 0x00, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
                0x67, 0x68, 0x00, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
                0x70, 0x00, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x2E})},
        {"#aaabcdefaaaaghijaaaaaklaaamnopqaaaaaaaaaaaarstuvwxyzaaa",
         bytes({0x01, 0x2F, 0xB0, 0x00, 0x23, 0x61, 0x61, 0x61, 0x62, 0x63, 0x64, 0x65, 0x82,
                0x66, 0x00, 0x70, 0x61, 0x67, 0x68, 0x69, 0x6A, 0x01, 0x38, 0x08, 0x61, 0x6B,
                0x6C, 0x00, 0x20, 0x6D, 0x6E, 0x6F, 0x70, 0x06, 0x71, 0x02, 0x70, 0x04, 0x00,
                0x72, 0x73, 0x74, 0x75, 0x76, 0x10, 0x77, 0x78, 0x79, 0x7A, 0x00, 0x2C})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(decompressContainer(c.compressed, "test"), c.plain);
        EXPECT_EQ(compressContainer(c.plain), c.compressed);
    }
}

TEST(VbaCompression, roundTripsSeveralChunksOfEveryKind) {
    std::mt19937 random(7);
    std::string noise(9000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "    Debug.Print \"line " + std::to_string(i) + "\"\r\n";
    for (const std::string& data : {std::string(), std::string(4096, 'x'), std::string(4097, 'x'),
                                    noise, text, text + noise + text}) {
        SCOPED_TRACE(data.size());
        EXPECT_EQ(decompressContainer(compressContainer(data), "test"), data);
    }
    // Incompressible data takes raw chunks of exactly 4096 bytes.
    const std::string raw = compressContainer(noise.substr(0, 4096));
    EXPECT_EQ(raw.size(), 1u + 2u + 4096u);
}

TEST(VbaCompression, refusesDamagedContainers) {
    const std::string good = compressContainer("Attribute VB_Name = \"Module1\"\r\nSub A()\r\n");
    std::string overrun = good;
    overrun[1] = static_cast<char>(0xFF); // chunk size far past the container
    const std::string backwards = bytes({0x01, 0x03, 0xB0, 0x02, 0x61, 0xF0, 0xFF});
    std::string badSignature = good;
    badSignature[2] = static_cast<char>(0x80);
    const std::pair<std::string, std::string> cases[] = {
        {"", "does not start with the signature byte"},
        {overrun, "runs past the end of its"},
        {good.substr(0, 2), "ends inside a chunk header"},
        {badSignature, "has a wrong signature"},
        {backwards, "copies from before its start"},
        {bytes({0x01, 0x02, 0xB0, 0x01, 0x00, 0x00}), "starts with a copy token"},
        {bytes({0x01, 0x01, 0xB0, 0x01, 0x00}), "ends inside a copy token"},
    };
    for (const auto& [input, message] : cases) {
        const std::string& data = input;
        const std::string text = errorOf([&] { decompressContainer(data, "source of Module1"); });
        EXPECT_NE(text.find("damaged VBA project: the compressed source of Module1: "),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(message), std::string::npos) << text;
    }
}

// The PROJECT stream example of MS-OVBA 3.1.6: GC gives FF, CMG four zero bytes, DPB one.
TEST(VbaDataEncryption, decryptsThePublishedExampleAndRoundTrips) {
    EXPECT_EQ(ovba::decryptData("1517CAF1D6F9D7F9D706"), std::string(1, '\xFF'));
    EXPECT_EQ(ovba::decryptData("0705D8E3D8EDDBF1DBF1DBF1DBF1"), std::string(4, '\0'));
    EXPECT_EQ(ovba::decryptData("0E0CD1ECDFF4E7F5E7F5E7"), std::string(1, '\0'));
    for (unsigned char seed : {0x00, 0x15, 0x7E, 0xFF}) {
        const std::string hex =
            ovba::encryptData("secret", "{917DED54-440B-4FD1-A5C1-74ACF261E600}", seed);
        EXPECT_EQ(ovba::decryptData(hex), "secret");
    }
    for (const char* bad : {"", "15", "1517CAF1D6F9D7F9D70", "XX17CAF1D6F9D7F9D706",
                            "1617CAF1D6F9D7F9D706", "1517CAF1D6F9D7F9D7"})
        EXPECT_FALSE(ovba::decryptData(bad)) << bad;
}

TEST(VbaDir, roundTripsAProjectAndRefusesRecordsPastTheEnd) {
    const VbaProject project = quillon::testing::sampleProject();
    const std::string dir = ovba::writeDir(project);
    const ovba::DirInfo info = ovba::parseDir(dir);
    EXPECT_EQ(info.Project.Name, "Ledger");
    EXPECT_EQ(info.Project.Description, "Monthly ledger tools");
    EXPECT_EQ(info.Project.References, project.References);
    ASSERT_EQ(info.Modules.size(), 5u);
    // Standard modules are procedural; document, class and form modules are not.
    const bool procedural[] = {false, true, false, false, true};
    for (std::size_t i = 0; i < info.Modules.size(); ++i) {
        EXPECT_EQ(info.Modules[i].Procedural, procedural[i]) << project.Modules[i].Name;
        EXPECT_EQ(info.Modules[i].StreamName, project.Modules[i].Name);
    }

    // Every truncation, and a name record whose length runs past the end, is refused cleanly.
    for (std::size_t cut = 0; cut + 6 < dir.size(); cut += 7) {
        const std::string text = errorOf([&] { ovba::parseDir(dir.substr(0, cut)); });
        EXPECT_TRUE(text.starts_with("damaged VBA project: dir stream: ")) << text;
    }
    std::string longName = dir;
    const std::size_t nameAt =
        longName.find(std::string("\x04\x00", 2) + std::string("\x06\x00", 2));
    ASSERT_NE(nameAt, std::string::npos);
    longName[nameAt + 2] = '\x7F';
    longName[nameAt + 4] = '\x7F';
    EXPECT_NE(errorOf([&] { ovba::parseDir(longName); }).find("record 0x0004 at offset"),
              std::string::npos);
}

TEST(VbaReferences, showTheLibraryEachKindNames) {
    const LibidParts parts = parseLibid(
        "*\\G{420B2830-E718-11CF-893D-00A0C9054228}#1.a#409#C:\\scrrun.dll#Scripting # Runtime");
    EXPECT_EQ(parts.Guid, "{420B2830-E718-11CF-893D-00A0C9054228}");
    EXPECT_EQ(parts.Major, 1);
    EXPECT_EQ(parts.Minor, 10); // versions are hexadecimal
    EXPECT_EQ(parts.Path, "C:\\scrrun.dll");
    EXPECT_EQ(parts.Description, "Scripting # Runtime");
    EXPECT_EQ(parseLibid("*\\G{X}#2").Major, 2);
    EXPECT_EQ(parseLibid("garbage").Guid, "");

    const ReferenceData control = referenceData(
        {VbaReference::Kind::Control, "MSForms",
         "*\\G{00000000-0000-0000-0000-000000000000}#0.0#0##", "", 0, 0,
         "*\\G{0D452EE1-E08F-101A-852E-02608C4D0BB4}#2.0#0#C:\\FM20.DLL#Microsoft Forms",
         "*\\G{DA6FA8BA-173F-445D-BC33-26920BC2D47D}#2.0#0#C:\\Temp\\MSForms.exd#Microsoft Forms"});
    EXPECT_EQ(control.Guid, "{0D452EE1-E08F-101A-852E-02608C4D0BB4}");
    EXPECT_EQ(control.FullPath, "C:\\FM20.DLL");
    EXPECT_EQ(control.Type, 0);

    const ReferenceData project =
        referenceData({VbaReference::Kind::Project, "Helpers", "*\\CC:\\Tools\\Helpers.xla",
                       "*\\CHelpers.xla", 5, 2, "", ""});
    EXPECT_EQ(project.Type, 1);
    EXPECT_EQ(project.FullPath, "C:\\Tools\\Helpers.xla");
    EXPECT_EQ(project.Major, 5);
    EXPECT_EQ(project.Minor, 2);
    EXPECT_EQ(project.Guid, "");
}
