#include "jobs/vbe/frmVBEcodePreview.h"

#include "composition/CompositionState.h"
#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/Unicode.h"

namespace quillon::jobs {
namespace {

class NullView final : public CodePreviewWindowView {
public:
    void setCloseCaption(const std::string&) override {}
    void setPrintEnabled(bool) override {}
};

// Never destroyed at exit: the page flow and the run-time state may point into it while the
// statics go away. releaseVBEcodePreview frees it.
frmVBEcodePreview*& instance() {
    static frmVBEcodePreview* window = nullptr;
    return window;
}

} // namespace

frmVBEcodePreview::frmVBEcodePreview() {
    m_surface.setControlName("vsPrinter");
    m_surface.setEvents(&m_pageFlow);
}

frmVBEcodePreview::~frmVBEcodePreview() {
    m_surface.setEvents(nullptr);
    composition::CompositionState& state = composition::compositionState();
    if (state.PrintSurface == &m_surface)
        state.PrintSurface = nullptr;
    auto& pages = composition::compositionState().PreviewPages;
    if (pages[static_cast<std::size_t>(host::HostKind::VBE)] == this)
        composition::setPreviewPageView(host::HostKind::VBE, nullptr);
}

void frmVBEcodePreview::Form_Load() {
    platform::ErrorTrace trace("frmVBEcodePreview", "Form_Load");
    trace.runVoid([&] {
        loadView<NullView>();
        host::ShowCaption(*this);
        const options::clsOptions& options = options::sharedOptions();
        trace.Checkpoint("Set the zoom");
        m_surface.setZoom(options.Zoom);
        const int mode = options.ZoomMode;
        m_surface.setZoomMode(mode >= 0 && mode <= static_cast<int>(surface::ZoomFit::Stretch)
                                  ? static_cast<surface::ZoomFit>(mode)
                                  : surface::ZoomFit::Percentage);
        composition::setPreviewPageView(host::HostKind::VBE, this);
        ShowMissingBitmapMessage = true;
        m_view->setCloseCaption(m_closeCaption);
        m_view->setPrintEnabled(m_printEnabled);
    });
}

bool frmVBEcodePreview::Form_QueryUnload(bool closedByUser) {
    if (closedByUser && m_jobRunning) {
        showWarning("Please cancel preview before closing this window");
        return true;
    }
    return false;
}

void frmVBEcodePreview::Form_Unload() {
    platform::ErrorTrace trace("frmVBEcodePreview", "Form_Unload");
    trace.runVoid([&] {
        if (!m_savesOptions)
            return;
        trace.Checkpoint("Save options");
        options::sharedOptions().SaveOptions();
    });
}

void frmVBEcodePreview::unload() {
    if (!isLoaded())
        return;
    Form_Unload();
    Form::unload();
    auto& pages = composition::compositionState().PreviewPages;
    if (pages[static_cast<std::size_t>(host::HostKind::VBE)] == this)
        composition::setPreviewPageView(host::HostKind::VBE, nullptr);
}

void frmVBEcodePreview::setCloseCaption(const std::string& caption) {
    m_closeCaption = caption;
    if (m_view)
        m_view->setCloseCaption(caption);
}

void frmVBEcodePreview::setPrintEnabled(bool enabled) {
    m_printEnabled = enabled;
    if (m_view)
        m_view->setPrintEnabled(enabled);
}

void frmVBEcodePreview::setPointer(platform::MousePointer pointer) {
    platform::userInterface().setMousePointer(pointer);
    if (m_view)
        m_view->setMousePointer(pointer);
}

void frmVBEcodePreview::setPageLabel(const std::string& text) {
    if (m_view)
        m_view->setPageLabel(text);
}

void frmVBEcodePreview::cmdClose_Click() {
    platform::ErrorTrace trace("frmVBEcodePreview", "cmdClose_Click");
    trace.runVoid([&] {
        if (platform::equalsIgnoreCase(m_closeCaption, CloseCaptionRunning))
            host::runState().CancelRequested = true;
        else
            unload();
    });
}

std::string
frmVBEcodePreview::GetCurrentProcedureName(host::model::ProcKind& kind,
                                           std::shared_ptr<host::model::CodeModule>& module) {
    platform::ErrorTrace trace("frmVBEcodePreview", "GetCurrentProcedureName");
    return trace.run([&]() -> std::string {
        if (!module)
            return {};
        const std::shared_ptr<host::model::CodePane> pane = module->CodePane();
        if (!pane || module->CountOfLines() == 0)
            return {};
        long startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
        pane->GetSelection(startLine, startColumn, endLine, endColumn);
        module = pane->CodeModule();
        return module->ProcOfLine(startLine, kind);
    });
}

void frmVBEcodePreview::cmdPrint_Click() {
    platform::ErrorTrace trace("frmVBEcodePreview", "cmdPrint_Click");
    if (m_jobRunning)
        return;
    setPrintEnabled(false);
    trace.runVoid([&] {
        trace.Checkpoint("Call PrintDialog");
        if (m_surface.PrintDialog(surface::PrintDialogKind::Pages) == 0)
            return;
        const int first = m_surface.PrintDialog(surface::PrintDialogKind::FirstPage);
        const int last = m_surface.PrintDialog(surface::PrintDialogKind::LastPage);
        m_surface.EndDoc();
        m_surface.setProgressText("Now Printing Page %d");
        trace.Checkpoint("PrintDoc");
        m_surface.PrintDoc(false, first, last);
    });
    setPrintEnabled(true);
}

void frmVBEcodePreview::Error(surface::SurfaceError code) {
    vsPrinter_Error(code);
}

void frmVBEcodePreview::vsPrinter_Error(surface::SurfaceError code) {
    platform::ErrorTrace trace("frmVBEcodePreview", "vsPrinter_Error");
    using surface::SurfaceError;
    switch (code) {
    case SurfaceError::DocumentBusy:
        trace.Checkpoint("Print/preview already open");
        trace.ReportError(platform::SeverityFault, m_surface.ErrorDescription(),
                          static_cast<int>(code));
        return;
    case SurfaceError::PrinterNotResponding:
        showSystemModal("Printer is not responding", platform::MessageIcon::Critical);
        return;
    case SurfaceError::PrinterNotAvailable:
        // Said, so a printout that never comes is not a mystery.
        showSystemModal(m_surface.ErrorDescription().empty() ? "Printer is not available"
                                                             : m_surface.ErrorDescription(),
                        platform::MessageIcon::Critical);
        return;
    // Aborted by the user, not supported by the device (it prints without the setting), no
    // rendering, no disk access: nothing to tell.
    case SurfaceError::UserAborted:
    case SurfaceError::NotSupported:
    case SurfaceError::RenderingNotSupported:
    case SurfaceError::DiskAccessDenied:
        return;
    default:
        trace.Checkpoint("Unexpected Printer error");
        trace.ReportError(platform::SeverityFault, m_surface.ErrorDescription(),
                          static_cast<int>(code));
        return;
    }
}

void frmVBEcodePreview::BeforeUserPage(int page) {
    vsPrinter_MousePage(page);
}

void frmVBEcodePreview::AfterUserPage() {
    vsPrinter_MousePage(0);
}

void frmVBEcodePreview::vsPrinter_MousePage(int page) {
    composition::UpdateStatusPage(page);
}

frmVBEcodePreview& VBEcodePreview() {
    frmVBEcodePreview*& window = instance();
    if (!window)
        window = new frmVBEcodePreview;
    return *window;
}

void releaseVBEcodePreview() {
    frmVBEcodePreview*& window = instance();
    if (!window)
        return;
    window->unload();
    delete window;
    window = nullptr;
}

} // namespace quillon::jobs
