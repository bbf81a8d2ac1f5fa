#pragma once

#include "jobs/frmMessage.h"
#include "ui/FormWidgets.h"

#include <QDialog>

class QCheckBox;
class QLabel;

namespace quillon::ui {

// A message with the box "Do not display this message for the rest of forms" and OK, shown
// modally.
class MessageWindow final : public QDialog {
public:
    MessageWindow();

    void detach() {}
    QLabel* messageLabel() const { return m_message; }
    QCheckBox* ignoreBox() const { return m_ignore; }

private:
    QLabel* m_message = nullptr;
    QCheckBox* m_ignore = nullptr;
};

class MessageView final : public jobs::MessageWindowView {
public:
    explicit MessageView(jobs::frmMessage& form);

    MessageWindow* widget() const { return m_widget.get(); }

    bool raise() override;
    bool isActive() const override;
    void setCaption(const std::string& caption) override;
    void setMessage(const std::string& text) override;
    bool exec() override;

private:
    WidgetHolder<MessageWindow> m_widget;
};

} // namespace quillon::ui
