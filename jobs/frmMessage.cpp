/*
 * Shows a message modally and tells the caller whether the check box stayed unticked. ShowMessage
 * passes the text through host::ShowForm, showModal stores the view's answer in m_ticked, and the
 * result is its inverse.
 */
#include "jobs/frmMessage.h"

#include "host/basCommonRoutines.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"

namespace quillon::jobs {
namespace {

class NullView final : public MessageWindowView {
public:
    explicit NullView(frmMessage& form)
        : m_form(form) {}
    void setCaption(const std::string&) override {}
    void setMessage(const std::string&) override {}
    // False means unticked, so ShowMessage answers true after this plain message box.
    bool exec() override {
        platform::MessageBoxRequest request;
        request.Text = m_form.Message();
        request.Title = std::string(platform::ApplicationTitle);
        request.Icon = platform::MessageIcon::Warning;
        platform::userInterface().messageBox(request);
        return false;
    }

private:
    frmMessage& m_form;
};

} // namespace

void frmMessage::setCaption(std::string_view caption) {
    m_caption = std::string(caption);
    if (m_view)
        m_view->setCaption(m_caption);
}

void frmMessage::setMessage(std::string_view message) {
    m_message = std::string(message);
    if (m_view)
        m_view->setMessage(m_message);
}

void frmMessage::Form_Load() {
    loadView<NullView>();
    // An empty caption is not sent, so it cannot blank the title the view already has.
    if (!m_caption.empty())
        m_view->setCaption(m_caption);
    m_view->setMessage(m_message);
    host::ShowCaption(*this);
    m_view->raise();
}

void frmMessage::showModal(platform::Window*) {
    m_ticked = showModalView();
}

bool frmMessage::ShowMessage(const std::string& text) {
    platform::ErrorTrace trace("frmMessage", "ShowMessage");
    return trace.run(
        [&] {
            // Cleared first, so an earlier tick cannot leak into this answer if the window is not
            // shown.
            m_ticked = false;
            host::ShowForm(*this, nullptr, {}, text);
            unload();
            return !m_ticked;
        },
        true);
}

} // namespace quillon::jobs
