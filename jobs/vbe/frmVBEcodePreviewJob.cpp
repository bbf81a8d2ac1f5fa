// What a job asks of the VBA editor: its checks before the job, the objects the job holds, and
// the printer of each print-what choice.
#include "jobs/vbe/frmVBEcodePreview.h"

#include "codemodel/basMembers.h"
#include "host/RunState.h"
#include "jobs/JobMessages.h"
#include "platform/ErrorTrace.h"
#include "selection/CustomSelection.h"

namespace quillon::jobs {
namespace {

using host::RunState;

constexpr const char* NoCodeWindowDeclarations =
    "There is no code window selected to process.\r"
    "Please open a Code Window containing the source code of the component who's declarations "
    "you wish to process";
constexpr const char* NoSourceCode =
    "The current module does not have any source code.\r"
    "Please open a Code Window and place the cursor is anywhere inside procedure's code to "
    "process";
constexpr const char* NoCodeWindowSelection =
    "There is no code window selected to process.\r"
    "Please open a Code Window and mark/select the source code to process";
constexpr const char* NoSourceCodeSelection =
    "The current module does not have any source code.\r"
    "Please open a Code Window and mark/select the source code to process";
constexpr const char* NoProcedureSelected =
    "There is no procedure selected to process.\r"
    "Please open a Code Window and place the cursor is anywhere inside procedure's code to "
    "process";
constexpr const char* NoCurrentProcedure = "There is no current procedure to print.\r"
                                           "\r"
                                           "Display the code window and ensure that the cursor\r"
                                           "is in the procedure to be printed.";
constexpr const char* NoComponentSelected = "There is no component selected to process.\r"
                                            "Please select a component from the 'Project Explorer'";
constexpr const char* NoNodesSelected =
    "There are no nodes selected to process.\r"
    "Please select some nodes in the custom explorer window to process";
constexpr const char* UnusableEnvironment =
    "Quillon has detected that VBA environment has become unusable.\r"
    "The only way out is to quit the Office application and restart";
constexpr const char* NoProjectSelected = "There is no project selected to process.\r"
                                          "Please select a project from the 'Project Explorer' "
                                          "window";

bool isBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

bool hasCode(const std::shared_ptr<host::model::CodeModule>& module) {
    return codemodel::HasCode(module.get());
}

} // namespace

bool frmVBEcodePreview::checkHost(platform::ErrorTrace& trace) {
    RunState& run = host::runState();
    if (!run.HostVBE) {
        showSystemModal(UnusableEnvironment);
        return false;
    }
    trace.Checkpoint("Get current active project");
    run.CurrentProject = run.HostVBE->ActiveVBProject();
    trace.Checkpoint("Check if something is selected to process");
    if (!run.CurrentProject) {
        showWarning(NoProjectSelected);
        return false;
    }
    return true;
}

std::string frmVBEcodePreview::preCheck(PrintWhatCode code, platform::ErrorTrace& trace) {
    RunState& run = host::runState();
    host::model::VBE& vbe = *run.HostVBE;
    const auto selectComponent = [&] {
        run.CurrentComponent = vbe.SelectedVBComponent();
        run.CurrentCodeModule = run.CurrentComponent->CodeModule();
    };
    switch (code) {
    case PrintWhatCode::Declarations:
        if (!vbe.SelectedVBComponent() || !vbe.ActiveCodePane())
            return NoCodeWindowDeclarations;
        selectComponent();
        return hasCode(run.CurrentCodeModule) ? std::string() : NoSourceCode;
    case PrintWhatCode::Selection: {
        if (!vbe.SelectedVBComponent() || !vbe.ActiveCodePane())
            return NoCodeWindowSelection;
        selectComponent();
        if (!hasCode(run.CurrentCodeModule))
            return NoSourceCodeSelection;
        long startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
        vbe.ActiveCodePane()->GetSelection(startLine, startColumn, endLine, endColumn);
        return startLine < 1 ? NoCodeWindowSelection : std::string();
    }
    case PrintWhatCode::CurrentProcedure: {
        if (!vbe.SelectedVBComponent())
            return NoProcedureSelected;
        selectComponent();
        if (!hasCode(run.CurrentCodeModule))
            return NoSourceCode;
        host::model::ProcKind kind = host::model::ProcKind::Proc;
        const std::string name = GetCurrentProcedureName(kind, run.CurrentCodeModule);
        return isBlank(name) ? NoCurrentProcedure : std::string();
    }
    case PrintWhatCode::CurrentComponent:
        return vbe.SelectedVBComponent() ? std::string() : NoComponentSelected;
    case PrintWhatCode::CustomSelection: {
        std::vector<std::shared_ptr<selection::SelectionNode>>& nodes =
            selection::selectionState().SelectedNodes;
        nodes.clear();
        trace.Checkpoint("Load custom selection nodes to print");
        if (selection::SelectionWindow* window = selection::customSelectionWindow())
            window->LoadCustomSelectionComponentsToPrint();
        return nodes.empty() ? NoNodesSelected : std::string();
    }
    case PrintWhatCode::CurrentProject:
    case PrintWhatCode::AllProjects:
    case PrintWhatCode::ProjectDetails:
        break;
    }
    return {};
}

void frmVBEcodePreview::beginDocument() {
    host::runState().CurrentComponent = host::runState().HostVBE->SelectedVBComponent();
}

void frmVBEcodePreview::runWork(PrintWhatCode code) {
    RunState& run = host::runState();
    switch (code) {
    case PrintWhatCode::Declarations:
        PrintDeclarations();
        return;
    case PrintWhatCode::Selection:
        PrintSelection();
        return;
    case PrintWhatCode::CurrentProcedure:
        PrintProcedure();
        return;
    case PrintWhatCode::CurrentComponent:
        PrintComponent(run.CurrentProject, run.HostVBE->SelectedVBComponent(), {});
        return;
    case PrintWhatCode::CurrentProject:
        PrintProject(run.HostVBE->ActiveVBProject());
        return;
    case PrintWhatCode::AllProjects:
        PrintAllProjects();
        return;
    case PrintWhatCode::CustomSelection:
        PrintCustomSelection();
        return;
    case PrintWhatCode::ProjectDetails:
        PrintProjectInformation();
        return;
    }
}

void frmVBEcodePreview::releaseJobObjects() {
    RunState& run = host::runState();
    run.CurrentProject.reset();
    run.CurrentComponent.reset();
}

} // namespace quillon::jobs
