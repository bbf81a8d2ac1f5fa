/*
 * Keeps the text and placing of the job's progress window and passes each change on to the view
 * when there is one. Labels and the centring area are stored here first, so values set before
 * loading are handed over by Form_Load. Loading also registers the window as the composition
 * state's progress view, and unloading withdraws it.
 */
#include "jobs/frmProgress.h"

#include "composition/CompositionState.h"
#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "platform/ErrorTrace.h"

namespace quillon::jobs {
namespace {

class NullView final : public ProgressWindowView {
public:
    void setLabel(Label, const std::string&) override {}
    void setBar(Bar, const ProgressBarState&) override {}
};

} // namespace

frmProgress::frmProgress() {
    const auto listen = [this](ProgressBar& progress, Bar which) {
        // The listener looks at m_view on each change, so a bar may move while no view exists.
        progress.setListener([this, which](const ProgressBarState& state) {
            if (m_view)
                m_view->setBar(which, state);
        });
    };
    listen(pbrProject, Bar::Project);
    listen(pbrComponent, Bar::Component);
    listen(pbrMember, Bar::Member);
}

frmProgress::~frmProgress() = default;

void frmProgress::Form_Load() {
    platform::ErrorTrace trace("frmProgress", "Form_Load");
    trace.runVoid([&] {
        loadView<NullView>();
        composition::setProgressView(this);
        host::ShowCaption(*this);
        // Follows the order of Label: 0 is Project and 3 is Page, so a new label needs this bound
        // and m_labels enlarged.
        for (int i = 0; i < 4; ++i)
            m_view->setLabel(static_cast<Label>(i), m_labels[i]);
        if (!m_centreArea.isEmpty())
            m_view->centreOver(m_centreArea);
        host::ForceForeground(*this);
    });
}

void frmProgress::unload() {
    Form::unload();
    for (std::string& text : m_labels)
        text.clear();
    for (ProgressBar* progress : {&pbrProject, &pbrComponent, &pbrMember})
        progress->setState({});
    // Another progress view may have been registered since; only this window's own registration is
    // withdrawn.
    if (composition::compositionState().Progress == this)
        composition::setProgressView(nullptr);
}

// Only raises a flag; the job stops where its loops next read it.
void frmProgress::cmdAbort_Click() {
    host::runState().CancelRequested = true;
}

void frmProgress::setCaption(std::string_view caption) {
    m_caption = std::string(caption);
    if (m_view)
        m_view->setCaption(m_caption);
}

void frmProgress::centreOver(const TwipsRect& area) {
    m_centreArea = area;
    if (m_view)
        m_view->centreOver(area);
}

const std::string& frmProgress::label(Label which) const {
    return m_labels[static_cast<int>(which)];
}

void frmProgress::setLabel(Label which, const std::string& text) {
    m_labels[static_cast<int>(which)] = text;
    if (m_view)
        m_view->setLabel(which, text);
}

frmProgress& progressWindow() {
    // Never destroyed: the page flow may still point at it while statics go away.
    static auto* window = new frmProgress;
    return *window;
}

} // namespace quillon::jobs
