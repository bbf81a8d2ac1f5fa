#pragma once

#include "host/frmWrongVersion.h"
#include "toolbars/frmAbout.h"

#include <QDialog>

#include <memory>

class QLabel;

namespace quillon::ui {

// The About window: banner, product name and version, the maker's notice with the web and mail
// links, and OK. A fixed dialog, modeless, kept over the code browser.
class AboutDialog final : public QDialog, public toolbars::AboutWindowView {
public:
    explicit AboutDialog(toolbars::frmAbout& form);

    void setCaption(const std::string& caption) override;
    void setIcon(const platform::Picture& icon) override;
    void showBanner(const platform::Picture& banner, int topTwips) override;
    void setProductVersion(const std::string& text) override;
    void setNotice(const std::string& notice, const std::string& webSite,
                   const std::string& mail) override;
    void centreOnScreen() override;

    void show(platform::Window* owner) override;
    void hide() override { QDialog::hide(); }
    void close() override;
    bool raise() override;
    bool isActive() const override { return isActiveWindow(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    toolbars::frmAbout& m_form;
    QLabel* m_banner;
    QLabel* m_version;
    QLabel* m_notice;
    QLabel* m_web;
    QLabel* m_mail;
    bool m_closing = false;
};

// The message window of an unsupported host: banner, message, the maker's links and OK. It runs
// modally until OK.
class WrongVersionDialog final : public host::WrongVersionWindowView {
public:
    explicit WrongVersionDialog(host::frmWrongVersion& form);
    ~WrongVersionDialog() override;

    void setMessage(const std::string& message) override;
    void showBanner(const platform::Picture& banner, int topTwips) override;
    void centreOnScreen() override;
    void setCaption(const std::string& caption) override;
    void exec() override;

    void hide() override;
    void close() override;
    bool raise() override;
    bool isActive() const override;

    QDialog& dialog() { return *m_dialog; }

private:
    host::frmWrongVersion& m_form;
    std::unique_ptr<QDialog> m_dialog;
    QLabel* m_banner;
    QLabel* m_message;
};

} // namespace quillon::ui
