#pragma once

#include "host/model/Access.h"
#include "host/model/VBIDE.h"

#include <memory>
#include <string>
#include <vector>

namespace quillon::platform {
class Window;
}

namespace quillon::host {

enum class HostKind { None = 0, VBE = 1, Access = 2 };
enum class Operation { Idle = 0, Printing = 1, Previewing = 2, Exporting = 3 };

// Which header and footer set applies: the kind of page being printed.
enum class HeaderFooterSection : int {
    None = 0,
    SourceCode = 1,
    ProcedureXref = 2,
    TableOfContents = 3,
    ProjectInformation = 4,
    CoverSheet = 5,
};

// The one record of run-time state that the whole program shares; one per process. Host objects
// are held by counted reference and released by setting the holder empty.
struct RunState {
    host::HostKind HostKind = host::HostKind::None;
    Operation CurrentOperation = Operation::Idle;
    bool CancelRequested = false;
    bool Initialising = false;

    std::shared_ptr<model::Application> HostApplication;
    std::shared_ptr<model::AccessApplication> AccessApplication;
    std::shared_ptr<model::VBE> HostVBE;
    std::shared_ptr<model::VBProject> CurrentProject;
    std::shared_ptr<model::VBComponent> CurrentComponent;
    std::shared_ptr<model::CodeModule> CurrentCodeModule;
    std::shared_ptr<model::Module> CurrentAccessModule;

    std::string ExportFileName;

    bool AtFreshPage = false;
    int LineCounter = 0;
    host::HeaderFooterSection HeaderFooterSection = host::HeaderFooterSection::None;
    std::vector<std::string> TocEntries;

    // The custom selection window of the host kind; the nodes and projects it fills live in
    // selection/ (SelectionState).
    platform::Window* CustomSelectionWindow = nullptr;

    bool TraceEnabled = false;
    std::string TraceLogPath;
    std::string VersionText;
};

RunState& runState();
// Back to the state of a fresh process (tests).
void resetRunState();

// The desktop program serves the editor's documents and an Access folder side by side. Each host
// keeps its own kind and custom selection window, and a command given in one host's windows swaps
// them into the run state first. Nothing changes while a job runs: its host stays its own to the
// end. The first host chosen simply takes the state as it is.
void switchHost(host::HostKind kind);

} // namespace quillon::host
