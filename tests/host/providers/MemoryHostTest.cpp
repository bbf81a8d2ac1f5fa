#include "host/providers/MemoryHost.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::host;
using namespace quillon::host::providers;

TEST(MemoryHost, buildsTheEditorObjectModel) {
    auto vbe = std::make_shared<MemoryVBE>();
    auto project =
        vbe->addProject({"VBAProject", "Sample", "/data/book.xls", model::vbext_pp_none});
    project->addComponent("Module1", model::vbext_ct_StdModule,
                          "Attribute VB_Name = \"Module1\"\r\nSub A()\r\nEnd Sub\r\n");
    project->addComponent("ThisWorkbook", model::vbext_ct_Document, "");
    project->addReference({"VBA", "{000204EF-0000-0000-C000-000000000046}", 4, 1, "vba.dll",
                           "Visual Basic For Applications", true, false, model::vbext_rk_TypeLib});

    EXPECT_EQ(vbe->VBProjects()->Count(), 1);
    EXPECT_EQ(vbe->ActiveVBProject(), project);
    const auto components = project->VBComponents();
    ASSERT_EQ(components->Count(), 2);
    EXPECT_EQ(components->Item("thisworkbook")->Type(), model::vbext_ct_Document);
    EXPECT_THROW(components->Item(3), Error);
    EXPECT_THROW(components->Item("Missing"), Error);

    const auto module = components->Item(1)->CodeModule();
    EXPECT_EQ(module->CountOfLines(), 2);
    EXPECT_EQ(module->Parent()->Name(), "Module1");
    model::ProcKind kind = model::ProcKind::Get;
    EXPECT_EQ(module->ProcOfLine(2, kind), "A");
    EXPECT_EQ(kind, model::ProcKind::Proc);
    EXPECT_THROW(module->ProcOfLine(3, kind), Error);

    const auto pane = module->CodePane();
    long sl = 0, sc = 0, el = 0, ec = 0;
    pane->GetSelection(sl, sc, el, ec);
    EXPECT_EQ((std::vector<long>{sl, sc, el, ec}), (std::vector<long>{1, 1, 1, 1}));
    pane->SetSelection(1, 1, 2, 8);
    pane->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(el, 2);
    EXPECT_EQ(pane->CodeModule(), module);
    EXPECT_EQ(project->References()->Item(1)->Major(), 4);
}

TEST(MemoryHost, lockedProjectRefusesItsCode) {
    auto vbe = std::make_shared<MemoryVBE>();
    auto project = vbe->addProject({"Locked", "", "", model::vbext_pp_locked});
    auto component =
        project->addComponent("Module1", model::vbext_ct_StdModule, "Sub A()\nEnd Sub\n");
    try {
        component->CodeModule();
        FAIL() << "a locked project gave its code";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), ErrProjectUnviewable);
    }
    EXPECT_EQ(component->module()->CountOfLines(), 2);
}

TEST(MemoryHost, accessModulesAreCountedFromZeroAndFoundByName) {
    MemoryAccessApplication access;
    access.addModule("Utilities", 0, "Option Compare Database\r\n");
    access.addModule("Form_Orders", 1, "Private Sub Form_Load()\r\nEnd Sub\r\n");
    access.setCurrentObject(model::acModule, "Utilities");
    EXPECT_EQ(access.Modules()->Count(), 2);
    EXPECT_EQ(access.Modules()->Item(1)->Name(), "Form_Orders");
    EXPECT_EQ(access.Modules()->Item("form_orders")->Type(), 1);
    EXPECT_EQ(access.Modules()->Item(access.CurrentObjectName())->CountOfDeclarationLines(), 1);
    EXPECT_EQ(access.Name(), "Microsoft Access");
}

TEST(MemoryHost, closingOrReplacingAProjectLetsTheEditorStateGoOfIt) {
    auto vbe = std::make_shared<MemoryVBE>();
    auto first = vbe->addProject({"First", "", "/data/a.xls", model::vbext_pp_none});
    auto second = vbe->addProject({"Second", "", "/data/b.xls", model::vbext_pp_none});
    auto module = second->addComponent("Module1", model::vbext_ct_StdModule, "Sub A()\r\n");
    vbe->setActiveVBProject(second);
    vbe->setSelectedVBComponent(module);
    vbe->setActiveCodePane(module->CodeModule()->CodePane());

    auto again = std::make_shared<MemoryProject>(
        ProjectData{"Second", "", "/data/b.xls", model::vbext_pp_none});
    EXPECT_TRUE(vbe->replaceProject(second, again));
    EXPECT_EQ(vbe->VBProjects()->Item(2), again);
    EXPECT_EQ(vbe->ActiveVBProject(), again);
    EXPECT_EQ(vbe->SelectedVBComponent(), nullptr);
    EXPECT_EQ(vbe->ActiveCodePane(), nullptr);
    EXPECT_FALSE(vbe->replaceProject(second, again));

    EXPECT_TRUE(vbe->removeProject(again));
    EXPECT_EQ(vbe->VBProjects()->Count(), 1);
    EXPECT_EQ(vbe->ActiveVBProject(), first);
    EXPECT_TRUE(vbe->removeProject(first));
    EXPECT_EQ(vbe->ActiveVBProject(), nullptr);
    EXPECT_FALSE(vbe->removeProject(first));
}
