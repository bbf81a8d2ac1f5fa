#pragma once

#include <QDoubleSpinBox>

#include <functional>

namespace quillon::ui {

// An edit field for numbers only, with spin buttons, whose stepping and leaving are the
// window's to decide: the buttons, the arrow keys and the wheel call OnSpin, leaving the field
// (focus elsewhere, Enter) calls OnLeave. Numbers are written with a full stop.
class NumericField : public QDoubleSpinBox {
public:
    NumericField(int decimals, QWidget* parent = nullptr);

    std::function<void(bool up)> OnSpin;
    std::function<void()> OnLeave;

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quillon::ui
