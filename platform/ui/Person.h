// The gestures of a person at the screen, performed on the model: click,
// type, press a key, choose a menu item or a list item, pick a tab, close
// a window. Each runs as the platform's message loop would run it: an
// exception goes to Application->HandleException, then posted messages
// run and a modal form whose result was set closes. A gesture on a control
// the person cannot reach (hidden, disabled, behind a modal form) raises
// EGestureError, which is not an application error: it ends the test.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/ui/Types.h"

namespace ui {

class TControl;
class TWinControl;
class TForm;
class TMenuItem;
class TComboBox;
class TListBox;
class TRadioGroup;
class TCheckBox;
class TPageControl;
class TTabSheet;
class TTabControl;
class TDateTimePicker;
class TDBGrid;
class TDBLookupComboBox;
class TDBNavigator;
class TDBImage;
class TTreeList;
class TTreeNode;
enum class TNavigateBtn;

class EGestureError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace Person {

void Click(TControl* control);
void DblClick(TControl* control);
// Puts the focus on the control (its form's exit and enter steps run).
void Focus(TWinControl* control);
// Focuses the control, selects its text and types text over it, one
// character at a time ("\n" presses Enter); an empty text clears an edit.
void Type(TWinControl* control, const std::string& text);
// Types at the caret of the focused control of form, without selecting.
void TypeText(TForm* form, const std::string& text);
// A key with modifiers, to the focused control of the active form.
void PressKey(TForm* form, Word key, TShiftState shift = 0);
// Focuses control, then presses the key.
void PressKey(TWinControl* control, Word key, TShiftState shift = 0);
void ChooseMenu(TMenuItem* item);
void Select(TComboBox* combo, int index);
void Select(TComboBox* combo, const std::string& item);
void Select(TListBox* list, int index);
void Select(TRadioGroup* group, int index);
void Select(TDBLookupComboBox* lookup, const std::string& listText);
void Check(TCheckBox* box, bool checked);
void SelectTab(TPageControl* pages, TTabSheet* page);
void SelectTab(TTabControl* tabs, int index);
void ChooseDate(TDateTimePicker* picker, rtl::TDateTime value);
// The window's close box (also Alt+F4 without a menu shortcut).
void CloseForm(TForm* form);
void TitleClick(TDBGrid* grid, int column);
void SelectCell(TDBGrid* grid, int recNo, int column);
void TypeCell(TDBGrid* grid, const std::string& text);
void Navigate(TDBNavigator* navigator, TNavigateBtn button);
void LoadPicture(TDBImage* image, const std::string& bytes);
// A click (double click) on a node of a tree: selects it.
void Click(TTreeNode* node);
void DblClick(TTreeNode* node);
// The node's expand button.
void Expand(TTreeNode* node, bool expanded);
// Drags node onto target, both of one tree, and lets it go there; true
// when the tree accepted the drop.
bool DragDrop(TTreeNode* node, TTreeNode* target);

}  // namespace Person
}  // namespace ui
