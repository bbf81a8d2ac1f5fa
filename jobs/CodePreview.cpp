// The preview window's state and events: loading, closing, paging, printing what is previewed
// and the surface's errors.
#include "jobs/CodePreview.h"

#include "composition/CompositionState.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/Unicode.h"

namespace quillon::jobs {

CodePreview::CodePreview(const char* module, host::HostKind kind, const char* surfaceName)
    : m_module(module)
    , m_hostKind(kind) {
    m_surface.setControlName(surfaceName);
    m_surface.setEvents(&m_pageFlow);
}

CodePreview::~CodePreview() {
    m_surface.setEvents(nullptr);
    composition::CompositionState& state = composition::compositionState();
    if (state.PrintSurface == &m_surface)
        state.PrintSurface = nullptr;
    auto& pages = state.PreviewPages;
    if (pages[static_cast<std::size_t>(m_hostKind)] == this)
        composition::setPreviewPageView(m_hostKind, nullptr);
}

void CodePreview::loadPreviewState() {
    platform::ErrorTrace trace(m_module, "Form_Load");
    trace.runVoid([&] {
        host::ShowCaption(window());
        const options::clsOptions& options = options::sharedOptions();
        trace.Checkpoint("Set the zoom");
        m_surface.setZoom(options.Zoom);
        const int mode = options.ZoomMode;
        m_surface.setZoomMode(mode >= 0 && mode <= static_cast<int>(surface::ZoomFit::Stretch)
                                  ? static_cast<surface::ZoomFit>(mode)
                                  : surface::ZoomFit::Percentage);
        composition::setPreviewPageView(m_hostKind, this);
        ShowMissingBitmapMessage = true;
        previewView()->setCloseCaption(m_closeCaption);
        previewView()->setPrintEnabled(m_printEnabled);
    });
}

void CodePreview::unloadPreviewState() {
    auto& pages = composition::compositionState().PreviewPages;
    if (pages[static_cast<std::size_t>(m_hostKind)] == this)
        composition::setPreviewPageView(m_hostKind, nullptr);
}

bool CodePreview::Form_QueryUnload(bool closedByUser) {
    if (closedByUser && m_jobRunning) {
        refuseClose();
        return true;
    }
    return false;
}

void CodePreview::Form_Unload() {
    platform::ErrorTrace trace(m_module, "Form_Unload");
    trace.runVoid([&] {
        if (!m_savesOptions)
            return;
        trace.Checkpoint("Save options");
        options::sharedOptions().SaveOptions();
    });
}

void CodePreview::setCloseCaption(const std::string& caption) {
    m_closeCaption = caption;
    if (CodePreviewWindowView* view = previewView())
        view->setCloseCaption(caption);
}

void CodePreview::setPrintEnabled(bool enabled) {
    m_printEnabled = enabled;
    if (CodePreviewWindowView* view = previewView())
        view->setPrintEnabled(enabled);
}

void CodePreview::setPointer(platform::MousePointer pointer) {
    platform::userInterface().setMousePointer(pointer);
    if (CodePreviewWindowView* view = previewView())
        view->setMousePointer(pointer);
}

void CodePreview::setPageLabel(const std::string& text) {
    if (CodePreviewWindowView* view = previewView())
        view->setPageLabel(text);
}

CodePreview::PointerGuard::PointerGuard(bool hourglass) {
    if (hourglass)
        platform::userInterface().setMousePointer(platform::MousePointer::ArrowHourglass);
}

CodePreview::PointerGuard::~PointerGuard() {
    platform::userInterface().setMousePointer(platform::MousePointer::Default);
}

void CodePreview::raise() {
    window().bringToForeground();
    host::ForceForeground(window());
}

codemodel::MemberWorkTable& CodePreview::memberTable() const {
    return codemodel::memberWorkTable(m_hostKind);
}

void CodePreview::cmdClose_Click() {
    platform::ErrorTrace trace(m_module, "cmdClose_Click");
    trace.runVoid([&] {
        if (platform::equalsIgnoreCase(m_closeCaption, CloseCaptionRunning))
            host::runState().CancelRequested = true;
        else
            window().unload();
    });
}

void CodePreview::cmdPrint_Click() {
    platform::ErrorTrace trace(m_module, "cmdPrint_Click");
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
        CodePreviewWindowView* view = m_hidesSurfaceWhilePrinting ? previewView() : nullptr;
        if (view)
            view->setSurfaceVisible(false);
        trace.Checkpoint("PrintDoc");
        m_surface.PrintDoc(false, first, last);
        if (view)
            view->setSurfaceVisible(true);
    });
    setPrintEnabled(true);
}

void CodePreview::Error(surface::SurfaceError code) {
    vsPrinter_Error(code);
}

void CodePreview::vsPrinter_Error(surface::SurfaceError code) {
    platform::ErrorTrace trace(m_module, "vsPrinter_Error");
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

void CodePreview::BeforeUserPage(int page) {
    vsPrinter_MousePage(page);
}

void CodePreview::AfterUserPage() {
    vsPrinter_MousePage(0);
}

void CodePreview::vsPrinter_MousePage(int page) {
    composition::UpdateStatusPage(page);
}

} // namespace quillon::jobs
