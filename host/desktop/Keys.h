// Keys of the Qt front end: a Qt key with its modifiers as the model's
// virtual key code and shift state, so the person's keys reach the model
// as the same key gestures the tests press.
#pragma once

#include <Qt>

#include "platform/ui/Types.h"

namespace desktop {

// The model's key code of a Qt key; 0 for a key the model has no code for.
ui::Word VirtualKey(int qtKey);
ui::TShiftState ShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace desktop
