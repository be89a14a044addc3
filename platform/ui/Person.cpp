// Gestures: reachability checks, key routing (shortcuts, dialog keys,
// key preview, the control's own keys) and dispatch through the
// application.
#include "platform/ui/Person.h"

#include <algorithm>
#include <cctype>

#include "platform/rtl/Text.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TreeList.h"

namespace ui {
namespace Person {

namespace {

// Plays a person's gestures on forms and controls: clicks, typing, key presses, selections and
// drags. A gesture first checks that its target could be reached, throwing EGestureError with the
// reason if not, and then acts inside Application->Dispatch through Run. Many gestures move the
// focus first and end quietly when the form's ActiveControl shows that the focus did not arrive.
// Keys pass through RouteKey, which tries shortcuts, dialog keys, handlers, accelerators and
// characters in that order, while typed text goes mainly straight to RouteChar.
std::string Describe(const TControl* control) {
    std::string name = control->Name().empty() ? control->ClassName() : control->Name();
    return name;
}

// Builds texts such as "cannot click Button1: it is disabled". It never returns, so callers go on
// to use the checked value without an else branch.
[[noreturn]] void Refuse(const std::string& gesture, const TControl* control, const std::string& why) {
    throw EGestureError("cannot " + gesture + " " + Describe(control) + ": " + why);
}

// The null test comes first because the later tests use the form. The last entry of ModalForms is
// the one in front, and while there is one, no other form can be reached.
void CheckFormReachable(const std::string& gesture, TForm* form, const TControl* control) {
    if (!form) Refuse(gesture, control, "it is on no form");
    if (!form->Visible()) Refuse(gesture, control, "its form " + Describe(form) + " is not shown");
    if (form->Modal() && form->ModalDone()) Refuse(gesture, control, "its form " + Describe(form) + " has closed");
    const auto& modal = Application->ModalForms();
    if (!modal.empty() && modal.back() != form)
        Refuse(gesture, control, "the modal form " + Describe(modal.back()) + " is in front");
    if (!form->Enabled()) Refuse(gesture, control, "its form is disabled");
}

// Returns the control's form, never null, so callers can compare its ActiveControl with the
// control after moving the focus.
TForm* Reachable(const std::string& gesture, TControl* control) {
    if (!control) throw EGestureError("cannot " + gesture + ": no control");
    TForm* form = GetParentForm(control);
    CheckFormReachable(gesture, form, control);
    if (!control->Showing()) Refuse(gesture, control, "it is not visible");
    if (!control->EnabledInChain()) Refuse(gesture, control, "it is disabled");
    return form;
}

// The tree of a node the person can see and reach.
TTreeList* ReachableNode(const std::string& gesture, TTreeNode* node) {
    if (!node) throw EGestureError("cannot " + gesture + ": no node");
    TTreeList* tree = node->TreeView();
    Reachable(gesture, tree);
    if (!node->IsVisible()) Refuse(gesture, tree, "the node \"" + node->Text() + "\" is inside a collapsed node");
    return tree;
}

// The gestures capture locals by reference and some callers read results afterwards, as DragDrop
// does with accepted, so the gesture must have finished when Dispatch returns.
void Run(TObject* sender, const std::function<void()>& gesture) { Application->Dispatch(sender, gesture); }

// The character a key gives, 0 for none.
char16_t CharOf(Word key, TShiftState shift) {
    if (shift & ssAlt) return 0;
    // Ctrl and a letter give the control codes 1 to 26: Ctrl+C is 67 - 65 + 1 = 3. Other keys with
    // Ctrl give no character.
    if (shift & ssCtrl) return key >= 'A' && key <= 'Z' ? static_cast<char16_t>(key - 'A' + 1) : 0;
    switch (key) {
    case VK_RETURN: return u'\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return u'\t';
    case VK_SPACE: return u' ';
    default: break;
    }
    // Key codes of letters are the capitals, so without Shift 'G' (71) becomes 'g' (103).
    if (key >= 'A' && key <= 'Z') return static_cast<char16_t>((shift & ssShift) ? key : key - 'A' + 'a');
    if (key >= '0' && key <= '9') return static_cast<char16_t>(key);
    return 0;
}

TButton* FindButton(TWinControl* container, bool wantDefault) {
    // Depth first in control order: a button nested in an earlier container wins over a later
    // sibling. With wantDefault false it looks for the cancel button instead.
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* c = container->Controls(i);
        if (auto* button = dynamic_cast<TButton*>(c);
            button && (wantDefault ? button->Default() : button->Cancel()) && button->Showing() &&
            button->EnabledInChain())
            return button;
        if (auto* win = dynamic_cast<TWinControl*>(c))
            if (TButton* found = FindButton(win, wantDefault)) return found;
    }
    return nullptr;
}

// A button's press: a check box toggles, a radio button is checked, others click.
void Press(TControl* control) {
    if (auto* box = dynamic_cast<TCheckBox*>(control))
        box->Toggle();
    else if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
        // A radio button that is already checked is left alone, and no click is sent for it.
        if (!radio->Checked()) radio->SetChecked(true);
    } else
        control->Click();
}

// Whether the caption marks the key as its accelerator ("&Grava" for G; "&&" is an ampersand).
bool IsAccel(Word key, const std::string& caption) {
    // The first single ampersand decides. In "A&&B &Grava" the pair is skipped as a literal
    // ampersand and the test falls on G. An ampersand at the very end marks nothing, as no
    // character follows it.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(caption[i + 1]);
        // Bytes from 128 up belong to multi-byte characters and cannot match. The key arrives as a
        // capital or a digit, hence toupper.
        return c < 128 && std::toupper(c) == key;
    }
    return false;
}

// The button of the container, shown and enabled, whose caption carries the
// key as its accelerator (the first in the order of the controls).
TControl* FindAccelerated(TWinControl* container, Word key) {
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* c = container->Controls(i);
        // Skipping a hidden or disabled container here leaves out everything inside it as well.
        if (!c->Showing() || !c->EnabledInChain()) continue;
        const bool button = dynamic_cast<TButtonControl*>(c) || dynamic_cast<TSpeedButton*>(c) ||
                            (dynamic_cast<TToolButton*>(c) && !static_cast<TToolButton*>(c)->IsSeparator());
        if (button && IsAccel(key, c->Caption())) return c;
        if (auto* win = dynamic_cast<TWinControl*>(c))
            if (TControl* found = FindAccelerated(win, key)) return found;
    }
    return nullptr;
}

// Alt and the accelerator's key press the button as a click does.
bool PressAccelerated(TForm* form, Word key, TShiftState shift) {
    // Ctrl together with Alt is not an accelerator, and only letters and digits can be one.
    if (!(shift & ssAlt) || (shift & ssCtrl) || !((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')))
        return false;
    TControl* control = FindAccelerated(form, key);
    if (!control) return false;
    // The button takes the focus before it is pressed, so the control being left runs its exit
    // handling first. If the focus does not arrive, nothing is pressed, yet true is returned
    // because the key has been used up.
    if (auto* win = dynamic_cast<TWinControl*>(control); win && win->CanFocus()) {
        win->SetFocus();
        if (form->ActiveControl() != win) return true;   // an exit handler kept the focus
    }
    Press(control);
    return true;
}

// A typed character: the form sees it first when it previews keys.
void RouteChar(TForm* form, TWinControl* target, char16_t c) {
    if (form->KeyPreview()) form->KeyPress(c);
    // Tested after the form's preview, so a character that the preview sets to 0 does not reach
    // the control.
    if (c != 0 && target) target->KeyPress(c);
}

void RouteKey(TForm* form, Word key, TShiftState shift) {
    // A form that is not active has no target: its shortcuts, dialog keys and preview still work,
    // but no control receives the key.
    TWinControl* target = form->Active() ? form->ActiveControl() : nullptr;
    if (form->HandleShortCut(target, key, shift)) return;
    // A control that wants the key, as a multi-line editor may want Return, keeps it from the
    // dialog handling below.
    bool wanted = target && target->WantsKey(key, shift);
    if (!wanted) {
        if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
            form->SelectNext(target, !(shift & ssShift), true);
            return;
        }
        // A focused button takes Return ahead of the form's default button. With neither, the key
        // goes on to the handlers below as an ordinary one.
        if (key == VK_RETURN && !(shift & ssAlt)) {
            if (auto* button = dynamic_cast<TButton*>(target)) {
                button->Click();
                return;
            }
            if (TButton* button = FindButton(form, true)) {
                button->Click();
                return;
            }
        }
        if (key == VK_ESCAPE)
            if (TButton* button = FindButton(form, false)) {
                button->Click();
                return;
            }
    }
    // Handlers work on a copy: setting it to 0 ends the routing, and another value is what the
    // following steps see. The Alt+F4 test at the end still looks at the original key.
    Word k = key;
    if (form->KeyPreview()) {
        form->KeyDown(k, shift);
        if (k == 0) return;
    }
    if (target) {
        target->KeyDown(k, shift);
        if (k == 0) return;
    }
    // Comes after the KeyDown handlers, so they can swallow an accelerator by setting the key to
    // 0.
    if (PressAccelerated(form, k, shift)) return;
    if (char16_t c = CharOf(k, shift)) {
        RouteChar(form, target, c);
        return;
    }
    // Reached because CharOf gives no character while Alt is down and F4 is no accelerator key.
    if (key == VK_F4 && (shift & ssAlt)) form->Close();
}

void TypeInto(TForm* form, const std::string& text) {
    std::u16string units = rtl::Utf8ToUtf16(text);
    for (size_t i = 0; i < units.size();) {
        // One character a gesture: both halves of a surrogate pair go to the
        // control together, as a keyboard sends them.
        const size_t n = i + 1 < units.size() && units[i] >= 0xD800 && units[i] <= 0xDBFF ? 2 : 1;
        Run(form, [&] {
            // The active control is looked up again for each unit, since a handler may have moved
            // the focus. A newline is sent as the Return key, so it can press a default button;
            // other units skip key handling and go in as characters.
            for (size_t k = i; k < i + n; ++k) {
                if (units[k] == u'\n')
                    RouteKey(form, VK_RETURN, 0);
                else
                    RouteChar(form, form->Active() ? form->ActiveControl() : nullptr, units[k]);
            }
        });
        i += n;
    }
}

}  // namespace

void Click(TControl* control) {
    TForm* form = Reachable("click", control);
    Run(control, [&] {
        auto* button = dynamic_cast<TButtonControl*>(control);
        // Only button controls take the focus on a click; for other controls it stays where it
        // was.
        if (button && button->CanFocus() && form->ActiveControl() != button) {
            button->SetFocus();
            if (form->ActiveControl() != button) return;   // an exit handler kept the focus
        }
        if (control->EventsActive()) control->OnMouseDown(control, TMouseButton::mbLeft, 0, 0, 0);
        Press(control);
        // Asked again rather than remembered, because the press may have run handlers that changed
        // the control's state.
        if (control->EventsActive()) control->OnMouseUp(control, TMouseButton::mbLeft, 0, 0, 0);
    });
}

void DblClick(TControl* control) {
    Reachable("double-click", control);
    Run(control, [&] {
        if (auto* win = dynamic_cast<TWinControl*>(control); win && win->CanFocus()) win->SetFocus();
        control->DblClick();
    });
}

void Focus(TWinControl* control) {
    Reachable("focus", control);
    // Refused outright here, whereas other gestures just skip SetFocus for a control that cannot
    // take the focus. A focus that fails to arrive is not an error here, so callers check
    // ActiveControl themselves.
    if (!control->CanFocus()) Refuse("focus", control, "it cannot take the focus");
    Run(control, [&] { control->SetFocus(); });
}

void Type(TWinControl* control, const std::string& text) {
    TForm* form = Reachable("type into", control);
    // A grid takes the text as one entry for its cell, not character by character.
    if (auto* grid = dynamic_cast<TDBGrid*>(control)) {
        TypeCell(grid, text);
        return;
    }
    Focus(control);
    // The focus went elsewhere, so typing now would land in the wrong control.
    if (form->ActiveControl() != control) return;
    if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
        // With the old text selected, the first typed character replaces it.
        edit->SelectAll();
        // Typing nothing over the selected text clears it (Backspace).
        if (text.empty() && !edit->Text().empty()) Run(form, [&] { RouteChar(form, edit, 8); });
    } else if (auto* combo = dynamic_cast<TComboBox*>(control);
               combo && combo->Style() != TComboBoxStyle::csDropDownList) {
        // The old text is removed with one Backspace per character, each a gesture of its own:
        // "Ana" takes three. The count is fixed at the start, so a handler that puts text back
        // cannot keep the loop running.
        for (int n = rtl::Length(combo->Text()); n > 0; --n) Run(form, [&] { RouteChar(form, combo, 8); });
    }
    TypeInto(form, text);
}

// Types wherever the focus happens to be, and neither moves it nor clears old text as Type does.
void TypeText(TForm* form, const std::string& text) {
    CheckFormReachable("type into", form, form);
    TypeInto(form, text);
}

void PressKey(TForm* form, Word key, TShiftState shift) {
    CheckFormReachable("press a key on", form, form);
    Run(form, [&] { RouteKey(form, key, shift); });
}

void PressKey(TWinControl* control, Word key, TShiftState shift) {
    TForm* form = Reachable("press a key on", control);
    // Focusing is a gesture of its own, finished before the key is sent, so its handlers have run
    // by the time ActiveControl is compared.
    Focus(control);
    if (form->ActiveControl() != control) return;
    Run(control, [&] { RouteKey(form, key, shift); });
}

void ChooseMenu(TMenuItem* item) {
    if (!item) throw EGestureError("cannot choose a menu item: no item");
    if (!item->VisibleInChain()) throw EGestureError("cannot choose " + item->Name() + ": it is hidden");
    if (!item->EnabledInChain()) throw EGestureError("cannot choose " + item->Name() + ": it is disabled");
    if (item->IsLine()) throw EGestureError("cannot choose " + item->Name() + ": it is a separator");
    Run(item, [&] {
        // The menu opens first, so its OnPopup handler runs before the item's click. An item
        // outside a popup menu is simply clicked.
        if (TPopupMenu* menu = item->Menu()) menu->Popup(0, 0);
        item->Click();
    });
}

void Select(TComboBox* combo, int index) {
    Reachable("select in", combo);
    if (index < 0 || index >= combo->Items().Count()) Refuse("select in", combo, "no item " + std::to_string(index));
    Run(combo, [&] {
        if (combo->CanFocus()) combo->SetFocus();
        if (GetParentForm(combo)->ActiveControl() != combo) return;
        // The list is opened and closed around the choice, in the order in which a person would do
        // it.
        combo->SetDroppedDown(true);
        combo->SelectByUser(index);
        combo->SetDroppedDown(false);
    });
}

void Select(TComboBox* combo, const std::string& item) {
    Reachable("select in", combo);
    int index = combo->Items().IndexOf(item);
    if (index < 0) Refuse("select in", combo, "no item \"" + item + "\"");
    // The text only finds the index; the overload above does the rest, including the focus.
    Select(combo, index);
}

void Select(TListBox* list, int index) {
    Reachable("select in", list);
    if (index < 0 || index >= list->Items().Count()) Refuse("select in", list, "no item " + std::to_string(index));
    Run(list, [&] {
        if (list->CanFocus()) list->SetFocus();
        if (GetParentForm(list)->ActiveControl() != list) return;
        list->SetItemIndex(index);
        list->Click();
    });
}

void Select(TRadioGroup* group, int index) {
    Reachable("select in", group);
    // Relies on ItemEnabled to answer false for an index that does not exist, hence the wording of
    // the message.
    if (!group->ItemEnabled(index)) Refuse("select in", group, "item " + std::to_string(index) + " is disabled or missing");
    Run(group, [&] {
        if (group->CanFocus()) group->SetFocus();
        if (GetParentForm(group)->ActiveControl() != group) return;
        // A data-aware group takes the choice through its own ChooseByUser; a plain one just has
        // its index set.
        if (auto* db = dynamic_cast<TDBRadioGroup*>(group))
            db->ChooseByUser(index);
        else
            group->SetItemIndex(index);
    });
}

void Select(TDBLookupComboBox* lookup, const std::string& listText) {
    Reachable("select in", lookup);
    auto items = lookup->ListItems();
    // The text must equal a list row exactly; checking before Run turns a wrong text into an error
    // instead of a choice without effect.
    if (std::find(items.begin(), items.end(), listText) == items.end())
        Refuse("select in", lookup, "no list row \"" + listText + "\"");
    Run(lookup, [&] {
        if (lookup->CanFocus()) lookup->SetFocus();
        if (GetParentForm(lookup)->ActiveControl() != lookup) return;
        lookup->ChooseByUser(listText);
    });
}

void Check(TCheckBox* box, bool checked) {
    Reachable("check", box);
    // A box already in the wanted state is not clicked, so its handlers do not run.
    if (box->Checked() != checked) Click(box);
}

void SelectTab(TPageControl* pages, TTabSheet* page) {
    Reachable("select a tab of", pages);
    // Ownership is tested first, which also covers a null page before TabVisible is asked.
    if (!page || page->PageControl() != pages) Refuse("select a tab of", pages, "the page is not one of its pages");
    if (!page->TabVisible()) Refuse("select the tab of", page, "its tab is hidden");
    Run(pages, [&] { pages->ChooseByUser(page); });
}

void SelectTab(TTabControl* tabs, int index) {
    Reachable("select a tab of", tabs);
    if (index < 0 || index >= tabs->Tabs().Count()) Refuse("select a tab of", tabs, "no tab " + std::to_string(index));
    Run(tabs, [&] { tabs->ChooseByUser(index); });
}

void ChooseDate(TDateTimePicker* picker, rtl::TDateTime value) {
    Reachable("choose a date in", picker);
    Run(picker, [&] {
        if (picker->CanFocus()) picker->SetFocus();
        if (GetParentForm(picker)->ActiveControl() != picker) return;
        picker->ChooseByUser(value);
    });
}

void CloseForm(TForm* form) {
    CheckFormReachable("close", form, form);
    // Sends the system command that a window's close button sends, so the form's own message
    // handling sees it, unlike the direct Close of Alt+F4.
    Run(form, [&] { form->Perform(WM_SYSCOMMAND, SC_CLOSE, 0); });
}

void TitleClick(TDBGrid* grid, int column) {
    Reachable("click a title of", grid);
    // Columns count from 0, so a grid with three columns accepts 0 to 2.
    if (column < 0 || column >= grid->Columns().Count()) Refuse("click a title of", grid, "no column " + std::to_string(column));
    Run(grid, [&] { grid->TitleClickByUser(column); });
}

void SelectCell(TDBGrid* grid, int recNo, int column) {
    Reachable("select a cell of", grid);
    Run(grid, [&] {
        if (grid->CanFocus()) grid->SetFocus();
        if (GetParentForm(grid)->ActiveControl() != grid) return;
        grid->CellClickByUser(recNo, column);
    });
}

void TypeCell(TDBGrid* grid, const std::string& text) {
    Reachable("type into", grid);
    Run(grid, [&] {
        if (grid->CanFocus()) grid->SetFocus();
        if (GetParentForm(grid)->ActiveControl() != grid) return;
        // Text the grid does not accept gives a beep rather than an exception, as it would for a
        // person at the keyboard.
        if (!grid->TypeByUser(text)) Beep();
    });
}

void Navigate(TDBNavigator* navigator, TNavigateBtn button) {
    Reachable("use", navigator);
    // A disabled button is refused here, before BtnClick could run its action.
    if (!navigator->ButtonEnabled(button)) Refuse("use", navigator, "the button is disabled");
    Run(navigator, [&] { navigator->BtnClick(button); });
}

void LoadPicture(TDBImage* image, const std::string& bytes) {
    Reachable("load a picture into", image);
    Run(image, [&] {
        if (image->CanFocus()) image->SetFocus();
        if (!image->LoadByUser(bytes)) Beep();
    });
}

void Click(TTreeNode* node) {
    TTreeList* tree = ReachableNode("click a node of", node);
    Run(tree, [&] {
        if (tree->CanFocus()) tree->SetFocus();
        if (GetParentForm(tree)->ActiveControl() != tree) return;
        tree->ClickNodeByUser(node);
    });
}

void DblClick(TTreeNode* node) {
    Click(node);
    TTreeList* tree = node->TreeView();
    // The second half runs only if the first click left the node selected; a click that was held
    // back ends the gesture there.
    if (tree->Selected() == node) Run(tree, [&] { tree->DblClick(); });
}

void Expand(TTreeNode* node, bool expanded) {
    TTreeList* tree = ReachableNode("expand a node of", node);
    // Applies to collapsing too, as expanded may be false.
    if (!node->HasChildren()) Refuse("expand a node of", tree, "the node has no children");
    Run(tree, [&] { node->SetExpanded(expanded); });
}

bool DragDrop(TTreeNode* node, TTreeNode* target) {
    TTreeList* tree = ReachableNode("drag a node of", node);
    // Called for its checks alone: the target must also be visible and not inside a collapsed
    // node.
    ReachableNode("drop a node on", target);
    if (target->TreeView() != tree) Refuse("drag a node of", tree, "the target is in another tree");
    // Stays false when the tree does not get the focus, so the caller sees a refused drop and a
    // drag that never began alike.
    bool accepted = false;
    Run(tree, [&] {
        if (tree->CanFocus()) tree->SetFocus();
        if (GetParentForm(tree)->ActiveControl() != tree) return;
        accepted = tree->DragNodeByUser(node, target);
    });
    return accepted;
}

}  // namespace Person
}  // namespace ui
