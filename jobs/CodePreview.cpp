// The preview window's state and events: loading and placing the window, closing, the page
// buttons and the zoom lists, printing what is previewed and the surface's errors.
#include "jobs/CodePreview.h"

#include "composition/CompositionState.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace quillon::jobs {
namespace {

// The zoom modes in the order of the surface's ZoomMode.
const std::vector<std::string> ZoomModeNames = {"Percentage", "Thumbnails", "Two Pages",
                                                "Whole Page", "Page Width", "Stretch"};

// Around the surface, inside the window.
constexpr double SurfaceLeft = 10;
constexpr double SurfaceTop = 10;
constexpr double SurfaceGap = 20;
constexpr double CloseButtonGap = 40;
// The window's frame on the screen.
constexpr double WindowOffset = 10;
constexpr double ScreenShare = 0.9;

std::vector<std::string> zoomPercentages() {
    std::vector<std::string> items;
    for (int percent = 100; percent >= 25; percent -= 5)
        items.push_back(std::to_string(percent) + "%");
    return items;
}

// "75%"; a zoom between the whole numbers keeps its fraction, so it matches no entry.
std::string percentText(double zoom) {
    char text[32];
    std::snprintf(text, sizeof text, "%g%%", zoom);
    return text;
}

} // namespace

CodePreview::CodePreview(const char* module, host::HostKind kind, const char* surfaceName)
    : m_module(module)
    , m_hostKind(kind) {
    m_surface.setControlName(surfaceName);
    m_surface.setEvents(&m_pageFlow);
    const auto listen = [this](DropDownList& list, CodePreviewWindowView::List which) {
        list.setListener([this, which](const DropDownList& changed) {
            if (CodePreviewWindowView* view = previewView())
                view->setList(which, changed);
        });
    };
    listen(cmbZoomMode, CodePreviewWindowView::List::ZoomMode);
    listen(cmbZoom, CodePreviewWindowView::List::Zoom);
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
        CodePreviewWindowView& view = *previewView();
        if (const TwipsRect screen = view.screenArea(); !screen.isEmpty())
            view.placeWindow({screen.Left + WindowOffset, screen.Top + WindowOffset,
                              screen.Width * ScreenShare, screen.Height * ScreenShare});
        host::ShowCaption(window());
        cmbZoomMode.setItems(ZoomModeNames);
        cmbZoom.setItems(zoomPercentages());
        const options::clsOptions& options = options::sharedOptions();
        trace.Checkpoint("Set the zoom");
        m_surface.setZoom(options.Zoom);
        const int mode = options.ZoomMode;
        m_surface.setZoomMode(mode >= 0 && mode <= static_cast<int>(surface::ZoomFit::Stretch)
                                  ? static_cast<surface::ZoomFit>(mode)
                                  : surface::ZoomFit::Percentage);
        showZoomSettings();
        composition::setPreviewPageView(m_hostKind, this);
        ShowMissingBitmapMessage = true;
        view.setCloseCaption(m_closeCaption);
        view.setPrintEnabled(m_printEnabled);
        view.setPageLabel(m_pageLabel);
    });
}

void CodePreview::showZoomSettings() {
    const surface::ZoomFit mode = m_surface.ZoomMode();
    cmbZoom.setEnabled(mode == surface::ZoomFit::Percentage);
    host::PositionItemInControl(cmbZoom, percentText(m_surface.Zoom()));
    cmbZoomMode.setCurrentIndex(static_cast<int>(mode));
}

void CodePreview::refreshSurface() {
    if (CodePreviewWindowView* view = previewView())
        view->refreshSurface();
}

void CodePreview::showCaption(std::string_view caption) {
    m_caption = std::string(caption);
    if (CodePreviewWindowView* view = previewView())
        view->setCaption(m_caption);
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
    // Before any document there is no page to count.
    m_pageLabel = m_surface.DocumentState() == surface::DocState::Empty ? std::string() : text;
    if (CodePreviewWindowView* view = previewView())
        view->setPageLabel(m_pageLabel);
}

void CodePreview::cmdPage_Click(int index) {
    platform::ErrorTrace trace(m_module, "cmdPage_Click");
    trace.runVoid([&] {
        const int page = m_surface.PreviewPage();
        const int count = m_surface.PageCount();
        switch (index) {
        case 0:
            m_surface.setPreviewPage(1);
            break;
        case 1:
            m_surface.setPreviewPage(std::max(1, page - 1));
            break;
        case 2:
            m_surface.setPreviewPage(std::min(count, page + 1));
            break;
        case 3:
            m_surface.setPreviewPage(count);
            break;
        default:
            return;
        }
        composition::UpdateStatusPage();
        refreshSurface();
    });
}

void CodePreview::cmbZoom_Click() {
    platform::ErrorTrace trace(m_module, "cmbZoom_Click");
    trace.runVoid([&] {
        const std::string text = platform::TextBefore(cmbZoom.text(), "%");
        double zoom = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), zoom);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return;
        m_surface.setZoom(zoom);
        refreshSurface();
    });
}

void CodePreview::cmbZoomMode_Click() {
    platform::ErrorTrace trace(m_module, "cmbZoomMode_Click");
    trace.runVoid([&] {
        const int index = cmbZoomMode.currentIndex();
        if (index < 0 || index > static_cast<int>(surface::ZoomFit::Stretch))
            return;
        if (index == 0) {
            cmbZoom.setEnabled(true);
            cmbZoom_Click();
        } else {
            cmbZoom.setEnabled(false);
        }
        m_surface.setZoomMode(static_cast<surface::ZoomFit>(index));
        composition::UpdateStatusPage();
        options::sharedOptions().ZoomMode = index;
        refreshSurface();
    });
}

void CodePreview::Form_Resize(double innerWidth, double innerHeight) {
    platform::ignoringErrors([&] {
        CodePreviewWindowView* view = previewView();
        if (!view)
            return;
        const TwipsRect area{
            SurfaceLeft, SurfaceTop, std::max(0.0, innerWidth - SurfaceLeft - SurfaceGap),
            std::max(0.0, innerHeight - SurfaceTop - view->toolbarHeight() - SurfaceGap)};
        view->placeControls(area, innerWidth - CloseButtonGap);
        progressWindow().centreOver(area);
    });
}

void CodePreview::Form_Activate() {
    composition::UpdateStatusPage();
}

void CodePreview::vsPrinter_MouseZoom(double zoom) {
    platform::ErrorTrace trace(m_module, "vsPrinter_MouseZoom");
    trace.runVoid([&] {
        if (m_surface.ZoomMode() != surface::ZoomFit::Percentage) {
            Synchronise();
            return;
        }
        // Zoomed in from a fitting mode: the mode list follows to the percentage.
        if (cmbZoomMode.currentIndex() != 0)
            Synchronise();
        host::PositionItemInControl(cmbZoom, percentText(zoom));
    });
}

void CodePreview::Synchronise() {
    if (m_synchronising)
        return;
    m_synchronising = true;
    const int mode = static_cast<int>(m_surface.ZoomMode());
    if (cmbZoomMode.currentIndex() != mode) {
        cmbZoomMode.setCurrentIndex(mode);
        cmbZoomMode_Click();
    }
    m_synchronising = false;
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

void CodePreview::BeforeUserZoom(double zoom) {
    vsPrinter_MouseZoom(zoom);
}

void CodePreview::AfterUserZoom() {
    vsPrinter_MouseZoom(0);
}

void CodePreview::vsPrinter_MousePage(int page) {
    composition::UpdateStatusPage(page);
}

} // namespace quillon::jobs
