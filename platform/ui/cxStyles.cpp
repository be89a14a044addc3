// Styles, style sheets and the repository that makes them.
#include "platform/ui/cxStyles.h"

#include <algorithm>

namespace ui {

// Keeps styles, the sheets whose slots point to them, and a repository that creates and lists
// both. Slots and repository lists hold plain pointers, so each registers with FreeNotification
// and drops the pointer when Notification reports opRemove. A style also records which of its
// values were set, apart from the values themselves.
TcxStyle::TcxStyle(TComponent* AOwner) : TComponent(AOwner) {
    font_.OnChange = [this] {
        assigned_ |= svFont;
        Changed("Font");
    };
}

void TcxStyle::SetColor(TColor value) {
    // The bit is set before the comparison, so choosing the default clWindow on a new style still
    // marks the colour as assigned, though no change is announced.
    assigned_ |= svColor;
    if (value == color_) return;
    color_ = value;
    Changed("Color");
}

void TcxStyle::SetTextColor(TColor value) {
    assigned_ |= svTextColor;
    if (value == textColor_) return;
    textColor_ = value;
    Changed("TextColor");
}

void TcxTableViewStyles::Set(TcxTableStyleSlot slot, TcxStyle* style) {
    slots_[static_cast<size_t>(slot)] = style;
    // Without this registration the holder would not hear of the style's end and the slot would
    // keep a dangling pointer. A null style just empties the slot.
    if (style) holder_.FreeNotification(style);
}

void TcxTableViewStyles::Forget(const TComponent* style) {
    // The loop does not stop at the first match, because one style may fill several slots. Only
    // addresses are compared; the style itself is not touched.
    for (auto*& slot : slots_)
        if (slot == style) slot = nullptr;
}

TcxGridTableViewStyleSheet::TcxGridTableViewStyleSheet(TComponent* AOwner) : TComponent(AOwner), styles_(*this) {}

void TcxGridTableViewStyleSheet::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Changed("Caption");
}

void TcxGridTableViewStyleSheet::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove) styles_.Forget(component);
}

TcxStyleRepository::TcxStyleRepository(TComponent* AOwner) : TComponent(AOwner) {}

TcxStyleRepository::~TcxStyleRepository() {
    // The styles belong to the repository's owner and stay; they only stop
    // telling the repository about their end.
    for (auto* style : styles_) RemoveFreeNotification(style);
    for (auto* sheet : sheets_) RemoveFreeNotification(sheet);
}

TcxStyle* TcxStyleRepository::CreateStyle(const std::string& name) {
    // A repository without an owner owns the style itself, so the style always has an owner to
    // free it.
    auto* style = new TcxStyle(Owner() ? Owner() : this);
    if (!name.empty()) style->SetName(name);
    styles_.push_back(style);
    FreeNotification(style);
    return style;
}

TcxGridTableViewStyleSheet* TcxStyleRepository::CreateStyleSheet(const std::string& name) {
    auto* sheet = new TcxGridTableViewStyleSheet(Owner() ? Owner() : this);
    if (!name.empty()) sheet->SetName(name);
    sheets_.push_back(sheet);
    FreeNotification(sheet);
    return sheet;
}

TcxStyle* TcxStyleRepository::Items(int index) const {
    if (index < 0 || index >= Count()) throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return styles_[static_cast<size_t>(index)];
}

TcxGridTableViewStyleSheet* TcxStyleRepository::StyleSheets(int index) const {
    if (index < 0 || index >= StyleSheetCount())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return sheets_[static_cast<size_t>(index)];
}

void TcxStyleRepository::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    // Both lists are searched because the component may be of either kind; one found in neither
    // changes nothing. Later items move down, so an index held across a removal may name another
    // style.
    styles_.erase(std::remove(styles_.begin(), styles_.end(), component), styles_.end());
    sheets_.erase(std::remove(sheets_.begin(), sheets_.end(), component), sheets_.end());
}

}  // namespace ui
