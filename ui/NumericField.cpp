/*
 * Replaces a spin box's own stepping with OnSpin and reports the end of editing through OnLeave.
 */
#include "ui/NumericField.h"

#include <QKeyEvent>
#include <QLocale>

#include <cstdlib>

namespace quillon::ui {

NumericField::NumericField(int decimals, QWidget* parent)
    : QDoubleSpinBox(parent) {
    setLocale(QLocale::c());
    setDecimals(decimals);
    setKeyboardTracking(true);
    // Text that is no valid number goes back to the last valid value.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setAccelerated(false);
}

void NumericField::stepBy(int steps) {
    if (!OnSpin) {
        QDoubleSpinBox::stepBy(steps);
        return;
    }
    // One call for each step: -3 gives three calls with false. Changing the value is left to the
    // callback.
    for (int i = 0; i < std::abs(steps); ++i)
        OnSpin(steps > 0);
}

// Both buttons stay active at the limits: spinning past one beeps.
QAbstractSpinBox::StepEnabled NumericField::stepEnabled() const {
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void NumericField::focusOutEvent(QFocusEvent* event) {
    // The base class settles the typed text first, so OnLeave finds the corrected value.
    QDoubleSpinBox::focusOutEvent(event);
    if (OnLeave)
        OnLeave();
}

void NumericField::keyPressEvent(QKeyEvent* event) {
    QDoubleSpinBox::keyPressEvent(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OnLeave)
        OnLeave();
}

} // namespace quillon::ui
