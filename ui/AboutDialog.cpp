/*
 * Shows the About window and the wrong-version message as Qt dialogs, each a view driven by a form
 * object. The form hands in texts, banner and position; OK and the title bar's close go back to
 * the form's cmdOk_Click, so the form decides when its window goes. AboutDialog is itself the
 * QDialog and is shown without blocking, while WrongVersionDialog owns a QDialog and blocks in
 * exec. Both share the helpers for links, banner, centring and stacking above the browser window.
 */
#include "ui/AboutDialog.h"

#include "platform/Version.h"
#include "ui/CodeBrowserWindow.h"
#include "ui/Pictures.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace quillon::ui {
namespace {

// The escaped target serves as both address and visible text, so a target "x&y" becomes "x&amp;y"
// in both places and cannot break the markup. Passing both values to a single arg call fills the
// places in one pass, so a "%2" inside a value is not replaced again.
QString link(const std::string& target, const char* scheme) {
    const QString text = QString::fromStdString(target).toHtmlEscaped();
    return QStringLiteral("<a href=\"%1%2\">%2</a>").arg(QLatin1String(scheme), text);
}

void placeBanner(QWidget& window, QLabel& label, const platform::Picture& banner, int topTwips) {
    label.setPixmap(picturePixmap(banner));
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Twips are 1440 to the inch.
    const int top = topTwips * window.logicalDpiY() / 1440;
    if (auto* layout = qobject_cast<QVBoxLayout*>(window.layout())) {
        // The banner is the first item of the layout, so the top margin is its distance from the
        // window's edge. The other three margins keep their values.
        QMargins margins = layout->contentsMargins();
        margins.setTop(top);
        layout->setContentsMargins(margins);
    }
}

void centre(QWidget& window) {
    // Sized first, because the centre is worked out from the final frame. The screen is the
    // browser window's, or the primary one without a browser; with no screen at all the window
    // stays where it is.
    window.adjustSize();
    const QWidget* browser = CodeBrowserWindow::current();
    const QScreen* screen = browser ? browser->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

// Dialogs stay above the browser and out of the task bar.
void keepOverBrowser(QWidget& window) {
    QWidget* browser = CodeBrowserWindow::current();
    // Asking for the id makes Qt create the native window; before that, windowHandle() is null for
    // a dialog that has not been shown.
    window.winId();
    // A transient parent only affects stacking. The browser does not become the QWidget parent, so
    // it does not own or delete the dialog.
    if (browser && window.windowHandle() && browser->windowHandle())
        window.windowHandle()->setTransientParent(browser->windowHandle());
}

} // namespace

// The labels start without a parent. Adding them to the dialog's layouts makes them its children,
// so Qt deletes them with it.
AboutDialog::AboutDialog(toolbars::frmAbout& form)
    : m_form(form)
    , m_banner(new QLabel)
    , m_version(new QLabel)
    , m_notice(new QLabel)
    , m_web(new QLabel)
    , m_mail(new QLabel) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    // Holds the dialog at its layout's size hint, so it follows the texts set later and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_banner);
    auto* name = new QLabel(
        QStringLiteral("<b>%1</b>")
            .arg(QString::fromUtf8(platform::ApplicationTitle.data(),
                                   static_cast<int>(platform::ApplicationTitle.size()))));
    name->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name);
    m_version->setObjectName(QStringLiteral("lblProductVersion"));
    m_version->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_version);
    m_notice->setWordWrap(true);
    m_notice->setMaximumWidth(380);
    layout->addWidget(m_notice);
    auto* links = new QFormLayout;
    for (QLabel* label : {m_web, m_mail}) {
        label->setOpenExternalLinks(true);
        label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    }
    links->addRow(tr("Internet"), m_web);
    links->addRow(tr("Email"), m_mail);
    layout->addLayout(links);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOk"));
    // Unloading destroys this dialog: not while its button is still in its click.
    connect(
        buttons, &QDialogButtonBox::accepted, this, [this] { m_form.cmdOk_Click(); },
        Qt::QueuedConnection);
    layout->addWidget(buttons);
}

void AboutDialog::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void AboutDialog::setIcon(const platform::Picture& icon) {
    const QPixmap picture = picturePixmap(icon);
    // A picture that yields no pixmap leaves the current icon in place.
    if (!picture.isNull())
        setWindowIcon(QIcon(picture));
}

void AboutDialog::showBanner(const platform::Picture& banner, int topTwips) {
    placeBanner(*this, *m_banner, banner, topTwips);
}

void AboutDialog::setProductVersion(const std::string& text) {
    m_version->setText(QString::fromStdString(text));
}

void AboutDialog::setNotice(const std::string& notice, const std::string& webSite,
                            const std::string& mail) {
    QString text = QString::fromStdString(notice);
    // The notice breaks its lines with carriage returns; the label needs line feeds.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_notice->setText(text);
    m_web->setText(link(webSite, ""));
    m_mail->setText(link(mail, "mailto:"));
}

void AboutDialog::centreOnScreen() {
    centre(*this);
}

void AboutDialog::show(platform::Window*) {
    // The stacking is set up before the window appears. The owner passed in is not used; the
    // browser window takes that role.
    keepOverBrowser(*this);
    QDialog::show();
}

void AboutDialog::close() {
    // Set before hiding, so that a close event arriving from now on is handled by Qt instead of
    // being sent to the form as another OK.
    m_closing = true;
    QDialog::hide();
}

bool AboutDialog::raise() {
    QDialog::raise();
    activateWindow();
    return true;
}

void AboutDialog::closeEvent(QCloseEvent* event) {
    // The title bar's close button is OK's twin; the window goes through its unload.
    if (m_closing)
        return QDialog::closeEvent(event);
    // Ignoring the event keeps the dialog open until the queued call runs, so the unload does not
    // destroy it inside its own event handler. With the dialog as context, Qt drops the call if
    // the dialog is gone by then.
    event->ignore();
    QMetaObject::invokeMethod(
        this, [this] { m_form.cmdOk_Click(); }, Qt::QueuedConnection);
}

WrongVersionDialog::WrongVersionDialog(host::frmWrongVersion& form)
    : m_form(form)
    , m_dialog(std::make_unique<QDialog>())
    , m_banner(new QLabel)
    , m_message(new QLabel) {
    QDialog& dialog = *m_dialog;
    dialog.setObjectName(QStringLiteral("frmWrongVersion"));
    dialog.setWindowTitle(QString::fromUtf8(platform::ApplicationCaption.data(),
                                            static_cast<int>(platform::ApplicationCaption.size())));
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_banner);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_message->setMaximumWidth(420);
    layout->addWidget(m_message);
    auto* links = new QLabel(QStringLiteral("%1<br>%2")
                                 .arg(link(std::string(platform::MakerWebSite), ""),
                                      link(std::string(platform::MakerSupportMail), "mailto:")));
    links->setOpenExternalLinks(true);
    layout->addWidget(links);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOk"));
    // OK does not accept the dialog by itself: it tells the form, and exec goes on until close()
    // or hide() is called.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [this] { m_form.cmdOk_Click(); });
    // Closing from the title bar is OK too.
    QObject::connect(&dialog, &QDialog::rejected, &dialog, [this] { m_form.cmdOk_Click(); });
    layout->addWidget(buttons);
}

// Deleting the dialog also deletes both labels, which its layout made its children.
WrongVersionDialog::~WrongVersionDialog() = default;

void WrongVersionDialog::setMessage(const std::string& message) {
    QString text = QString::fromStdString(message);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_message->setText(text);
}

void WrongVersionDialog::showBanner(const platform::Picture& banner, int topTwips) {
    placeBanner(*m_dialog, *m_banner, banner, topTwips);
}

void WrongVersionDialog::centreOnScreen() {
    centre(*m_dialog);
}

void WrongVersionDialog::setCaption(const std::string& caption) {
    m_dialog->setWindowTitle(QString::fromStdString(caption));
}

void WrongVersionDialog::exec() {
    // Must come before exec, which shows the dialog and returns only once it is finished or
    // hidden.
    keepOverBrowser(*m_dialog);
    m_dialog->exec();
}

void WrongVersionDialog::hide() {
    m_dialog->hide();
}

void WrongVersionDialog::close() {
    // Escape and the title bar hide the dialog before rejected is emitted, so a close made in
    // response finds it invisible and does nothing. Otherwise the dialog ends as accepted, because
    // a rejected result would call cmdOk_Click again.
    if (m_dialog->isVisible())
        m_dialog->done(QDialog::Accepted);
}

bool WrongVersionDialog::raise() {
    m_dialog->raise();
    m_dialog->activateWindow();
    return true;
}

bool WrongVersionDialog::isActive() const {
    return m_dialog->isActiveWindow();
}

} // namespace quillon::ui
