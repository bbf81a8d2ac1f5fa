/*
 * Ties the shared preview form to the VBE host and finds the procedure at the user's selection.
 * The two free functions at the end pass on to the form's single window.
 */
#include "jobs/vbe/frmVBEcodePreview.h"

#include "codemodel/ComponentTypes.h"
#include "host/RunState.h"
#include "jobs/JobMessages.h"
#include "platform/ErrorTrace.h"

namespace quillon::jobs {
frmVBEcodePreview::frmVBEcodePreview()
    : CodePreviewForm("frmVBEcodePreview", host::HostKind::VBE, "vsPrinter") {}

void frmVBEcodePreview::refuseClose() {
    showWarning("Please cancel preview before closing this window");
}

std::string_view frmVBEcodePreview::componentTypeName(int type) const {
    return codemodel::componentTypeName(type);
}

std::string
frmVBEcodePreview::GetCurrentProcedureName(host::model::ProcKind& kind,
                                           std::shared_ptr<host::model::CodeModule>& module) {
    platform::ErrorTrace trace("frmVBEcodePreview", "GetCurrentProcedureName");
    return trace.run([&]() -> std::string {
        // On either early return, kind and module stay as the caller passed them.
        if (!module)
            return {};
        const std::shared_ptr<host::model::CodePane> pane = module->CodePane();
        if (!pane || module->CountOfLines() == 0)
            return {};
        long startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
        pane->GetSelection(startLine, startColumn, endLine, endColumn);
        // The selected line was read from the pane, so it is looked up in the pane's own module,
        // which also goes back to the caller through the reference.
        module = pane->CodeModule();
        return module->ProcOfLine(startLine, kind);
    });
}

frmVBEcodePreview& VBEcodePreview() {
    return frmVBEcodePreview::soleWindow();
}

void releaseVBEcodePreview() {
    frmVBEcodePreview::releaseSoleWindow();
}

} // namespace quillon::jobs
