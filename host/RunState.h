#pragma once

#include "host/model/Access.h"
#include "host/model/VBIDE.h"

#include <memory>
#include <string>
#include <vector>

namespace quillon::platform {
class Window;
}
namespace quillon::surface {
class PrintSurface;
}
namespace quillon::selection {
class SelectionNode;
class SelectionProject;
} // namespace quillon::selection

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

    // The surface the running job draws on; owned by the preview window that hosts it.
    surface::PrintSurface* PrintSurface = nullptr;
    std::string ExportFileName;

    bool AtFreshPage = false;
    int LineCounter = 0;
    host::HeaderFooterSection HeaderFooterSection = host::HeaderFooterSection::None;
    std::vector<std::string> TocEntries;

    std::vector<std::shared_ptr<selection::SelectionNode>> SelectedNodes;
    std::vector<std::shared_ptr<selection::SelectionProject>> CustomSelectionProjects;
    platform::Window* CustomSelectionWindow = nullptr;

    bool TraceEnabled = false;
    std::string TraceLogPath;
    std::string VersionText;
};

RunState& runState();
// Back to the state of a fresh process (tests).
void resetRunState();

} // namespace quillon::host
