// The VBA storage of PowerPoint 97 presentations, zlib-compressed inside the PowerPoint Document
// stream: whole, cut short with the project still inside it, and cut short past saving.
#include "host/providers/DocumentError.h"
#include "host/providers/DocumentLoader.h"
#include "host/providers/OfficeDocument.h"
#include "host/providers/VbaProjectReader.h"
#include "host/providers/VbaProjectWriter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>

using namespace quillon::host;
using namespace quillon::host::providers;

namespace {

std::string u32(std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

std::string record(unsigned version, unsigned instance, std::uint16_t type,
                   const std::string& body) {
    const std::uint32_t first = version | instance << 4 | std::uint32_t{type} << 16;
    return u32(first) + u32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string compressed(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

struct Presentation {
    std::string Document; // the PowerPoint Document stream
    std::string CurrentUser;
};

// A presentation with macros whose storage is compressed as PowerPoint stores it and then cut
// to `keep` bytes of its compressed form.
Presentation presentation(const std::string& storage, std::size_t keep) {
    std::string deflated = compressed(storage);
    deflated.resize(std::min(keep, deflated.size()));
    Presentation p;
    const std::string vbaInfo = u32(2) + u32(1) + u32(2); // persist id 2, has macros, version
    p.Document =
        record(0xF, 0, 0x03E8,
               record(0xF, 0, 0x07D0, record(0xF, 0, 0x03FF, record(2, 0, 0x0400, vbaInfo))));
    const auto storageAt = static_cast<std::uint32_t>(p.Document.size());
    p.Document += record(0, 1, 0x1011, u32(static_cast<std::uint32_t>(storage.size())) + deflated);
    const auto directoryAt = static_cast<std::uint32_t>(p.Document.size());
    p.Document += record(0, 0, 0x1772, u32(1 | 2u << 20) + u32(0) + u32(storageAt));
    const auto editAt = static_cast<std::uint32_t>(p.Document.size());
    p.Document += record(0, 0, 0x0FF5, u32(0) + u32(0) + u32(0) + u32(directoryAt) + u32(1));
    p.CurrentUser = record(0, 0, 0x0FF6, u32(0x14) + u32(0xE391C05F) + u32(editAt));
    return p;
}

VbaProject smallProject() {
    VbaProject project;
    project.Name = "Slides";
    project.Modules.push_back({"Module1", "Module1", "", 1,
                               "Attribute VB_Name = \"Module1\"\r\nSub Show()\r\nEnd Sub\r\n", ""});
    return project;
}

TEST(PowerPointVba, aWholeStorageInflatesToItself) {
    const std::string storage = writeVbaProjectFile(smallProject());
    const Presentation p = presentation(storage, std::string::npos);
    const auto read = powerPointVbaStorage(p.Document, p.CurrentUser);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Bytes, storage);
    EXPECT_TRUE(read->EndsEarly.empty());
}

// Free sectors at the end of the storage are lost; the project before them is whole.
TEST(PowerPointVba, aStorageCutShortGivesWhatItHolds) {
    const std::string project = writeVbaProjectFile(smallProject());
    const std::string storage = project + std::string(8192, '\0');
    const std::string deflated = compressed(storage);
    const Presentation p = presentation(storage, deflated.size() - 6);
    const auto read = powerPointVbaStorage(p.Document, p.CurrentUser);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Bytes.size(), storage.size()) << "padded to the size it claims";
    EXPECT_EQ(read->Bytes.substr(0, project.size()), project);
    EXPECT_NE(read->EndsEarly.find("zlib result -5"), std::string::npos) << read->EndsEarly;
    const VbaProject back = readVbaProjectFile(std::as_bytes(std::span(read->Bytes)));
    ASSERT_EQ(back.Modules.size(), 1u);
    EXPECT_NE(back.Modules[0].Source.find("Sub Show()"), std::string::npos);
}

// The real presentation, its storage record made shorter in place: a few bytes lost still leave
// the project, read with a warning; most of it lost is refused with the damage found.
TEST(PowerPointVba, aPresentationWhoseStorageEndsEarlyIsReadOrRefusedByWhatRemains) {
    const std::filesystem::path file =
        std::filesystem::path(QUILLON_CORPUS_DIR) / "SimpleMacro.ppt";
    if (std::string(QUILLON_CORPUS_DIR).empty() || !std::filesystem::exists(file))
        GTEST_SKIP() << "no corpus of real documents";
    std::ifstream in(file, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), {});
    const std::size_t header = original.find(std::string("\x10\x00\x11\x10", 4));
    ASSERT_NE(header, std::string::npos);
    const auto shortened = [&](std::uint32_t lost) {
        std::string bytes = original;
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= std::uint32_t{static_cast<unsigned char>(bytes[header + 4 + i])} << (8 * i);
        const std::string field = u32(length - lost);
        bytes.replace(header + 4, 4, field);
        return bytes;
    };

    const OfficeDocument nearlyWhole = readOfficeDocument(shortened(8));
    ASSERT_EQ(nearlyWhole.Project.Modules.size(), 1u);
    EXPECT_EQ(nearlyWhole.Project.Modules[0].Name, "Module1");
    EXPECT_TRUE(nearlyWhole.Project.Modules[0].Problem.empty());
    ASSERT_EQ(nearlyWhole.Project.Warnings.size(), 1u);
    EXPECT_NE(nearlyWhole.Project.Warnings[0].find("ends early"), std::string::npos);

    try {
        readOfficeDocument(shortened(3000));
        ADD_FAILURE() << "a storage with most of it lost was read";
    } catch (const DocumentError& e) {
        EXPECT_NE(
            std::string(e.what()).find("the compressed VBA storage is damaged (zlib result -5"),
            std::string::npos)
            << e.what();
    }
}

} // namespace
