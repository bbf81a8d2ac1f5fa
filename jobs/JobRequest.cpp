/*
 * Turns a job asked for by name into host state, then runs it on the host's preview window.
 * Preparing a job writes the run's options into the shared options, resolves the names to objects
 * in the host and, for the VBE, checks that there is code to print. runJob takes only a mode, a
 * file and a host kind, so a request takes effect through that state and has to be prepared first.
 * Failed lookups travel as a SelectionError inside the code and come out of selectInHost as a
 * JobRefusal, which callers test like a bool.
 */
#include "jobs/JobRequest.h"

#include "codemodel/Members.h"
#include "codemodel/basMembers.h"
#include "host/RunState.h"
#include "host/model/Access.h"
#include "host/model/VBIDE.h"
#include "jobs/access/frmAccessCodePreview.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/TextRoutines.h"
#include "surface/PrintSurface.h"

#include <filesystem>

namespace quillon::jobs {
namespace {

using host::model::VBComponent;
using host::model::VBProject;

// A selection that names nothing, or names several things.
struct SelectionError {
    // Becomes the single reason of the BadSelection refusal.
    std::string Message;
};

// An empty list reads "none", so the message still makes sense when no project is open:
// "(projects: none)".
std::string namesOf(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

// The wanted text is often a plain project name, not a path. The overload with an error code then
// returns false for a file that does not exist, where the other one would throw.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

// A matching document path wins at once, even over projects already matched by name. Names are
// judged only after the whole loop, because a duplicate may come last: two projects called
// "VBAProject" end in the second throw, and only the path can tell them apart. The host's
// collection counts from 1.
std::shared_ptr<VBProject> findProject(host::model::VBE& vbe, const std::string& wanted) {
    const auto projects = vbe.VBProjects();
    std::vector<std::shared_ptr<VBProject>> byName;
    std::vector<std::string> names;
    for (long i = 1; i <= projects->Count(); ++i) {
        auto project = projects->Item(i);
        if (sameFile(project->Filename(), wanted))
            return project;
        if (platform::equalsIgnoreCase(project->Name(), wanted))
            byName.push_back(project);
        names.push_back(project->Name());
    }
    if (byName.size() == 1)
        return byName.front();
    if (byName.empty())
        throw SelectionError{"no project named '" + wanted + "' (projects: " + namesOf(names) +
                             ")"};
    throw SelectionError{"several projects are named '" + wanted +
                         "'; give the document's path with --project instead"};
}

// Returns null instead of throwing, since a miss in one project is no error while findComponent is
// still going through the others.
std::shared_ptr<VBComponent> componentIn(const VBProject& project, const std::string& wanted) {
    const auto components = project.VBComponents();
    for (long i = 1; i <= components->Count(); ++i)
        if (platform::equalsIgnoreCase(components->Item(i)->Name(), wanted))
            return components->Item(i);
    return nullptr;
}

// The component of that name: in the project given, or the one project that has it.
std::shared_ptr<VBComponent> findComponent(host::model::VBE& vbe, const std::string& wanted,
                                           bool projectGiven) {
    // Relies on setUpHost having already made the given project the active one.
    if (projectGiven) {
        if (auto component = componentIn(*vbe.ActiveVBProject(), wanted))
            return component;
        throw SelectionError{"project '" + vbe.ActiveVBProject()->Name() +
                             "' has no component named '" + wanted + "'"};
    }
    std::vector<std::shared_ptr<VBComponent>> found;
    const auto projects = vbe.VBProjects();
    for (long i = 1; i <= projects->Count(); ++i)
        if (auto component = componentIn(*projects->Item(i), wanted))
            found.push_back(component);
    if (found.size() == 1)
        return found.front();
    if (found.empty())
        throw SelectionError{"no component named '" + wanted + "'"};
    throw SelectionError{"several projects have a component named '" + wanted +
                         "'; name the project with --project"};
}

// The line of the procedure's declaration in the component, or 0.
long procedureLine(const VBComponent& component, const std::string& wanted) {
    std::shared_ptr<host::model::CodeModule> module;
    // A component whose module cannot be read counts as not having the procedure, so a search over
    // several components carries on past it.
    try {
        module = component.CodeModule();
    } catch (const Error&) {
        return 0;
    }
    const codemodel::Members members(module);
    for (const auto& member : members)
        if (platform::equalsIgnoreCase(member->Name, wanted))
            return member->BodyStartLine;
    return 0;
}

// The order of the steps matters: the project is activated first because the component and
// procedure lookups read the active project. The component and caret are then worked out
// completely before the selection and the code pane are touched.
void setUpHost(host::model::VBE& vbe, const HostSelection& request) {
    if (!request.Project.empty())
        vbe.setActiveVBProject(findProject(vbe, request.Project));
    std::shared_ptr<VBComponent> component;
    long caret = 1;
    if (!request.Component.empty())
        component = findComponent(vbe, request.Component, !request.Project.empty());
    if (!request.Procedure.empty()) {
        if (component) {
            caret = procedureLine(*component, request.Procedure);
            if (caret == 0)
                throw SelectionError{"component '" + component->Name() +
                                     "' has no procedure named '" + request.Procedure + "'"};
        } else {
            // With no component named, the whole active project is searched. The loop does not
            // stop at the first hit, because a second one makes the name ambiguous and must be
            // refused.
            const auto components = vbe.ActiveVBProject()->VBComponents();
            for (long i = 1; i <= components->Count(); ++i) {
                const long line = procedureLine(*components->Item(i), request.Procedure);
                if (line == 0)
                    continue;
                if (component)
                    throw SelectionError{"several components have a procedure named '" +
                                         request.Procedure + "'; name one with --component"};
                component = components->Item(i);
                caret = line;
            }
            if (!component)
                throw SelectionError{"project '" + vbe.ActiveVBProject()->Name() +
                                     "' has no procedure named '" + request.Procedure + "'"};
        }
    }
    if (request.Lines && !component)
        throw SelectionError{"--lines needs the component they are in (--component)"};
    // Only a project was named, or nothing at all, so there is no component to select or code
    // window to open.
    if (!component)
        return;
    // Without a given project the component may come from one that is not active, so its project
    // is activated before the component is selected.
    vbe.setActiveVBProject(component->Collection());
    vbe.setSelectedVBComponent(component);
    // Its code window opens on the selection, or the caret at the procedure.
    std::shared_ptr<host::model::CodeModule> module;
    // A component whose code cannot be read stays selected, but gets no code window; that is not a
    // refusal here.
    try {
        module = component->CodeModule();
    } catch (const Error&) {
        return;
    }
    const auto pane = module ? module->CodePane() : nullptr;
    if (!pane)
        return;
    // Lines take precedence over the procedure's caret when both are given. Both ends sit in
    // column 1, so the pair 10 and 20 selects from 10:1 to 20:1, while equal ends just place the
    // caret.
    if (request.Lines)
        pane->SetSelection(request.Lines->first, 1, request.Lines->second, 1);
    else
        pane->SetSelection(caret, 1, caret, 1);
    vbe.setActiveCodePane(pane);
}

// The module the selection names: by its own name, or a form's or report's by the object's name.
std::shared_ptr<host::model::Module> findModule(const host::model::AccessApplication& access,
                                                const std::string& wanted) {
    // The names are the outer loop, so an exact match anywhere beats a prefixed one: "Orders" is
    // sought in all modules before "Form_Orders", and that before "Report_Orders". This collection
    // counts from 0, unlike those of the VBE.
    const auto modules = access.Modules();
    for (const std::string& name : {wanted, "Form_" + wanted, "Report_" + wanted})
        for (long i = 0; i < modules->Count(); ++i)
            if (platform::equalsIgnoreCase(modules->Item(i)->Name(), name))
                return modules->Item(i);
    throw SelectionError{"no module named '" + wanted +
                         "' ('quillon modules FOLDER' lists the modules)"};
}

// Writes straight into the shared options, where the job's later steps find them. An optional
// without a value leaves the stored option as it is.
void applyJobOptions(const JobRequest& request) {
    options::clsOptions& options = options::sharedOptions();
    if (request.PrintWhat)
        options.PrintWhat = *request.PrintWhat;
    if (request.Paper)
        options.PaperSize = *request.Paper;
    // The flag can only switch landscape on; false keeps the stored orientation and does not force
    // portrait.
    if (request.Landscape)
        options.PageOrientation = static_cast<int>(surface::Orientation::Landscape);
    if (request.Mode == JobMode::Export && request.Format)
        options.ExportFormat = static_cast<std::int32_t>(*request.Format);
    // This flag has no unset state, so it replaces the stored option on every run, even when the
    // request never mentioned it.
    options.ViewExportedFile = request.ViewExportedFile;
}

} // namespace

// Tests run from the narrowest choice to the widest, so lines given together with a procedure
// yield Selection. For Access only the component counts; lines and procedure are ignored.
int defaultPrintWhat(const HostSelection& selection, host::HostKind kind) {
    if (kind == host::HostKind::Access)
        return static_cast<int>(selection.Component.empty() ? PrintWhatCode::CurrentProject
                                                            : PrintWhatCode::CurrentComponent);
    if (selection.Lines)
        return static_cast<int>(PrintWhatCode::Selection);
    if (!selection.Procedure.empty())
        return static_cast<int>(PrintWhatCode::CurrentProcedure);
    if (!selection.Component.empty())
        return static_cast<int>(PrintWhatCode::CurrentComponent);
    return static_cast<int>(PrintWhatCode::AllProjects);
}

// Only a SelectionError becomes a refusal; any other exception from the host passes through to the
// caller. The empty result has Kind::None and so tests false.
JobRefusal selectInHost(host::model::VBE& vbe, const HostSelection& selection) {
    try {
        setUpHost(vbe, selection);
    } catch (const SelectionError& e) {
        return {JobRefusal::Kind::BadSelection, {e.Message}};
    }
    return {};
}

JobRefusal selectInHost(host::model::AccessApplication& access, const HostSelection& selection) {
    // Without a name the object the user is already in stays current.
    if (selection.Component.empty())
        return {};
    try {
        access.setCurrentObject(host::model::acModule,
                                findModule(access, selection.Component)->Name());
    } catch (const SelectionError& e) {
        return {JobRefusal::Kind::BadSelection, {e.Message}};
    }
    return {};
}

// One component with code settles the matter, even if earlier ones could not be read. Otherwise
// the first read error is the reason given: if the first of three components fails and the others
// are empty, the result is that component's name and error.
std::string whyNoCode(const VBProject& project) {
    if (project.Protection() == host::model::vbext_pp_locked)
        return "the project " + project.Name() + " is locked for viewing";
    std::string unreadable;
    const auto components = project.VBComponents();
    for (long i = 1; i <= components->Count(); ++i) {
        const auto component = components->Item(i);
        try {
            const auto module = component->CodeModule();
            if (codemodel::HasCode(module.get()))
                return {};
        } catch (const Error& e) {
            if (unreadable.empty())
                unreadable = component->Name() + ": " + e.what();
        }
    }
    return unreadable.empty() ? "no component has code" : unreadable;
}

// Only the two whole-project codes fill the list; for any other code it stays empty and nothing is
// refused. One project with code lets the job go and drops the reasons gathered so far: a locked
// project beside a readable one passes, while two locked ones give NoCode with two reasons.
JobRefusal refuseWithoutCode(host::model::VBE& vbe, int printWhat) {
    std::vector<std::shared_ptr<VBProject>> projects;
    if (printWhat == static_cast<int>(PrintWhatCode::CurrentProject)) {
        projects.push_back(vbe.ActiveVBProject());
    } else if (printWhat == static_cast<int>(PrintWhatCode::AllProjects)) {
        const auto all = vbe.VBProjects();
        for (long i = 1; i <= all->Count(); ++i)
            projects.push_back(all->Item(i));
    }
    JobRefusal refusal;
    for (const auto& project : projects) {
        // There may be no active project; the null entry adds no reason, so by itself it refuses
        // nothing.
        if (!project)
            continue;
        const std::string why = whyNoCode(*project);
        if (why.empty())
            return {};
        refusal.Reasons.push_back(project->Filename() + ": no code to print: " + why);
    }
    if (!refusal.Reasons.empty())
        refusal.Why = JobRefusal::Kind::NoCode;
    return refusal;
}

// The check comes last because it depends on both earlier steps: it reads PrintWhat from the
// shared options, which holds the request's value or else the stored one, and CurrentProject means
// the project the selection has just activated.
JobRefusal prepareJob(host::model::VBE& vbe, const JobRequest& request) {
    applyJobOptions(request);
    if (JobRefusal refusal = selectInHost(vbe, request.Selection))
        return refusal;
    return refuseWithoutCode(vbe, options::sharedOptions().PrintWhat);
}

JobRefusal prepareJob(host::model::AccessApplication& access, const JobRequest& request) {
    applyJobOptions(request);
    return selectInHost(access, request.Selection);
}

CodePreview& previewWindow(host::HostKind kind) {
    if (kind == host::HostKind::Access)
        return AccessCodePreview();
    return VBEcodePreview();
}

// The two hosts have separate windows, so pass the kind that previewWindow was called with.
void releasePreviewWindow(host::HostKind kind) {
    if (kind == host::HostKind::Access)
        releaseAccessCodePreview();
    else
        releaseVBEcodePreview();
}

JobOutcome runJob(JobMode mode, const std::string& exportFile, host::HostKind kind) {
    CodePreview& window = previewWindow(kind);
    // A running job reads the export file to its end: the refusal below leaves it alone.
    host::RunState& run = host::runState();
    // Print and Preview clear the name, so that one left by an earlier export does not linger.
    if (run.CurrentOperation == host::Operation::Idle)
        run.ExportFileName = mode == JobMode::Export ? exportFile : std::string();
    // Export and Print both pass false; in this function only ExportFileName tells them apart, so
    // an Export with an empty file name leaves the same state as a Print.
    window.PrintSourceCode(mode == JobMode::Preview);
    return window.LastJobOutcome();
}

} // namespace quillon::jobs
