// Large documents take other paths than small ones: modules are decoded side by side and large
// zip parts are inflated in one pass. These must read exactly what the ordinary paths read.
#include "host/providers/OfficeDocument.h"
#include "host/providers/VbaCompression.h"
#include "host/providers/VbaProjectWriter.h"
#include "host/providers/ZipEntry_p.h"

#include <gtest/gtest.h>

using namespace quillon::host;
using namespace quillon::host::providers;

namespace {

// Forty modules of about 8 KB each, their comments pseudo-random so that they do not compress
// much: enough for several threads and a zip part past 256 KB.
VbaProject largeProject() {
    VbaProject project;
    project.Name = "Large";
    // The fixed seed gives the same project on every run, and each call of word() continues the
    // sequence. Letters come from bit 16 upwards because the low bits of such a generator repeat
    // quickly.
    std::uint32_t seed = 12345;
    const auto word = [&] {
        std::string w;
        for (int c = 0; c < 8; ++c) {
            seed = seed * 1103515245u + 12345u;
            w.push_back(static_cast<char>('a' + (seed >> 16) % 26));
        }
        return w;
    };
    for (int m = 0; m < 40; ++m) {
        const std::string name = "Module" + std::to_string(m + 1);
        std::string text = "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n";
        for (int p = 0; p < 60; ++p) {
            // Sixty functions stay below the step of 100, so no name repeats across modules: m = 6
            // gives F600 to F659.
            const std::string n = std::to_string(m * 100 + p);
            text += "\r\nPublic Function F" + n + "(ByVal a As Long) As Long\r\n    F" + n +
                    " = a * " + n + " ' " + word() + " " + word() + " " + word() + " " + word() +
                    " " + word() + " " + word() + " " + word() + " " + word() + " " + word() +
                    "\r\nEnd Function\r\n";
        }
        project.Modules.push_back({name, name, "", model::vbext_ct_StdModule, text, ""});
    }
    return project;
}

OfficeDocument read(const std::string& bytes) {
    return readOfficeDocument(std::as_bytes(std::span<const char>(bytes.data(), bytes.size())));
}

// The offset of the central directory entry named `name`.
std::size_t centralEntry(const std::string& zip, const std::string& name) {
    const std::string signature("PK\x01\x02", 4);
    for (std::size_t at = zip.find(signature); at != std::string::npos;
         at = zip.find(signature, at + 1)) {
        // The name's length is stored low byte first at offset 28, and the name follows the 46
        // fixed bytes of the entry. Comparing over that length demands the whole name, so a
        // signature that turns up by chance in compressed data is passed over.
        const std::size_t length = static_cast<unsigned char>(zip[at + 28]) |
                                   static_cast<unsigned char>(zip[at + 29]) << 8;
        if (zip.compare(at + 46, length, name) == 0)
            return at;
    }
    ADD_FAILURE() << "no central directory entry " << name;
    // ASSERT macros need a void function, so the failure is only recorded and the caller goes on
    // with offset 0.
    return 0;
}

} // namespace

TEST(LargeDocument, aLargePartInflatesInOnePassOnlyWhenItChecksOut) {
    const VbaProject project = largeProject();
    const std::string bin = writeVbaProjectFile(project);
    // A smaller part would not count as large, and the checks below would prove nothing about the
    // one-pass path.
    ASSERT_GE(bin.size(), 256u * 1024);
    const std::string xlsm = writeOpenXmlDocument(project, OfficeHost::Excel, "xl/vbaProject.bin");
    EXPECT_EQ(inflateZipEntry(xlsm, "xl/vbaProject.bin", bin.size()), bin);

    std::string badCrc = xlsm;
    // Offset 16 of the entry holds the CRC-32. Flipping one bit there leaves the compressed data
    // itself whole.
    badCrc[centralEntry(badCrc, "xl/vbaProject.bin") + 16] ^= 0x01;
    // Two entries of the name: which one is meant is not ours to say.
    std::string twice = writeOpenXmlDocument(project, OfficeHost::Excel, "xl/workbook.bin");
    EXPECT_EQ(inflateZipEntry(twice, "xl/workbook.bin", bin.size()), bin);
    // Both names have 15 characters, so the replacement moves no offsets. The check above shows
    // that the part was readable before its name occurred twice.
    twice.replace(centralEntry(twice, "xl/workbook.xml") + 46, 15, "xl/workbook.bin");
    const struct {
        const char* what;
        // The cut-short row binds this to a temporary string, which the braced initialization
        // keeps alive as long as the array.
        const std::string& zip;
        std::string name;
        std::size_t size;
    } refused[] = {
        {"another size", xlsm, "xl/vbaProject.bin", bin.size() - 1},
        {"another case", xlsm, "XL/vbaProject.bin", bin.size()},
        {"no such entry", xlsm, "xl/vbaProject.bix", bin.size()},
        {"wrong checksum", badCrc, "xl/vbaProject.bin", bin.size()},
        {"two entries", twice, "xl/workbook.bin", bin.size()},
        {"cut short", xlsm.substr(0, xlsm.size() / 2), "xl/vbaProject.bin", bin.size()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(inflateZipEntry(c.zip, c.name, c.size));
    }

    // libgsf, which does not check the CRC, reads the part instead.
    EXPECT_EQ(read(xlsm).Project, project);
    EXPECT_EQ(read(badCrc).Project, project);
}

TEST(LargeDocument, modulesDecodedSideBySideKeepTheirOrderAndTheirOwnProblems) {
    const VbaProject project = largeProject();
    std::string xls = writeOffice97Document(project, OfficeHost::Excel);
    // Chunks that run past their module streams, in two modules far apart.
    for (const std::size_t damaged : {6u, 31u}) {
        // Compressing the same source again gives the same bytes, so the container can be found in
        // the file. After its signature byte comes the first chunk header, low byte first: 0xBFFF
        // keeps the flag bits valid but claims 0xFFF + 3 = 4098 bytes.
        const std::size_t at = xls.find(compressContainer(project.Modules[damaged].Source));
        ASSERT_NE(at, std::string::npos);
        xls[at + 1] = static_cast<char>(0xFF);
        xls[at + 2] = static_cast<char>(0xBF);
    }
    const OfficeDocument document = read(xls);
    ASSERT_EQ(document.Project.Modules.size(), project.Modules.size());
    for (std::size_t i = 0; i < project.Modules.size(); ++i) {
        SCOPED_TRACE(i);
        const VbaModule& module = document.Project.Modules[i];
        EXPECT_EQ(module.Name, project.Modules[i].Name);
        if (i == 6 || i == 31) {
            // The problem must name its own module, which would fail if results of modules decoded
            // at the same time were mixed up.
            EXPECT_NE(module.Problem.find("source of module " + module.Name), std::string::npos)
                << module.Problem;
            EXPECT_TRUE(module.Source.empty());
        } else {
            EXPECT_EQ(module.Problem, "");
            EXPECT_EQ(module.Source, project.Modules[i].Source);
        }
    }

    MemoryVBE vbe;
    const auto memory = buildMemoryProject(vbe, document.Project, "Large.xls");
    for (long i = 1; i <= memory->VBComponents()->Count(); ++i) {
        const auto component = memory->VBComponents()->Item(i);
        ASSERT_EQ(component->Name(), project.Modules[static_cast<std::size_t>(i - 1)].Name);
        // Components count from 1, so the damaged indexes 6 and 31 are items 7 and 32, which have
        // no source to check.
        if (i == 7 || i == 32)
            continue;
        // Option Explicit is one line and each of the 60 functions takes four: a blank, the
        // header, the body and End Function. That makes 241, as the attribute line is not shown.
        EXPECT_EQ(component->CodeModule()->CountOfLines(), 1 + 60 * 4);
        model::ProcKind kind = model::ProcKind::Get;
        EXPECT_EQ(component->CodeModule()->ProcOfLine(1 + 60 * 4, kind),
                  "F" + std::to_string((i - 1) * 100 + 59));
        EXPECT_EQ(kind, model::ProcKind::Proc);
    }
}
