#include "platform/QtUserInterface.h"

#include "platform/EventPump.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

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
    QMessageBox::StandardButton button;
    MessageResult result;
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
        box.addButton(b.button);
    const auto defaultIndex = static_cast<std::size_t>(std::max(1, request.DefaultButton) - 1);
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].button);
    if (request.SystemModal)
        box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, request.SystemModal);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const ButtonSet& b : buttons) {
        if (b.button == clicked)
            return b.result;
    }
    return buttons.back().result;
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

std::optional<std::string> QtUserInterface::chooseProgram(const std::string& forFile) {
    const QString program = QFileDialog::getOpenFileName(
        nullptr,
        QStringLiteral("Open %1 with").arg(QFileInfo(QString::fromStdString(forFile)).fileName()),
        QStringLiteral("/usr/bin"));
    if (program.isEmpty())
        return std::nullopt;
    return program.toStdString();
}

void installQtEventPump() {
    setEventPump([] { QCoreApplication::processEvents(); });
}

} // namespace quillon::platform
