/*
 * Answers the program's requests for user interaction with Qt widgets. Most requests translate
 * their fields into a modal Qt dialog, block in it, and translate the outcome back, with an empty
 * optional standing for a cancelled choice. Two pieces of state outlast a call: whether this
 * object has an override cursor in force, and the progress window, which is made on first use and
 * then hidden and shown again. installQtEventPump() stands apart from the class and hands the
 * event pump a callback that processes Qt's pending events.
 */
#include "platform/QtUserInterface.h"

#include "platform/EventPump.h"
#include "platform/QtPrintDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon::platform {
namespace {

// The switch has no default label; a value outside the enumeration drops to the last return and
// shows no icon.
QMessageBox::Icon toQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSet {
    QMessageBox::StandardButton Button;
    MessageResult Result;
};

// The order of each list matters to messageBox(): DefaultButton counts along it, and its last
// entry is the result when no button matches. The list is never empty, so back() is valid there.
std::vector<ButtonSet> buttonsOf(MessageButtons buttons) {
    using B = QMessageBox;
    using R = MessageResult;
    switch (buttons) {
    case MessageButtons::Ok:
        return {{B::Ok, R::Ok}};
    case MessageButtons::OkCancel:
        return {{B::Ok, R::Ok}, {B::Cancel, R::Cancel}};
    case MessageButtons::YesNo:
        return {{B::Yes, R::Yes}, {B::No, R::No}};
    case MessageButtons::YesNoCancel:
        return {{B::Yes, R::Yes}, {B::No, R::No}, {B::Cancel, R::Cancel}};
    case MessageButtons::RetryCancel:
        return {{B::Retry, R::Retry}, {B::Cancel, R::Cancel}};
    case MessageButtons::AbortRetryIgnore:
        return {{B::Abort, R::Abort}, {B::Retry, R::Retry}, {B::Ignore, R::Ignore}};
    }
    return {{B::Ok, R::Ok}};
}

} // namespace

QtUserInterface::QtUserInterface() = default;

QtUserInterface::~QtUserInterface() {
    // Qt keeps override cursors on an application-wide stack, so one left in force would outlive
    // this object.
    if (m_overrideCursor)
        QApplication::restoreOverrideCursor();
}

MessageResult QtUserInterface::messageBox(const MessageBoxRequest& request) {
    // Counted before exec() blocks, so the count does not wait for the user's reply.
    if (tellsProblem(request))
        countProblemTold();
    QMessageBox box(toQtIcon(request.Icon),
                    QString::fromStdString(request.Title.empty() ? "Quillon" : request.Title),
                    QString::fromStdString(toTerminalText(request.Text)));
    const auto buttons = buttonsOf(request.Buttons);
    for (const ButtonSet& b : buttons)
        box.addButton(b.Button);
    // DefaultButton counts from 1, and anything lower is taken as 1. With Yes and No, 2 gives
    // index 1, No; 3 gives index 2, which is past the end, so the choice of default is left to Qt.
    const auto defaultIndex = static_cast<std::size_t>(std::max(1, request.DefaultButton) - 1);
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].Button);
    if (request.SystemModal)
        box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, request.SystemModal);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const ButtonSet& b : buttons) {
        if (b.Button == clicked)
            return b.Result;
    }
    return buttons.back().Result;
}

void QtUserInterface::showErrorReport(const std::string& text) {
    QMessageBox::critical(nullptr, QStringLiteral("Quillon"), QString::fromStdString(text));
}

// Keeps at most one override cursor of this object on Qt's stack. The old one is popped before a
// new one is pushed; otherwise two calls would need two restores, and Default would only uncover
// the earlier cursor. Any pointer other than Default and Hourglass shows the busy cursor.
void QtUserInterface::setMousePointer(MousePointer pointer) {
    if (m_overrideCursor) {
        QApplication::restoreOverrideCursor();
        m_overrideCursor = false;
    }
    if (pointer == MousePointer::Default)
        return;
    QApplication::setOverrideCursor(pointer == MousePointer::Hourglass ? Qt::WaitCursor
                                                                       : Qt::BusyCursor);
    m_overrideCursor = true;
}

std::optional<PrintDialogAnswer> QtUserInterface::printDialog(const PrintDialogRequest& request) {
    QtPrintDialog dialog(request, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}

// Creates the window once and afterwards only changes its text; the page number is not used. The
// label is a child of the window, so m_progressLabel is valid as long as m_progressWindow is. The
// size is fitted when the window goes from hidden to visible, not at each new text.
void QtUserInterface::showProgress(const std::string& text, int) {
    if (!m_progressWindow) {
        m_progressWindow =
            std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint |
                                                   Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_progressWindow->setWindowTitle(QStringLiteral("Quillon"));
        auto* layout = new QVBoxLayout(m_progressWindow.get());
        m_progressLabel = new QLabel(m_progressWindow.get());
        m_progressLabel->setMinimumWidth(320);
        layout->addWidget(m_progressLabel);
    }
    m_progressLabel->setText(QString::fromStdString(text));
    if (!m_progressWindow->isVisible()) {
        m_progressWindow->adjustSize();
        m_progressWindow->show();
    }
}

void QtUserInterface::hideProgress() {
    if (m_progressWindow)
        m_progressWindow->hide();
}

std::optional<std::string> QtUserInterface::chooseProgram(const std::string& forFile) {
    // Only the file's name goes into the title: /tmp/letter.rtf gives "Open letter.rtf with". A
    // cancelled dialog returns an empty string.
    const QString program = QFileDialog::getOpenFileName(
        nullptr,
        QStringLiteral("Open %1 with").arg(QFileInfo(QString::fromStdString(forFile)).fileName()),
        QStringLiteral("/usr/bin"));
    if (program.isEmpty())
        return std::nullopt;
    return program.toStdString();
}

QStringList qtNameFilters(const std::vector<FileFilter>& filters) {
    QStringList list;
    for (const FileFilter& filter : filters) {
        QString description = QString::fromStdString(filter.Description).trimmed();
        if (description.endsWith(QLatin1Char(')'))) {
            // The last opening parenthesis is sought, so "Text (plain) (*.txt)" loses only its
            // final group.
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open >= 0)
                description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (const std::string& pattern : filter.Patterns)
            patterns << (pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(pattern));
        // A filter without patterns shows every file.
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // Both values go in with one arg() call, so a "%2" inside the description is not taken for
        // a placeholder.
        list << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return list;
}

std::optional<FileDialogAnswer> QtUserInterface::fileDialog(const FileDialogRequest& request) {
    // QWidget::find() gives nullptr for a handle that belongs to no widget of this process, and
    // the dialog then has no parent.
    QWidget* owner = request.Owner ? QWidget::find(static_cast<WId>(request.Owner)) : nullptr;
    QFileDialog dialog(owner, QString::fromStdString(request.Title),
                       QString::fromStdString(request.Folder));
    const bool save = request.Mode == FileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // FileMustExist counts only when opening; saving accepts a name that does not exist yet.
    dialog.setFileMode(request.FileMustExist && !save ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
    const QStringList filters = qtNameFilters(request.Filters);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Filter numbers start at 1: with three filters 0 becomes 1 and 9 becomes 3. The check for
        // an empty list must stay around this, as std::clamp needs its upper bound not to be below
        // its lower.
        const int index = std::clamp(request.FilterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.FileName.empty())
        dialog.selectFile(QString::fromStdString(request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileDialogAnswer answer;
    answer.Path = dialog.selectedFiles().first().toStdString();
    // indexOf() gives -1 for a filter it cannot find, so the sum is 0 and the number from the
    // request is returned instead. That is also the outcome when the request had no filters. Of
    // two filters with the same text, the first is reported.
    answer.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (answer.FilterIndex < 1)
        answer.FilterIndex = request.FilterIndex;
    return answer;
}

std::optional<std::string> QtUserInterface::folderDialog(const std::string& title,
                                                         const std::string& folder) {
    const QString chosen = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), QString::fromStdString(title), QString::fromStdString(folder),
        QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

void installQtEventPump() {
    // The callback captures nothing, so it does not depend on any QtUserInterface staying alive.
    setEventPump([] { QCoreApplication::processEvents(); });
}

} // namespace quillon::platform
