#include "tests/host/providers/ExampleProject.h"

#include "host/providers/DocumentLoader.h"
#include "platform/CodePage.h"

namespace quillon::test {

using namespace host::providers;

VbaProject exampleProject(const std::string& folder) {
    struct File {
        const char* Name;
        const char* Extension;
        int Type;
    };
    static const File files[] = {
        {"ThisWorkbook", ".cls", host::model::vbext_ct_Document},
        {"Sheet1", ".cls", host::model::vbext_ct_Document},
        {"modLedger", ".bas", host::model::vbext_ct_StdModule},
        {"clsAccount", ".cls", host::model::vbext_ct_ClassModule},
        {"frmEntry", ".frm", host::model::vbext_ct_MSForm},
    };
    VbaProject project;
    project.Name = "HouseholdLedger";
    project.Description = "Household Ledger: entries, balances and an entry form";
    project.CodePage = 1252;
    project.References = {
        {VbaReference::Kind::Registered, "stdole",
         "*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#C:\\WINDOWS\\SYSTEM\\STDOLE2.TLB#OLE "
         "Automation",
         "", 0, 0, "", ""},
        {VbaReference::Kind::Registered, "Office",
         "*\\G{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}#2.0#0#C:\\Program Files\\Microsoft "
         "Office\\Office\\MSO97.DLL#Microsoft Office 8.0 Object Library",
         "", 0, 0, "", ""},
        {VbaReference::Kind::Control, "MSForms",
         "*\\G{00000000-0000-0000-0000-000000000000}#0.0#0##", "", 0, 0,
         "*\\G{0D452EE1-E08F-101A-852E-02608C4D0BB4}#2.0#0#C:\\WINDOWS\\SYSTEM\\FM20.DLL#Microsoft "
         "Forms 2.0 Object Library",
         "*\\G{6D1D3E34-3B3F-11D2-A3F2-00C04F8EF7A8}#2.0#0#C:\\WINDOWS\\TEMP\\VBE\\MSForms.exd#"
         "Microsoft Forms 2.0 Object Library"},
    };
    for (const File& f : files) {
        const std::string exported =
            platform::decodeCodePage(readFileBytes(folder + "/" + f.Name + f.Extension), 1252);
        const std::size_t start = exported.find("Attribute VB_Name");
        project.Modules.push_back({f.Name, f.Name, "", f.Type,
                                   start == std::string::npos ? exported : exported.substr(start),
                                   ""});
    }
    return project;
}

} // namespace quillon::test
