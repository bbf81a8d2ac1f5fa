// Documents made by our writer, read back through every container, and damaged on purpose.
#include "host/providers/OfficeDocument.h"
#include "host/providers/DocumentError.h"
#include "host/providers/DocumentLoader.h"
#include "host/providers/VbaCompression.h"
#include "host/providers/VbaProjectReader.h"
#include "host/providers/VbaProjectWriter.h"
#include "platform/Error.h"
#include "tests/support/SampleProject.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quillon;
using namespace quillon::host;
using namespace quillon::host::providers;
using quillon::testing::sampleProject;
using quillon::testing::storedModule;
using quillon::testing::TemporaryFolder;

namespace {

std::span<const std::byte> asBytes(const std::string& s) {
    return std::as_bytes(std::span<const char>(s.data(), s.size()));
}

OfficeDocument read(const std::string& bytes) {
    return readOfficeDocument(asBytes(bytes));
}

template <class F> std::string errorOf(F f) {
    try {
        f();
    } catch (const DocumentError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no DocumentError";
    return {};
}

std::string tempFile(const std::string& name, const std::string& bytes) {
    static const TemporaryFolder folder("quillon-office");
    return folder.write(name, bytes);
}

} // namespace

TEST(OfficeDocument, everyContainerReadsBackWhatTheWriterWrote) {
    const VbaProject project = sampleProject();
    struct Case {
        const char* name;
        std::string bytes;
        OfficeHost host;
    };
    const Case cases[] = {
        {"bare project", writeVbaProjectFile(project), OfficeHost::Unknown},
        {"Excel 97", writeOffice97Document(project, OfficeHost::Excel), OfficeHost::Excel},
        {"Word 97", writeOffice97Document(project, OfficeHost::Word), OfficeHost::Word},
        {"xlsm", writeOpenXmlDocument(project, OfficeHost::Excel, "xl/vbaProject.bin"),
         OfficeHost::Excel},
        // The part is found through the relationships, wherever it is.
        {"docm", writeOpenXmlDocument(project, OfficeHost::Word, "word/Macros/Code.BIN"),
         OfficeHost::Word},
        {"pptm", writeOpenXmlDocument(project, OfficeHost::PowerPoint, "ppt/vbaProject.bin"),
         OfficeHost::PowerPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OfficeDocument document = read(c.bytes);
        EXPECT_EQ(document.Host, c.host);
        EXPECT_EQ(document.Project, project);
    }
}

TEST(OfficeDocument, theEditorModelShowsTypesReferencesAndHidesAttributes) {
    const std::string path =
        tempFile("model.xls", writeOffice97Document(sampleProject(), OfficeHost::Excel));
    const LoadedHost loaded = loadDocuments({path});
    ASSERT_TRUE(loaded.Errors.empty());
    EXPECT_EQ(loaded.Application->Name(), "Microsoft Excel");
    EXPECT_EQ(loaded.Application->Version(), "8.0");
    const auto project = loaded.VBE->VBProjects()->Item(1);
    EXPECT_EQ(project->Name(), "Ledger");
    EXPECT_EQ(project->Description(), "Monthly ledger tools");
    EXPECT_EQ(project->Filename(), path);
    EXPECT_EQ(project->Protection(), model::vbext_pp_none);

    const auto components = project->VBComponents();
    ASSERT_EQ(components->Count(), 5);
    const std::vector<std::pair<std::string, long>> expected = {
        {"ThisWorkbook", 0}, {"Module1", 5}, {"Account", 1}, {"frmEntry", 3}, {"Empty", 0}};
    const std::vector<int> types = {100, 1, 2, 3, 1};
    for (long i = 1; i <= 5; ++i) {
        const auto c = components->Item(i);
        EXPECT_EQ(c->Name(), expected[static_cast<std::size_t>(i - 1)].first);
        EXPECT_EQ(c->Type(), types[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(c->CodeModule()->CountOfLines(),
                  expected[static_cast<std::size_t>(i - 1)].second);
    }
    const auto code = components->Item("Module1")->CodeModule();
    EXPECT_EQ(code->Lines(3, 3), "Public Function Total(ByVal a As Long) As Long\r\n"
                                 "    Total = a + 1\r\nEnd Function");
    EXPECT_EQ(components->Item("Account")->CodeModule()->Lines(1, 1),
              "Private m_balance As Currency");

    const auto references = project->References();
    ASSERT_EQ(references->Count(), 3);
    EXPECT_EQ(references->Item(1)->Description(), "OLE Automation");
    EXPECT_EQ(references->Item(1)->Major(), 2);
    EXPECT_EQ(references->Item(2)->Type(), model::vbext_rk_Project);
    EXPECT_EQ(references->Item(2)->FullPath(), "C:\\Tools\\Helpers.xla");
    EXPECT_EQ(references->Item(3)->FullPath(), "C:\\Windows\\FM20.DLL");
    std::filesystem::remove(path);
}

TEST(OfficeDocument, sourceIsDecodedFromTheProjectsCodePage) {
    struct Case {
        int codePage;
        std::string name;
        std::string text;
    };
    const Case cases[] = {
        {1251, "Модуль1", "' Привет, мир\r\nConst Title = \"Отчёт\"\r\n"},
        {1252, "Modul\xC3\xA9",
         "' Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x80\x94 caf\xC3\xA9 \xE2\x82\xAC\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        VbaProject p;
        p.Name = "CodePages";
        p.CodePage = c.codePage;
        p.Modules = {storedModule(c.name, model::vbext_ct_StdModule, c.text)};
        const OfficeDocument document = read(writeOffice97Document(p, OfficeHost::Excel));
        EXPECT_EQ(document.Project.CodePage, c.codePage);
        ASSERT_EQ(document.Project.Modules.size(), 1u);
        EXPECT_EQ(document.Project.Modules[0].Name, c.name);
        EXPECT_EQ(document.Project.Modules[0].Source, p.Modules[0].Source);
    }
}

TEST(OfficeDocument, continuationsAreFoundInDecodedText) {
    // In code page 932 the second byte of a character can be 0x5F, the underscore; only the
    // decoded text says whether a line really continues.
    VbaProject p;
    p.Name = "Japanese";
    p.CodePage = 932;
    p.Modules = {storedModule(
        "Module1", model::vbext_ct_StdModule,
        "Const A = \"\xE3\x82\xBD\" _\r\n    & \"x\"\r\nAttribute X.VB_Description = \"y\"\r\n")};
    const OfficeDocument document = read(writeVbaProjectFile(p));
    EXPECT_EQ(document.Project.Modules[0].Source, p.Modules[0].Source);
}

TEST(OfficeDocument, aLockedProjectRefusesItsCode) {
    VbaProject p = sampleProject();
    p.LockedForViewing = true;
    const std::string path =
        tempFile("locked.xlsm", writeOpenXmlDocument(p, OfficeHost::Excel, "xl/vbaProject.bin"));
    const LoadedHost loaded = loadDocuments({path});
    ASSERT_TRUE(loaded.Errors.empty());
    const auto project = loaded.VBE->VBProjects()->Item(1);
    EXPECT_EQ(project->Protection(), model::vbext_pp_locked);
    try {
        project->VBComponents()->Item(2)->CodeModule();
        FAIL() << "a locked project gave its code";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), ErrProjectUnviewable);
    }
    std::filesystem::remove(path);
}

TEST(OfficeDocument, damagedDocumentsGiveTheirMessage) {
    const VbaProject project = sampleProject();
    const std::string xls = writeOffice97Document(project, OfficeHost::Excel);

    // A cyclic sector chain: every FAT entry that links a sector to the next links it to itself.
    std::string cyclic = xls;
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(cyclic[at]) |
                                          static_cast<unsigned char>(cyclic[at + 1]) << 8 |
                                          static_cast<unsigned char>(cyclic[at + 2]) << 16 |
                                          static_cast<unsigned char>(cyclic[at + 3]) << 24);
    };
    const std::uint32_t fatSector = u32(0x4C);
    const std::size_t fatAt = (fatSector + 1) * 512;
    for (std::uint32_t i = 0; i < 128; ++i) {
        if (u32(fatAt + 4 * i) == i + 1)
            cyclic[fatAt + 4 * i] = static_cast<char>(i);
    }

    // A compressed chunk whose size runs past its module stream.
    std::string overrun = xls;
    const std::string container = compressContainer(project.Modules[1].Source);
    const std::size_t at = overrun.find(container);
    ASSERT_NE(at, std::string::npos);
    overrun[at + 1] = static_cast<char>(0xFF);
    overrun[at + 2] = static_cast<char>(0xBF);

    const std::pair<std::string, std::string> cases[] = {
        {xls.substr(0, xls.size() / 2), "damaged document"},
        {xls.substr(0, 300), "damaged document: the compound file cannot be read"},
        {cyclic, "damaged document: the project's storage lists nothing"},
        {"plain text", "not an Office document"},
        {std::string("PK\x03\x04", 4) + "broken", "damaged document: the zip package"},
    };
    for (const auto& [input, message] : cases) {
        const std::string& bytes = input;
        const std::string text = errorOf([&] { read(bytes); });
        EXPECT_TRUE(text.starts_with(message)) << text;
    }

    // A damaged module leaves the rest of the project readable.
    const OfficeDocument document = read(overrun);
    EXPECT_TRUE(document.Project.Modules[0].Problem.empty());
    EXPECT_NE(document.Project.Modules[1].Problem.find("runs past the end"), std::string::npos)
        << document.Project.Modules[1].Problem;
}

// A damaged directory entry hides the PROJECT stream, which alone tells a document or form
// module from a class: the guess is said, with the modules it concerns, and carried to the
// loader's warnings.
TEST(OfficeDocument, aModuleKindTheFileNoLongerTellsIsAWarningNotASilentGuess) {
    std::string xls = writeOffice97Document(sampleProject(), OfficeHost::Excel);
    const std::string name("P\0R\0O\0J\0E\0C\0T\0\0\0", 16);
    const std::size_t entry = xls.find(name);
    ASSERT_NE(entry, std::string::npos);
    xls[entry + 12] = 'X'; // PROJECX
    const OfficeDocument document = read(xls);
    ASSERT_EQ(document.Project.Modules.size(), 5u);
    EXPECT_EQ(document.Project.Modules[0].Type, model::vbext_ct_ClassModule);
    EXPECT_EQ(document.Project.Modules[1].Type, model::vbext_ct_StdModule);
    EXPECT_EQ(document.Project.Warnings,
              std::vector<std::string>{
                  "the PROJECT stream does not say what kind of module ThisWorkbook, Account, "
                  "frmEntry are (document, class or form); listed as class modules"});
    EXPECT_TRUE(
        read(writeOffice97Document(sampleProject(), OfficeHost::Excel)).Project.Warnings.empty());

    const std::string file = tempFile("kinds.xls", xls);
    const LoadedHost loaded = loadDocuments({file});
    EXPECT_TRUE(loaded.Errors.empty());
    ASSERT_EQ(loaded.Warnings.size(), 1u);
    EXPECT_EQ(loaded.Warnings[0].Message, file + ": " + document.Project.Warnings[0]);
    std::filesystem::remove(file);
}

TEST(DocumentLoader, aDamagedDocumentDoesNotStopTheOthers) {
    const std::string good =
        tempFile("good.docm",
                 writeOpenXmlDocument(sampleProject(), OfficeHost::Word, "word/vbaProject.bin"));
    const std::string bad = tempFile("bad.xls", "not a document at all");
    const std::string missing = "/nonexistent/folder/book.xls";
    const LoadedHost loaded = loadDocuments({bad, good, missing});
    ASSERT_EQ(loaded.VBE->VBProjects()->Count(), 1);
    EXPECT_EQ(loaded.Application->Name(), "Microsoft Word");
    ASSERT_EQ(loaded.Errors.size(), 2u);
    EXPECT_EQ(loaded.Errors[0].Message, bad + ": not an Office document: neither a compound file "
                                              "nor a zip package");
    EXPECT_EQ(loaded.Errors[1].Message,
              missing + ": cannot open the file: No such file or directory");
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

TEST(DocumentLoader, readsFoldersOfExportedModulesBesideDocuments) {
    const std::string source = QUILLON_SOURCE_DIR;
    const LoadedHost loaded =
        loadDocuments({source + "/examples/Example.xls", source + "/examples/Example",
                       source + "/tests/fixtures/access/ansi"});
    EXPECT_TRUE(loaded.Errors.empty()) << loaded.Errors.front().Message;
    const auto projects = loaded.VBE->VBProjects();
    ASSERT_EQ(projects->Count(), 2);
    // The workbook and the folder hold the same project, so both show the same code.
    const auto fromBook = projects->Item(1)->VBComponents()->Item("modLedger")->CodeModule();
    const auto fromFolder = projects->Item(2)->VBComponents()->Item("modLedger")->CodeModule();
    EXPECT_EQ(fromFolder->Lines(1, fromFolder->CountOfLines()),
              fromBook->Lines(1, fromBook->CountOfLines()));
    ASSERT_NE(loaded.Access, nullptr);
    EXPECT_GT(loaded.Access->Modules()->Count(), 0);
}

TEST(DocumentLoader, oneAccessFolderPerJob) {
    const std::string access = std::string(QUILLON_SOURCE_DIR) + "/tests/fixtures/access/ansi";
    const LoadedHost loaded = loadDocuments({access, access});
    ASSERT_EQ(loaded.Errors.size(), 1u);
    EXPECT_EQ(loaded.Errors[0].Message,
              access + ": only one folder of Access text exports can be read at a time");
}
