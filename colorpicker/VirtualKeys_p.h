#pragma once

#include <Qt>

namespace huepane::detail {

// The desktop's virtual key code of a Qt key, as the key events report it (US layout for
// punctuation; shifted symbols give the code of their key); 0 for a key without one.
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// The shift state of the events: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers modifiers);

// The button code of the mouse events: 1 left, 2 right, 4 middle, or'ed for several.
int buttonCode(Qt::MouseButtons buttons);

} // namespace huepane::detail
