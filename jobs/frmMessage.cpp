#include "jobs/frmMessage.h"

#include "host/basCommonRoutines.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"

namespace quillon::jobs {
namespace {

class NullView final : public frmMessage::View {
public:
    explicit NullView(frmMessage& form)
        : m_form(form) {}
    void setCaption(const std::string&) override {}
    void setMessage(const std::string&) override {}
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

frmMessage::ViewFactory& viewFactory() {
    static frmMessage::ViewFactory factory;
    return factory;
}

} // namespace

void frmMessage::setViewFactory(ViewFactory factory) {
    viewFactory() = std::move(factory);
}

frmMessage::frmMessage() {
    m_view = viewFactory() ? viewFactory()(*this) : nullptr;
    if (!m_view)
        m_view = std::make_unique<NullView>(*this);
}

frmMessage::~frmMessage() = default;

void frmMessage::setCaption(std::string_view caption) {
    m_view->setCaption(std::string(caption));
}

void frmMessage::setMessage(std::string_view message) {
    m_message = std::string(message);
    m_view->setMessage(m_message);
}

void frmMessage::showModal(platform::Window*) {
    if (m_shown)
        raiseError(ErrFormAlreadyShown, "Form already displayed; can't show modally");
    markLoaded();
    host::ShowCaption(*this);
    m_view->raise();
    m_shown = true;
    m_ticked = m_view->exec();
    m_shown = false;
}

void frmMessage::unload() {
    if (m_shown)
        m_view->close();
    m_shown = false;
    markUnloaded();
}

bool frmMessage::bringToForeground() {
    return m_view->raise();
}

bool frmMessage::ShowMessage(const std::string& text) {
    platform::ErrorTrace trace("frmMessage", "ShowMessage");
    return trace.run(
        [&] {
            m_ticked = false;
            host::ShowForm(*this, nullptr, {}, text);
            unload();
            return !m_ticked;
        },
        true);
}

} // namespace quillon::jobs
