// The Access preview window and what a job asks of Access: the object the user is in, the
// modules, and the printer of each print-what choice.
#include "jobs/access/frmAccessCodePreview.h"

#include "composition/CompositionState.h"
#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "selection/CustomSelection.h"

namespace quillon::jobs {
namespace {

using host::RunState;

// The open module of that name; null when there is none.
std::shared_ptr<host::model::Module> openModule(const host::model::AccessApplication& access,
                                                const std::string& name) {
    try {
        return access.Modules()->Item(name);
    } catch (const quillon::Error&) {
        return nullptr;
    }
}

} // namespace

frmAccessCodePreview::frmAccessCodePreview()
    : CodePreviewForm("frmAccessCodePreview", host::HostKind::Access, "vsPreview") {
    m_hidesSurfaceWhilePrinting = true;
    m_contentsListDeclarations = true;
}

void frmAccessCodePreview::Form_Load() {
    CodePreviewForm::Form_Load();
    raise();
}

void frmAccessCodePreview::refuseClose() {
    showSystemModal("Please cancel preview before closing this window",
                    platform::MessageIcon::None);
}

std::string_view frmAccessCodePreview::componentTypeName(int type) const {
    switch (type) {
    case 0:
        return "Module";
    case 1:
        return "Class";
    default:
        return "Unknown";
    }
}

bool frmAccessCodePreview::checkHost(platform::ErrorTrace& trace) {
    trace.Checkpoint("Get the Access application");
    if (!host::runState().AccessApplication)
        raiseError(composition::ErrObjectNotSet, "Object variable or With block variable not set");
    return true;
}

// The toolbar shows "Current Component" for a choice Access does not offer (one stored by a
// VBE host), so that is what such a choice prints.
PrintWhatCode frmAccessCodePreview::jobCode(int printWhat) const {
    const auto code = static_cast<PrintWhatCode>(printWhat);
    switch (code) {
    case PrintWhatCode::Declarations:
    case PrintWhatCode::CurrentComponent:
    case PrintWhatCode::CurrentProject:
    case PrintWhatCode::CustomSelection:
    case PrintWhatCode::ProjectDetails:
        return code;
    case PrintWhatCode::Selection:
    case PrintWhatCode::CurrentProcedure:
    case PrintWhatCode::AllProjects:
        break;
    }
    return PrintWhatCode::CurrentComponent;
}

std::string frmAccessCodePreview::preCheck(PrintWhatCode code, platform::ErrorTrace& trace) {
    RunState& run = host::runState();
    const host::model::AccessApplication& access = *run.AccessApplication;
    switch (code) {
    case PrintWhatCode::Declarations:
        run.CurrentAccessModule = openModule(access, access.CurrentObjectName());
        if (!run.CurrentAccessModule)
            return "There is no component selected";
        return access.CurrentObjectType() == host::model::acModule
                   ? std::string()
                   : "Current object is not of type Module.";
    case PrintWhatCode::CurrentComponent:
        if (access.CurrentObjectType() != host::model::acModule)
            return "Current object is not of type Module";
        run.CurrentAccessModule = openModule(access, access.CurrentObjectName());
        return run.CurrentAccessModule ? std::string()
                                       : "Selected module's source code window must be open";
    case PrintWhatCode::CustomSelection: {
        std::vector<std::shared_ptr<selection::SelectionNode>>& nodes =
            selection::selectionState().SelectedNodes;
        nodes.clear();
        trace.Checkpoint("Load custom selection nodes to print");
        if (selection::SelectionWindow* window = selection::customSelectionWindow())
            window->LoadCustomSelectionComponentsToPrint();
        return nodes.empty() ? "There are no nodes selected to process.\r"
                               "Please select some nodes in the custom explorer window to process"
                             : std::string();
    }
    case PrintWhatCode::Selection:
    case PrintWhatCode::CurrentProcedure:
    case PrintWhatCode::CurrentProject:
    case PrintWhatCode::AllProjects:
    case PrintWhatCode::ProjectDetails:
        break;
    }
    return {};
}

void frmAccessCodePreview::runWork(PrintWhatCode code) {
    switch (code) {
    case PrintWhatCode::Declarations:
        PrintDeclarations();
        return;
    case PrintWhatCode::CurrentComponent: {
        const std::shared_ptr<host::model::Module> module = host::runState().CurrentAccessModule;
        PrintModule(module, {});
        // The module's index follows it already; this finds the tree printed and emptied.
        if (module && options::sharedOptions().PrintProcedureXref == options::pxa_AFTER_COMPONENT)
            StartPrintingProcXref(module->Name());
        return;
    }
    case PrintWhatCode::CurrentProject:
        PrintProject();
        return;
    case PrintWhatCode::CustomSelection:
        PrintCustomSelection();
        return;
    case PrintWhatCode::ProjectDetails:
        PrintProjectInformation();
        return;
    case PrintWhatCode::Selection:
    case PrintWhatCode::CurrentProcedure:
    case PrintWhatCode::AllProjects:
        return;
    }
}

void frmAccessCodePreview::releaseJobObjects() {
    host::runState().CurrentAccessModule.reset();
}

frmAccessCodePreview& AccessCodePreview() {
    return frmAccessCodePreview::soleWindow();
}

void releaseAccessCodePreview() {
    frmAccessCodePreview::releaseSoleWindow();
}

} // namespace quillon::jobs
