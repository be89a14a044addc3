// TTreeList, its nodes and columns: node structure, display order by
// absolute index (cached until the structure changes), selection,
// geometry for hit tests and the person's node gestures.
#include "platform/ui/TreeList.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"

namespace ui {

namespace {

// Both Item methods call this on a bad index. It always throws, so they can go straight on to the
// array access after it.
[[noreturn]] void IndexError(int index) {
    throw ETreeViewError("Tree view index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

// ---- TTreeNode -------------------------------------------------------------

TTreeNode::~TTreeNode() = default;

TTreeList* TTreeNode::TreeView() const { return owner_->Owner(); }

// Reports a change to the node's look through TTreeNodes::Announce. The cached order is kept,
// since text and image changes move no node.
void TTreeNode::Changed() { owner_->Announce(); }

void TTreeNode::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    Changed();
}

// Resetting owned_ first deletes an object handed over earlier through TakeData. The new pointer
// is merely stored, and its lifetime stays with the caller.
void TTreeNode::SetData(void* data) {
    owned_.reset();
    data_ = data;
}

// The node becomes the owner: deleter runs on data when SetData or another TakeData replaces it,
// or when the node is destroyed. data_ holds the same pointer, so readers need not care which way
// it was set.
void TTreeNode::TakeData(void* data, void (*deleter)(void*)) {
    owned_ = std::unique_ptr<void, void (*)(void*)>(data, deleter);
    data_ = data;
}

void TTreeNode::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    Changed();
}

void TTreeNode::SetSelectedIndex(int value) {
    if (value == selectedIndex_) return;
    selectedIndex_ = value;
    Changed();
}

// Top-level nodes hang from the hidden root_, which is never handed out here: they report null.
// Loops over Parent() therefore stop at the top level, while code that needs the child list uses
// parent_ directly.
TTreeNode* TTreeNode::Parent() const { return parent_ == &owner_->root_ ? nullptr : parent_; }

TTreeNode* TTreeNode::Item(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return children_[static_cast<size_t>(index)].get();
}

TTreeNode* TTreeNode::GetFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
TTreeNode* TTreeNode::GetLastChild() const { return children_.empty() ? nullptr : children_.back().get(); }

// The position is searched anew through Index(), so the cost grows with the number of siblings.
// The root has no parent_ and so no siblings.
TTreeNode* TTreeNode::GetNextSibling() const {
    if (!parent_) return nullptr;
    int i = Index() + 1;
    return i < parent_->Count() ? parent_->children_[static_cast<size_t>(i)].get() : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    if (!parent_) return nullptr;
    int i = Index() - 1;
    return i >= 0 ? parent_->children_[static_cast<size_t>(i)].get() : nullptr;
}

// Steps in depth-first order whether or not nodes are expanded: first child, else the next sibling
// of the node or of its nearest ancestor that has one. For A(A1, A2), B the steps are A, A1, A2,
// B, null: from A2 the climb reaches A, whose next sibling is B.
TTreeNode* TTreeNode::GetNext() const {
    if (!children_.empty()) return children_.front().get();
    for (const TTreeNode* n = this; n && n->parent_; n = n->parent_)
        if (TTreeNode* next = n->GetNextSibling()) return next;
    return nullptr;
}

// Position among the siblings, found by a linear search of the parent's list; -1 for the root,
// which has no parent.
int TTreeNode::Index() const {
    if (!parent_) return -1;
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
    return static_cast<int>(it - list.begin());
}

// Position in the cached depth-first order, which counts nodes under collapsed parents too. It can
// thus differ from TTreeList::DisplayRow, which counts displayed rows.
int TTreeNode::AbsoluteIndex() const {
    auto& order = owner_->Order();
    auto it = std::find(order.begin(), order.end(), this);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

int TTreeNode::Level() const {
    int level = 0;
    for (const TTreeNode* n = Parent(); n; n = n->Parent()) ++level;
    return level;
}

// Tests strict ancestry: a node is not its own parent, so MoveTo compares against the node itself
// separately.
bool TTreeNode::HasAsParent(const TTreeNode* node) const {
    if (!node) return false;
    for (const TTreeNode* n = Parent(); n; n = n->Parent())
        if (n == node) return true;
    return false;
}

// The flag is stored before the tree is told, because NodeExpanded reads it back to choose between
// OnExpanded and OnCollapsed. An unchanged value raises no event.
void TTreeNode::SetExpanded(bool value) {
    if (value == expanded_) return;
    expanded_ = value;
    TreeView()->NodeExpanded(this);
}

void TTreeNode::Expand(bool recurse) {
    SetExpanded(true);
    if (recurse)
        for (auto& child : children_) child->Expand(true);
}

// Without recurse the descendants keep their own flags, so expanding this node again brings back
// the branch as it was open before.
void TTreeNode::Collapse(bool recurse) {
    SetExpanded(false);
    if (recurse)
        for (auto& child : children_) child->Collapse(true);
}

// Concerns the ancestors' expanded state alone. A node whose row lies outside the control's bounds
// still counts as visible.
bool TTreeNode::IsVisible() const {
    for (const TTreeNode* n = Parent(); n; n = n->Parent())
        if (!n->expanded_) return false;
    return true;
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

// Clearing acts only when this node is the selected one, so SetSelected(false) on another node
// leaves the selection alone.
void TTreeNode::SetSelected(bool value) {
    if (value)
        TreeView()->SetSelected(this);
    else if (Selected())
        TreeView()->SetSelected(nullptr);
}

// The node is destroyed within this call, so neither it nor pointers to its descendants may be
// used afterwards.
void TTreeNode::Delete() { owner_->Delete(this); }

void TTreeNode::DeleteChildren() {
    if (children_.empty()) return;
    owner_->FreeChildren(this);
    owner_->StructureChanged();
}

// Takes the node with its whole branch to a place relative to destination. A null destination
// means the top level for the two child modes and does nothing for the others. The checks come
// before the node is detached, so a refused move leaves the tree as it was.
void TTreeNode::MoveTo(TTreeNode* destination, TNodeAttachMode mode) {
    bool asChild = mode == TNodeAttachMode::naAddChild || mode == TNodeAttachMode::naAddChildFirst;
    owner_->Check(destination);
    if (!destination && !asChild) return;
    // Once detached the node has no position of its own to be inserted before, so this case must
    // leave early.
    if (destination == this && mode == TNodeAttachMode::naInsert) return;
    TTreeNode* newParent = asChild ? (destination ? destination : &owner_->root_) : destination->parent_;
    // Putting the node under itself or a descendant would cut the branch off from the root and
    // make it own itself. The root is exempt from the ancestry test, being nobody's child.
    if (newParent == this || (newParent != &owner_->root_ && newParent->HasAsParent(this)))
        throw ETreeViewError("Cannot move a node onto itself or one of its children");
    std::unique_ptr<TTreeNode> self;
    {
        auto& list = parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
        // Ownership must be taken out before the erase, which would otherwise destroy the node
        // being moved.
        self = std::move(*it);
        list.erase(it);
    }
    auto& target = newParent->children_;
    size_t at = target.size();
    switch (mode) {
    case TNodeAttachMode::naAddFirst:
    case TNodeAttachMode::naAddChildFirst: at = 0; break;
    // The index is taken after the node has left its old list, so it is right within one parent
    // too. Moving A before C in A, B, C, D leaves B, C, D, where C is at 1, and gives B, A, C, D.
    case TNodeAttachMode::naInsert: at = static_cast<size_t>(destination->Index()); break;
    default: break;
    }
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
    parent_ = newParent;
    owner_->StructureChanged();
}

// ---- TTreeNodes ------------------------------------------------------------

TTreeNodes::TTreeNodes(TTreeList& tree) : tree_(tree), root_(this) { root_.expanded_ = true; }

TTreeNodes::~TTreeNodes() = default;

// The flat list is rebuilt on first use after a structure change. The reference leads to the
// shared cache, so its contents are replaced by the next call after nodes are added, moved or
// freed.
const std::vector<TTreeNode*>& TTreeNodes::Order() const {
    if (!orderValid_) {
        order_.clear();
        for (TTreeNode* n = root_.GetFirstChild(); n; n = n->GetNext()) order_.push_back(n);
        orderValid_ = true;
    }
    return order_;
}

TTreeNode* TTreeNodes::Item(int absoluteIndex) const {
    auto& order = Order();
    if (absoluteIndex < 0 || absoluteIndex >= static_cast<int>(order.size())) IndexError(absoluteIndex);
    return order[static_cast<size_t>(absoluteIndex)];
}

TTreeNode* TTreeNodes::GetFirstNode() const { return root_.GetFirstChild(); }

// Guards methods that take a node from the caller: a node of another tree throws, while null
// passes through, since it has a meaning of its own to the callers.
TTreeNode* TTreeNodes::Check(TTreeNode* node) const {
    if (node && node->owner_ != this) throw ETreeViewError("The node belongs to another tree");
    return node;
}

// The common end of the Add and Insert methods. The position is clamped to 0 up to the number of
// children, and the raw pointer is taken before ownership moves into the list. The returned node
// belongs to its parent.
TTreeNode* TTreeNodes::InsertNode(TTreeNode* parent, int position, const std::string& text) {
    std::unique_ptr<TTreeNode> node(new TTreeNode(this));
    node->parent_ = parent;
    node->text_ = text;
    TTreeNode* raw = node.get();
    auto& list = parent->children_;
    position = std::clamp(position, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + position, std::move(node));
    StructureChanged();
    return raw;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const std::string& text) {
    TTreeNode* parent = ParentOf(Check(sibling));
    return InsertNode(parent, parent->Count(), text);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const std::string& text) {
    return InsertNode(ParentOf(Check(sibling)), 0, text);
}

// Stores a borrowed pointer that the node will not delete. It is set after Add has announced the
// change, so outside BeginUpdate anything reacting to that announcement still finds the node
// without its data.
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const std::string& text, void* data) {
    TTreeNode* node = Add(sibling, text);
    node->data_ = data;
    return node;
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::string& text) {
    TTreeNode* p = Check(parent) ? parent : &root_;
    return InsertNode(p, p->Count(), text);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const std::string& text) {
    return InsertNode(Check(parent) ? parent : &root_, 0, text);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const std::string& text, void* data) {
    TTreeNode* node = AddChild(parent, text);
    node->data_ = data;
    return node;
}

// The new node takes the sibling's place and pushes it down by one. Without a sibling it is added
// as Add(nullptr) does.
TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const std::string& text) {
    if (!Check(sibling)) return Add(nullptr, text);
    return InsertNode(sibling->parent_, sibling->Index(), text);
}

// Works from the bottom up: each child's own branch is reported and destroyed first, then the
// child is reported, and the list is cleared at the end. It announces nothing, so callers follow
// it with StructureChanged.
void TTreeNodes::FreeChildren(TTreeNode* node) {
    for (auto& child : node->children_) {
        FreeChildren(child.get());
        tree_.NodeFreeing(child.get());
    }
    node->children_.clear();
    orderValid_ = false;
}

void TTreeNodes::Free(TTreeNode* node) {
    FreeChildren(node);
    // Must come before the node is destroyed, because the tree drops its selection and drop target
    // here and passes the node to OnDeletion.
    tree_.NodeFreeing(node);
    auto& list = node->parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [node](const auto& c) { return c.get() == node; });
    // Holding the node here lets the list entry go first, so the node's destructor runs at the end
    // of the function, when its parent no longer lists it.
    std::unique_ptr<TTreeNode> doomed = std::move(*it);
    list.erase(it);
    orderValid_ = false;
}

void TTreeNodes::Delete(TTreeNode* node) {
    if (!Check(node)) return;
    Free(node);
    StructureChanged();
}

void TTreeNodes::Clear() {
    if (root_.children_.empty()) return;
    FreeChildren(&root_);
    StructureChanged();
}

// Calls may nest. Until the matching outermost EndUpdate, announcements are merged into the
// pending_ flag, while the nodes and their order change at once.
void TTreeNodes::BeginUpdate() { ++updateCount_; }

// The outermost call sends one "Items" change if anything happened meanwhile: ten Adds inside two
// nested updates give a single change. A call without a matching BeginUpdate is ignored.
void TTreeNodes::EndUpdate() {
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0 && pending_) {
        pending_ = false;
        tree_.Changed("Items");
    }
}

// The cached order is dropped even during an update, so lookups by absolute index are right
// between BeginUpdate and EndUpdate.
void TTreeNodes::StructureChanged() {
    orderValid_ = false;
    Announce();
}

void TTreeNodes::Announce() {
    if (updateCount_ > 0) {
        pending_ = true;
        return;
    }
    tree_.Changed("Items");
}

// ---- Columns ---------------------------------------------------------------

void TTreeListColumn::Changed() { tree_.Changed("Columns"); }

void TTreeListColumn::SetHeader(const std::string& value) {
    if (value == header_) return;
    header_ = value;
    Changed();
}
void TTreeListColumn::SetWidth(int value) {
    if (value == width_) return;
    width_ = std::max(0, value);
    Changed();
}
void TTreeListColumn::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    Changed();
}
void TTreeListColumn::SetHeaderAlignment(TAlignment value) {
    if (value == headerAlignment_) return;
    headerAlignment_ = value;
    Changed();
}

int TTreeListColumn::Index() const {
    auto& list = tree_.columns_.columns_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
    return static_cast<int>(it - list.begin());
}

// Bad indexes throw the list error of the runtime library, not the tree's own ETreeViewError.
TTreeListColumn* TTreeListColumns::Items(int index) const {
    if (index < 0 || index >= Count()) throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return columns_[static_cast<size_t>(index)].get();
}

TTreeListColumn* TTreeListColumns::Add() {
    columns_.push_back(std::make_unique<TTreeListColumn>(tree_));
    tree_.Changed("Columns");
    return columns_.back().get();
}

void TTreeListColumns::Delete(int index) {
    // Called for its range check alone, which throws before the erase could use a bad position.
    Items(index);
    columns_.erase(columns_.begin() + index);
    tree_.Changed("Columns");
}

void TTreeListColumns::Clear() {
    if (columns_.empty()) return;
    columns_.clear();
    tree_.Changed("Columns");
}

// ---- TTreeList -------------------------------------------------------------

TTreeList::TTreeList(TComponent* AOwner) : TWinControl(AOwner), items_(*this), columns_(*this) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

TTreeList::~TTreeList() {
    // Free the nodes while the tree is still whole (OnDeletion is not run).
    selected_ = nullptr;
    // With both pointers cleared beforehand, NodeFreeing finds no match and reports no selection
    // change while the tree is going away.
    dropTarget_ = nullptr;
    ++items_.updateCount_;   // and nothing is announced
    items_.Clear();
}

void TTreeList::SetSeparator(const std::string& value) {
    if (value == separator_) return;
    separator_ = value;
    Changed("Separator");
}
void TTreeList::SetReadOnly(bool value) {
    if (value == readOnly_) return;
    readOnly_ = value;
    Changed("ReadOnly");
}
void TTreeList::SetDragMode(TDragMode value) {
    if (value == dragMode_) return;
    dragMode_ = value;
    Changed("DragMode");
}
void TTreeList::SetImages(TImageList* images) {
    if (images == images_) return;
    // The tree asks to be told when the image list is destroyed, and Notification then clears the
    // pointer. The request to the old list is withdrawn so that it no longer reports to this tree.
    if (images_) RemoveFreeNotification(images_);
    images_ = images;
    if (images) FreeNotification(images);
    Changed("Images");
}
void TTreeList::SetItemHeight(int value) {
    // At least 1, because the hit tests divide by this height to find the row.
    value = std::max(1, value);
    if (value == itemHeight_) return;
    itemHeight_ = value;
    Changed("ItemHeight");
}
void TTreeList::SetIndent(int value) {
    value = std::max(0, value);
    if (value == indent_) return;
    indent_ = value;
    Changed("Indent");
}
void TTreeList::SetShowRoot(bool value) {
    if (value == showRoot_) return;
    showRoot_ = value;
    Changed("ShowRoot");
}

void TTreeList::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // The field is cleared directly because the list is already being removed, so SetImages with
    // its notification calls is not needed.
    if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}

// Null clears the selection. A foreign node throws before anything changes, and OnChange runs
// after the new node is stored, so a handler reads the new selection.
void TTreeList::SetSelected(TTreeNode* node) {
    items_.Check(node);
    if (node == selected_) return;
    selected_ = node;
    Changed("Selected");
    if (EventsActive()) OnChange(this, node);
}

// Called for each node just before it is destroyed. OnDeletion comes first, so its handler can
// still read the node's text and data and still finds it selected if it was.
void TTreeList::NodeFreeing(TTreeNode* node) {
    if (EventsActive()) OnDeletion(this, node);
    if (dropTarget_ == node) dropTarget_ = nullptr;
    if (selected_ == node) {
        // The selection goes with the node; OnChange does not run.
        selected_ = nullptr;
        Changed("Selected");
    }
}

void TTreeList::NodeExpanded(TTreeNode* node) {
    Changed("Expanded");
    if (!EventsActive()) return;
    if (node->Expanded())
        OnExpanded(this, node);
    else
        OnCollapsed(this, node);
}

void TTreeList::FullExpand() {
    for (TTreeNode* node : items_) node->SetExpanded(true);
}

void TTreeList::FullCollapse() {
    for (TTreeNode* node : items_) node->SetExpanded(false);
}

// Splits the text at each separator, keeping empty cells: with "|", "Bolt||12" gives "Bolt", ""
// and "12", and an empty text gives one empty cell. A null node has no cells.
std::vector<std::string> TTreeList::CellTexts(const TTreeNode* node) const {
    std::vector<std::string> texts;
    if (!node) return texts;
    const std::string& text = node->Text();
    // An empty separator would be found at every position without moving the search forward, so
    // the loop below would never end.
    if (separator_.empty()) {
        texts.push_back(text);
        return texts;
    }
    size_t from = 0;
    for (;;) {
        size_t at = text.find(separator_, from);
        texts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + separator_.size();
    }
    return texts;
}

// A column past the node's cells gives "", so a text with fewer parts than there are columns is no
// error.
std::string TTreeList::CellText(const TTreeNode* node, int column) const {
    auto texts = CellTexts(node);
    return column >= 0 && column < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(column)] : std::string();
}

// The displayed nodes from top to bottom, built anew on each call. With A collapsed over A1, B
// expanded over B1, and C, the result is A, B, B1, C: after B1 the climb stops at B, which has the
// next sibling C.
std::vector<TTreeNode*> TTreeList::Rows() const {
    std::vector<TTreeNode*> rows;
    for (TTreeNode* n = items_.GetFirstNode(); n;) {
        rows.push_back(n);
        if (n->Expanded() && n->HasChildren()) {
            n = n->GetFirstChild();
            continue;
        }
        // Past a collapsed node: its next sibling, or the next one of a parent.
        while (n && !n->GetNextSibling()) n = n->Parent();
        if (n) n = n->GetNextSibling();
    }
    return rows;
}

// Row number among the displayed nodes, or -1 for null and for a node under a collapsed parent.
int TTreeList::DisplayRow(const TTreeNode* node) const {
    if (!node || !node->IsVisible()) return -1;
    auto rows = Rows();
    auto it = std::find(rows.begin(), rows.end(), node);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// With an indent of 20, a root level shown and images 16 wide, a level 1 node with an image starts
// its label at (1 + 1) * 20 + 16 = 56. Without an image index the 16 is left out.
int TTreeList::LabelLeft(const TTreeNode* node) const {
    int left = (node->Level() + (showRoot_ ? 1 : 0)) * indent_;
    if (images_ && node->ImageIndex() >= 0) left += images_->Width();
    return left;
}

// Rows end where the columns end; without columns they fill the control's width.
int TTreeList::RowsRight() const {
    int right = 0;
    for (int i = 0; i < columns_.Count(); ++i) right += columns_[i]->Width();
    return columns_.Count() == 0 ? Width() : right;
}

TTreeNode* TTreeList::GetNodeAt(int x, int y) const {
    THitTests hit = GetHitTestInfoAt(x, y);
    if (!(hit & (htOnItem | htOnIndent | htOnButton | htOnRight))) return nullptr;
    // These flags are set only after the hit test has found y to be on an existing row, so the
    // index is in range.
    return Rows()[static_cast<size_t>(y / itemHeight_)];
}

// Points outside the control report the sides they are off, possibly two at once, such as htAbove
// with htToLeft. Inside, rows are counted from y = 0 with no scroll offset.
THitTests TTreeList::GetHitTestInfoAt(int x, int y) const {
    THitTests hit = 0;
    if (y < 0) hit |= htAbove;
    if (y >= Height()) hit |= htBelow;
    if (x < 0) hit |= htToLeft;
    if (x >= Width()) hit |= htToRight;
    if (hit) return hit;
    auto rows = Rows();
    int row = y / itemHeight_;
    if (row >= static_cast<int>(rows.size())) return htNowhere;
    const TTreeNode* node = rows[static_cast<size_t>(row)];
    int itemLeft = (node->Level() + (showRoot_ ? 1 : 0)) * indent_;
    int labelLeft = LabelLeft(node);
    // The button is the last indent-wide strip before the item. With an indent of 20 and the item
    // at 40, x from 20 to 39 is the button if the node has children; x from 0 to 19 is plain
    // indent.
    if (x < itemLeft) return x >= itemLeft - indent_ && node->HasChildren() ? htOnButton : htOnIndent;
    if (x < labelLeft) return htOnItem | htOnIcon;
    if (x < RowsRight()) return htOnItem | htOnLabel;
    return htOnRight;
}

// A point on the label, 2 in from its left edge and halfway down the row. When the node has no
// displayed row, x and y are left untouched.
bool TTreeList::LabelPoint(const TTreeNode* node, int& x, int& y) const {
    int row = DisplayRow(node);
    if (row < 0) return false;
    x = LabelLeft(node) + 2;
    y = row * itemHeight_ + itemHeight_ / 2;
    return true;
}

// Sets the flag that DragNodeByUser reads after OnMouseDown and the selection, so a handler run
// there can start a drag when the drag mode is not automatic.
void TTreeList::BeginDrag() { dragging_ = true; }

bool TTreeList::WantsKey(Word key, TShiftState shift) const {
    // The virtual key codes from VK_PRIOR to VK_DOWN are consecutive: Page Up, Page Down, End,
    // Home and the four arrows.
    return !(shift & (ssCtrl | ssAlt)) && key >= VK_PRIOR && key <= VK_DOWN;
}

void TTreeList::KeyDown(Word& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    // The inherited handling runs first and may set the key to 0, which means it has been dealt
    // with.
    if (key == 0 || (shift & (ssCtrl | ssAlt))) return;
    auto rows = Rows();
    if (rows.empty()) return;
    auto it = std::find(rows.begin(), rows.end(), selected_);
    // Without a displayed selection the row is -1, and the clamping below makes both Up and Down
    // choose the first row.
    int row = it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    int last = static_cast<int>(rows.size()) - 1;
    switch (key) {
    case VK_UP: SetSelected(rows[static_cast<size_t>(std::max(0, row - 1))]); break;
    case VK_DOWN: SetSelected(rows[static_cast<size_t>(std::min(last, row + 1))]); break;
    case VK_HOME: SetSelected(rows.front()); break;
    case VK_END: SetSelected(rows.back()); break;
    // Right opens a closed node first and goes to its first child on the next press; Left likewise
    // closes an open node before going to the parent.
    case VK_RIGHT:
        if (!selected_) break;
        if (selected_->HasChildren() && !selected_->Expanded())
            selected_->Expand(false);
        else if (selected_->HasChildren())
            SetSelected(selected_->GetFirstChild());
        break;
    case VK_LEFT:
        if (!selected_) break;
        if (selected_->Expanded())
            selected_->Collapse(false);
        else if (selected_->Parent())
            SetSelected(selected_->Parent());
        break;
    // Other keys, Page Up and Page Down among them, keep their code and so are not marked as
    // handled.
    default: return;
    }
    // Marks the key as used, even when it changed nothing, such as Up on the first row.
    key = 0;
}

// Plays a left click in mouse order: press, selection with its OnChange, release, then Click. The
// handlers get a point on the node's label.
void TTreeList::ClickNodeByUser(TTreeNode* node) {
    int x = 0, y = 0;
    LabelPoint(node, x, y);
    if (EventsActive()) OnMouseDown(this, TMouseButton::mbLeft, 0, x, y);
    SetSelected(node);
    if (EventsActive()) OnMouseUp(this, TMouseButton::mbLeft, 0, x, y);
    Click();
}

// Plays a whole drag from press to drop and returns whether the drop was accepted.
bool TTreeList::DragNodeByUser(TTreeNode* node, TTreeNode* target) {
    int x = 0, y = 0, tx = 0, ty = 0;
    LabelPoint(node, x, y);
    LabelPoint(target, tx, ty);
    // Set before OnMouseDown runs, so that a BeginDrag call in the handler is not overwritten.
    dragging_ = dragMode_ == TDragMode::dmAutomatic;
    if (EventsActive()) OnMouseDown(this, TMouseButton::mbLeft, 0, x, y);
    SetSelected(node);
    if (!dragging_) {
        // Nothing drags: the press and release are a click on the node.
        if (EventsActive()) OnMouseUp(this, TMouseButton::mbLeft, 0, x, y);
        Click();
        return false;
    }
    // Ends the drag on every way out, including an exception from a handler. It runs after
    // OnEndDrag, so the handlers still see the drop target.
    struct TDragEnd {
        TTreeList* Tree;
        ~TDragEnd() {
            Tree->dragging_ = false;
            if (Tree->dropTarget_) {
                Tree->dropTarget_ = nullptr;
                Tree->Changed("DropTarget");
            }
        }
    } end{this};
    // Found by hit test at the drop point, so it is null when the target's row lies below the
    // control's height.
    dropTarget_ = GetNodeAt(tx, ty);
    Changed("DropTarget");
    // As the mouse enters the tree's rows and moves onto the target; with
    // no OnDragOver handler nothing is accepted.
    bool accept = false;
    if (EventsActive() && OnDragOver) {
        for (TDragState state : {TDragState::dsDragEnter, TDragState::dsDragMove}) {
            // Reset before each call, so only the answer to dsDragMove decides: a handler that
            // refuses on entering but accepts on moving gets the drop.
            accept = true;
            OnDragOver(this, this, tx, ty, state, accept);
        }
    }
    if (accept && EventsActive()) OnDragDrop(this, this, tx, ty);
    // Runs after refused drags too, with null in place of the accepting control.
    if (EventsActive()) OnEndDrag(this, accept ? this : nullptr, tx, ty);
    return accept;
}

}  // namespace ui
