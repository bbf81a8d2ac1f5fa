// The procedure index of a project or a component.
#include "jobs/vbe/frmVBEcodePreview.h"

#include "host/RunState.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"

namespace quillon::jobs {
namespace {

using host::RunState;

// The project of that name: the one being printed when it has the name (several documents may
// hold projects of one name), else the first of the host's.
std::shared_ptr<host::model::VBProject> projectNamed(const std::string& name) {
    RunState& run = host::runState();
    if (run.CurrentProject && run.CurrentProject->Name() == name)
        return run.CurrentProject;
    const auto projects = run.HostVBE->VBProjects();
    for (long i = 1; i <= projects->Count(); ++i)
        if (projects->Item(i)->Name() == name)
            return projects->Item(i);
    return run.CurrentProject;
}

} // namespace

void frmVBEcodePreview::StartPrintingProcXref(const std::string& ProjectName,
                                              const std::string& ComponentName) {
    platform::ErrorTrace trace("frmVBEcodePreview", "StartPrintingProcXref");
    trace.runVoid([&] {
        RunState& run = host::runState();
        if (run.CancelRequested || m_index.empty())
            return;
        run.CurrentProject = projectNamed(ProjectName);
        printProcedureIndex(ProjectName, options::sharedOptions().PrintProcedureXref ==
                                                 options::pxa_AFTER_PROJECT
                                             ? "Procedure Index for Project - " + ProjectName
                                             : "Procedure Index for Component - " + ComponentName);
    });
}

} // namespace quillon::jobs
