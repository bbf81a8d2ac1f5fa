#pragma once

#include "host/model/Access.h"
#include "jobs/CodePreview.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillon::jobs {

// The preview window of the Access host, home of its print jobs: the code of the application's
// modules (form and report modules among them) for the print-what choices the Access toolbar
// offers: declarations, the current module, the project, a custom selection, project details.
// A module prints whole, its declarations and every procedure, also when a custom selection
// ticks some of them; the contents list every module printed. The project in the index and the
// contents is "Access".
class frmAccessCodePreview : public CodePreviewForm<frmAccessCodePreview> {
public:
    // The project's name in the index and the contents.
    inline static const std::string ProjectName = "Access";

    frmAccessCodePreview();

    std::string_view windowName() const override { return "frmAccessCodePreview"; }

    // ---- Printers ------------------------------------------------------------------------------
    void PrintDeclarations();
    void PrintProject();
    void PrintCustomSelection();
    void PrintModule(const std::shared_ptr<host::model::Module>& module, const std::string& key);
    void PrintModuleMembers(const std::shared_ptr<host::model::Module>& module,
                            const std::string& key);
    void PrintMember(const std::string& name, std::int32_t startLine, std::int32_t lineCount,
                     std::int32_t bodyStartLine, codemodel::MemberKind kind,
                     const std::string& kindName, codemodel::MemberScope scope) override;
    void LoadModulesToPrintList();
    void AddModuleToPrintList(const std::shared_ptr<host::model::Module>& module);
    // The module's declarations and every procedure, whatever the selection key marks.
    void AddModuleMembersToPrintList(const std::shared_ptr<host::model::Module>& module,
                                     const std::string& key);

    // The procedure index of the project ("Procedure Index") or, when the index follows each
    // module, of the module.
    void StartPrintingProcXref(const std::string& ModuleName);

    // ---- Project details -----------------------------------------------------------------------
    void PrintProjectInformation();
    void PrintModuleList(int type, const std::string& text);

protected:
    void Form_Load() override;

private:
    bool checkHost(platform::ErrorTrace& trace) override;
    PrintWhatCode jobCode(int printWhat) const override;
    std::string preCheck(PrintWhatCode code, platform::ErrorTrace& trace) override;
    void runWork(PrintWhatCode code) override;
    void releaseJobObjects() override;
    bool raisesBeforeProgressHides() const override { return true; }
    void refuseClose() override;
    std::string_view componentTypeName(int type) const override;
    bool contentsAsTable() const override { return true; }

    void printDetails(const host::model::AccessApplication& access, composition::clsGrid& grid);
    void printLineCounts(const host::model::AccessApplication& access, composition::clsGrid& grid);
    void printReferences(const host::model::AccessApplication& access, composition::clsGrid& grid);
};

// The Access preview window of this process, created and loaded the first time a job refers to
// it.
frmAccessCodePreview& AccessCodePreview();
// Unloads and destroys it (termination, tests); the next use creates a fresh one.
void releaseAccessCodePreview();

} // namespace quillon::jobs
