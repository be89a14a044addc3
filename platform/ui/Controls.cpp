// TControl / TWinControl: parents, visibility, focus and key steps.
#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/rtl/Text.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace ui {

// ---- TFont -----------------------------------------------------------------

void TFont::Changed() {
    // An empty std::function throws when called, and a font that belongs to no control may have no
    // hook.
    if (OnChange) OnChange();
}
void TFont::SetName(const std::string& name) {
    if (name == name_) return;
    name_ = name;
    Changed();
}
void TFont::SetSize(int size) {
    if (size == size_) return;
    size_ = size;
    Changed();
}
void TFont::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Changed();
}
void TFont::SetStyle(TFontStyles style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}
void TFont::Assign(const TFont& other) {
    // Copies all four values before one Changed call, where separate setters could announce up to
    // four times. OnChange is not copied: the hook stays with its own font.
    if (*this == other) return;
    name_ = other.name_;
    size_ = other.size_;
    color_ = other.color_;
    style_ = other.style_;
    Changed();
}
bool TFont::operator==(const TFont& other) const {
    return name_ == other.name_ && size_ == other.size_ && color_ == other.color_ && style_ == other.style_;
}

// ---- TControl --------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    // Any real change to the font ends the use of the parent's font. The flag is cleared first, so
    // observers told of "Font" already read ParentFont() as false.
    font_.OnChange = [this] {
        parentFont_ = false;
        Changed("Font");
    };
}

TControl::~TControl() {
    if (parent_) parent_->RemoveControl(this);
}

void TControl::BeforeDestruction() {
    // Must come before the base call, which sets csDestroying: from then on EventsActive is false
    // and DoExit would no longer run OnExit.
    if (TForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this);
    TComponent::BeforeDestruction();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw EComponentError("A control cannot be its own parent");
    // ContainsControl climbs from the new parent. If A holds B and B holds C, giving A the parent
    // C visits C, B, A and raises. Both checks come before the control leaves its old parent, so a
    // refused call changes nothing.
    if (auto* self = dynamic_cast<TWinControl*>(this); self && parent && self->ContainsControl(parent))
        throw EComponentError("A control cannot be a parent of its parent");
    // parent_ is written by these two calls, not here. A null parent just leaves the control
    // without one.
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    // The focus is given up while the control still counts as visible. A form is left out, as it
    // is not a control inside itself.
    if (!visible)
        if (TForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this);
    visible_ = visible;
    Changed("Visible");
    VisibleChanged();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    if (!enabled)
        if (TForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this);
    enabled_ = enabled;
    Changed("Enabled");
    EnabledChanged();
}

bool TControl::Showing() const {
    if (!visible_) return false;
    // A form ends the climb, so its own visible flag decides. A chain that reaches the top without
    // meeting a form is not showing.
    if (dynamic_cast<const TForm*>(this)) return true;
    return parent_ && parent_->Showing();
}

bool TControl::EnabledInChain() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    // Compared before the fields are overwritten. Moving a control from left 0 to 10 announces
    // only "Position"; changing place and size together announces both, after all four fields are
    // set.
    bool moved = left != left_ || top != top_;
    bool sized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (moved) Changed("Position");
    if (sized) Changed("Size");
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    Changed("Align");
}

void TControl::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    Changed("Text");
    // Observers hear of the new text before the control's own hook runs.
    TextChanged();
}

void TControl::SetHint(const std::string& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    Changed("Hint");
}

void TControl::SetShowHint(bool value) {
    if (value == showHint_) return;
    showHint_ = value;
    Changed("ShowHint");
}

void TControl::SetColor(TColor color) {
    // Setting the colour it already has still counts while ParentColor is on, because an explicit
    // colour turns that off.
    if (color == color_ && !parentColor_) return;
    color_ = color;
    parentColor_ = false;
    Changed("Color");
}

void TControl::SetParentColor(bool value) {
    if (value == parentColor_) return;
    parentColor_ = value;
    Changed("ParentColor");
}

void TControl::SetParentFont(bool value) {
    if (value == parentFont_) return;
    parentFont_ = value;
    Changed("ParentFont");
}

void TControl::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    Changed("Cursor");
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    if (menu == popupMenu_) return;
    // The link to the old menu is dropped before the new one is made. The new link lets
    // Notification clear popupMenu_ when the menu is freed, so no dangling pointer stays behind.
    if (popupMenu_) RemoveFreeNotification(popupMenu_);
    popupMenu_ = menu;
    if (menu) FreeNotification(menu);
    Changed("PopupMenu");
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Only the pointer is compared: when this comes from the menu's destructor, just its
    // TComponent part is left. The field is cleared directly, without announcing "PopupMenu".
    if (operation == TOperation::opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

bool TControl::EventsActive() const { return (ComponentState() & (csLoading | csDestroying)) == 0; }

void TControl::Click() {
    if (EventsActive()) OnClick(this);
}

void TControl::DblClick() {
    if (EventsActive()) OnDblClick(this);
}

// ---- TWinControl -----------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    // A window control frees the controls it shows.
    while (!controls_.empty()) {
        // Children are freed whoever owns them. Each leaves controls_ through its own destructor,
        // and this runs before the base destructor frees owned components, so a child that is also
        // owned here is already off that list.
        TControl* last = controls_.back();
        last->Free();
        if (!controls_.empty() && controls_.back() == last) controls_.pop_back();
    }
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return controls_[static_cast<size_t>(index)];
}

void TWinControl::InsertControl(TControl* control) {
    if (!control || control->parent_ == this) return;
    // Only adds links: the control must have left its old parent first, as SetParent sees to.
    controls_.push_back(control);
    control->parent_ = this;
    // Only window controls get a place in the tab order, at its end; labels and other graphic
    // controls are in controls_ alone.
    if (auto* win = dynamic_cast<TWinControl*>(control)) tabList_.push_back(win);
    NotifyStructureChanged(*this, *control, TStructureChange::ControlInserted);
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return;
    // Done while the control still hangs under the form, before the links are cut.
    if (TForm* form = GetParentForm(this)) form->DefocusControl(control);
    controls_.erase(it);
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
    control->parent_ = nullptr;
    NotifyStructureChanged(*this, *control, TStructureChange::ControlRemoved);
}

bool TWinControl::ContainsControl(const TControl* control) const {
    // The climb starts at the control itself, so a control contains itself; null gives false.
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

TControl* TWinControl::FindChildControl(std::string_view name) const {
    for (auto* c : controls_)
        if (rtl::SameText(c->Name(), name)) return c;
    return nullptr;
}

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent()) return;
    auto& list = Parent()->tabList_;
    int current = TabOrder();
    if (current < 0) return;
    // An order out of range goes to the nearest end: with four controls, 9 becomes 3. The list
    // holds at least this control here, so the upper bound is never below 0.
    order = std::clamp(order, 0, static_cast<int>(list.size()) - 1);
    if (order == current) return;
    // The order is the final index, counted after the removal. Moving A to 2 in A, B, C, D leaves
    // B, C, D and then gives B, C, A, D. Only the moved control announces "TabOrder", though
    // others shift too.
    list.erase(list.begin() + current);
    list.insert(list.begin() + order, this);
    Changed("TabOrder");
}

void TWinControl::SetTabStop(bool value) {
    if (value == tabStop_) return;
    tabStop_ = value;
    Changed("TabStop");
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    // A control comes before its own children: a panel P with E1 and E2, followed by B, gives P,
    // E1, E2, B. The list is appended to, not cleared, and controls with TabStop off are included.
    for (auto* child : tabList_) {
        list.push_back(child);
        child->GetTabOrderList(list);
    }
}

bool TWinControl::CanFocus() const {
    TForm* form = GetParentForm(this);
    if (!form || !form->Showing() || !form->Enabled()) return false;
    return Showing() && EnabledInChain();
}

void TWinControl::SetFocus() {
    TForm* form = GetParentForm(this);
    if (!CanFocus()) throw rtl::EInvalidOperation("Cannot focus a disabled or invisible window");
    // A form is brought to the front instead of being made its own active control.
    if (form == this) {
        form->BringToFront();
        return;
    }
    form->FocusControl(this);
}

bool TWinControl::Focused() const {
    TForm* form = GetParentForm(this);
    // A form itself never counts as focused, and a control does so only while its form is the
    // active one.
    return form && form != this && form->Active() && form->ActiveControl() == this;
}

void TWinControl::Perform(TMessageId message, long wParam, long lParam) { WndProc(message, wParam, lParam); }

void TWinControl::WndProc(TMessageId message, long wParam, long lParam) {
    if (OnMessage) OnMessage(message, wParam, lParam);
}

void TWinControl::DoEnter() {
    if (EventsActive()) OnEnter(this);
}

void TWinControl::DoExit() {
    if (EventsActive()) OnExit(this);
}

void TWinControl::KeyDown(Word& key, TShiftState shift) {
    if (EventsActive()) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(Word& key, TShiftState shift) {
    if (EventsActive()) OnKeyUp(this, key, shift);
}

std::u16string TTypedUnits::Take(char16_t unit) {
    const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
    const char16_t first = high_;
    // Every unit replaces the waiting half, so a first half followed by "a" is dropped and "a" is
    // typed alone. With D83D then DE00, the first call returns nothing and the second returns both
    // units.
    high_ = high ? unit : 0;
    if (high) return {};
    if (low) return first ? std::u16string{first, unit} : std::u16string();
    return std::u16string(1, unit);
}

size_t TTypedUnits::LastCharUnits(const std::u16string& text, size_t end) {
    // An end beyond the text is cut to its length. For "a" followed by a pair, end 3 gives 2 and
    // end 1 gives 1; end 2 falls inside the pair and gives 1.
    end = std::min(end, text.size());
    if (end == 0) return 0;
    const char16_t last = text[end - 1];
    if (end >= 2 && last >= 0xDC00 && last <= 0xDFFF && text[end - 2] >= 0xD800 && text[end - 2] <= 0xDBFF) return 2;
    return 1;
}

void TWinControl::KeyPress(char16_t& key) {
    // The handler gets the key by reference: it may replace the character that TypeChar then
    // receives, or set 0 to stop the typing. While events are inactive the typing still takes
    // place.
    if (EventsActive()) OnKeyPress(this, key);
    if (key != 0) TypeChar(key);
}

bool TWinControl::WantsKey(Word, TShiftState) const { return false; }

TForm* GetParentForm(const TControl* control) {
    // Climbs to the topmost control and tests only that one, so a form placed inside another form
    // yields the outer one. Null, or a top that is not a form, gives nullptr.
    const TControl* top = control;
    while (top && top->Parent()) top = top->Parent();
    return const_cast<TForm*>(dynamic_cast<const TForm*>(top));
}

}  // namespace ui
