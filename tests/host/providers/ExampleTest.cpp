// The bundled example workbook is what the writer makes of the exported modules, and reads
// back as the editor would show those modules.
#include "host/providers/DocumentLoader.h"
#include "host/providers/VbaProjectWriter.h"
#include "tests/host/providers/ExampleProject.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::host::providers;

namespace {
const std::string examples = std::string(QUILLON_SOURCE_DIR) + "/examples";
}

TEST(ExampleWorkbook, isUpToDateWithTheExportedModules) {
    const VbaProject project = test::exampleProject(examples + "/Example");
    EXPECT_EQ(readFileBytes(examples + "/Example.xls"),
              writeOffice97Document(project, OfficeHost::Excel))
        << "run write_example to regenerate examples/Example.xls";
}

TEST(ExampleWorkbook, showsEachModuleAsTheEditorWould) {
    const LoadedHost loaded = loadDocuments({examples + "/Example.xls"});
    ASSERT_TRUE(loaded.Errors.empty());
    const auto project = loaded.VBE->VBProjects()->Item(1);
    EXPECT_EQ(project->Name(), "HouseholdLedger");
    const auto components = project->VBComponents();
    ASSERT_EQ(components->Count(), 5);
    const auto ledger = components->Item("modLedger")->CodeModule();
    EXPECT_EQ(ledger->Lines(1, 1),
              "'------------------------------------------------------------------------------");
    // The euro sign comes through Windows-1252; the procedure attribute is hidden.
    bool euro = false;
    for (long i = 1; i <= ledger->CountOfLines(); ++i) {
        EXPECT_EQ(ledger->Lines(i, 1).find("Attribute "), std::string::npos);
        euro = euro ||
               ledger->Lines(i, 1) == "Public Const CURRENCY_SIGN As String = \"\xE2\x82\xAC\"";
    }
    EXPECT_TRUE(euro);
    EXPECT_EQ(components->Item("frmEntry")->Type(), host::model::vbext_ct_MSForm);
    EXPECT_EQ(components->Item("frmEntry")->CodeModule()->Lines(1, 1), "Option Explicit");
}
