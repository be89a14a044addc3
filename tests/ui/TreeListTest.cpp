// Tree list: node operations as tables over one small tree, display order
// and absolute indexes, column texts, node data and deletion, selection by
// code and keys, hit tests, and the person's clicks and drag and drop.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/TreeList.h"

using namespace ui;

namespace {

// The tree as text: siblings separated by blanks, children in brackets.
std::string Shape(const TTreeNode* first) {
    // Takes one level of siblings per call and recurses for the children; the blank goes in from
    // the second sibling on. A null first node gives "", the shape of an empty tree and the
    // expected result of the clear case.
    std::string out;
    for (const TTreeNode* n = first; n; n = n->GetNextSibling()) {
        if (!out.empty()) out += ' ';
        out += n->Text();
        if (n->HasChildren()) out += "[" + Shape(n->GetFirstChild()) + "]";
    }
    return out;
}

std::string Order(const TTreeList& tree) {
    std::string out;
    for (int i = 0; i < tree.Items().Count(); ++i) out += tree.Items()[i]->Text();
    return out;
}

struct TreeListTest : ::testing::Test {
    // Tests with tables call this again for each case. Resetting form frees the old form with its
    // tree and nodes, so a TTreeNode pointer taken before the call is dead after it; look nodes up
    // again with Node().
    void SetUp() override {
        form.reset(Create<TForm>(nullptr));
        form->SetDesignName("Form1");
        tree = new TTreeList(form.get());
        tree->SetName("TreeList1");
        tree->SetParent(form.get());
        tree->SetBounds(0, 0, 400, 200);
        // A[B[D] C] E
        auto& items = tree->Items();
        TTreeNode* a = items.AddChild(nullptr, "A");
        TTreeNode* b = items.AddChild(a, "B");
        items.AddChild(b, "D");
        items.AddChild(a, "C");
        items.AddChild(nullptr, "E");
    }
    TTreeNode* Node(const std::string& text) const {
        for (TTreeNode* n : tree->Items())
            if (n->Text() == text) return n;
        return nullptr;
    }
    std::string Shape() const { return ::Shape(tree->Items().GetFirstNode()); }
    TScriptedInteraction script;
    TOwned<TForm> form;
    TTreeList* tree = nullptr;
};

TEST_F(TreeListTest, NodeOperationsGiveTheExpectedShapeAndOrder) {
    struct Case {
        const char* What;
        // A function and not a stored node, since the tree is rebuilt before each case and the
        // nodes have to be looked up in the new one.
        std::function<void(TreeListTest&)> Do;
        const char* Shape;
    };
    // The sibling calls take the given node as a neighbour, the child calls as the parent: Add on
    // D puts F next to D, under B, while AddChild on B gives the same shape. MoveTo follows the
    // same split by its mode, and a null target with naAddChild means the top level.
    const Case cases[] = {
        {"top node last", [](TreeListTest& t) { t.tree->Items().AddChild(nullptr, "F"); }, "A[B[D] C] E F"},
        {"last child", [](TreeListTest& t) { t.tree->Items().AddChild(t.Node("B"), "F"); }, "A[B[D F] C] E"},
        {"first child", [](TreeListTest& t) { t.tree->Items().AddChildFirst(t.Node("A"), "F"); }, "A[F B[D] C] E"},
        {"first top node", [](TreeListTest& t) { t.tree->Items().AddChildFirst(nullptr, "F"); }, "F A[B[D] C] E"},
        {"last sibling", [](TreeListTest& t) { t.tree->Items().Add(t.Node("D"), "F"); }, "A[B[D F] C] E"},
        {"first sibling", [](TreeListTest& t) { t.tree->Items().AddFirst(t.Node("C"), "F"); }, "A[F B[D] C] E"},
        {"insert before", [](TreeListTest& t) { t.tree->Items().Insert(t.Node("C"), "F"); }, "A[B[D] F C] E"},
        {"delete with subtree", [](TreeListTest& t) { t.Node("B")->Delete(); }, "A[C] E"},
        {"delete a top node", [](TreeListTest& t) { t.tree->Items().Delete(t.Node("A")); }, "E"},
        {"delete only the children", [](TreeListTest& t) { t.Node("A")->DeleteChildren(); }, "A E"},
        {"move as last child", [](TreeListTest& t) { t.Node("B")->MoveTo(t.Node("E"), TNodeAttachMode::naAddChild); },
         "A[C] E[B[D]]"},
        {"move as first child",
         [](TreeListTest& t) { t.Node("C")->MoveTo(t.Node("B"), TNodeAttachMode::naAddChildFirst); }, "A[B[C D]] E"},
        {"move to the top", [](TreeListTest& t) { t.Node("D")->MoveTo(nullptr, TNodeAttachMode::naAddChild); },
         "A[B C] E D"},
        {"move before a node", [](TreeListTest& t) { t.Node("E")->MoveTo(t.Node("C"), TNodeAttachMode::naInsert); },
         "A[B[D] E C]"},
        {"move as last sibling", [](TreeListTest& t) { t.Node("D")->MoveTo(t.Node("A"), TNodeAttachMode::naAdd); },
         "A[B C] E D"},
        {"clear", [](TreeListTest& t) { t.tree->Items().Clear(); }, ""},
    };
    for (const auto& c : cases) {
        SetUp();
        c.Do(*this);
        EXPECT_EQ(Shape(), c.Shape) << c.What;
        // The absolute indexes follow the display (pre-order) order.
        std::string walked;
        for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext()) {
            EXPECT_EQ(tree->Items()[n->AbsoluteIndex()], n) << c.What;
            walked += n->Text();
        }
        EXPECT_EQ(Order(*tree), walked) << c.What;
    }
}

TEST_F(TreeListTest, RelationsLevelsAndIndexes) {
    TTreeNode* a = Node("A");
    TTreeNode* d = Node("D");
    EXPECT_EQ(Order(*tree), "ABDCE");
    EXPECT_EQ(tree->Items().Count(), 5);
    EXPECT_EQ(a->Count(), 2);
    EXPECT_EQ(a->Item(1), Node("C"));
    EXPECT_EQ(d->Level(), 2);
    EXPECT_EQ(d->Parent(), Node("B"));
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_TRUE(d->HasAsParent(a));
    EXPECT_FALSE(a->HasAsParent(d));
    // D comes third in display order, so C, the second child of A, has Index 1 among its siblings
    // and AbsoluteIndex 3 in the tree: A 0, B 1, D 2, C 3, E 4.
    EXPECT_EQ(Node("C")->Index(), 1);
    EXPECT_EQ(Node("C")->AbsoluteIndex(), 3);
    EXPECT_EQ(Node("C")->GetPrevSibling(), Node("B"));
    EXPECT_EQ(Node("E")->GetNext(), nullptr);
    EXPECT_THROW(tree->Items()[5], ETreeViewError);
    EXPECT_THROW(a->Item(2), ETreeViewError);
}

TEST_F(TreeListTest, AMoveOntoItsOwnSubtreeIsRefusedAndChangesNothing) {
    // The node itself, its child and its grandchild: each would cut A loose from the top of the
    // tree. The shape is compared after each try, so a refusal that left the node half moved would
    // show.
    for (const char* target : {"A", "B", "D"}) {
        EXPECT_THROW(Node("A")->MoveTo(Node(target), TNodeAttachMode::naAddChild), ETreeViewError) << target;
        EXPECT_EQ(Shape(), "A[B[D] C] E");
    }
    // naAdd makes B a sibling of D, whose parent is B itself, so the target's parent matters here
    // as well as the target.
    EXPECT_THROW(Node("B")->MoveTo(Node("D"), TNodeAttachMode::naAdd), ETreeViewError);
    EXPECT_EQ(Shape(), "A[B[D] C] E");
}

TEST_F(TreeListTest, ColumnTextsAreTheNodeTextSplitAtTheSeparator) {
    for (const char* header : {"Item", "Consumo Previsto", "Und"}) tree->Columns().Add()->SetHeader(header);
    tree->Columns()[1]->SetAlignment(TAlignment::taRightJustify);
    EXPECT_EQ(tree->Columns()[1]->Index(), 1);
    struct Case {
        const char* Text;
        std::vector<std::string> Cells;   // columns 0, 1, 2, 3
    };
    const Case cases[] = {
        {"Farinha;2,5;KG", {"Farinha", "2,5", "KG", ""}},
        {"Grupo; ;", {"Grupo", " ", "", ""}},
        {";;", {"", "", "", ""}},
        {"Só o nome", {"Só o nome", "", "", ""}},
        {"a;b;c;d;e", {"a", "b", "c", "d"}},
    };
    TTreeNode* node = Node("A");
    for (const auto& c : cases) {
        node->SetText(c.Text);
        // Column 3 is asked for though three columns were added: "a;b;c;d;e" still yields "d"
        // there, and a text with fewer parts yields "". Spaces are kept, as the " " of "Grupo; ;"
        // shows, and the comma in "2,5" does not split.
        for (int col = 0; col < 4; ++col) EXPECT_EQ(tree->CellText(node, col), c.Cells[static_cast<size_t>(col)]) << c.Text;
    }
    tree->SetSeparator("|");
    node->SetText("x;y|z");
    EXPECT_EQ(tree->CellText(node, 0), "x;y");
    EXPECT_EQ(tree->CellText(node, 1), "z");
}

TEST_F(TreeListTest, OwnedDataGoesWithItsNodeAndDeletionIsToldChildrenFirst) {
    struct TOption {
        int* Freed;
        ~TOption() { ++*Freed; }
    };
    int freed = 0;
    for (TTreeNode* n : tree->Items()) n->SetOwnedData(std::make_unique<TOption>(&freed));
    int plain = 7;
    // Plain data: the node keeps the pointer without owning it, so the five nodes with owned data
    // account for the final count of 5 and plain keeps its value.
    TTreeNode* f = tree->Items().AddChildObject(Node("E"), "F", &plain);
    EXPECT_EQ(f->DataAs<int>(), &plain);
    std::string told;
    tree->OnDeletion = [&](TObject*, TTreeNode* node) {
        EXPECT_NE(node->Data(), nullptr);   // still there for the handler
        told += node->Text();
    };
    Node("A")->Delete();
    // Each node is reported after its children: D before B, then C, then A. Clear goes on the same
    // way with F before E.
    EXPECT_EQ(told, "DBCA");
    EXPECT_EQ(freed, 4);
    tree->Items().Clear();
    EXPECT_EQ(told, "DBCAFE");
    EXPECT_EQ(freed, 5);   // F's data was not the node's
    EXPECT_EQ(plain, 7);
}

TEST_F(TreeListTest, SelectionByCodeRunsOnChangeOnceAndLeavesWithTheNode) {
    std::vector<std::string> changes;
    tree->OnChange = [&](TObject*, TTreeNode* node) { changes.push_back(node ? node->Text() : "-"); };
    tree->SetSelected(Node("D"));
    // Selecting the selected node again changes nothing and runs no OnChange, so D stands once in
    // the list.
    Node("D")->SetSelected(true);
    EXPECT_TRUE(Node("D")->Selected());
    Node("C")->SetSelected(true);
    EXPECT_EQ(changes, (std::vector<std::string>{"D", "C"}));
    // C, the selected node, goes with A's children; the selection ends up null, not on a
    // neighbour, and no "-" is added to changes.
    Node("A")->DeleteChildren();
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_EQ(changes.size(), 2u);   // the deletion itself runs no OnChange
    TTreeList other(nullptr);
    TTreeNode* foreign = other.Items().AddChild(nullptr, "X");
    EXPECT_THROW(tree->SetSelected(foreign), ETreeViewError);
}

TEST_F(TreeListTest, KeysMoveTheSelectionOverTheVisibleRows) {
    form->Show();
    Person::Focus(tree);
    struct Step {
        Word Key;
        const char* Selected;
        bool AExpanded;
    };
    // Rows while A is collapsed: A E; expanded: A B C E (B stays collapsed).
    const Step steps[] = {
        {VK_HOME, "A", false}, {VK_DOWN, "E", false}, {VK_DOWN, "E", false}, {VK_UP, "A", false},
        {VK_RIGHT, "A", true},  {VK_DOWN, "B", true},  {VK_END, "E", true},   {VK_UP, "C", true},
        {VK_LEFT, "A", true},   {VK_LEFT, "A", false}, {VK_RIGHT, "A", true}, {VK_RIGHT, "B", true},
    };
    // Each step goes on from the state the one before left, so the order counts. Right opens a
    // closed node and, on an open one, goes to its first child; Left on C goes up to A and on the
    // open A closes it. Up from E reaches C because D is hidden in the closed B.
    for (const auto& s : steps) {
        Person::PressKey(form.get(), s.Key);
        ASSERT_NE(tree->Selected(), nullptr);
        EXPECT_EQ(tree->Selected()->Text(), s.Selected) << "key " << s.Key;
        EXPECT_EQ(Node("A")->Expanded(), s.AExpanded) << "key " << s.Key;
    }
}

TEST_F(TreeListTest, HitTestsFollowRowsIndentsAndIcons) {
    TImageList images(nullptr);
    tree->SetImages(&images);
    // With rows of 16 pixels y picks the row: 24 / 16 is row 1, B, and 56 / 16 is row 3, E, while
    // 70 falls in row 4, which has no node. With steps of 20 pixels A's button lies at 0 to 19,
    // B's at 20 to 39; A's icon then covers 20 to 35 and x = 40 is on its label.
    tree->SetIndent(20);
    tree->SetItemHeight(16);
    tree->Columns().Add()->SetWidth(200);
    tree->Columns().Add()->SetWidth(100);
    Node("A")->Expand(false);
    Node("A")->SetImageIndex(0);
    // Rows: A (0), B (1), C (2), E (3); A has an icon of 16 pixels.
    struct Case {
        int X, Y;
        THitTests Hit;
        const char* Node;
    };
    const Case cases[] = {
        {25, 8, htOnItem | htOnIcon, "A"},  {40, 8, htOnItem | htOnLabel, "A"},
        {5, 8, htOnButton, "A"},            {5, 24, htOnIndent, "B"},
        {25, 24, htOnButton, "B"},          {45, 40, htOnItem | htOnLabel, "C"},
        {350, 56, htOnRight, "E"},          {10, 70, htNowhere, nullptr},
        {-1, 8, htToLeft, nullptr},         {10, 250, htBelow, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tree->GetHitTestInfoAt(c.X, c.Y), c.Hit) << c.X << "," << c.Y;
        TTreeNode* at = tree->GetNodeAt(c.X, c.Y);
        EXPECT_EQ(at ? at->Text() : std::string(), c.Node ? c.Node : "") << c.X << "," << c.Y;
    }
    EXPECT_EQ(tree->DisplayRow(Node("D")), -1);   // inside the collapsed B
    int x = 0, y = 0;
    ASSERT_TRUE(tree->LabelPoint(Node("C"), x, y));
    EXPECT_EQ(tree->GetNodeAt(x, y), Node("C"));
}

TEST_F(TreeListTest, ChangesBetweenBeginAndEndUpdateAreAnnouncedOnce) {
    struct Counter : IModelObserver {
        int Items = 0;
        void PropertyChanged(TComponent&, std::string_view property) override { Items += property == "Items"; }
        void StructureChanged(TComponent&, TComponent&, TStructureChange) override {}
    } counter;
    AddObserver(&counter);
    tree->Items().BeginUpdate();
    // Ten additions and a text change fall in one update, and the count stays 0 until EndUpdate,
    // which then announces once. Outside an update a change is announced at once, as the 2 after
    // SetImageIndex shows.
    for (int i = 0; i < 10; ++i) tree->Items().AddChild(Node("E"), "n");
    Node("A")->SetText("A2");
    EXPECT_EQ(counter.Items, 0);
    tree->Items().EndUpdate();
    EXPECT_EQ(counter.Items, 1);
    Node("C")->SetImageIndex(2);
    EXPECT_EQ(counter.Items, 2);
    RemoveObserver(&counter);
}

TEST_F(TreeListTest, PersonClicksExpandsAndDoubleClicksNodes) {
    int dbl = 0;
    tree->OnDblClick = [&](TObject*) { ++dbl; };
    form->Show();
    EXPECT_THROW(Person::Click(Node("B")), EGestureError);   // A is collapsed
    Person::Expand(Node("A"), true);
    Person::Click(Node("B"));
    EXPECT_EQ(tree->Selected(), Node("B"));
    EXPECT_EQ(form->ActiveControl(), tree);
    Person::DblClick(Node("C"));
    EXPECT_EQ(tree->Selected(), Node("C"));
    EXPECT_EQ(dbl, 1);
    EXPECT_THROW(Person::Expand(Node("C"), true), EGestureError);
    tree->SetEnabled(false);
    EXPECT_THROW(Person::Click(Node("A")), EGestureError);
}

// Drag and drop as the technical-sheet editor wires it: the tree itself is
// the source, the point is on an item and not on the dragged node; the drop
// makes the dragged node the last child of the node under the point.
struct TreeDragTest : TreeListTest {
    void SetUp() override {
        // Runs first because it replaces the tree; handlers set before it would go with the old
        // one. The counters are cleared here, too, as the table test calls SetUp for each case.
        TreeListTest::SetUp();
        overs = 0;
        ended.clear();
        tree->SetDragMode(TDragMode::dmAutomatic);
        tree->FullExpand();
        tree->OnDragOver = [this](TObject*, TObject* source, int x, int y, TDragState, bool& accept) {
            ++overs;
            // The press selects the node, so Selected() is the dragged one. The point must hit the
            // item, its icon or its indent; one of these bits is enough for the mask to be
            // non-zero.
            accept = source == tree && tree->Selected() &&
                     (tree->GetHitTestInfoAt(x, y) & (htOnItem | htOnIcon | htOnIndent)) &&
                     tree->GetNodeAt(x, y) != tree->Selected();
        };
        tree->OnDragDrop = [this](TObject*, TObject*, int x, int y) {
            tree->Selected()->MoveTo(tree->GetNodeAt(x, y), TNodeAttachMode::naAddChild);
        };
        // The target is null when the drop was refused, so ended holds true for an accepted drop
        // and false for a refused one.
        tree->OnEndDrag = [this](TObject*, TObject* target, int, int) { ended.push_back(target != nullptr); };
        form->Show();
    }
    int overs = 0;
    std::vector<bool> ended;
};

TEST_F(TreeDragTest, AnAcceptedDropRunsTheDropHandlerAndARefusedOneDoesNot) {
    struct Case {
        const char* Node;
        const char* Target;
        bool Accepted;
        const char* Shape;
    };
    const Case cases[] = {
        {"B", "E", true, "A[C] E[B[D]]"},
        {"C", "D", true, "A[B[D[C]]] E"},
        {"B", "B", false, "A[B[D] C] E"},
    };
    for (const auto& c : cases) {
        SetUp();
        // B on B is the refused case: the node under the point is the selected one, so the over
        // handler sets accept to false and the shape is unchanged.
        EXPECT_EQ(Person::DragDrop(Node(c.Node), Node(c.Target)), c.Accepted) << c.Node << "->" << c.Target;
        EXPECT_EQ(Shape(), c.Shape) << c.Node << "->" << c.Target;
        EXPECT_EQ(tree->Selected(), Node(c.Node));   // the press selected it
        EXPECT_EQ(overs, 2);                          // entering and moving
        EXPECT_EQ(ended, std::vector<bool>{c.Accepted});
        EXPECT_FALSE(tree->Dragging());
        EXPECT_EQ(tree->DropTarget(), nullptr);
    }
}

TEST_F(TreeDragTest, NothingDragsWithoutAutomaticDragOrAnOverHandler) {
    tree->SetDragMode(TDragMode::dmManual);
    EXPECT_FALSE(Person::DragDrop(Node("C"), Node("E")));
    EXPECT_EQ(overs, 0);
    EXPECT_EQ(tree->Selected(), Node("C"));   // a plain click on the node
    // dmManual with a drag begun by the mouse-down handler drags.
    tree->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { tree->BeginDrag(); };
    EXPECT_TRUE(Person::DragDrop(Node("C"), Node("E")));
    EXPECT_EQ(Shape(), "A[B[D]] E[C]");
    tree->SetDragMode(TDragMode::dmAutomatic);
    tree->OnDragOver = nullptr;
    // Without OnDragOver nothing accepts the drop, so D stays under B.
    EXPECT_FALSE(Person::DragDrop(Node("D"), Node("E")));
    EXPECT_EQ(Shape(), "A[B[D]] E[C]");
    Node("A")->Collapse(false);
    // D has no row once A is closed, so the gesture itself fails with an exception, in contrast to
    // the refused drops above, which return false.
    EXPECT_THROW(Person::DragDrop(Node("D"), Node("E")), EGestureError);
}

}  // namespace
