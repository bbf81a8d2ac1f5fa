#include "tests/support/SampleProject.h"

namespace quillon::testing {

using namespace host::providers;
namespace model = host::model;

VbaModule storedModule(const std::string& name, int type, const std::string& code) {
    return {name, name, "", type, "Attribute VB_Name = \"" + name + "\"\r\n" + code, ""};
}

VbaProject sampleProject() {
    VbaProject p;
    p.Name = "Ledger";
    p.Description = "Monthly ledger tools";
    p.Modules = {
        storedModule("ThisWorkbook", model::vbext_ct_Document,
                     "Attribute VB_Base = \"0{00020819-0000-0000-C000-000000000046}\"\r\n"
                     "Attribute VB_Customizable = True\r\n"),
        storedModule("Module1", model::vbext_ct_StdModule,
                     "Option Explicit\r\n\r\nPublic Function Total(ByVal a As Long) As Long\r\n"
                     "Attribute Total.VB_Description = \"Adds up\"\r\n    Total = a + 1\r\n"
                     "End Function\r\n"),
        storedModule(
            "Account", model::vbext_ct_ClassModule,
            "Private m_balance As Currency\r\nAttribute m_balance.VB_VarUserMemId = 0\r\n"),
        storedModule("frmEntry", model::vbext_ct_MSForm,
                     "Private Sub cmdOk_Click()\r\n    Unload Me\r\nEnd Sub\r\n"),
        storedModule("Empty", model::vbext_ct_StdModule, ""),
    };
    p.References = {
        {VbaReference::Kind::Registered, "stdole",
         "*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#C:\\Windows\\System32\\stdole2.tlb#OLE "
         "Automation",
         "", 0, 0, "", ""},
        {VbaReference::Kind::Project, "Helpers", "*\\CC:\\Tools\\Helpers.xla", "*\\CHelpers.xla", 5,
         2, "", ""},
        {VbaReference::Kind::Control, "MSForms",
         "*\\G{00000000-0000-0000-0000-000000000000}#0.0#0##", "", 0, 0,
         "*\\G{0D452EE1-E08F-101A-852E-02608C4D0BB4}#2.0#0#C:\\Windows\\FM20.DLL#Microsoft Forms "
         "2.0 Object Library",
         "*\\G{DA6FA8BA-173F-445D-BC33-26920BC2D47D}#2.0#0#C:\\Temp\\MSForms.exd#Microsoft Forms "
         "2.0 Object Library"},
    };
    return p;
}

} // namespace quillon::testing
