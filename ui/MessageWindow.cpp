/*
 * Lays out the message box and runs it for jobs::frmMessage. Caption and text are set first; exec
 * then blocks until the box is closed and answers whether the ignore box is ticked. Once the
 * widget is gone, the view's calls do nothing or answer false.
 */
#include "ui/MessageWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace quillon::ui {

MessageWindow::MessageWindow() {
    setObjectName(QStringLiteral("frmMessage"));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    row->addWidget(icon, 0, Qt::AlignTop);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    // Angle brackets in a message are shown as they stand, not read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setMinimumWidth(320);
    row->addWidget(m_message, 1);
    column->addLayout(row);
    m_ignore = new QCheckBox(QString::fromStdString(jobs::frmMessage::IgnoreCaption), this);
    m_ignore->setObjectName(QStringLiteral("chkIgnoreError"));
    column->addWidget(m_ignore);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
}

MessageView::MessageView(jobs::frmMessage& form)
    : m_widget(new MessageWindow) {
    setFormWidget(&form, m_widget.get());
}

bool MessageView::raise() {
    if (!m_widget)
        return false;
    m_widget->raise();
    m_widget->activateWindow();
    return true;
}

bool MessageView::isActive() const {
    return m_widget && m_widget->isActiveWindow();
}

void MessageView::setCaption(const std::string& caption) {
    if (m_widget)
        m_widget->setWindowTitle(QString::fromStdString(caption));
}

// Carriage returns are turned into line feeds, at which QLabel breaks the line.
void MessageView::setMessage(const std::string& text) {
    if (m_widget)
        m_widget->messageLabel()->setText(
            QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

bool MessageView::exec() {
    if (!m_widget)
        return false;
    // The parent is chosen at the last moment, so the box stays above the window active now.
    // Passing the flags keeps it a window; setParent without them would make it a plain child.
    m_widget->setParent(QApplication::activeWindow(), m_widget->windowFlags());
    m_widget->exec();
    // The box may be deleted with its parent while exec runs its event loop, so the pointer is
    // checked again. The tick counts however the box was closed.
    return m_widget && m_widget->ignoreBox()->isChecked();
}

} // namespace quillon::ui
