#include "host/providers/ExportFolder.h"

#include "platform/Error.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace quillon;
using namespace quillon::host;
using namespace quillon::host::providers;
using model::ProcKind;

namespace fs = std::filesystem;

namespace {

fs::path fixture(const char* name) {
    return fs::path(QUILLON_SOURCE_DIR) / "tests" / "fixtures" / name;
}

std::vector<std::string> messagesOf(const ExportFolder& folder) {
    std::vector<std::string> messages;
    for (const FileProblem& problem : folder.Problems)
        messages.push_back(problem.message());
    std::sort(messages.begin(), messages.end());
    return messages;
}

std::vector<std::string> componentsOf(const ExportFolder& folder) {
    std::vector<std::string> names;
    const auto components = folder.Project->VBComponents();
    for (long i = 1; i <= components->Count(); ++i) {
        const auto component = components->Item(i);
        names.push_back(component->Name() + " " + std::to_string(component->Type()) + " " +
                        std::to_string(component->CodeModule()->CountOfLines()));
    }
    return names;
}

std::vector<std::string> modulesOf(const ExportFolder& folder) {
    std::vector<std::string> names;
    const auto modules = folder.Application->Modules();
    for (long i = 0; i < modules->Count(); ++i) {
        const auto module = modules->Item(i);
        names.push_back(module->Name() + " " + std::to_string(module->Type()) + " " +
                        std::to_string(module->CountOfLines()));
    }
    return names;
}

// A temporary folder holding the given files.
class ScratchFolder : public quillon::testing::TemporaryFolder {
public:
    explicit ScratchFolder(const std::map<std::string, std::string>& files)
        : TemporaryFolder("quillon-export") {
        for (const auto& [name, text] : files)
            write(name, text);
    }
};

} // namespace

TEST(EditorExportFolder, isOneProjectOrderedByFileName) {
    const ExportFolder folder = readExportFolder(fixture("exported/editor"));
    EXPECT_EQ(folder.Kind, ExportFolderKind::EditorExport);
    EXPECT_TRUE(folder.Problems.empty()) << ::testing::PrintToString(messagesOf(folder));
    ASSERT_TRUE(folder.Project);
    EXPECT_EQ(folder.VBE->ActiveVBProject(), folder.Project);
    EXPECT_EQ(folder.Project->Name(), "editor");
    EXPECT_EQ(folder.Project->Filename(),
              fs::absolute(fixture("exported/editor")).lexically_normal().string() + "/");
    EXPECT_EQ(componentsOf(folder), (std::vector<std::string>{
                                        "Counter 2 16",
                                        "frmAbout 3 5",
                                        "Utilities 1 12",
                                        "Sheet1 100 0",
                                        "ThisWorkbook 100 3",
                                    }));
}

TEST(EditorExportFolder, showsWhatTheEditorShows) {
    const ExportFolder folder = readExportFolder(fixture("exported/editor"));
    const auto utilities = folder.Project->VBComponents()->Item("utilities")->CodeModule();
    EXPECT_EQ(utilities->Lines(1, 12), "Option Explicit\r\n"
                                       "' Shared helpers.\r\n"
                                       "\r\n"
                                       "Public Const Greeting As String = \"H\xC3\xA9llo\"\r\n"
                                       "\r\n"
                                       "Public Sub Greet()\r\n"
                                       "    MsgBox Greeting\r\n"
                                       "End Sub\r\n"
                                       "\r\n"
                                       "Public Function Twice(ByVal n As Long) As Long\r\n"
                                       "    Twice = 2 * n\r\n"
                                       "End Function");
    EXPECT_EQ(utilities->CountOfDeclarationLines(), 4);
    ProcKind kind = ProcKind::Get;
    EXPECT_EQ(utilities->ProcOfLine(7, kind), "Greet");
    EXPECT_EQ(kind, ProcKind::Proc);
    EXPECT_EQ(utilities->ProcStartLine("Greet", ProcKind::Proc), 5);
    EXPECT_EQ(utilities->ProcBodyLine("Greet", ProcKind::Proc), 6);
    EXPECT_EQ(utilities->ProcCountLines("Twice", ProcKind::Proc), 4);

    const auto counter = folder.Project->VBComponents()->Item("Counter")->CodeModule();
    EXPECT_EQ(counter->Lines(1, 3), "Option Explicit\r\n\r\nPrivate m_count As Long");
    EXPECT_EQ(counter->CountOfDeclarationLines(), 3);
    EXPECT_EQ(counter->ProcStartLine("Count", ProcKind::Get), 4);
    EXPECT_EQ(counter->ProcBodyLine("Count", ProcKind::Get), 6);
    EXPECT_EQ(counter->ProcCountLines("Count", ProcKind::Get), 5);
    EXPECT_EQ(counter->ProcBodyLine("Count", ProcKind::Let), 10);
    EXPECT_EQ(counter->ProcOfLine(16, kind), "Increment");
    EXPECT_THROW(counter->ProcStartLine("Count", ProcKind::Set), Error);

    const auto form = folder.Project->VBComponents()->Item("frmAbout")->CodeModule();
    EXPECT_EQ(form->Lines(1, 5),
              "Option Explicit\r\n\r\nPrivate Sub cmdOK_Click()\r\n    Unload Me\r\nEnd Sub");
}

TEST(EditorExportFolder, takesTheProjectFromAProjectFile) {
    const ExportFolder folder = readExportFolder(fixture("exported/vbp"));
    EXPECT_EQ(folder.Project->Name(), "Billing");
    EXPECT_EQ(folder.Project->Description(), "Monthly billing");
    EXPECT_EQ(fs::path(folder.Project->Filename()).filename(), "Billing.vbp");
    EXPECT_TRUE(fs::path(folder.Project->Filename()).is_absolute());
    ASSERT_EQ(folder.Project->References()->Count(), 1);
    const auto reference = folder.Project->References()->Item(1);
    EXPECT_EQ(reference->Guid(), "{00020430-0000-0000-C000-000000000046}");
    EXPECT_EQ(reference->Major(), 2);
    EXPECT_EQ(reference->Minor(), 0);
    EXPECT_EQ(reference->FullPath(), "C:\\Windows\\System32\\stdole2.tlb");
    EXPECT_EQ(reference->Description(), "OLE Automation");
    EXPECT_EQ(reference->Type(), model::vbext_rk_TypeLib);
    EXPECT_EQ(componentsOf(folder), std::vector<std::string>{"Main 1 2"});
}

TEST(EditorExportFolder, readsTheCodePageItIsGiven) {
    const ExportFolder cyrillic = readExportedModuleFolder(fixture("exported/cp1251"), 1251);
    const auto component = cyrillic.Project->VBComponents()->Item(1);
    EXPECT_EQ(component->Name(), "\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBB\xD1\x8C"
                                 "1"); // Модуль1
    EXPECT_EQ(component->CodeModule()->Lines(1, 1),
              "' \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"); // Привет
    const ExportFolder western = readExportedModuleFolder(fixture("exported/cp1251"));
    EXPECT_EQ(western.Project->VBComponents()->Item(1)->Name(),
              "\xC3\x8C\xC3\xAE\xC3\xA4\xC3\xB3\xC3\xAB\xC3\xBC"
              "1"); // Windows-1252: Ìîäóëü1
}

TEST(EditorExportFolder, damagedFilesAreNamedAndTheOthersLoad) {
    const ExportFolder folder = readExportFolder(fixture("exported/damaged"));
    EXPECT_EQ(componentsOf(folder), (std::vector<std::string>{"Good 1 2", "Half 1 2"}));
    const std::string dir = fixture("exported/damaged").string() + "/";
    EXPECT_EQ(messagesOf(folder),
              (std::vector<std::string>{
                  dir + "Binary.bas: not a text file (it holds NUL characters; UTF-16 text needs "
                        "a byte-order mark)",
                  dir + "Good2.bas: skipped, because the module name good is taken already by " +
                      dir + "Good.bas",
                  dir + "Half.bas: the UTF-16 text ends in half a character, which was dropped",
                  dir + "Unclosed.cls: damaged header: the block begun on line 2 has no End",
                  dir + "Wide.bas: UTF-32 text is not supported",
              }));
}

namespace {

class AccessExportFolders : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(AccessExportFolders, holdTheModulesOfFormsReportsAndModules) {
    const ExportFolder folder = readExportFolder(fixture(GetParam()));
    EXPECT_EQ(folder.Kind, ExportFolderKind::AccessExport);
    EXPECT_TRUE(folder.Problems.empty()) << ::testing::PrintToString(messagesOf(folder));
    ASSERT_TRUE(folder.Application);
    EXPECT_FALSE(folder.Project);
    EXPECT_EQ(modulesOf(folder), (std::vector<std::string>{
                                     "Customer 1 8",
                                     "Form_Orders 1 6",
                                     "Pricing 0 7",
                                     "Report_Sales 1 5",
                                 }));
    const auto pricing = folder.Application->Modules()->Item("pricing");
    EXPECT_EQ(pricing->Lines(6, 1),
              "    FormatPrice = Format$(value, \"0.00\") & \" \xE2\x82\xAC\"");
    EXPECT_EQ(pricing->CountOfDeclarationLines(), 2);
    EXPECT_EQ(pricing->ProcStartLine("FormatPrice", ProcKind::Proc), 3);
    EXPECT_EQ(pricing->ProcBodyLine("FormatPrice", ProcKind::Proc), 5);
    const auto customer = folder.Application->Modules()->Item("Customer");
    EXPECT_EQ(customer->Lines(7, 1),
              "    Greeting = \"Bonjour \" & CustomerName & \", caf\xC3\xA9?\"");
    ProcKind kind = ProcKind::Proc;
    EXPECT_EQ(customer->ProcOfLine(7, kind), "Greeting");
    EXPECT_EQ(kind, ProcKind::Get);
    const auto form = folder.Application->Modules()->Item("Form_Orders");
    EXPECT_EQ(form->Lines(1, 2), "Option Compare Database\r\nOption Explicit");
    EXPECT_EQ(form->ProcBodyLine("cmdClose_Click", ProcKind::Proc), 4);

    EXPECT_EQ(folder.Application->CurrentObjectType(), -1);
    folder.Application->setCurrentObject(model::acModule, "Pricing");
    EXPECT_EQ(folder.Application->CurrentObjectType(), model::acModule);
    EXPECT_EQ(folder.Application->CurrentObjectName(), "Pricing");
}

INSTANTIATE_TEST_SUITE_P(Encodings, AccessExportFolders,
                         ::testing::Values("access/ansi", "access/utf8", "access/utf16"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(fs::path(info.param).filename());
                         });

namespace {

struct RecognitionCase {
    const char* Label;
    std::map<std::string, std::string> Files;
    ExportFolderKind Kind;
};

void PrintTo(const RecognitionCase& c, std::ostream* os) {
    *os << c.Label;
}

class FolderRecognition : public ::testing::TestWithParam<RecognitionCase> {};

} // namespace

TEST_P(FolderRecognition, tellsEditorFromAccessExports) {
    const ScratchFolder folder(GetParam().Files);
    EXPECT_EQ(readExportFolder(folder.path()).Kind, GetParam().Kind);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, FolderRecognition,
    ::testing::Values(
        RecognitionCase{"editorModules",
                        {{"A.bas", "Attribute VB_Name = \"A\"\r\nOption Compare Database\r\n"},
                         {"B.bas", "Option Compare Database\r\n"}},
                        ExportFolderKind::EditorExport},
        RecognitionCase{"accessModulesOnly",
                        {{"A.bas", "Option Compare Database\r\nOption Explicit\r\n"},
                         {"B.txt", "Sub B()\r\nEnd Sub\r\n"}},
                        ExportFolderKind::AccessExport},
        RecognitionCase{"accessClassOnly",
                        {{"C.cls", "Attribute VB_GlobalNameSpace = False\r\nDim x\r\n"}},
                        ExportFolderKind::AccessExport},
        RecognitionCase{"formBesideEditorFiles",
                        {{"A.bas", "Attribute VB_Name = \"A\"\r\n"},
                         {"forms/F.bas", "Version =20\r\nBegin Form\r\nEnd\r\n"}},
                        ExportFolderKind::AccessExport},
        RecognitionCase{"codeBehindFormInAText",
                        {{"A.bas", "Attribute VB_Name = \"A\"\r\n"},
                         {"F.txt", "Version =21\r\nCodeBehindForm\r\nSub F()\r\nEnd Sub\r\n"}},
                        ExportFolderKind::AccessExport},
        RecognitionCase{"modulesWithoutMarks",
                        {{"A.bas", "Sub A()\r\nEnd Sub\r\n"}},
                        ExportFolderKind::EditorExport},
        RecognitionCase{"notesBesideEditorFiles",
                        {{"A.bas", "Attribute VB_Name = \"A\"\r\n"},
                         {"readme.txt", "Version = 2.1\r\nOption Compare Database\r\n"}},
                        ExportFolderKind::EditorExport},
        RecognitionCase{"emptyFolder", {}, ExportFolderKind::EditorExport}),
    [](const ::testing::TestParamInfo<RecognitionCase>& info) { return info.param.Label; });

TEST(ExportFolderKinds, callerMayForceEitherKind) {
    const ExportFolder asAccess = readAccessExportFolder(fixture("exported/editor"));
    EXPECT_EQ(asAccess.Kind, ExportFolderKind::AccessExport);
    EXPECT_EQ(modulesOf(asAccess), (std::vector<std::string>{
                                       "Counter 1 16",
                                       "Utilities 0 12",
                                       "notes 0 2",
                                       "ThisWorkbook 1 3",
                                   }));
    const ExportFolder asEditor = readExportedModuleFolder(fixture("access/ansi"));
    EXPECT_EQ(asEditor.Kind, ExportFolderKind::EditorExport);
    EXPECT_EQ(componentsOf(asEditor), std::vector<std::string>{"qryOrders 1 8"});
}

TEST(ExportFolderKinds, anEmptyFolderSaysSo) {
    const ScratchFolder empty({{"notes.md", "nothing here"}, {".hidden.bas", "Sub H()\nEnd Sub"}});
    const ExportFolder folder = readExportFolder(empty.path());
    EXPECT_EQ(folder.Project->VBComponents()->Count(), 0);
    EXPECT_EQ(messagesOf(folder),
              std::vector<std::string>{empty.path().string() + ": holds no module files (.bas, "
                                                               ".cls, .frm)"});
}

TEST(ExportFolderKinds, badFoldersAndCodePagesRaise) {
    try {
        readExportFolder(fixture("exported/missing"));
        FAIL() << "a missing folder was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), ErrPathNotFound);
        EXPECT_NE(std::string(e.what()).find("exported/missing"), std::string::npos);
    }
    try {
        readExportFolder(fixture("exported/vbp/Main.bas"));
        FAIL() << "a file was read as a folder";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Main.bas is not a folder"), std::string::npos);
    }
    EXPECT_THROW(readExportFolder(fixture("exported/editor"), {4242, ExportFolderKind::Detect}),
                 Error);
}

TEST(ExportFolderKinds, aFolderOfTooManyFilesIsReadInPart) {
    std::map<std::string, std::string> files;
    for (std::size_t i = 0; i <= MaxFolderModuleFiles; ++i)
        files["M" + std::to_string(100000 + i) + ".bas"] = "Sub A()\nEnd Sub\n";
    const ScratchFolder many(files);
    const ExportFolder folder = readExportedModuleFolder(many.path());
    EXPECT_EQ(folder.Project->VBComponents()->Count(), static_cast<long>(MaxFolderModuleFiles));
    EXPECT_EQ(folder.Project->VBComponents()->Item(1)->Name(), "M100000");
    EXPECT_EQ(messagesOf(folder),
              std::vector<std::string>{many.path().string() +
                                       ": holds more than 10000 files; the rest were not read"});
}
