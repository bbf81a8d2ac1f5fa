#include "jobs/frmProgress.h"

#include "composition/CompositionState.h"
#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "platform/ErrorTrace.h"

namespace quillon::jobs {
namespace {

class NullView final : public frmProgress::View {
public:
    void setLabel(frmProgress::Label, const std::string&) override {}
    void setBar(frmProgress::Bar, const ProgressBarState&) override {}
    void show(platform::Window*) override {}
    void hide() override {}
};

frmProgress::ViewFactory& viewFactory() {
    static frmProgress::ViewFactory factory;
    return factory;
}

} // namespace

void frmProgress::setViewFactory(ViewFactory factory) {
    viewFactory() = std::move(factory);
}

frmProgress::frmProgress() {
    const auto listen = [this](ProgressBar& progress, Bar which) {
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
        m_view = viewFactory() ? viewFactory()(*this) : nullptr;
        if (!m_view)
            m_view = std::make_unique<NullView>();
        m_loaded = true;
        markLoaded();
        composition::setProgressView(this);
        for (int i = 0; i < 4; ++i)
            m_view->setLabel(static_cast<Label>(i), m_labels[i]);
        host::ForceForeground(*this);
    });
}

void frmProgress::Show(platform::Window* owner) {
    if (!m_loaded)
        Form_Load();
    if (!m_view)
        return;
    m_view->show(owner);
    m_shown = true;
}

void frmProgress::Hide() {
    if (m_view)
        m_view->hide();
    m_shown = false;
}

void frmProgress::unload() {
    Hide();
    m_view.reset();
    m_loaded = false;
    for (std::string& text : m_labels)
        text.clear();
    for (ProgressBar* progress : {&pbrProject, &pbrComponent, &pbrMember})
        progress->setState({});
    if (composition::compositionState().Progress == this)
        composition::setProgressView(nullptr);
    markUnloaded();
}

bool frmProgress::bringToForeground() {
    return m_view ? m_view->raise() : true;
}

void frmProgress::cmdAbort_Click() {
    host::runState().CancelRequested = true;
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
