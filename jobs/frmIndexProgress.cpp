#include "jobs/frmIndexProgress.h"

#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "platform/ErrorTrace.h"

namespace quillon::jobs {
namespace {

class NullView final : public frmIndexProgress::View {
public:
    void setMessage(const std::string&) override {}
    void setIndexWord(const std::string&) override {}
    void setBar(const ProgressBarState&) override {}
    void show(platform::Window*) override {}
    void hide() override {}
};

frmIndexProgress::ViewFactory& viewFactory() {
    static frmIndexProgress::ViewFactory factory;
    return factory;
}

} // namespace

void frmIndexProgress::setViewFactory(ViewFactory factory) {
    viewFactory() = std::move(factory);
}

frmIndexProgress::frmIndexProgress() {
    pbrIndex.setListener([this](const ProgressBarState& state) {
        if (m_view)
            m_view->setBar(state);
    });
}

void frmIndexProgress::Form_Load() {
    platform::ErrorTrace trace("frmIndexProgress", "Form_Load");
    trace.runVoid([&] {
        m_view = viewFactory() ? viewFactory()(*this) : nullptr;
        if (!m_view)
            m_view = std::make_unique<NullView>();
        m_loaded = true;
        markLoaded();
        host::ShowCaption(*this);
        m_view->setMessage(m_message);
        m_view->setIndexWord(m_indexWord);
        host::ForceForeground(*this);
    });
}

void frmIndexProgress::setMessage(std::string_view message) {
    m_message = std::string(message);
    if (m_view)
        m_view->setMessage(m_message);
}

void frmIndexProgress::setIndexWord(const std::string& text) {
    m_indexWord = text;
    if (m_view)
        m_view->setIndexWord(text);
}

void frmIndexProgress::Show(platform::Window* owner) {
    if (!m_loaded)
        Form_Load();
    if (!m_view)
        return;
    m_view->show(owner);
    m_shown = true;
}

void frmIndexProgress::Hide() {
    if (m_view)
        m_view->hide();
    m_shown = false;
}

void frmIndexProgress::unload() {
    Hide();
    m_view.reset();
    m_loaded = false;
    m_message = InitialMessage;
    m_indexWord.clear();
    pbrIndex.setState({});
    markUnloaded();
}

bool frmIndexProgress::bringToForeground() {
    return m_view ? m_view->raise() : true;
}

void frmIndexProgress::cmdAbort_Click() {
    host::runState().CancelRequested = true;
}

frmIndexProgress& indexProgressWindow() {
    static auto* window = new frmIndexProgress;
    return *window;
}

} // namespace quillon::jobs
