#pragma once

#include "platform/Form.h"

#include <string>

namespace quillon::toolbars {

// What the About window shows.
class AboutWindowView : public platform::FormView {
public:
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setIcon(const platform::Picture& icon) = 0;
    // The banner centred horizontally, topTwips from the top.
    virtual void showBanner(const platform::Picture& banner, int topTwips) = 0;
    virtual void setProductVersion(const std::string& text) = 0;
    // The maker's notice and the targets of the links labelled "Internet" and "Email".
    virtual void setNotice(const std::string& notice, const std::string& webSite,
                           const std::string& mail) = 0;
    virtual void centreOnScreen() = 0;
};

// The About window: the product banner, the version, the maker's notice and links, and OK. It is
// shown modeless; showing it again raises it.
class frmAbout : public platform::Form<frmAbout, AboutWindowView> {
public:
    static constexpr const char* Notice =
        "Quillon prints, previews and exports the VBA code of Office documents, of modules "
        "exported from the VBA editor and of Access modules saved as text.\r"
        "Made by Tallowmere.";

    std::string_view windowName() const override { return "frmAbout"; }
    void setCaption(std::string_view caption) override;
    void setIcon(const platform::Picture& icon) override;
    void showModal(platform::Window* owner) override { Show(owner); }

    // The text of lblProductVersion.
    const std::string& ProductVersion() const { return m_version; }
    const std::string& Caption() const { return m_caption; }

    void cmdOk_Click();

private:
    void Form_Load() override;

    std::string m_caption;
    platform::Picture m_icon;
    std::string m_version;
};

// The About window of this process, created on first use.
frmAbout& aboutWindow();

} // namespace quillon::toolbars
