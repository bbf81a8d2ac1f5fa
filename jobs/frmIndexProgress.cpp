/*
 * Keeps the index progress window's message, current entry and caption in fields and passes
 * changes on to the view when there is one. Form_Load sends the stored message and entry, so they
 * may be set before the window is loaded.
 */
#include "jobs/frmIndexProgress.h"

#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "platform/ErrorTrace.h"

namespace quillon::jobs {
namespace {

class NullView final : public IndexProgressWindowView {
public:
    void setMessage(const std::string&) override {}
    void setIndexWord(const std::string&) override {}
    void setBar(const ProgressBarState&) override {}
};

} // namespace

frmIndexProgress::frmIndexProgress() {
    // The listener holds this form's address, so the form must stay where it was built.
    pbrIndex.setListener([this](const ProgressBarState& state) {
        if (m_view)
            m_view->setBar(state);
    });
}

void frmIndexProgress::Form_Load() {
    platform::ErrorTrace trace("frmIndexProgress", "Form_Load");
    trace.runVoid([&] {
        loadView<NullView>();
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

void frmIndexProgress::setCaption(std::string_view caption) {
    m_caption = std::string(caption);
    if (m_view)
        m_view->setCaption(m_caption);
}

void frmIndexProgress::setIndexWord(const std::string& text) {
    m_indexWord = text;
    if (m_view)
        m_view->setIndexWord(text);
}

void frmIndexProgress::unload() {
    Form::unload();
    // The next use starts from the initial message, no entry and an empty bar; the caption is
    // kept.
    m_message = InitialMessage;
    m_indexWord.clear();
    pbrIndex.setState({});
}

void frmIndexProgress::cmdAbort_Click() {
    // Only raises the flag; the window stays as it is.
    host::runState().CancelRequested = true;
}

frmIndexProgress& indexProgressWindow() {
    // Never deleted, so the reference stays valid until the process ends.
    static auto* window = new frmIndexProgress;
    return *window;
}

} // namespace quillon::jobs
