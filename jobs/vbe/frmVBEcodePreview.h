#pragma once

#include "host/model/VBIDE.h"
#include "jobs/CodePreview.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillon::jobs {

// The preview window of Word, Excel and PowerPoint hosts, home of their print jobs: the checks
// of the VBA editor and the printers of every print-what choice, from declarations to all
// projects. Jobs run the same headless and in the GUI; what the window shows goes through its
// view (the GUI installs one; without it nothing is shown).
class frmVBEcodePreview : public CodePreviewForm<frmVBEcodePreview> {
public:
    frmVBEcodePreview();

    std::string_view windowName() const override { return "frmVBEcodePreview"; }

    // The procedure at the start of the selection in the module's code pane, and its kind; the
    // module becomes the pane's. Empty without a pane or code.
    std::string GetCurrentProcedureName(host::model::ProcKind& kind,
                                        std::shared_ptr<host::model::CodeModule>& module);

    // ---- Printers ------------------------------------------------------------------------------
    void PrintAllProjects();
    void PrintProject(const std::shared_ptr<host::model::VBProject>& project);
    void PrintCustomSelection();
    void PrintComponent(const std::shared_ptr<host::model::VBProject>& project,
                        const std::shared_ptr<host::model::VBComponent>& component,
                        const std::string& key);
    void PrintComponentMembers(const std::shared_ptr<host::model::VBProject>& project,
                               const std::shared_ptr<host::model::VBComponent>& component,
                               const std::string& key);
    void PrintMember(const std::string& name, std::int32_t startLine, std::int32_t lineCount,
                     std::int32_t bodyStartLine, codemodel::MemberKind kind,
                     const std::string& kindName, codemodel::MemberScope scope) override;
    void PrintDeclarations();
    void PrintProcedure();
    void PrintSelection();
    void LoadComponentsToPrintList(const std::shared_ptr<host::model::VBProject>& project);
    void AddComponentToPrintList(const std::shared_ptr<host::model::VBComponent>& component);

    // The procedure index of the project, or of the component when the index follows each.
    void StartPrintingProcXref(const std::string& ProjectName, const std::string& ComponentName);

    // ---- Project details -----------------------------------------------------------------------
    void PrintProjectInformation();
    void PrintComponentList(int componentType, const std::string& extension);

private:
    bool checkHost(platform::ErrorTrace& trace) override;
    std::string preCheck(PrintWhatCode code, platform::ErrorTrace& trace) override;
    void beginDocument() override;
    void runWork(PrintWhatCode code) override;
    void releaseJobObjects() override;
    void refuseClose() override;
    std::string_view componentTypeName(int type) const override;
    bool contentsAsTable() const override { return false; }

    void printFormPicture(const host::model::VBProject& project,
                          const host::model::VBComponent& component);
    void writeRtfPageHeader();

    void printDetails(const host::model::VBProject& project, composition::clsGrid& grid);
    void printLineCounts(const host::model::VBProject& project, composition::clsGrid& grid);
    void printReferences(const host::model::VBProject& project, composition::clsGrid& grid);
    void printComponents(composition::clsGrid& grid);
};

// The VBE preview window of this process, created and loaded the first time a job refers to it.
frmVBEcodePreview& VBEcodePreview();
// Unloads and destroys it (termination, tests); the next use creates a fresh one.
void releaseVBEcodePreview();

} // namespace quillon::jobs
