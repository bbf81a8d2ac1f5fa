#include "host/frmWrongVersion.h"

#include "host/basCommonRoutines.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"

namespace quillon::host {
namespace {

// Headless, the message goes to the user interface service (standard error).
class NullView final : public WrongVersionWindowView {
public:
    explicit NullView(frmWrongVersion& form)
        : m_form(form) {}
    void setMessage(const std::string&) override {}
    void showBanner(const platform::Picture&, int) override {}
    void centreOnScreen() override {}
    void setCaption(const std::string&) override {}
    void exec() override {
        platform::MessageBoxRequest request;
        request.Text = m_form.Message();
        request.Title = std::string(platform::ApplicationTitle);
        request.Icon = platform::MessageIcon::Critical;
        platform::userInterface().messageBox(request);
    }

private:
    frmWrongVersion& m_form;
};

} // namespace

void frmWrongVersion::setMessage(std::string_view message) {
    m_message = std::string(message);
    if (m_view)
        m_view->setMessage(m_message);
}

void frmWrongVersion::setCaption(std::string_view caption) {
    m_caption = std::string(caption);
    if (m_view)
        m_view->setCaption(m_caption);
}

void frmWrongVersion::Form_Load() {
    platform::ErrorTrace trace("frmWrongVersion", "Form_Load");
    trace.runVoid([&] {
        loadView<NullView>();
        m_view->setMessage(m_message);
        if (!m_caption.empty())
            m_view->setCaption(m_caption);
        m_view->showBanner(platform::Picture{ResourceBanner, {}}, 150);
        m_view->centreOnScreen();
        m_view->raise();
        ForceForeground(*this);
    });
}

void frmWrongVersion::showModal(platform::Window*) {
    showModalView();
}

void frmWrongVersion::cmdOk_Click() {
    if (m_view)
        m_view->close();
}

} // namespace quillon::host
