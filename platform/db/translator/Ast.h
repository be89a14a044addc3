// Syntax tree of the Oracle dialect as far as the translator needs it:
// expressions, queries and the statements the module sends (DML, DDL,
// LOCK TABLE, SET ROLE, COMMIT, PL/SQL blocks). The parser builds it, the
// rewrite passes change it in place, the emitter writes SQLite text from it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db::ora {

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using SelectPtr = std::unique_ptr<Select>;

// An identifier as written: unquoted names compare without regard to case.
struct Ident {
    std::string Name;
    bool Quoted = false;

    std::string Upper() const;        // the name Oracle stores (unquoted -> upper case)
    bool Is(const char* upperWord) const;
    // Whether Upper() would equal upper, copying nothing.
    bool UpperIs(std::string_view upper) const {
        if (Name.size() != upper.size()) return false;
        if (Quoted) return std::string_view(Name) == upper;
        for (size_t i = 0; i < upper.size(); ++i) {
            char c = Name[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != upper[i]) return false;
        }
        return true;
    }
};

// A short list kept inside its owner, on the heap only past N items: the
// parts of a name (most have one or two) cost no allocation of their own.
template <class T, size_t N>
class InlineList {
public:
    InlineList() = default;
    InlineList(std::initializer_list<T> items) {
        for (const T& x : items) push_back(x);
    }
    InlineList(const InlineList& o) {
        for (const T& x : o) push_back(x);
    }
    InlineList(InlineList&& o) noexcept { Take(o); }
    InlineList& operator=(const InlineList& o) {
        if (this != &o) {
            clear();
            for (const T& x : o) push_back(x);
        }
        return *this;
    }
    InlineList& operator=(InlineList&& o) noexcept {
        if (this != &o) {
            clear();
            Take(o);
        }
        return *this;
    }
    InlineList& operator=(std::initializer_list<T> items) {
        clear();
        for (const T& x : items) push_back(x);
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }

    void push_back(const T& x) { Slot() = x; }
    void push_back(T&& x) { Slot() = std::move(x); }
    // Removes the item at pos (pos < end()).
    T* erase(T* pos) {
        const size_t i = static_cast<size_t>(pos - data());
        if (heap_.empty()) {
            for (size_t k = i; k + 1 < size_; ++k) inline_[k] = std::move(inline_[k + 1]);
            inline_[size_ - 1] = T();
        } else {
            heap_.erase(heap_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        --size_;
        return data() + i;
    }
    // Inserts x before pos.
    T* insert(T* pos, T x) {
        const size_t i = static_cast<size_t>(pos - data());
        Slot();
        T* d = data();
        for (size_t k = size_ - 1; k > i; --k) d[k] = std::move(d[k - 1]);
        d[i] = std::move(x);
        return d + i;
    }
    void clear() {
        for (size_t k = 0; k < N; ++k) inline_[k] = T();
        heap_.clear();
        size_ = 0;
    }

private:
    T inline_[N];
    std::vector<T> heap_;  // all the items once there are more than N
    size_t size_ = 0;

    T* data() { return heap_.empty() ? inline_ : heap_.data(); }
    const T* data() const { return heap_.empty() ? inline_ : heap_.data(); }
    // The new last item, to be assigned.
    T& Slot() {
        if (heap_.empty() && size_ < N) return inline_[size_++];
        if (heap_.empty()) {
            heap_.reserve(N * 2);
            for (size_t k = 0; k < N; ++k) heap_.push_back(std::move(inline_[k]));
            for (size_t k = 0; k < N; ++k) inline_[k] = T();
        }
        heap_.emplace_back();
        ++size_;
        return heap_.back();
    }
    void Take(InlineList& o) {
        for (size_t k = 0; k < N; ++k) inline_[k] = std::move(o.inline_[k]);
        heap_ = std::move(o.heap_);
        size_ = o.size_;
        o.heap_.clear();
        o.size_ = 0;
        for (size_t k = 0; k < N; ++k) o.inline_[k] = T();
    }
};

// The parts of a column, star qualifier or function name: A, T.A, S.T.A.
using NameParts = InlineList<Ident, 2>;

enum class ExprKind {
    Literal,   // number, string or NULL
    Bind,      // :name; Text = name
    Column,    // Parts = a.b.c; OuterMark when followed by (+)
    Star,      // * or t.*; Parts = qualifier
    Function,  // Parts = name; Args; Distinct; StarArg (COUNT(*)); HasParens; Over
    Unary,     // Op = "-", "+", "NOT", "PRIOR"; Args[0]
    Binary,    // Op = + - * / || = <> < <= > >= AND OR; Args[0], Args[1]
    Between,   // Args[0] BETWEEN Args[1] AND Args[2]; Negated
    In,        // Args[0] IN (Args[1..]) or IN (Sub); Negated
    Like,      // Args[0] LIKE Args[1] [ESCAPE Args[2]]; Negated
    IsNull,    // Args[0] IS [NOT] NULL; Negated means IS NOT NULL
    Exists,    // [NOT] EXISTS (Sub)
    Case,      // CASE [Args[0] if HasOperand] WHEN a THEN b ... [ELSE e] END
    SubQuery,  // (Sub)
    Cast,      // CAST(Args[0] AS Text)
    List,      // (a, b, ...) row value
    Raw        // SQLite text written by a pass; Args are emitted in place of "?%" markers
};

enum class LiteralType { Number, String, Null };

// Oracle type class of an expression as the binder gives it: what decides
// Oracle's implicit conversions. Bind values are typed by the other side of
// the comparison or assignment they take part in.
enum class TypeClass : unsigned char { Unknown, Number, Text, Char, Date, Bind };

struct OrderItem {
    ExprPtr Value;
    bool Desc = false;
    std::string Nulls;  // "FIRST", "LAST" or empty (Oracle's default)
};

struct OverClause {
    std::vector<ExprPtr> PartitionBy;
    std::vector<OrderItem> OrderBy;
    std::string Frame;  // ROWS/RANGE clause as SQLite text, empty when none
};

struct Expr {
    ExprKind Kind = ExprKind::Literal;
    LiteralType Lit = LiteralType::Null;
    std::string Text;          // literal text/value, bind name, operator, cast type, raw text
    NameParts Parts;           // column, star qualifier, function name
    std::vector<ExprPtr> Args;
    SelectPtr Sub;
    std::unique_ptr<OverClause> Over;
    bool OuterMark = false;
    bool Negated = false;
    bool Distinct = false;
    bool StarArg = false;
    bool HasParens = false;
    bool HasOperand = false;
    bool HasElse = false;
    TypeClass Type = TypeClass::Unknown;  // set by the binder
    bool Decimal = false;                 // an arithmetic or aggregate number (binder)
    bool SingleRow = false;               // a scalar subquery checked to give one row
    int Pos = 0;
    int EndPos = 0;

    // Every statement translated builds and drops a tree of these: their
    // memory comes from a free list of the thread, not from the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    static ExprPtr Make(ExprKind k, int pos = 0);
    static ExprPtr MakeLiteral(LiteralType t, std::string text);
    static ExprPtr MakeRaw(std::string text);
    static ExprPtr MakeCall(std::string name, std::vector<ExprPtr> args);
    static ExprPtr MakeBinary(std::string op, ExprPtr l, ExprPtr r);
    static ExprPtr MakeColumn(NameParts parts);
    ExprPtr Clone() const;
    // Upper-cased last part of a column or function name.
    std::string LastName() const;
    // Dotted upper-case name of a column or function ("ZEPRA.PKG.F").
    std::string DottedName() const;
};

// A table in FROM: a named object or an inline view, with its alias.
struct TableRef {
    std::vector<Ident> Name;  // empty for an inline view
    SelectPtr Sub;
    Ident Alias;
    bool HasAlias = false;
    // Filled by the names pass.
    std::string Physical;     // SQLite name (maybe "zside.NAME")
    std::string ObjectName;   // "SCHEMA.NAME" when resolved
    bool IsDual = false;
};

// ANSI join after the first table of a FROM item.
struct JoinClause {
    std::string Type;  // "JOIN", "LEFT JOIN", "CROSS JOIN", ...
    TableRef Table;
    ExprPtr On;
    std::vector<Ident> Using;
};

struct FromItem {
    TableRef Table;
    std::vector<JoinClause> Joins;
};

struct SelectItem {
    ExprPtr Value;
    Ident Alias;
    bool HasAlias = false;
    std::string SourceText;  // the item as written, for the default column name
};

struct SelectCore {
    bool Distinct = false;
    std::vector<SelectItem> Items;
    std::vector<FromItem> From;
    ExprPtr Where;
    ExprPtr StartWith;
    ExprPtr ConnectBy;
    bool NoCycle = false;
    std::vector<ExprPtr> GroupBy;
    ExprPtr Having;
    SelectPtr Nested;  // a parenthesised query used as one branch
    ExprPtr Limit;     // set by the ROWNUM pass
};

struct CommonTable {
    Ident Name;
    std::vector<Ident> Columns;
    SelectPtr Query;
};

struct Select {
    std::vector<CommonTable> With;
    bool Recursive = false;  // set by passes that add recursive tables
    std::vector<SelectCore> Cores;
    std::vector<std::string> SetOps;  // between Cores: UNION, UNION ALL, EXCEPT, INTERSECT
    std::vector<OrderItem> OrderBy;
    bool ForUpdate = false;
    ExprPtr Limit;  // set by the ROWNUM pass for a compound query

    static void* operator new(std::size_t size);  // as Expr's
    static void operator delete(void* p, std::size_t size);
};

struct Assignment {
    std::vector<Ident> Columns;  // one, or several for (a, b) = (SELECT ...)
    ExprPtr Value;
};

struct ColumnDef {
    Ident Name;
    std::string Type;       // the Oracle type as written, upper case: NUMBER(10,2)
    ExprPtr Default;
    bool NotNull = false;
    bool PrimaryKey = false;
    bool Unique = false;
    std::string References;  // "SCHEMA.TABLE(COL)" when the column has REFERENCES
    std::string OnDelete;    // "CASCADE" or "SET NULL" when the reference says ON DELETE
};

struct TableConstraint {
    std::string Kind;  // PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK
    std::vector<Ident> Columns;
    std::vector<Ident> RefTable;
    std::vector<Ident> RefColumns;
    std::string OnDelete;  // "CASCADE" or "SET NULL" when the reference says ON DELETE
    ExprPtr Check;
};

enum class StmtKind {
    Select, Insert, Update, Delete,
    CreateTable, CreateView, CreateSequence, CreateIndex, Drop, AlterTableAdd,
    LockTable, SetRole, Commit, Rollback, Block
};

struct BlockStmt;

struct Statement {
    StmtKind Kind = StmtKind::Select;
    SelectPtr Query;                 // SELECT, INSERT ... SELECT, CREATE VIEW
    TableRef Target;                 // INSERT/UPDATE/DELETE/LOCK/DROP/CREATE name
    std::vector<Ident> Columns;      // INSERT column list, view column list, index columns
    std::vector<ExprPtr> Values;     // INSERT VALUES
    std::vector<Assignment> Sets;    // UPDATE SET
    ExprPtr Where;                   // UPDATE/DELETE
    std::vector<ExprPtr> Returning;  // RETURNING exprs
    std::vector<std::string> Into;   // ... INTO :binds
    std::vector<ColumnDef> ColumnDefs;
    std::vector<TableConstraint> Constraints;
    std::vector<Ident> IndexTable;   // CREATE INDEX ... ON table
    std::string DropKind;            // TABLE, VIEW, SEQUENCE, INDEX
    bool OrReplace = false;
    bool Unique = false;
    double SeqStart = 1, SeqIncrement = 1;
    bool SeqHasStart = false;
    std::vector<std::unique_ptr<BlockStmt>> Body;  // PL/SQL block
    // Whether the text may hold (+), ROWNUM, START WITH / CONNECT BY: the
    // parser clears them for a statement whose text has none, and the
    // passes of those constructs are not run.
    bool MayHaveOuterMarks = true;
    bool MayHaveRownum = true;
    bool MayHaveHierarchy = true;
};

// Where the emitter wrote a number literal of the source: the literal's
// bytes [Source, SourceEnd) in the statement, At its offset in the SQLite
// text; Compared when it was written as an operand of a comparison.
struct LiteralSpot {
    int Source = 0;
    int SourceEnd = 0;
    size_t At = 0;
    bool Compared = false;
};

// One statement of a PL/SQL block.
struct BlockStmt {
    enum class Kind { Sql, Call, If, Commit, Rollback, Null, Block } K = Kind::Null;
    std::unique_ptr<Statement> Sql;  // DML, LOCK TABLE
    std::vector<Ident> Name;         // procedure name
    std::vector<ExprPtr> Args;       // procedure arguments
    // IF: Conditions[i] guards Branches[i]; a final branch without a
    // condition is the ELSE.
    std::vector<ExprPtr> Conditions;
    std::vector<std::vector<std::unique_ptr<BlockStmt>>> Branches;
    int Pos = 0;
};

}  // namespace db::ora
