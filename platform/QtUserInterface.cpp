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
    if (m_overrideCursor)
        QApplication::restoreOverrideCursor();
}

MessageResult QtUserInterface::messageBox(const MessageBoxRequest& request) {
    QMessageBox box(toQtIcon(request.Icon),
                    QString::fromStdString(request.Title.empty() ? "Quillon" : request.Title),
                    QString::fromStdString(toTerminalText(request.Text)));
    const auto buttons = buttonsOf(request.Buttons);
    for (const ButtonSet& b : buttons)
        box.addButton(b.Button);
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
    const QString program = QFileDialog::getOpenFileName(
        nullptr,
        QStringLiteral("Open %1 with").arg(QFileInfo(QString::fromStdString(forFile)).fileName()),
        QStringLiteral("/usr/bin"));
    if (program.isEmpty())
        return std::nullopt;
    return program.toStdString();
}

namespace {

// A filter as Qt reads it: the description without its own pattern list, then the patterns in
// brackets. "*.*" means every file, with or without an extension.
QString qtFilter(const std::pair<std::string, std::string>& filter) {
    QString description = QString::fromStdString(filter.first);
    if (const qsizetype open = description.lastIndexOf('('); open > 0)
        description = description.left(open).trimmed();
    QStringList patterns = QString::fromStdString(filter.second).split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
        if (pattern.trimmed() == QStringLiteral("*.*"))
            pattern = QStringLiteral("*");
    return description + QStringLiteral(" (") + patterns.join(' ') + ')';
}

} // namespace

std::optional<FileDialogAnswer> QtUserInterface::fileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.Title));
    const bool save = request.Mode == FileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const auto& filter : request.Filters)
        filters << qtFilter(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const auto index = static_cast<qsizetype>(
            std::clamp(request.FilterIndex, 1, static_cast<int>(filters.size())));
        dialog.selectNameFilter(filters.at(index - 1));
    }
    dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExtension));
    if (!request.Directory.empty())
        dialog.setDirectory(QString::fromStdString(request.Directory));
    if (!request.FileName.empty())
        dialog.selectFile(QString::fromStdString(request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileDialogAnswer answer;
    answer.Path = dialog.selectedFiles().front().toStdString();
    answer.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (answer.FilterIndex < 1)
        answer.FilterIndex = request.FilterIndex;
    return answer;
}

void installQtEventPump() {
    setEventPump([] { QCoreApplication::processEvents(); });
}

} // namespace quillon::platform
