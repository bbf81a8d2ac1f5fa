/*
 * Fills the About window and takes its OK click, leaving all drawing to an AboutWindowView.
 * Loading attaches a view and then hands it the banner, version, notice and position. Caption and
 * icon are kept in the form as well, so both can be set while no view is attached. One static
 * window serves the whole process.
 */
#include "toolbars/frmAbout.h"

#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "platform/ErrorTrace.h"
#include "platform/Version.h"

namespace quillon::toolbars {
namespace {

// Takes each call and shows nothing, so Form_Load can run its steps without a real window.
class NullView final : public AboutWindowView {
public:
    void setCaption(const std::string&) override {}
    void setIcon(const platform::Picture&) override {}
    void showBanner(const platform::Picture&, int) override {}
    void setProductVersion(const std::string&) override {}
    void setNotice(const std::string&, const std::string&, const std::string&) override {}
    void centreOnScreen() override {}
};

} // namespace

void frmAbout::setCaption(std::string_view caption) {
    m_caption = std::string(caption);
    if (m_view)
        m_view->setCaption(m_caption);
}

void frmAbout::setIcon(const platform::Picture& icon) {
    m_icon = icon;
    if (m_view)
        m_view->setIcon(icon);
}

void frmAbout::Form_Load() {
    platform::ErrorTrace trace("frmAbout", "Form_Load");
    trace.runVoid([&] {
        loadView<NullView>();
        m_view->showBanner(platform::Picture{host::ResourceBanner, {}}, 150);
        const std::string& versionText = host::runState().VersionText;
        // An empty VersionText falls back to the built-in string; "2.1" with revision 7 gives
        // "Version 2.1.7".
        m_version = "Version " +
                    (versionText.empty() ? std::string(platform::VersionString) : versionText) +
                    "." + std::to_string(platform::VersionRevision);
        m_view->setProductVersion(m_version);
        host::ShowCaption(*this);
        m_view->setNotice(Notice, std::string(platform::MakerWebSite),
                          std::string(platform::MakerSupportMail));
        m_view->centreOnScreen();
        host::ForceForeground(*this);
    });
}

void frmAbout::cmdOk_Click() {
    unload();
}

frmAbout& aboutWindow() {
    static frmAbout window;
    return window;
}

} // namespace quillon::toolbars
