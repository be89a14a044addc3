// Qt key codes to the model's virtual keys.
#include "host/desktop/Keys.h"

namespace desktop {

// Translates a Qt key press into the virtual key and shift state that the model works with.
// Letters, digits and F1 to F12 are mapped by their offset in a run of codes, so Qt::Key_C gives
// 'A' + 2, which is 'C'. Other keys go through a table, and the modifiers are gathered separately
// as a bit set.
ui::Word VirtualKey(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<ui::Word>('A' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<ui::Word>('0' + (qtKey - Qt::Key_0));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return static_cast<ui::Word>(ui::VK_F1 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
  case Qt::Key_Backspace: return ui::VK_BACK;
  case Qt::Key_Tab:
  // Qt reports Shift+Tab as a key of its own; here it becomes Tab, and ShiftState carries the
  // Shift.
  case Qt::Key_Backtab: return ui::VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter: return ui::VK_RETURN;
  case Qt::Key_Escape: return ui::VK_ESCAPE;
  case Qt::Key_Space: return ui::VK_SPACE;
  case Qt::Key_PageUp: return ui::VK_PRIOR;
  case Qt::Key_PageDown: return ui::VK_NEXT;
  case Qt::Key_End: return ui::VK_END;
  case Qt::Key_Home: return ui::VK_HOME;
  case Qt::Key_Left: return ui::VK_LEFT;
  case Qt::Key_Up: return ui::VK_UP;
  case Qt::Key_Right: return ui::VK_RIGHT;
  case Qt::Key_Down: return ui::VK_DOWN;
  case Qt::Key_Insert: return ui::VK_INSERT;
  case Qt::Key_Delete: return ui::VK_DELETE;
  default: return 0;
  }
}

ui::TShiftState ShiftState(Qt::KeyboardModifiers modifiers) {
  ui::TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ui::ssShift;
  if (modifiers & Qt::ControlModifier) shift |= ui::ssCtrl;
  if (modifiers & Qt::AltModifier) shift |= ui::ssAlt;
  return shift;
}

}  // namespace desktop
