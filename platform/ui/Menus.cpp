// Menu items, popup menus and shortcut lookup.
#include "platform/ui/Menus.h"

#include <algorithm>

namespace ui {

// Keeps a tree of menu items under a popup menu's hidden root item and finds and fires items by
// shortcut. A parent's items_ and each child's parent_ mirror each other, and Insert and Remove
// change both before they notify. A shortcut enters at TPopupMenu::IsShortCut, is looked up down
// the tree, is checked for enabled state back up it, and ends in Click.
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    // Freeing a child makes its destructor call Remove on this item, which shortens items_. The
    // test afterwards drops a pointer that is still there, so the loop always moves on.
    while (!items_.empty()) {
        TMenuItem* last = items_.back();
        last->Free();
        if (!items_.empty() && items_.back() == last) items_.pop_back();
    }
    if (parent_) parent_->Remove(this);
}

void TMenuItem::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Changed("Caption");
}
void TMenuItem::SetShortCut(TShortCut shortCut) {
    if (shortCut == shortCut_) return;
    shortCut_ = shortCut;
    Changed("ShortCut");
}
void TMenuItem::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    Changed("Enabled");
}
void TMenuItem::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    Changed("Visible");
}
void TMenuItem::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    Changed("Checked");
}
void TMenuItem::SetHint(const std::string& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    Changed("Hint");
}
void TMenuItem::SetImageIndex(int index) {
    if (index == imageIndex_) return;
    imageIndex_ = index;
    Changed("ImageIndex");
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item || item == this) return;
    if (item->parent_) item->parent_->Remove(item);
    // Clamped after the removal above, which may have shortened this same list: moving an item to
    // index 3 of a list of three finds two left and puts it at 2, the end.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    NotifyStructureChanged(*this, *item, TStructureChange::ControlInserted);
}

// Unlinks without freeing; an item that is not a direct child is ignored.
void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    NotifyStructureChanged(*this, *item, TStructureChange::ControlRemoved);
}

int TMenuItem::MenuIndex() const {
    if (!parent_) return -1;
    auto& list = parent_->items_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TMenuItem::Click() {
    if (!Loading() && !Destroying()) OnClick(this);
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut) {
    // 0 is the value of an item without a shortcut, so searching for it would match the first such
    // item.
    if (shortCut == 0) return nullptr;
    // Depth first, an item before its children; this item's own shortcut is not compared.
    for (auto* item : items_) {
        if (item->shortCut_ == shortCut) return item;
        if (TMenuItem* found = item->FindShortCut(shortCut)) return found;
    }
    return nullptr;
}

bool TMenuItem::EnabledInChain() const {
    for (const TMenuItem* item = this; item; item = item->parent_)
        if (!item->enabled_) return false;
    return true;
}

bool TMenuItem::VisibleInChain() const {
    // Stops before the root, whose own visible flag therefore does not count; EnabledInChain does
    // include the root.
    for (const TMenuItem* item = this; item && item->parent_; item = item->parent_)
        if (!item->visible_) return false;
    return true;
}

TPopupMenu* TMenuItem::Menu() const {
    const TMenuItem* root = this;
    while (root->parent_) root = root->parent_;
    return root->popup_;
}

// The root has no owner, so the destructor has to free it.
TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr)) {
    items_->popup_ = this;
}

TPopupMenu::~TPopupMenu() { items_->Free(); }

void TPopupMenu::SetAutoPopup(bool value) {
    if (value == autoPopup_) return;
    autoPopup_ = value;
    Changed("AutoPopup");
}

void TPopupMenu::Popup(int, int) {
    if (!Loading()) OnPopup(this);
    Changed("Popup");
}

bool TPopupMenu::IsShortCut(TShortCut shortCut) {
    TMenuItem* item = items_->FindShortCut(shortCut);
    // Only the first match counts: if it is disabled, no later item with the same shortcut is
    // tried.
    if (!item || !item->EnabledInChain()) return false;
    item->Click();
    return true;
}

TMenuItem* NewItem(TComponent* owner, TMenuItem* parent, const std::string& name,
                   const std::string& caption, TShortCut shortCut) {
    auto* item = new TMenuItem(owner);
    item->SetName(name);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    // Added last, so the insertion notice goes out for an item that already has its name, caption
    // and shortcut.
    if (parent) parent->Add(item);
    return item;
}

}  // namespace ui
