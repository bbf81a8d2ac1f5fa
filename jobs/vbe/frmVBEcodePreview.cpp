#include "jobs/vbe/frmVBEcodePreview.h"

#include "composition/CompositionState.h"
#include "host/RunState.h"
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

class NullView final : public CodePreviewWindowView {
public:
    void setCloseCaption(const std::string&) override {}
    void setPrintEnabled(bool) override {}
};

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
    const auto listen = [this](DropDownList& list, View::List which) {
        list.setListener([this, which](const DropDownList& changed) {
            if (m_view)
                m_view->setList(which, changed);
        });
    };
    listen(cmbZoomMode, View::List::ZoomMode);
    listen(cmbZoom, View::List::Zoom);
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
        if (const TwipsRect screen = m_view->screenArea(); !screen.isEmpty())
            m_view->placeWindow({screen.Left + WindowOffset, screen.Top + WindowOffset,
                                 screen.Width * ScreenShare, screen.Height * ScreenShare});
        host::ShowCaption(*this);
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
        composition::setPreviewPageView(host::HostKind::VBE, this);
        ShowMissingBitmapMessage = true;
        m_view->setCloseCaption(m_closeCaption);
        m_view->setPrintEnabled(m_printEnabled);
        m_view->setPageLabel(m_pageLabel);
    });
}

void frmVBEcodePreview::showZoomSettings() {
    const surface::ZoomFit mode = m_surface.ZoomMode();
    cmbZoom.setEnabled(mode == surface::ZoomFit::Percentage);
    host::PositionItemInControl(cmbZoom, percentText(m_surface.Zoom()));
    cmbZoomMode.setCurrentIndex(static_cast<int>(mode));
}

void frmVBEcodePreview::refreshSurface() {
    if (m_view)
        m_view->refreshSurface();
}

void frmVBEcodePreview::setCaption(std::string_view caption) {
    m_caption = std::string(caption);
    if (m_view)
        m_view->setCaption(m_caption);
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
    // Before any document there is no page to count.
    m_pageLabel = m_surface.DocumentState() == surface::DocState::Empty ? std::string() : text;
    if (m_view)
        m_view->setPageLabel(m_pageLabel);
}

void frmVBEcodePreview::cmdPage_Click(int index) {
    platform::ErrorTrace trace("frmVBEcodePreview", "cmdPage_Click");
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

void frmVBEcodePreview::cmbZoom_Click() {
    platform::ErrorTrace trace("frmVBEcodePreview", "cmbZoom_Click");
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

void frmVBEcodePreview::cmbZoomMode_Click() {
    platform::ErrorTrace trace("frmVBEcodePreview", "cmbZoomMode_Click");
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

void frmVBEcodePreview::Form_Resize(double innerWidth, double innerHeight) {
    platform::ignoringErrors([&] {
        if (!m_view)
            return;
        const TwipsRect area{
            SurfaceLeft, SurfaceTop, std::max(0.0, innerWidth - SurfaceLeft - SurfaceGap),
            std::max(0.0, innerHeight - SurfaceTop - m_view->toolbarHeight() - SurfaceGap)};
        m_view->placeControls(area, innerWidth - CloseButtonGap);
        progressWindow().centreOver(area);
    });
}

void frmVBEcodePreview::Form_Activate() {
    composition::UpdateStatusPage();
}

void frmVBEcodePreview::vsPrinter_MouseZoom(double zoom) {
    platform::ErrorTrace trace("frmVBEcodePreview", "vsPrinter_MouseZoom");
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

void frmVBEcodePreview::Synchronise() {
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

void frmVBEcodePreview::BeforeUserZoom(double zoom) {
    vsPrinter_MouseZoom(zoom);
}

void frmVBEcodePreview::AfterUserZoom() {
    vsPrinter_MouseZoom(0);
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
