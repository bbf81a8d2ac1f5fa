#include "host/frmWrongVersion.h"

#include "host/basCommonRoutines.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"

namespace quillon::host {
namespace {

// Headless, the message goes to the user interface service (standard error).
class NullView : public frmWrongVersion::View {
public:
    explicit NullView(frmWrongVersion& form)
        : m_form(form) {}
    void setMessage(const std::string&) override {}
    void showBanner(const platform::Picture&, int) override {}
    void centreOnScreen() override {}
    void setCaption(const std::string&) override {}
    bool raise() override { return true; }
    bool isActive() const override { return false; }
    void exec() override {
        platform::MessageBoxRequest request;
        request.Text = m_form.Message();
        request.Title = std::string(platform::ApplicationTitle);
        request.Icon = platform::MessageIcon::Critical;
        platform::userInterface().messageBox(request);
    }
    void close() override {}

private:
    frmWrongVersion& m_form;
};

frmWrongVersion::ViewFactory& viewFactory() {
    static frmWrongVersion::ViewFactory factory;
    return factory;
}

} // namespace

void frmWrongVersion::setViewFactory(ViewFactory factory) {
    viewFactory() = std::move(factory);
}

frmWrongVersion::frmWrongVersion() {
    m_view = viewFactory() ? viewFactory()(*this) : nullptr;
    if (!m_view)
        m_view = std::make_unique<NullView>(*this);
}

frmWrongVersion::~frmWrongVersion() = default;

void frmWrongVersion::setMessage(std::string_view message) {
    m_message = std::string(message);
    m_view->setMessage(m_message);
}

void frmWrongVersion::setCaption(std::string_view caption) {
    m_view->setCaption(std::string(caption));
}

void frmWrongVersion::Form_Load() {
    platform::ErrorTrace trace("frmWrongVersion", "Form_Load");
    trace.runVoid([&] {
        markLoaded();
        m_view->showBanner(platform::Picture{ResourceBanner, {}}, 150);
        m_view->centreOnScreen();
        m_view->raise();
        ForceForeground(*this);
    });
}

void frmWrongVersion::showModal(platform::Window*) {
    if (m_shown)
        raiseError(ErrFormAlreadyShown, "Form already displayed; can't show modally");
    Form_Load();
    m_shown = true;
    m_view->exec();
    m_shown = false;
}

void frmWrongVersion::unload() {
    if (m_shown)
        m_view->close();
    m_shown = false;
    markUnloaded();
}

bool frmWrongVersion::isForeground() const {
    return m_view->isActive();
}

bool frmWrongVersion::bringToForeground() {
    return m_view->raise();
}

void frmWrongVersion::cmdOk_Click() {
    m_view->close();
}

} // namespace quillon::host
