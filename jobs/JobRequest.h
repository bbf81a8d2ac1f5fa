#pragma once

#include "host/RunState.h"
#include "jobs/CodePreview.h"
#include "surface/ExportFormat.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillon::host::model {
class AccessApplication;
class VBE;
class VBProject;
} // namespace quillon::host::model

// Starting a job the same way from every front end: the command line names what to print and
// changes a few options for the run; the windows have selected in the host and changed the
// options already. Both then run the job on the host's preview window: the VBE editor's, or
// Access's.
namespace quillon::jobs {

enum class JobMode { Export, Print, Preview };

// What the user has selected in the editor, by name: a project (its name or its document's
// path), a component, a procedure, lines of that component. In Access the component is the
// module the user is in, named by itself or by its form or report.
struct HostSelection {
    std::string Project;
    std::string Component;
    std::string Procedure;
    std::optional<std::pair<long, long>> Lines;

    bool empty() const {
        return Project.empty() && Component.empty() && Procedure.empty() && !Lines;
    }
};

// A job as the command line asks for it.
struct JobRequest {
    JobMode Mode = JobMode::Preview;
    HostSelection Selection;
    // The options changed for this run only; none keeps the stored one.
    std::optional<int> PrintWhat;
    std::optional<int> Paper; // Windows paper code
    bool Landscape = false;
    std::optional<surface::ExportFormat> Format;
    bool ViewExportedFile = false;
};

// Why a job cannot start: the selection names nothing or several things (a mistake in what was
// asked), or nothing of what the job would print has code.
struct JobRefusal {
    enum class Kind { None, BadSelection, NoCode };
    Kind Why = Kind::None;
    // One line each: the selection's problem, or "FILE: no code to print: why" per document.
    std::vector<std::string> Reasons;

    explicit operator bool() const { return Why != Kind::None; }
};

// The print-what code a selection stands for when none is chosen: the selected lines, the
// procedure, the component, or every project, whichever it names first; in Access, the module
// named or else the whole project.
int defaultPrintWhat(const HostSelection& selection, host::HostKind kind = host::HostKind::VBE);

// Sets the editor's active project, selected component, open code window and its selection as
// the selection names them; a refusal (BadSelection) when a name matches nothing or several.
JobRefusal selectInHost(host::model::VBE& vbe, const HostSelection& selection);
// Opens the module the selection's component names in its code window, as the object the user
// is in; a refusal (BadSelection) when no module has that name.
JobRefusal selectInHost(host::model::AccessApplication& access, const HostSelection& selection);

// Why a project prints no code: it is locked, or none of its components has code to read; empty
// when it has code.
std::string whyNoCode(const host::model::VBProject& project);
// A job over whole projects that would print no line of code is refused, naming each document
// and why: a locked project alone must not come out as an empty table of contents.
JobRefusal refuseWithoutCode(host::model::VBE& vbe, int printWhat);

// Readies the host for the request: the options of the run (nothing saved), the selection, and
// the check that there is code to print.
JobRefusal prepareJob(host::model::VBE& vbe, const JobRequest& request);
// The same for Access: the options and the module; Access prints the modules as they are.
JobRefusal prepareJob(host::model::AccessApplication& access, const JobRequest& request);

// The host's preview window, created and loaded the first time it is asked for.
CodePreview& previewWindow(host::HostKind kind);
// Unloads and destroys it; the next use creates a fresh one.
void releasePreviewWindow(host::HostKind kind);

// Runs one job on the host's preview window: exports to exportFile, prints, or previews, as the
// command bar starts it. How it ended; the document stays on the window's surface.
JobOutcome runJob(JobMode mode, const std::string& exportFile = {},
                  host::HostKind kind = host::HostKind::VBE);

} // namespace quillon::jobs
