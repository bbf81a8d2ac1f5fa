/*
 * Shows the export dialog as Qt widgets and passes what the user does to the jobs::frmExport
 * behind it. Clicks and typing go straight to the form's handlers; state comes in through the set
 * methods, which change the widgets without setting those handlers off. Cancel, Escape and the
 * close button all end in cmdCancel_Click, and the window goes away through the view's hide() or
 * its destructor.
 */
#include "ui/ExportDialog.h"

#include "ui/FormWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon::ui {

// The dialog window: closing it, or Escape, is Cancel.
class ExportDialog::Window final : public QDialog {
public:
    explicit Window(jobs::frmExport& form)
        : m_form(form) {}

    // QDialog calls this for Escape. The base version is not called, so the dialog stays on screen
    // until the view hides it.
    void reject() override { m_form.cmdCancel_Click(); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps Qt from hiding the window on its own.
        event->ignore();
        m_form.cmdCancel_Click();
    }

private:
    jobs::frmExport& m_form;
};

ExportDialog::ExportDialog(jobs::frmExport& form)
    : m_form(form)
    , m_window(new Window(form)) {
    m_window->setObjectName(QStringLiteral("frmExport"));
    // A tool window: it stays out of the task bar.
    m_window->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* label = new QLabel(QStringLiteral("Export to file name:"));
    label->setObjectName(QStringLiteral("Label1"));
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("txtExportFile"));
    label->setBuddy(m_file);
    // textEdited, unlike textChanged, is not sent for setText, so setExportFile does not come back
    // as a change.
    QObject::connect(m_file, &QLineEdit::textEdited, [this](const QString& text) {
        m_form.txtExportFile_Change(text.toStdString());
    });
    auto* select = new QToolButton;
    select->setObjectName(QStringLiteral("cmdSelectExportFile"));
    select->setText(QStringLiteral("..."));
    QObject::connect(select, &QToolButton::clicked, [this] { m_form.cmdSelectExportFile_Click(); });

    auto* frame = new QGroupBox(QStringLiteral("Export format"));
    frame->setObjectName(QStringLiteral("fraExportFormat"));
    auto* buttons = new QVBoxLayout(frame);
    m_formats = new QButtonGroup(frame);
    for (const jobs::ExportFormatChoice& choice : jobs::exportFormatChoices()) {
        auto* button = new QRadioButton(QString::fromUtf8(
            choice.Caption.data(), static_cast<qsizetype>(choice.Caption.size())));
        button->setObjectName(QStringLiteral("optExportFormat(%1)").arg(choice.Code));
        // The format code doubles as the button's id, which idClicked, setFormat and formatButton
        // rely on.
        m_formats->addButton(button, choice.Code);
        buttons->addWidget(button);
        // By now the layout has made the frame the button's parent; without one, setVisible(true)
        // would open the button as a window. A hidden button stays in the group, so setFormat can
        // still check it.
        button->setVisible(choice.Shown);
    }
    QObject::connect(m_formats, &QButtonGroup::idClicked,
                     [this](int code) { m_form.optExportFormat_Click(code); });

    m_open = new QCheckBox(QStringLiteral("Open exported file"));
    m_open->setObjectName(QStringLiteral("chkOpenExportedFile"));
    m_open->setChecked(true);
    QObject::connect(m_open, &QCheckBox::clicked,
                     [this](bool checked) { m_form.chkOpenExportedFile_Click(checked); });

    auto* ok = new QPushButton(QStringLiteral("Export"));
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, [this] { m_form.cmdOk_Click(); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    QObject::connect(cancel, &QPushButton::clicked, [this] { m_form.cmdCancel_Click(); });

    // The format frame spans rows 2 to 4, beside Export and Cancel in rows 2 and 3; the stretch on
    // row 4 keeps those two at the top. Widgets added here become children of the window and are
    // deleted with it.
    auto* grid = new QGridLayout(m_window);
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(m_file, 1, 0, 1, 2);
    grid->addWidget(select, 1, 2);
    grid->addWidget(frame, 2, 0, 3, 1);
    grid->addWidget(m_open, 5, 0);
    grid->addWidget(ok, 2, 1, 1, 2);
    grid->addWidget(cancel, 3, 1, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);
    // 5175 by 3120 twips on the form.
    m_window->setMinimumWidth(345);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

QDialog* ExportDialog::window() const {
    return m_window;
}

// The view may be dropped from inside one of the window's own handlers, such as a click on Cancel,
// so the window is hidden now and deleted from the event loop.
ExportDialog::~ExportDialog() {
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
    }
}

// Null when no button has this code.
QAbstractButton* ExportDialog::formatButton(int code) const {
    return m_formats->button(code);
}

void ExportDialog::show(platform::Window* owner) {
    placeOver(*m_window, formWidget(owner));
    m_window->show();
    raise();
}

void ExportDialog::hide() {
    if (m_window)
        m_window->hide();
}

bool ExportDialog::raise() {
    m_window->raise();
    m_window->activateWindow();
    return true;
}

bool ExportDialog::isActive() const {
    return m_window && m_window->isActiveWindow();
}

void ExportDialog::setCaption(const std::string& caption) {
    m_window->setWindowTitle(QString::fromStdString(caption));
}

void ExportDialog::setExportFile(const std::string& path) {
    m_file->setText(QString::fromStdString(path));
}

// An exclusive group does not let its checked button be cleared, so exclusiveness is lifted while
// the buttons are set. For 99 just the button with id 99 ends up checked; a code no button has
// leaves them all clear.
void ExportDialog::setFormat(int code) {
    m_formats->setExclusive(false);
    for (QAbstractButton* button : m_formats->buttons())
        button->setChecked(m_formats->id(button) == code);
    m_formats->setExclusive(true);
}

void ExportDialog::setOpenExportedFile(bool checked) {
    m_open->setChecked(checked);
}

// winId creates the native window if there is none yet; 0 means the widget is gone.
std::intptr_t ExportDialog::windowId() const {
    return m_window ? static_cast<std::intptr_t>(m_window->winId()) : 0;
}

} // namespace quillon::ui
