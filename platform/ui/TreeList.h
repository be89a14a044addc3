// TTreeList: a tree view with columns. Each node's text holds one text per
// column, separated by the tree's Separator (";"); columns have a header,
// a width and an alignment. Nodes carry a data pointer, an image and a
// selected image, and are enumerated in display (pre-order) order by
// absolute index. A person selects, expands and drags nodes (ui::Person).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Controls.h"

namespace ui {

class TImageList;
class TTreeList;
class TTreeNodes;

class ETreeViewError : public rtl::Exception { using Exception::Exception; };

// Where MoveTo puts a node, relative to the destination node.
enum class TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };
enum class TDragMode { dmManual, dmAutomatic };
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// Hit-test results: a set of these bits. A point on a node's icon or label
// is also htOnItem, as the platform reported it.
using THitTests = unsigned;
constexpr THitTests htAbove = 1, htBelow = 2, htNowhere = 4, htOnItem = 8, htOnButton = 16,
                    htOnIcon = 32, htOnIndent = 64, htOnLabel = 128, htOnRight = 256,
                    htToLeft = 512, htToRight = 1024;

class TTreeNode {
public:
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;
    ~TTreeNode();

    TTreeNodes* Owner() const { return owner_; }
    TTreeList* TreeView() const;

    // The column texts joined by the tree's separator.
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    // The node's data; SetData keeps a pointer it does not own, SetOwnedData
    // hands the object to the node, which frees it with itself.
    void* Data() const { return data_; }
    void SetData(void* data);
    template <class T>
    void SetOwnedData(std::unique_ptr<T> data) {
        T* raw = data.release();
        TakeData(raw, [](void* p) { delete static_cast<T*>(p); });
    }
    template <class T>
    T* DataAs() const { return static_cast<T*>(data_); }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int value);

    // nullptr for a top node.
    TTreeNode* Parent() const;
    int Count() const { return static_cast<int>(children_.size()); }
    // The child at index (raises ETreeViewError out of range).
    TTreeNode* Item(int index) const;
    bool HasChildren() const { return !children_.empty(); }
    TTreeNode* GetFirstChild() const;
    TTreeNode* GetLastChild() const;
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    // The next node in display order, expanded or not; nullptr after the last.
    TTreeNode* GetNext() const;
    // Position among the siblings.
    int Index() const;
    // Position in display order among all nodes of the tree.
    int AbsoluteIndex() const;
    // 0 for a top node.
    int Level() const;
    bool HasAsParent(const TTreeNode* node) const;

    bool Expanded() const { return expanded_; }
    void SetExpanded(bool value);
    void Expand(bool recurse);
    void Collapse(bool recurse);
    // Every parent is expanded: the node has a row on the screen.
    bool IsVisible() const;
    bool Selected() const;
    void SetSelected(bool value);

    // Frees the node with its subtree.
    void Delete();
    void DeleteChildren();
    // Moves the node with its subtree (ETreeViewError onto itself or a
    // node of its subtree).
    void MoveTo(TTreeNode* destination, TNodeAttachMode mode);

private:
    friend class TTreeNodes;
    explicit TTreeNode(TTreeNodes* owner) : owner_(owner) {}
    void TakeData(void* data, void (*deleter)(void*));
    void Changed();
    TTreeNodes* owner_;
    TTreeNode* parent_ = nullptr;   // the hidden root for a top node
    std::vector<std::unique_ptr<TTreeNode>> children_;
    std::string text_;
    void* data_ = nullptr;
    std::unique_ptr<void, void (*)(void*)> owned_{nullptr, nullptr};
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    bool expanded_ = false;
};

// The nodes of a tree. Adding with a nil parent or sibling makes a top node.
class TTreeNodes {
public:
    explicit TTreeNodes(TTreeList& tree);
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;
    ~TTreeNodes();

    TTreeList* Owner() const { return &tree_; }
    // Every node, expanded or not.
    int Count() const { return static_cast<int>(Order().size()); }
    // The node at an absolute index (raises ETreeViewError out of range).
    TTreeNode* Item(int absoluteIndex) const;
    TTreeNode* operator[](int absoluteIndex) const { return Item(absoluteIndex); }
    TTreeNode* GetFirstNode() const;

    // Last (first) among the siblings of sibling.
    TTreeNode* Add(TTreeNode* sibling, const std::string& text);
    TTreeNode* AddFirst(TTreeNode* sibling, const std::string& text);
    TTreeNode* AddObject(TTreeNode* sibling, const std::string& text, void* data);
    // Last (first) child of parent.
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    TTreeNode* AddChildFirst(TTreeNode* parent, const std::string& text);
    TTreeNode* AddChildObject(TTreeNode* parent, const std::string& text, void* data);
    // Before sibling.
    TTreeNode* Insert(TTreeNode* sibling, const std::string& text);
    void Delete(TTreeNode* node);
    void Clear();
    // Changes between the two are announced once, at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    // Display order, for range loops.
    std::vector<TTreeNode*>::const_iterator begin() const { return Order().begin(); }
    std::vector<TTreeNode*>::const_iterator end() const { return Order().end(); }

private:
    friend class TTreeNode;
    friend class TTreeList;
    TTreeNode* InsertNode(TTreeNode* parent, int position, const std::string& text);
    TTreeNode* ParentOf(TTreeNode* sibling) { return sibling ? sibling->parent_ : &root_; }
    TTreeNode* Check(TTreeNode* node) const;
    // Free node (not the root) or only its children, each after its own
    // children and in order, telling the tree before each goes.
    void Free(TTreeNode* node);
    void FreeChildren(TTreeNode* node);
    const std::vector<TTreeNode*>& Order() const;
    void StructureChanged();
    void Announce();
    TTreeList& tree_;
    TTreeNode root_;
    mutable std::vector<TTreeNode*> order_;
    mutable bool orderValid_ = true;
    int updateCount_ = 0;
    bool pending_ = false;
};

class TTreeListColumn {
public:
    explicit TTreeListColumn(TTreeList& tree) : tree_(tree) {}
    const std::string& Header() const { return header_; }
    void SetHeader(const std::string& value);
    int Width() const { return width_; }
    void SetWidth(int value);
    // The cells' alignment and the header's.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TAlignment HeaderAlignment() const { return headerAlignment_; }
    void SetHeaderAlignment(TAlignment value);
    int Index() const;

private:
    void Changed();
    TTreeList& tree_;
    std::string header_;
    int width_ = 100;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    TAlignment headerAlignment_ = TAlignment::taLeftJustify;
};

class TTreeListColumns {
public:
    explicit TTreeListColumns(TTreeList& tree) : tree_(tree) {}
    int Count() const { return static_cast<int>(columns_.size()); }
    TTreeListColumn* Items(int index) const;
    TTreeListColumn* operator[](int index) const { return Items(index); }
    TTreeListColumn* Add();
    void Delete(int index);
    void Clear();

private:
    friend class TTreeListColumn;
    TTreeList& tree_;
    std::vector<std::unique_ptr<TTreeListColumn>> columns_;
};

class TTreeList : public TWinControl {
public:
    explicit TTreeList(TComponent* AOwner);
    ~TTreeList() override;

    TTreeNodes& Items() { return items_; }
    const TTreeNodes& Items() const { return items_; }
    TTreeListColumns& Columns() { return columns_; }
    const TTreeListColumns& Columns() const { return columns_; }
    const std::string& Separator() const { return separator_; }
    void SetSeparator(const std::string& value);
    // The person may not edit the node texts in place.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode value);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    int Indent() const { return indent_; }
    void SetIndent(int value);
    bool ShowRoot() const { return showRoot_; }
    void SetShowRoot(bool value);

    // The selected node; setting it runs OnChange when it changes.
    TTreeNode* Selected() const { return selected_; }
    void SetSelected(TTreeNode* node);
    // The node under the mouse while a drag goes on.
    TTreeNode* DropTarget() const { return dropTarget_; }
    void FullExpand();
    void FullCollapse();

    // A node's text for a column ("" past the node's last text).
    std::string CellText(const TTreeNode* node, int column) const;
    std::vector<std::string> CellTexts(const TTreeNode* node) const;

    // Rows of ItemHeight pixels, one per visible node in display order,
    // from the top of the client area; a level indents Indent pixels.
    // The display row of node, -1 when a parent is collapsed.
    int DisplayRow(const TTreeNode* node) const;
    TTreeNode* GetNodeAt(int x, int y) const;
    THitTests GetHitTestInfoAt(int x, int y) const;
    // A point on the node's label; false when the node has no row.
    bool LabelPoint(const TTreeNode* node, int& x, int& y) const;

    // A drag the code starts (from OnMouseDown with dmManual).
    void BeginDrag();
    bool Dragging() const { return dragging_; }

    bool WantsKey(Word key, TShiftState shift) const override;
    // Runs OnKeyDown, then moves the selection (arrows, Home, End) and
    // expands or collapses (right, left).
    void KeyDown(Word& key, TShiftState shift) override;

    // The person's gestures on nodes.
    void ClickNodeByUser(TTreeNode* node);
    // Presses the mouse on node, drags it onto target and lets it go:
    // OnDragOver decides, OnDragDrop runs when it accepted. True when
    // the drop was accepted.
    bool DragNodeByUser(TTreeNode* node, TTreeNode* target);

    TEvent<void(TObject* Sender, TTreeNode* Node)> OnChange;
    // A node is about to be freed (its data is still there).
    TEvent<void(TObject* Sender, TTreeNode* Node)> OnDeletion;
    TEvent<void(TObject* Sender, TTreeNode* Node)> OnExpanded;
    TEvent<void(TObject* Sender, TTreeNode* Node)> OnCollapsed;
    TEvent<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)> OnDragOver;
    TEvent<void(TObject* Sender, TObject* Source, int X, int Y)> OnDragDrop;
    TEvent<void(TObject* Sender, TObject* Target, int X, int Y)> OnEndDrag;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    friend class TTreeListColumn;
    friend class TTreeListColumns;
    void NodeFreeing(TTreeNode* node);
    void NodeExpanded(TTreeNode* node);
    // The visible nodes in display order.
    std::vector<TTreeNode*> Rows() const;
    int LabelLeft(const TTreeNode* node) const;
    int RowsRight() const;
    TTreeNodes items_;
    TTreeListColumns columns_;
    std::string separator_ = ";";
    bool readOnly_ = false;
    TDragMode dragMode_ = TDragMode::dmManual;
    TImageList* images_ = nullptr;
    int itemHeight_ = 16;
    int indent_ = 19;
    bool showRoot_ = true;
    TTreeNode* selected_ = nullptr;
    TTreeNode* dropTarget_ = nullptr;
    bool dragging_ = false;
};

}  // namespace ui
