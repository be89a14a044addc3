// Helpers of the syntax tree: constructors, deep copies and name access.
#include "platform/db/translator/Ast.h"

#include <cstring>

#include "platform/db/translator/Tokenizer.h"

namespace db::ora {

namespace {

// Free blocks of one node size, per thread, kept up to a bound. Blocks
// freed after the thread's list is gone go back to the heap. The list's
// state is trivially destructible (one thread-local lookup a block, no
// guard); a separate object, made with the first block kept, frees the
// blocks at the thread's exit and marks the list gone.
template <class Node>
struct FreeBlocks {
    // The bound holds for each node type in each thread; a block freed when the list is full goes
    // straight back to the heap.
    static constexpr size_t kMaxKept = 4096;
    struct State {
        // The first bytes of each kept block hold the pointer to the next one, so the list needs
        // no memory of its own.
        void* Head = nullptr;
        size_t Count = 0;
        bool Gone = false;
        bool Armed = false;
    };
    struct Reaper {
        ~Reaper() {
            State& s = Mine();
            while (s.Head) {
                // The link lies inside the block, so it must be read before the block is released.
                void* next = *static_cast<void**>(s.Head);
                ::operator delete(s.Head);
                s.Head = next;
            }
            s.Count = 0;
            // Nodes destroyed later in the thread's exit see this flag, and Give hands them to the
            // heap instead of a list nobody would empty again.
            s.Gone = true;
        }
    };
    static State& Mine() {
        thread_local State state;
        return state;
    }
    static void* Take(size_t size) {
        // Only blocks of exactly the node's size are pooled; Give makes the same test, so every
        // block on the list fits any request served from it.
        if (size == sizeof(Node)) {
            State& s = Mine();
            if (s.Head && !s.Gone) {
                void* p = s.Head;
                s.Head = *static_cast<void**>(p);
                --s.Count;
                return p;
            }
        }
        return ::operator new(size);
    }
    // The node's destructor has already run, so the block is raw memory and its first bytes may be
    // overwritten with the link.
    static void Give(void* p, size_t size) {
        if (!p) return;
        if (size == sizeof(Node)) {
            State& s = Mine();
            if (!s.Gone && s.Count < kMaxKept) {
                if (!s.Armed) {
                    s.Armed = true;
                    // A local thread_local object is constructed when control first reaches it, so
                    // a thread that never keeps a block registers no exit work. Armed spares later
                    // calls this step.
                    thread_local Reaper reaper;
                    (void)reaper;
                }
                *static_cast<void**>(p) = s.Head;
                s.Head = p;
                ++s.Count;
                return;
            }
        }
        ::operator delete(p);
    }
};

}  // namespace

// As class operators these serve both a plain new and make_unique, and the deleters of ExprPtr and
// SelectPtr return the blocks through the matching delete.
void* Expr::operator new(std::size_t size) { return FreeBlocks<Expr>::Take(size); }
void Expr::operator delete(void* p, std::size_t size) { FreeBlocks<Expr>::Give(p, size); }
void* Select::operator new(std::size_t size) { return FreeBlocks<Select>::Take(size); }
void Select::operator delete(void* p, std::size_t size) { FreeBlocks<Select>::Give(p, size); }

std::string Ident::Upper() const { return Quoted ? Name : UpperAscii(Name); }

// A quoted name never matches, even with the same letters, so it cannot be taken for a keyword.
// The argument must already be in upper case, because only the identifier's side is folded.
bool Ident::Is(const char* upperWord) const {
    return !Quoted && UpperIs(upperWord);
}

ExprPtr Expr::Make(ExprKind k, int pos) {
    // Default-initialised: every member has its initialiser, and the node is
    // not zeroed first as make_unique's value-initialisation would.
    ExprPtr e(new Expr);
    e->Kind = k;
    e->Pos = pos;
    return e;
}

ExprPtr Expr::MakeLiteral(LiteralType t, std::string text) {
    auto e = Make(ExprKind::Literal);
    e->Lit = t;
    e->Text = std::move(text);
    return e;
}

ExprPtr Expr::MakeRaw(std::string text) {
    auto e = Make(ExprKind::Raw);
    e->Text = std::move(text);
    return e;
}

// The name goes in as a single unquoted part, dots included, so LastName and DottedName give it in
// upper case.
ExprPtr Expr::MakeCall(std::string name, std::vector<ExprPtr> args) {
    auto e = Make(ExprKind::Function);
    e->Parts.push_back(Ident{std::move(name), false});
    e->Args = std::move(args);
    e->HasParens = true;
    return e;
}

ExprPtr Expr::MakeBinary(std::string op, ExprPtr l, ExprPtr r) {
    // The position is taken from the left operand while l still owns it, before the move below; a
    // null left operand gives 0.
    auto e = Make(ExprKind::Binary, l ? l->Pos : 0);
    e->Text = std::move(op);
    e->Args.reserve(2);
    e->Args.push_back(std::move(l));
    e->Args.push_back(std::move(r));
    return e;
}

ExprPtr Expr::MakeColumn(NameParts parts) {
    auto e = Make(ExprKind::Column);
    e->Parts = std::move(parts);
    return e;
}

std::string Expr::LastName() const {
    return Parts.empty() ? std::string() : Parts.back().Upper();
}

// Quoted parts keep their case: zepra."Pkg".f gives ZEPRA.Pkg.F. A node without parts gives an
// empty string.
std::string Expr::DottedName() const {
    std::string r;
    for (const auto& p : Parts) {
        if (!r.empty()) r += '.';
        r += p.Upper();
    }
    return r;
}

namespace {
// Declared ahead because the copies call each other: a table may hold an inline view, whose query
// again holds tables.
SelectPtr CloneSelect(const Select& s);

std::vector<OrderItem> CloneOrder(const std::vector<OrderItem>& items) {
    std::vector<OrderItem> r;
    for (const auto& o : items) r.push_back(OrderItem{o.Value ? o.Value->Clone() : nullptr, o.Desc, o.Nulls});
    return r;
}

// The names pass's results are copied too, so a table cloned after that pass is still resolved.
TableRef CloneTable(const TableRef& t) {
    TableRef r;
    r.Name = t.Name;
    if (t.Sub) r.Sub = CloneSelect(*t.Sub);
    r.Alias = t.Alias;
    r.HasAlias = t.HasAlias;
    r.Physical = t.Physical;
    r.ObjectName = t.ObjectName;
    r.IsDual = t.IsDual;
    return r;
}

// Copies a query with everything below it, so the passes can change the copy without touching the
// source. Optional expressions may be null and stay null, but the query of each WITH entry and
// each GROUP BY expression must be present, as they are dereferenced unchecked.
SelectPtr CloneSelect(const Select& s) {
    auto r = std::make_unique<Select>();
    for (const auto& w : s.With) r->With.push_back(CommonTable{w.Name, w.Columns, CloneSelect(*w.Query)});
    r->Recursive = s.Recursive;
    for (const auto& c : s.Cores) {
        SelectCore n;
        n.Distinct = c.Distinct;
        for (const auto& it : c.Items)
            n.Items.push_back(SelectItem{it.Value ? it.Value->Clone() : nullptr, it.Alias, it.HasAlias, it.SourceText});
        for (const auto& f : c.From) {
            FromItem fi;
            fi.Table = CloneTable(f.Table);
            for (const auto& j : f.Joins)
                fi.Joins.push_back(JoinClause{j.Type, CloneTable(j.Table), j.On ? j.On->Clone() : nullptr, j.Using});
            n.From.push_back(std::move(fi));
        }
        if (c.Where) n.Where = c.Where->Clone();
        if (c.StartWith) n.StartWith = c.StartWith->Clone();
        if (c.ConnectBy) n.ConnectBy = c.ConnectBy->Clone();
        n.NoCycle = c.NoCycle;
        for (const auto& g : c.GroupBy) n.GroupBy.push_back(g->Clone());
        if (c.Having) n.Having = c.Having->Clone();
        if (c.Nested) n.Nested = CloneSelect(*c.Nested);
        if (c.Limit) n.Limit = c.Limit->Clone();
        r->Cores.push_back(std::move(n));
    }
    // The operators sit between the cores, so both lists are copied whole and in order: three
    // cores go with two operators.
    r->SetOps = s.SetOps;
    r->OrderBy = CloneOrder(s.OrderBy);
    r->ForUpdate = s.ForUpdate;
    if (s.Limit) r->Limit = s.Limit->Clone();
    return r;
}
}  // namespace

// Members are copied one by one, so a field added to Expr must be added here too, or clones
// silently get its default value.
ExprPtr Expr::Clone() const {
    ExprPtr e(new Expr);
    e->Kind = Kind;
    e->Lit = Lit;
    e->Text = Text;
    e->Parts = Parts;
    // A null argument keeps its slot, because meaning depends on position: in LIKE, Args[2] is the
    // escape.
    for (const auto& a : Args) e->Args.push_back(a ? a->Clone() : nullptr);
    if (Sub) e->Sub = CloneSelect(*Sub);
    if (Over) {
        e->Over = std::make_unique<OverClause>();
        for (const auto& p : Over->PartitionBy) e->Over->PartitionBy.push_back(p->Clone());
        e->Over->OrderBy = CloneOrder(Over->OrderBy);
        e->Over->Frame = Over->Frame;
    }
    e->OuterMark = OuterMark;
    // The binder's findings travel with the copy, so an expression cloned after binding keeps its
    // type class.
    e->Type = Type;
    e->Decimal = Decimal;
    e->SingleRow = SingleRow;
    e->Negated = Negated;
    e->Distinct = Distinct;
    e->StarArg = StarArg;
    e->HasParens = HasParens;
    e->HasOperand = HasOperand;
    e->HasElse = HasElse;
    // The clone keeps the source positions of the original, so both refer to the same place in the
    // statement text.
    e->Pos = Pos;
    e->EndPos = EndPos;
    return e;
}

}  // namespace db::ora
