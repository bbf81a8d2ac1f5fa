// The options dialog's sample page: fixed sample code printed on the dialog's own surface with
// the current options, as a job would print it.
#include "jobs/frmOptions.h"

#include "analysis/clsIndent.h"
#include "composition/CompositionState.h"
#include "composition/basCodeLine.h"
#include "composition/basDecorations.h"
#include "composition/basFonts.h"
#include "composition/basPageFlow.h"
#include "composition/basPrinterInit.h"
#include "composition/clsDrawConnections.h"
#include "host/RunState.h"
#include "jobs/OptionsLists.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"

namespace quillon::jobs {
namespace {

// The composition state names the surface the line printer draws on; a job's surface is given
// back once the sample is drawn.
class SurfaceInUse {
public:
    SurfaceInUse()
        : m_previous(composition::compositionState().PrintSurface) {}
    ~SurfaceInUse() { composition::compositionState().PrintSurface = m_previous; }
    SurfaceInUse(const SurfaceInUse&) = delete;
    SurfaceInUse& operator=(const SurfaceInUse&) = delete;

private:
    surface::PrintSurface* m_previous;
};

void setSampleHeader(surface::PrintSurface& vp) {
    const options::clsOptions& options = options::sharedOptions();
    const options::clsFont& font = options.Fonts("Page Header Text");
    surface::FontSettings header;
    header.Name = font.Name;
    header.Size = font.Size;
    header.Bold = font.Bold;
    header.Underline = font.Underline;
    header.Color =
        options.ColorMode == 2 ? static_cast<std::uint32_t>(font.Color) : composition::Black;
    vp.setHeaderFont(header);
    vp.setHeader("Page Header||Page 1");
    vp.setFooter("Page Footer|" + std::string(SampleFooterCentre) + "|");
}

} // namespace

void frmOptions::UpdatePreview(bool force) {
    if (!force && (options::sharedOptions().ManualRefresh || m_loading))
        return;
    const surface::DocState document = m_vp.DocumentState();
    if (document != surface::DocState::Empty && document != surface::DocState::Closed)
        return;
    if (m_drawing || host::runState().CurrentOperation != host::Operation::Idle)
        return;
    drawSample();
}

void frmOptions::drawSample() {
    platform::ErrorTrace trace("frmOptions", "UpdatePreview");
    platform::UserInterface& ui = platform::userInterface();
    m_drawing = true;
    ui.setMousePointer(platform::MousePointer::Hourglass);
    if (m_view)
        m_view->setBusy(true);
    const SurfaceInUse keep;
    trace.runVoid([&] {
        host::runState().LineCounter = 1;
        trace.Checkpoint("Initialise printer");
        // A printer the surface does not know falls back to its current one without a word.
        m_initialising = true;
        composition::InitialisePrinter(m_vp);
        m_initialising = false;
        composition::DefineAllStyles();
        analysis::indenter().Reset();
        trace.Checkpoint("Start document");
        if (!m_vp.StartDoc())
            return;
        setSampleHeader(m_vp);
        composition::UnstackConnections();
        const int columns = std::max(1, m_vp.Columns());
        for (int column = 1; column <= columns; ++column) {
            for (const std::string_view line : sampleCode()) {
                if (line == SampleSeparatorMarker) {
                    composition::DrawProcSeparatorLine();
                    composition::UnstackConnections();
                } else {
                    composition::PrintCodeLine(line, false, line);
                }
            }
            // Past the last column a new column would be an empty page.
            if (column < columns)
                m_vp.NewColumn();
        }
        composition::UnstackConnections();
        trace.Checkpoint("End document");
        m_vp.EndDoc();
    });
    m_initialising = false;
    if (m_vp.DocumentState() == surface::DocState::Open)
        m_vp.EndDoc();
    ++m_sampleDraws;
    ui.setMousePointer(platform::MousePointer::Default);
    if (m_view) {
        m_view->setBusy(false);
        m_view->sampleDrawn();
    }
    m_drawing = false;
}

// A page of the sample begins: open connections move to its top. The sample has its own header
// and footer, so the page flow's are not drawn.
void frmOptions::NewPage() {
    platform::ignoringErrors([&] {
        if (m_vp.PageCount() > 1)
            if (composition::clsDrawConnections* drawer = composition::existingConnectionDrawer())
                drawer->AdjustCoordinates(composition::AdjustForPage);
        host::runState().AtFreshPage = true;
    });
}

void frmOptions::NewColumn() {
    composition::onSurfaceNewColumn();
}

void frmOptions::AfterFooter() {
    composition::onSurfaceAfterFooter();
}

void frmOptions::Error(surface::SurfaceError code) {
    if (!m_initialising)
        Vp_Error(static_cast<int>(code));
}

void frmOptions::Vp_Error(int code) {
    const std::string_view text = sampleSurfaceErrorText(code);
    if (text.empty())
        return;
    platform::MessageBoxRequest request;
    request.Text = std::string(text);
    request.Title = std::string(platform::ApplicationTitle);
    platform::userInterface().messageBox(request);
}

} // namespace quillon::jobs
