// Recursive-descent parser of the Oracle dialect (see Parser.h). Operator
// precedence follows Oracle: OR < AND < NOT < comparisons < + - || < * / <
// unary signs and PRIOR. Chains of one operator (AND, OR, +, ||, *) are read
// in a loop and built as balanced trees, so that a filter of thousands of
// conditions is a shallow tree for the passes; nesting (parentheses,
// calls, subqueries, blocks) is limited to kMaxNesting levels.
#include "platform/db/translator/Parser.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/db/Errors.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/rtl/Format.h"

namespace db::ora {

namespace {

// Words that end an expression or cannot be an implicit alias, in byte order.
constexpr std::string_view kReserved[] = {
    "ALL", "AND", "AS", "ASC", "BETWEEN", "BY", "CASE", "CONNECT", "CROSS", "DESC", "DISTINCT", "ELSE",
    "ELSIF", "END", "ESCAPE", "EXCEPT", "EXISTS", "FETCH", "FOR", "FROM", "FULL", "GROUP", "HAVING", "IF",
    "IN", "INNER", "INTERSECT", "INTO", "IS", "JOIN", "LEFT", "LIKE", "LIMIT", "LOOP", "MINUS", "NATURAL",
    "NOCYCLE", "NOT", "NULLS", "OFFSET", "ON", "OR", "ORDER", "OUTER", "OVER", "PRIOR", "RETURN", "RETURNING",
    "RIGHT", "SELECT", "SET", "START", "THEN", "UNION", "USING", "VALUES", "WHEN", "WHERE", "WINDOW", "WITH"};

// Whether an unquoted name is one of those words (compared in upper case, copying nothing).
bool IsReservedWord(std::string_view name) {
    // Each word is 2 to 9 letters long: most names are told apart by length alone.
    if (name.size() < 2 || name.size() > 9) return false;
    // The length test above keeps the copy within this buffer.
    char up[16];
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        up[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // Binary search needs kReserved in byte order: a word added out of place may not be found. A
    // word longer than nine letters would also need the length test above changed.
    return std::binary_search(std::begin(kReserved), std::end(kReserved), std::string_view(up, name.size()));
}

// Deepest nesting of expressions, subqueries and blocks accepted: twice
// Oracle's limit on nested subqueries and far above anything written by
// hand (SQLite itself stops near 100 levels of parentheses), and low enough
// that the recursive parser, passes and emitter stay well inside a
// thread's stack, also under the sanitizers.
constexpr int kMaxNesting = 500;

// Longest source text kept for the heading of an unnamed select item.
constexpr int kMaxHeadingSource = 256;

// A balanced tree of one associative operator over terms (in order).
ExprPtr Balanced(const std::string& op, std::vector<ExprPtr>& terms, size_t lo, size_t hi) {
    // Halves the range, so a thousand terms give about ten levels instead of 999. Five terms a to
    // e under AND become (a AND b) AND (c AND (d AND e)), with their order kept. The terms are
    // moved out, and the range must hold at least one, as an empty one would recurse without end.
    if (hi - lo == 1) return std::move(terms[lo]);
    size_t mid = lo + (hi - lo) / 2;
    ExprPtr l = Balanced(op, terms, lo, mid);
    return Expr::MakeBinary(op, std::move(l), Balanced(op, terms, mid, hi));
}

// Token vectors of the thread, reused from statement to statement (one
// per parser alive; a huge one is not kept).
class TokenBuffers {
public:
    // Hands out the vector given back last, with its capacity, or a new empty one when there is no
    // spare.
    static std::vector<Token> Take() {
        auto& spare = Spare();
        if (spare.empty()) return {};
        std::vector<Token> v = std::move(spare.back());
        spare.pop_back();
        return v;
    }
    static void Give(std::vector<Token>&& v) {
        auto& spare = Spare();
        // Keeps at most four vectors for the thread and drops one with room for more than 16384
        // tokens, so that a single huge statement does not hold its memory for the life of the
        // thread.
        if (spare.size() >= 4 || v.capacity() > 16384) return;
        v.clear();
        spare.push_back(std::move(v));
    }

private:
    static std::vector<std::vector<Token>>& Spare() {
        // One pool for each thread, so no lock is needed.
        thread_local std::vector<std::vector<Token>> spare;
        return spare;
    }
};

// Reads one statement from a token vector with a single cursor, p_. Word and Sym only look,
// AcceptWord and AcceptSym step over a match, and ExpectWord and ExpectSym throw when there is
// none. A Parse method starts at its first token and leaves p_ behind its last one. Errors leave
// by exception; the few places that try something and go back save p_ and restore it.
class Parser {
public:
    // The parser keeps a view of the text, from which headings and error messages are cut, so the
    // caller's text must outlive it.
    explicit Parser(std::string_view sql) : sql_(sql), toks_(TokenBuffers::Take()) { Tokenize(sql, toks_); }
    // Also runs when parsing ends in an exception, so the buffer goes back to the pool then too.
    ~Parser() { TokenBuffers::Give(std::move(toks_)); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    std::unique_ptr<Statement> ParseStatement();

private:
    std::string_view sql_;
    std::vector<Token> toks_;
    size_t p_ = 0;
    // Levels now open, counted by the Nest objects alive on the call stack.
    int depth_ = 0;

    static std::string NestingMessage() {
        return "the statement nests expressions, subqueries or blocks more than " + std::to_string(kMaxNesting) +
               " levels deep (the translator's nesting limit)";
    }
    ExprPtr LeftChain(std::vector<ExprPtr>& terms, const std::vector<std::string>& ops);

    // Counts one level of nesting while it lives.
    class Nest {
    public:
        explicit Nest(Parser& p) : p_(p) {
            if (++p_.depth_ > kMaxNesting) {
                // The destructor does not run for an object whose constructor throws, so the count
                // is taken back by hand before failing.
                --p_.depth_;
                p_.Fail(NestingMessage());
            }
        }
        ~Nest() { --p_.depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        Parser& p_;
    };

    // The position never passes the End token that closes the list.
    const Token& Peek() const { return toks_[p_]; }
    const Token& Peek(size_t ahead) const {
        // A look past the end gives the last token, so callers may look ahead without testing the
        // length.
        size_t i = p_ + ahead;
        return i < toks_.size() ? toks_[i] : toks_.back();
    }
    // Returns the current token and steps on, but stays on the last one. The vector does not
    // change while parsing, so the reference stays valid after the cursor moves; many methods rely
    // on this.
    const Token& Next() { return toks_[p_ < toks_.size() - 1 ? p_++ : p_]; }
    bool AtEnd() const { return Peek().Kind == TokenKind::End; }
    // Words and symbols are passed as views: the literals' lengths are known
    // when compiled, and most tests fail on the kind or the length.
    bool Word(std::string_view w) const { return Peek().IsWord(w); }
    bool Word(std::string_view w, size_t ahead) const { return Peek(ahead).IsWord(w); }
    bool Sym(std::string_view s) const { return Peek().IsSymbol(s); }
    bool Sym(std::string_view s, size_t ahead) const { return Peek(ahead).IsSymbol(s); }
    bool AcceptWord(std::string_view w) {
        if (!Word(w)) return false;
        // A match means the current token is a word and so not the End token; the cursor stays
        // inside the vector.
        ++p_;
        return true;
    }
    bool AcceptSym(std::string_view s) {
        if (!Sym(s)) return false;
        ++p_;
        return true;
    }
    // Quotes the token at the cursor with its offset, so a caller should fail before stepping over
    // the token it objects to. Being noreturn, it can also close a function that must return a
    // value.
    [[noreturn]] void Fail(const std::string& what) const {
        const Token& t = Peek();
        std::string near = t.Kind == TokenKind::End ? "end of statement" : "\"" + std::string(sql_.substr(t.Pos, t.EndPos - t.Pos)) + "\"";
        throw ETranslateError(what + " near " + near + " (offset " + std::to_string(t.Pos) + ")", t.Pos);
    }
    void ExpectWord(std::string_view w) {
        if (!AcceptWord(w)) Fail(std::string("expected ").append(w));
    }
    void ExpectSym(std::string_view s) {
        if (!AcceptSym(s)) Fail(std::string("expected \"").append(s) + "\"");
    }
    // Reserved words count as names here. Where a keyword may follow instead of a name, the caller
    // must ask IsReserved as well.
    bool IsNameToken(size_t ahead = 0) const {
        const Token& t = ahead ? Peek(ahead) : Peek();
        return t.Kind == TokenKind::Identifier || t.Kind == TokenKind::QuotedIdent;
    }
    bool IsReserved(const Token& t) const {
        // A quoted "ORDER" is a name and not reserved.
        return t.Kind == TokenKind::Identifier && IsReservedWord(t.Text);
    }
    Ident TakeIdent() {
        if (!IsNameToken()) Fail("expected a name");
        const Token& t = Next();
        return Ident{t.Text, t.Kind == TokenKind::QuotedIdent};
    }
    std::vector<Ident> DottedName() {
        std::vector<Ident> parts{TakeIdent()};
        // The point is taken only when a name follows; otherwise it is left for the caller.
        // ParseNameExpr is stricter and reports the missing name.
        while (Sym(".") && IsNameToken(1)) {
            ++p_;
            parts.push_back(TakeIdent());
        }
        return parts;
    }
    // End offset of the token read last, or 0 before the first. With a start offset it bounds the
    // source text of what has just been parsed.
    int PrevEnd() const { return p_ > 0 ? toks_[p_ - 1].EndPos : 0; }
    std::string SourceBetween(int a, int b) const { return std::string(sql_.substr(a, b - a)); }

    // Queries
    SelectPtr ParseQuery();
    void ParseQueryBranch(Select& s);
    void ParseCore(SelectCore& core);
    void ParseFrom(SelectCore& core);
    TableRef ParseTableRef();
    void ParseAlias(Ident& alias, bool& hasAlias, bool allowAs);
    std::vector<OrderItem> ParseOrderList();

    // Expressions
    ExprPtr ParseExpr() {
        // Parentheses, arguments and CASE parts all come back through here, so this one guard
        // counts their nesting. Recursions that do not pass here, such as NOT and the signs, hold
        // a guard of their own.
        Nest n(*this);
        return ParseOr();
    }
    ExprPtr ParseOr();
    ExprPtr ParseAnd();
    ExprPtr ParseNot();
    ExprPtr ParseComparison();
    ExprPtr ParseAdditive();
    ExprPtr ParseMultiplicative();
    ExprPtr ParseUnary();
    ExprPtr ParsePrimary();
    ExprPtr ParseNameExpr();
    ExprPtr ParseCase();
    ExprPtr ParseFunctionArgs(ExprPtr fn);
    std::vector<ExprPtr> ParseExprList();

    // Statements
    std::unique_ptr<Statement> ParseSql();
    std::unique_ptr<Statement> ParseInsert();
    std::unique_ptr<Statement> ParseUpdate();
    std::unique_ptr<Statement> ParseDelete();
    std::unique_ptr<Statement> ParseCreate();
    std::unique_ptr<Statement> ParseDrop();
    std::unique_ptr<Statement> ParseAlter();
    std::unique_ptr<Statement> ParseLock();
    void ParseReturning(Statement& st);
    TableRef ParseDmlTarget();
    ColumnDef ParseColumnDef();
    std::string ParseTypeText();
    bool ParseTableConstraint(std::vector<TableConstraint>& out);
    std::string ParseOnDelete();
    std::vector<Ident> ParseIdentList();

    // PL/SQL
    std::unique_ptr<Statement> ParseBlock();
    std::vector<std::unique_ptr<BlockStmt>> ParseBlockBody(std::initializer_list<const char*> enders);
    std::unique_ptr<BlockStmt> ParseBlockStmt();
};

// ---------------------------------------------------------------- queries

SelectPtr Parser::ParseQuery() {
    // Reads in a fixed order the WITH list, the branches with their set operators, ORDER BY and
    // FOR UPDATE. Subqueries, nested branches and WITH queries all call it again, hence the guard.
    Nest n(*this);
    auto s = std::make_unique<Select>();
    if (AcceptWord("WITH")) {
        do {
            CommonTable ct;
            ct.Name = TakeIdent();
            if (AcceptSym("(")) {
                ct.Columns = ParseIdentList();
                ExpectSym(")");
            }
            ExpectWord("AS");
            ExpectSym("(");
            ct.Query = ParseQuery();
            ExpectSym(")");
            s->With.push_back(std::move(ct));
        } while (AcceptSym(","));
    }
    ParseQueryBranch(*s);
    for (;;) {
        std::string op;
        // The operators are kept as a flat list in written order, with no precedence applied here.
        // MINUS and EXCEPT are both stored as EXCEPT.
        if (AcceptWord("UNION")) op = AcceptWord("ALL") ? "UNION ALL" : "UNION";
        else if (AcceptWord("MINUS") || AcceptWord("EXCEPT")) op = "EXCEPT";
        else if (AcceptWord("INTERSECT")) op = "INTERSECT";
        else break;
        // SetOps[i] stands between Cores[i] and Cores[i + 1], so there is one operator fewer than
        // there are branches.
        s->SetOps.push_back(op);
        ParseQueryBranch(*s);
    }
    // ParseCore stops at ORDER, so after a UNION the order belongs to the whole query and not to
    // its last branch.
    if (Word("ORDER") && Word("BY", 1)) {
        p_ += 2;
        s->OrderBy = ParseOrderList();
    } else if (Word("ORDER") && Word("SIBLINGS", 1)) {
        Fail("ORDER SIBLINGS BY is not supported");
    }
    if (Word("FOR") && Word("UPDATE", 1)) {
        p_ += 2;
        s->ForUpdate = true;
        if (AcceptWord("OF")) {
            // The columns after OF, like NOWAIT and the seconds of WAIT below, are checked for
            // form and dropped; just the ForUpdate flag stays in the tree.
            DottedName();
            while (AcceptSym(",")) DottedName();
        }
        if (AcceptWord("NOWAIT")) {
        } else if (AcceptWord("WAIT")) {
            if (Peek().Kind == TokenKind::Number) ++p_;
        } else if (Word("SKIP")) {
            Fail("FOR UPDATE SKIP LOCKED is not supported");
        }
    }
    return s;
}

void Parser::ParseQueryBranch(Select& s) {
    SelectCore core;
    if (Sym("(")) {
        ++p_;
        // A branch in parentheses is a full query with its own set operators and order. It is kept
        // in Nested, and the other fields of this core stay unset.
        core.Nested = ParseQuery();
        ExpectSym(")");
    } else {
        ParseCore(core);
    }
    s.Cores.push_back(std::move(core));
}

std::vector<OrderItem> Parser::ParseOrderList() {
    std::vector<OrderItem> items;
    do {
        OrderItem o;
        o.Value = ParseExpr();
        // ASC is the default and is read without leaving a trace. Nulls stays as it was when no
        // NULLS clause is written.
        if (AcceptWord("DESC")) o.Desc = true;
        else AcceptWord("ASC");
        if (AcceptWord("NULLS")) {
            if (AcceptWord("FIRST")) o.Nulls = "FIRST";
            else if (AcceptWord("LAST")) o.Nulls = "LAST";
            else Fail("expected FIRST or LAST");
        }
        items.push_back(std::move(o));
    } while (AcceptSym(","));
    return items;
}

void Parser::ParseAlias(Ident& alias, bool& hasAlias, bool allowAs) {
    // After AS any name is taken, even a reserved word, since nothing else can follow.
    if (allowAs && AcceptWord("AS")) {
        alias = TakeIdent();
        hasAlias = true;
        return;
    }
    const Token& t = Peek();
    // Without AS a reserved word ends the item: in SELECT a FROM t, the word FROM must not become
    // the alias of a. When there is no alias both outputs stay untouched.
    if (t.Kind == TokenKind::QuotedIdent || (t.Kind == TokenKind::Identifier && !IsReserved(t))) {
        alias = TakeIdent();
        hasAlias = true;
    }
}

void Parser::ParseCore(SelectCore& core) {
    ExpectWord("SELECT");
    if (AcceptWord("DISTINCT") || AcceptWord("UNIQUE")) core.Distinct = true;
    else AcceptWord("ALL");
    core.Items.reserve(4);
    do {
        SelectItem item;
        // Taken before the expression is read; with PrevEnd() it bounds the item's source text,
        // from which the names pass makes the heading.
        int start = Peek().Pos;
        item.Value = ParseExpr();
        // The heading of an unnamed expression; a long one (nested queries
        // would repeat the statement's text at every level) is cut.
        int end = std::min(PrevEnd(), start + kMaxHeadingSource);
        while (end < PrevEnd() && end > start && (static_cast<unsigned char>(sql_[end]) & 0xC0) == 0x80) --end;
        // The loop above steps back over UTF-8 continuation bytes, so a cut does not split a
        // character. An item from offset 10 to 410 is cut at 266; if a two-byte character starts
        // at 265, the end moves to 265 and leaves it out.
        item.SourceText = SourceBetween(start, end);
        if (item.Value->Kind != ExprKind::Star) ParseAlias(item.Alias, item.HasAlias, true);
        core.Items.push_back(std::move(item));
    } while (AcceptSym(","));
    if (Word("INTO")) Fail("SELECT ... INTO is not supported outside PL/SQL");
    if (AcceptWord("FROM")) ParseFrom(core);
    // The clauses are taken in whatever order they come, so CONNECT BY may stand before or after
    // START WITH.
    for (;;) {
        if (AcceptWord("WHERE")) {
            core.Where = ParseExpr();
        } else if (Word("START") && Word("WITH", 1)) {
            // Both words are tested before either is consumed. START and CONNECT are also
            // reserved, so neither is read as the alias of the last table.
            p_ += 2;
            core.StartWith = ParseExpr();
        } else if (Word("CONNECT") && Word("BY", 1)) {
            p_ += 2;
            if (AcceptWord("NOCYCLE")) core.NoCycle = true;
            core.ConnectBy = ParseExpr();
        } else if (Word("GROUP") && Word("BY", 1)) {
            p_ += 2;
            core.GroupBy = ParseExprList();
        } else if (AcceptWord("HAVING")) {
            core.Having = ParseExpr();
        } else {
            break;
        }
    }
}

TableRef Parser::ParseTableRef() {
    TableRef t;
    if (Sym("(")) {
        // Unlike in an expression, whatever is in parentheses here must be a query; ParseQuery
        // reports anything else.
        ++p_;
        t.Sub = ParseQuery();
        ExpectSym(")");
    } else {
        t.Name = DottedName();
        if (Sym("@")) Fail("database links are not supported");
    }
    const Token& a = Peek();
    // The join words are reserved, so in emp LEFT JOIN dept the word LEFT ends the table and does
    // not become its alias.
    if (a.Kind == TokenKind::QuotedIdent || (a.Kind == TokenKind::Identifier && !IsReserved(a))) {
        t.Alias = TakeIdent();
        t.HasAlias = true;
    } else if (Word("AS")) {
        // Oracle has no AS before a table alias; SQLite-style input still reads well.
        ++p_;
        t.Alias = TakeIdent();
        t.HasAlias = true;
    }
    return t;
}

void Parser::ParseFrom(SelectCore& core) {
    // Each table between commas starts a FromItem, and the joins written after it are collected in
    // that item in order. The outer-join pass relies on this split.
    do {
        FromItem item;
        item.Table = ParseTableRef();
        for (;;) {
            std::string type;
            if (AcceptWord("JOIN")) type = "JOIN";
            else if (Word("INNER") && Word("JOIN", 1)) { p_ += 2; type = "JOIN"; }
            else if (Word("CROSS") && Word("JOIN", 1)) { p_ += 2; type = "CROSS JOIN"; }
            else if (Word("LEFT") || Word("RIGHT") || Word("FULL")) {
                // OUTER is optional and dropped: "left outer join" and "left join" both give LEFT
                // JOIN.
                std::string side = UpperAscii(Next().Text);
                AcceptWord("OUTER");
                ExpectWord("JOIN");
                type = side + " JOIN";
            } else if (Word("NATURAL")) {
                Fail("NATURAL JOIN is not supported");
            } else {
                break;
            }
            JoinClause j;
            j.Type = type;
            j.Table = ParseTableRef();
            if (AcceptWord("ON")) {
                j.On = ParseExpr();
            } else if (AcceptWord("USING")) {
                ExpectSym("(");
                j.Using = ParseIdentList();
                ExpectSym(")");
            } else if (type != "CROSS JOIN") {
                // Only CROSS JOIN may stand without a condition.
                Fail("expected ON or USING");
            }
            item.Joins.push_back(std::move(j));
        }
        core.From.push_back(std::move(item));
    } while (AcceptSym(","));
}

// ------------------------------------------------------------ expressions

std::vector<ExprPtr> Parser::ParseExprList() {
    // Reads at least one expression; callers for which an empty list is legal test for the closing
    // parenthesis first.
    std::vector<ExprPtr> list;
    list.reserve(4);
    do list.push_back(ParseExpr());
    while (AcceptSym(","));
    return list;
}

ExprPtr Parser::ParseOr() {
    ExprPtr first = ParseAnd();
    // Most conditions have a single term and return here without building a vector.
    if (!Word("OR")) return first;
    std::vector<ExprPtr> terms;
    terms.push_back(std::move(first));
    while (AcceptWord("OR")) terms.push_back(ParseAnd());
    return Balanced("OR", terms, 0, terms.size());
}

ExprPtr Parser::ParseAnd() {
    ExprPtr first = ParseNot();
    if (!Word("AND")) return first;
    std::vector<ExprPtr> terms;
    terms.push_back(std::move(first));
    while (AcceptWord("AND")) terms.push_back(ParseNot());
    // The terms lie flat in the vector first, so a filter of thousands of conditions costs neither
    // nesting levels nor recursion depth while it is read.
    return Balanced("AND", terms, 0, terms.size());
}

ExprPtr Parser::ParseNot() {
    // NOT EXISTS is left to ParsePrimary, which makes it one negated Exists node instead of a NOT
    // around one.
    if (Word("NOT") && !Word("EXISTS", 1)) {
        Nest n(*this);
        int pos = Next().Pos;
        auto e = Expr::Make(ExprKind::Unary, pos);
        e->Text = "NOT";
        // Calls itself, so NOT NOT a is read, and binds looser than a comparison: NOT a = b means
        // NOT (a = b).
        e->Args.push_back(ParseNot());
        return e;
    }
    return ParseComparison();
}

ExprPtr Parser::ParseComparison() {
    ExprPtr l = ParseAdditive();
    // Each turn wraps the value read so far as the left operand of the next test, so a = b IS NULL
    // becomes (a = b) IS NULL.
    for (;;) {
        if (Peek().Kind == TokenKind::Symbol) {
            static constexpr std::string_view ops[] = {"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
            const std::string_view text = Peek().Text;
            if (std::find(std::begin(ops), std::end(ops), text) != std::end(ops)) {
                ++p_;
                // The three spellings of "not equal" become one, so later code has to know only
                // <>. The view points into the token and stays valid after the cursor has moved.
                std::string o(text == "!=" || text == "^=" ? std::string_view("<>") : text);
                if (Word("ANY") || Word("SOME") || Word("ALL")) Fail("comparison with ANY/ALL is not supported");
                l = Expr::MakeBinary(std::move(o), std::move(l), ParseAdditive());
                continue;
            }
            // Any other symbol ends the comparison.
            break;
        }
        if (Word("IS")) {
            ++p_;
            bool neg = AcceptWord("NOT");
            ExpectWord("NULL");
            // The position is read from l before l is moved into the new node; the branches below
            // do the same.
            auto e = Expr::Make(ExprKind::IsNull, l->Pos);
            e->Negated = neg;
            e->Args.push_back(std::move(l));
            l = std::move(e);
            continue;
        }
        bool neg = false;
        // NOT is consumed before it is known what follows. If it is not LIKE, BETWEEN or IN, the
        // cursor goes back here so that the caller sees the NOT.
        size_t save = p_;
        if (AcceptWord("NOT")) neg = true;
        if (AcceptWord("LIKE")) {
            auto e = Expr::Make(ExprKind::Like, l->Pos);
            e->Negated = neg;
            e->Args.reserve(2);
            e->Args.push_back(std::move(l));
            e->Args.push_back(ParseAdditive());
            // Args holds the value, the pattern and, only when one is written, the escape
            // character. A reader must test for the third.
            if (AcceptWord("ESCAPE")) e->Args.push_back(ParseAdditive());
            l = std::move(e);
            continue;
        }
        if (AcceptWord("BETWEEN")) {
            auto e = Expr::Make(ExprKind::Between, l->Pos);
            e->Negated = neg;
            e->Args.reserve(3);
            e->Args.push_back(std::move(l));
            // The bounds are read below the level of AND. In x BETWEEN 1 AND 2 AND y = 3 the first
            // AND separates the bounds and the second is left for ParseAnd.
            e->Args.push_back(ParseAdditive());
            ExpectWord("AND");
            e->Args.push_back(ParseAdditive());
            l = std::move(e);
            continue;
        }
        if (AcceptWord("IN")) {
            auto e = Expr::Make(ExprKind::In, l->Pos);
            e->Negated = neg;
            e->Args.push_back(std::move(l));
            ExpectSym("(");
            // The tested value is Args[0]. A query goes to Sub, while a written list follows in
            // Args from index 1 on.
            if (Word("SELECT") || Word("WITH")) {
                e->Sub = ParseQuery();
            } else {
                for (auto& x : ParseExprList()) e->Args.push_back(std::move(x));
            }
            ExpectSym(")");
            l = std::move(e);
            continue;
        }
        p_ = save;
        break;
    }
    return l;
}

// Left-associative chain t0 o0 t1 o1 t2 ...: a run of one associative
// operator (+, ||, *) continuing the value so far becomes a balanced tree,
// which gives the same value; a - b + c stays ((a - b) + c). Each other
// step adds a level, counted against the nesting limit.
ExprPtr Parser::LeftChain(std::vector<ExprPtr>& terms, const std::vector<std::string>& ops) {
    // ops[k] stands between terms[k] and terms[k + 1], so there must be one term more than
    // operators.
    ExprPtr l = std::move(terms[0]);
    int steps = 0;
    for (size_t k = 0; k < ops.size();) {
        // Steps are counted because every step puts the value so far one level deeper; a long a -
        // b - c chain would otherwise grow a deep tree without passing a nesting guard.
        if (++steps > kMaxNesting) Fail(NestingMessage());
        const std::string& op = ops[k];
        if (op == "+" || op == "||" || op == "*") {
            size_t m = k;
            while (m < ops.size() && ops[m] == op) ++m;
            std::vector<ExprPtr> run;
            run.push_back(std::move(l));
            // The run of equal operators spans ops[k] to ops[m - 1] and so uses terms k + 1 to m.
            // For a - b + c + d, the first step gives (a - b); the run then holds (a - b), c and d
            // and becomes (a - b) + (c + d).
            for (size_t q = k + 1; q <= m; ++q) run.push_back(std::move(terms[q]));
            l = Balanced(op, run, 0, run.size());
            k = m;
        } else {
            l = Expr::MakeBinary(op, std::move(l), std::move(terms[k + 1]));
            ++k;
        }
    }
    return l;
}

ExprPtr Parser::ParseAdditive() {
    ExprPtr first = ParseMultiplicative();
    // Most operands stand alone: no chain to build.
    if (!(Sym("+") || Sym("-") || Sym("||"))) return first;
    std::vector<ExprPtr> terms;
    std::vector<std::string> ops;
    terms.push_back(std::move(first));
    // The three operators share one level and are read from left to right, so a || b + c means (a
    // || b) + c.
    while (Sym("+") || Sym("-") || Sym("||")) {
        ops.push_back(Next().Text);
        terms.push_back(ParseMultiplicative());
    }
    return LeftChain(terms, ops);
}

ExprPtr Parser::ParseMultiplicative() {
    ExprPtr first = ParseUnary();
    if (!(Sym("*") || Sym("/"))) return first;
    std::vector<ExprPtr> terms;
    std::vector<std::string> ops;
    terms.push_back(std::move(first));
    // With a / b * c, LeftChain first makes (a / b) and then multiplies it by c, as the written
    // order demands.
    while (Sym("*") || Sym("/")) {
        ops.push_back(Next().Text);
        terms.push_back(ParseUnary());
    }
    return LeftChain(terms, ops);
}

ExprPtr Parser::ParseUnary() {
    if (Sym("-") || Sym("+")) {
        // A run of signs recurses here without passing ParseExpr, so each sign must count as a
        // level itself.
        Nest n(*this);
        const Token& t = Next();
        auto e = Expr::Make(ExprKind::Unary, t.Pos);
        e->Text = t.Text;
        // The sign binds tighter than * and /: -a * b is (-a) * b. A negative number is thus a
        // sign over a literal and not a literal of its own.
        e->Args.push_back(ParseUnary());
        return e;
    }
    if (Word("PRIOR")) {
        Nest n(*this);
        int pos = Next().Pos;
        auto e = Expr::Make(ExprKind::Unary, pos);
        // PRIOR becomes a unary operator over the operand that follows, so in PRIOR a = b it
        // covers just a.
        e->Text = "PRIOR";
        e->Args.push_back(ParseUnary());
        return e;
    }
    return ParsePrimary();
}

ExprPtr Parser::ParseCase() {
    // CASE itself has been read, so this position is only provisional; ParsePrimary replaces it
    // with that of the word CASE.
    auto e = Expr::Make(ExprKind::Case, PrevEnd());
    // Args holds the operand if HasOperand is set, then pairs of condition and result, then the
    // ELSE value if HasElse is set. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives x, 1, 'a', 'b'.
    if (!Word("WHEN")) {
        e->HasOperand = true;
        e->Args.push_back(ParseExpr());
    }
    while (AcceptWord("WHEN")) {
        e->Args.push_back(ParseExpr());
        ExpectWord("THEN");
        e->Args.push_back(ParseExpr());
    }
    if (AcceptWord("ELSE")) {
        e->HasElse = true;
        e->Args.push_back(ParseExpr());
    }
    ExpectWord("END");
    return e;
}

ExprPtr Parser::ParseFunctionArgs(ExprPtr fn) {
    // The opening parenthesis has been read.
    fn->HasParens = true;
    std::string name = fn->DottedName();
    // Empty parentheses give a call with HasParens set and no arguments.
    if (AcceptSym(")")) return fn;
    if (name == "TRIM" && fn->Parts.size() == 1) {
        // TRIM([LEADING|TRAILING|BOTH] [chars] FROM s) -> TRIM(s, mode, chars)
        std::string mode;
        if (AcceptWord("LEADING")) mode = "LEADING";
        else if (AcceptWord("TRAILING")) mode = "TRAILING";
        else if (AcceptWord("BOTH")) mode = "BOTH";
        ExprPtr chars;
        ExprPtr first;
        if (!mode.empty() && AcceptWord("FROM")) {
            first = ParseExpr();
        } else {
            // It is not yet known whether this is the string or the characters to trim; a FROM
            // after it shows that it was the characters.
            first = ParseExpr();
            if (AcceptWord("FROM")) {
                chars = std::move(first);
                first = ParseExpr();
            } else if (!mode.empty()) {
                Fail("expected FROM in TRIM");
            }
        }
        // TRIM gets three arguments in each form: TRIM(LEADING '0' FROM s) gives s, 'LEADING',
        // '0', and plain TRIM(s) gives s, 'BOTH', ' '.
        fn->Args.push_back(std::move(first));
        fn->Args.push_back(Expr::MakeLiteral(LiteralType::String, mode.empty() ? "BOTH" : mode));
        fn->Args.push_back(chars ? std::move(chars) : Expr::MakeLiteral(LiteralType::String, " "));
        ExpectSym(")");
        fn->Text = "TRIM-FROM";
        return fn;
    }
    if (name == "EXTRACT" && fn->Parts.size() == 1) {
        std::string field = UpperAscii(TakeIdent().Name);
        ExpectWord("FROM");
        // The field is a bare word in the source and would read as a column, so it becomes a
        // string: EXTRACT(YEAR FROM d) has the arguments 'YEAR' and d.
        fn->Args.push_back(Expr::MakeLiteral(LiteralType::String, field));
        fn->Args.push_back(ParseExpr());
        ExpectSym(")");
        return fn;
    }
    if (Sym("*")) {
        // Must be tested before the argument list, where * would be read as a Star expression.
        // StarArg set with no Args is how COUNT(*) looks in the tree.
        ++p_;
        fn->StarArg = true;
        ExpectSym(")");
        return fn;
    }
    if (AcceptWord("DISTINCT")) fn->Distinct = true;
    else AcceptWord("ALL");
    fn->Args = ParseExprList();
    ExpectSym(")");
    return fn;
}

ExprPtr Parser::ParseNameExpr() {
    const Token& first = Peek();
    // SQL%FOUND, SQL%NOTFOUND, SQL%ROWCOUNT: values the block runner supplies.
    if (first.IsWord("SQL") && Sym("%", 1) && Peek(2).Kind == TokenKind::Identifier) {
        auto e = Expr::Make(ExprKind::Bind, first.Pos);
        e->Text = "SQL%" + UpperAscii(Peek(2).Text);
        if (e->Text != "SQL%FOUND" && e->Text != "SQL%NOTFOUND" && e->Text != "SQL%ROWCOUNT")
            Fail("unsupported cursor attribute");
        p_ += 3;
        e->EndPos = PrevEnd();
        return e;
    }
    // The node starts as a column and changes its kind when the following tokens show a star or a
    // call; the parts already read stay valid for each.
    auto e = Expr::Make(ExprKind::Column, first.Pos);
    e->Parts.push_back(TakeIdent());
    while (Sym(".")) {
        if (Sym("*", 1)) {
            p_ += 2;
            // Parts holds only the qualifier: one part for t.*, two for s.t.*. The names pass
            // counts on this when it removes a schema.
            e->Kind = ExprKind::Star;
            e->EndPos = PrevEnd();
            return e;
        }
        if (!IsNameToken(1)) Fail("expected a name after \".\"");
        ++p_;
        e->Parts.push_back(TakeIdent());
    }
    if (Sym("(")) {
        ++p_;
        e->Kind = ExprKind::Function;
        e = ParseFunctionArgs(std::move(e));
        if (Word("WITHIN")) Fail("WITHIN GROUP is not supported");
        if (AcceptWord("OVER")) {
            e->Over = std::make_unique<OverClause>();
            ExpectSym("(");
            if (Word("PARTITION") && Word("BY", 1)) {
                p_ += 2;
                e->Over->PartitionBy = ParseExprList();
            }
            if (Word("ORDER") && Word("BY", 1)) {
                p_ += 2;
                e->Over->OrderBy = ParseOrderList();
            }
            if (Word("ROWS") || Word("RANGE")) {
                int start = Peek().Pos;
                int depth = 0;
                // The frame is not parsed but kept as source text. The depth count lets
                // parentheses inside it pass, so the loop ends at the one that closes OVER; the
                // End test stops it when that is missing.
                while (!AtEnd() && !(depth == 0 && Sym(")"))) {
                    if (Sym("(")) ++depth;
                    if (Sym(")")) --depth;
                    ++p_;
                }
                e->Over->Frame = SourceBetween(start, PrevEnd());
            }
            ExpectSym(")");
        }
    } else if (Sym("(+)")) {
        // The tokenizer delivers (+) as one symbol, so it is not taken for the start of an
        // argument list. Only a plain name can carry the mark, not a call.
        ++p_;
        e->OuterMark = true;
    }
    e->EndPos = PrevEnd();
    return e;
}

ExprPtr Parser::ParsePrimary() {
    // A reference into the token vector; it still names the first token after the cursor has
    // moved, which the branches use for Pos.
    const Token& t = Peek();
    switch (t.Kind) {
    case TokenKind::Number: {
        ++p_;
        auto e = Expr::MakeLiteral(LiteralType::Number, t.Text);
        e->Pos = t.Pos;
        e->EndPos = t.EndPos;
        return e;
    }
    case TokenKind::String: {
        ++p_;
        auto e = Expr::MakeLiteral(LiteralType::String, t.Text);
        e->Pos = t.Pos;
        e->EndPos = t.EndPos;
        return e;
    }
    case TokenKind::Bind: {
        ++p_;
        auto e = Expr::Make(ExprKind::Bind, t.Pos);
        e->Text = t.Text;
        e->EndPos = t.EndPos;
        return e;
    }
    case TokenKind::QuotedIdent:
        return ParseNameExpr();
    case TokenKind::Symbol: {
        if (t.IsSymbol("*")) {
            ++p_;
            auto e = Expr::Make(ExprKind::Star, t.Pos);
            e->EndPos = t.EndPos;
            return e;
        }
        if (t.IsSymbol("(")) {
            ++p_;
            // Only these two words tell a subquery from an expression in parentheses.
            if (Word("SELECT") || Word("WITH")) {
                auto e = Expr::Make(ExprKind::SubQuery, t.Pos);
                e->Sub = ParseQuery();
                ExpectSym(")");
                e->EndPos = PrevEnd();
                return e;
            }
            ExprPtr first = ParseExpr();
            if (Sym(",")) {
                auto e = Expr::Make(ExprKind::List, t.Pos);
                // Several expressions in one pair of parentheses form a row value, kept as a List
                // with all of them in Args.
                e->Args.push_back(std::move(first));
                while (AcceptSym(",")) e->Args.push_back(ParseExpr());
                ExpectSym(")");
                e->EndPos = PrevEnd();
                return e;
            }
            ExpectSym(")");
            // Keep the parentheses visible to the emitter through a list of one.
            auto e = Expr::Make(ExprKind::List, t.Pos);
            // Code that looks for a bare operand has to see through such a list, as FixedColumns
            // in OneRow.cpp does.
            e->Args.push_back(std::move(first));
            e->EndPos = PrevEnd();
            return e;
        }
        Fail("unexpected symbol in expression");
    }
    case TokenKind::Identifier: {
        if (t.IsWord("NULL")) {
            ++p_;
            auto e = Expr::MakeLiteral(LiteralType::Null, "");
            e->Pos = t.Pos;
            e->EndPos = t.EndPos;
            return e;
        }
        if (t.IsWord("CASE")) {
            ++p_;
            auto e = ParseCase();
            e->Pos = t.Pos;
            e->EndPos = PrevEnd();
            return e;
        }
        if (t.IsWord("EXISTS") || (t.IsWord("NOT") && Word("EXISTS", 1))) {
            // ParseNot leaves NOT EXISTS unread, so both words are consumed here.
            bool neg = t.IsWord("NOT");
            p_ += neg ? 2 : 1;
            ExpectSym("(");
            auto e = Expr::Make(ExprKind::Exists, t.Pos);
            e->Negated = neg;
            e->Sub = ParseQuery();
            ExpectSym(")");
            e->EndPos = PrevEnd();
            return e;
        }
        // Without a parenthesis after it, cast is an ordinary name.
        if (t.IsWord("CAST") && Sym("(", 1)) {
            p_ += 2;
            auto e = Expr::Make(ExprKind::Cast, t.Pos);
            e->Args.push_back(ParseExpr());
            ExpectWord("AS");
            e->Text = ParseTypeText();
            ExpectSym(")");
            e->EndPos = PrevEnd();
            return e;
        }
        // DATE counts as a literal only when a string follows directly; otherwise it goes on as a
        // name.
        if (t.IsWord("DATE") && Peek(1).Kind == TokenKind::String) {
            p_ += 2;
            auto e = Expr::Make(ExprKind::Function, t.Pos);
            // The hyphen keeps this name apart from any function that can be written without
            // quotes.
            e->Parts.push_back(Ident{"DATE-LITERAL", false});
            e->Args.push_back(Expr::MakeLiteral(LiteralType::String, toks_[p_ - 1].Text));
            e->HasParens = true;
            e->EndPos = PrevEnd();
            return e;
        }
        // Catches a missing operand early: SELECT FROM t stops here at FROM instead of taking it
        // for a column.
        if (IsReserved(t) && !t.IsWord("PRIOR")) Fail("unexpected keyword " + UpperAscii(t.Text));
        return ParseNameExpr();
    }
    case TokenKind::End:
        Fail("unexpected end of statement");
    }
    Fail("unexpected token");
}

// -------------------------------------------------------------- statements

std::vector<Ident> Parser::ParseIdentList() {
    std::vector<Ident> ids{TakeIdent()};
    while (AcceptSym(",")) ids.push_back(TakeIdent());
    return ids;
}

TableRef Parser::ParseDmlTarget() {
    TableRef t;
    if (Sym("(")) Fail("DML on an inline view is not supported");
    t.Name = DottedName();
    const Token& a = Peek();
    // SET, WHERE, VALUES and SELECT are reserved, so the word after the table name in UPDATE t SET
    // is not read as an alias.
    if (a.Kind == TokenKind::QuotedIdent || (a.Kind == TokenKind::Identifier && !IsReserved(a))) {
        t.Alias = TakeIdent();
        t.HasAlias = true;
    }
    return t;
}

void Parser::ParseReturning(Statement& st) {
    // The clause is optional, and without it the statement is left unchanged. INSERT, UPDATE and
    // DELETE all call this last.
    if (!AcceptWord("RETURNING") && !AcceptWord("RETURN")) return;
    st.Returning = ParseExprList();
    ExpectWord("INTO");
    do {
        if (Peek().Kind != TokenKind::Bind) Fail("expected a bind variable after INTO");
        st.Into.push_back(Next().Text);
    } while (AcceptSym(","));
    // Values and binds are matched by position, so the two lists must be equally long.
    if (st.Into.size() != st.Returning.size()) Fail("RETURNING and INTO lists differ in length");
}

std::unique_ptr<Statement> Parser::ParseInsert() {
    ExpectWord("INSERT");
    ExpectWord("INTO");
    auto st = std::make_unique<Statement>();
    st->Kind = StmtKind::Insert;
    st->Target = ParseDmlTarget();
    // A parenthesis after the table may open the column list or a query; the word behind it
    // decides before anything is consumed.
    if (Sym("(") && !(Word("SELECT", 1) || Word("WITH", 1))) {
        ++p_;
        st->Columns = ParseIdentList();
        ExpectSym(")");
    }
    if (AcceptWord("VALUES")) {
        ExpectSym("(");
        st->Values = ParseExprList();
        ExpectSym(")");
    } else if (Word("SELECT") || Word("WITH") || Sym("(")) {
        st->Query = ParseQuery();
    } else {
        Fail("expected VALUES or SELECT");
    }
    ParseReturning(*st);
    return st;
}

std::unique_ptr<Statement> Parser::ParseUpdate() {
    ExpectWord("UPDATE");
    auto st = std::make_unique<Statement>();
    st->Kind = StmtKind::Update;
    st->Target = ParseDmlTarget();
    ExpectWord("SET");
    do {
        Assignment a;
        if (AcceptSym("(")) {
            // The form (a, b) = (SELECT ...) gives one assignment with several columns and a
            // single value.
            a.Columns = ParseIdentList();
            ExpectSym(")");
        } else {
            auto name = DottedName();
            // Any qualifier is dropped: SET t.a = 1 assigns to a.
            a.Columns.push_back(name.back());
        }
        ExpectSym("=");
        a.Value = ParseExpr();
        st->Sets.push_back(std::move(a));
    } while (AcceptSym(","));
    if (AcceptWord("WHERE")) st->Where = ParseExpr();
    ParseReturning(*st);
    return st;
}

std::unique_ptr<Statement> Parser::ParseDelete() {
    ExpectWord("DELETE");
    AcceptWord("FROM");
    auto st = std::make_unique<Statement>();
    st->Kind = StmtKind::Delete;
    st->Target = ParseDmlTarget();
    if (AcceptWord("WHERE")) st->Where = ParseExpr();
    ParseReturning(*st);
    return st;
}

std::string Parser::ParseTypeText() {
    // A type name of one or two words with an optional (p[,s]) or (n CHAR|BYTE).
    std::string type = UpperAscii(TakeIdent().Name);
    // A second word belongs to the type only after these first words; otherwise it is left for the
    // column options.
    if (type == "LONG" && Word("RAW")) { ++p_; type += " RAW"; }
    else if (type == "DOUBLE" && Word("PRECISION")) { ++p_; type += " PRECISION"; }
    else if ((type == "CHARACTER" || type == "CHAR" || type == "NATIONAL") && Word("VARYING")) { ++p_; type += " VARYING"; }
    if (AcceptSym("(")) {
        type += "(";
        bool first = true;
        while (!Sym(")")) {
            // Next() does not move past the End token, so without this test a missing parenthesis
            // would loop forever.
            if (AtEnd()) Fail("unterminated type");
            const Token& t = Next();
            // Words are joined by one blank and commas by none: number ( 10 , 2 ) becomes
            // NUMBER(10,2), and varchar2(20 char) becomes VARCHAR2(20 CHAR).
            if (t.IsSymbol(",")) { type += ","; first = true; continue; }
            if (!first) type += " ";
            type += t.Kind == TokenKind::Identifier ? UpperAscii(t.Text) : t.Text;
            first = false;
        }
        ++p_;
        type += ")";
    }
    return type;
}

ColumnDef Parser::ParseColumnDef() {
    ColumnDef c;
    c.Name = TakeIdent();
    c.Type = ParseTypeText();
    for (;;) {
        if (AcceptWord("DEFAULT")) {
            // Read as a plain value, so comparisons and AND or OR need parentheses in a default.
            c.Default = ParseAdditive();
        } else if (Word("NOT") && Word("NULL", 1)) {
            p_ += 2;
            c.NotNull = true;
        } else if (AcceptWord("NULL")) {
        } else if (Word("PRIMARY") && Word("KEY", 1)) {
            p_ += 2;
            c.PrimaryKey = true;
        } else if (AcceptWord("UNIQUE")) {
            c.Unique = true;
        } else if (AcceptWord("CONSTRAINT")) {
            // The constraint's name is read and dropped; the constraint itself is taken by the
            // next turn of the loop.
            TakeIdent();
        } else if (AcceptWord("REFERENCES")) {
            auto t = DottedName();
            std::string r;
            for (auto& p : t) r += (r.empty() ? "" : ".") + p.Upper();
            if (AcceptSym("(")) {
                // The reference is kept as one text: hr.dept(id) becomes HR.DEPT(ID), and without
                // a column it ends after the table.
                r += "(" + TakeIdent().Upper() + ")";
                ExpectSym(")");
            }
            c.References = r;
            c.OnDelete = ParseOnDelete();
        } else if (AcceptWord("CHECK")) {
            Fail("column CHECK constraints are not supported");
        } else {
            break;
        }
    }
    return c;
}

// The action of a reference when its parent row is deleted: Oracle's two,
// ON DELETE CASCADE and ON DELETE SET NULL ("" when none is written).
std::string Parser::ParseOnDelete() {
    if (!(Word("ON") && Word("DELETE", 1))) return "";
    p_ += 2;
    if (AcceptWord("CASCADE")) return "CASCADE";
    if (Word("SET") && Word("NULL", 1)) {
        p_ += 2;
        return "SET NULL";
    }
    Fail("ON DELETE takes CASCADE or SET NULL");
}

bool Parser::ParseTableConstraint(std::vector<TableConstraint>& out) {
    // Returning false means that the element is a column definition. The cursor is then back at
    // its start, so ParseColumnDef can read the same tokens.
    size_t save = p_;
    if (AcceptWord("CONSTRAINT")) TakeIdent();
    TableConstraint c;
    if (Word("PRIMARY") && Word("KEY", 1)) {
        p_ += 2;
        c.Kind = "PRIMARY KEY";
    } else if (AcceptWord("UNIQUE")) {
        c.Kind = "UNIQUE";
    } else if (Word("FOREIGN") && Word("KEY", 1)) {
        p_ += 2;
        c.Kind = "FOREIGN KEY";
    } else if (AcceptWord("CHECK")) {
        c.Kind = "CHECK";
        ExpectSym("(");
        c.Check = ParseExpr();
        ExpectSym(")");
        // CHECK leaves early because it has an expression where the other kinds have a column
        // list.
        out.push_back(std::move(c));
        return true;
    } else {
        p_ = save;
        return false;
    }
    ExpectSym("(");
    c.Columns = ParseIdentList();
    ExpectSym(")");
    if (c.Kind == "FOREIGN KEY") {
        ExpectWord("REFERENCES");
        c.RefTable = DottedName();
        // RefColumns stays empty when the statement names only the table.
        if (AcceptSym("(")) {
            c.RefColumns = ParseIdentList();
            ExpectSym(")");
        }
        c.OnDelete = ParseOnDelete();
    }
    out.push_back(std::move(c));
    return true;
}

std::unique_ptr<Statement> Parser::ParseCreate() {
    ExpectWord("CREATE");
    auto st = std::make_unique<Statement>();
    if (Word("OR") && Word("REPLACE", 1)) {
        p_ += 2;
        st->OrReplace = true;
    }
    AcceptWord("FORCE");
    if (AcceptWord("UNIQUE")) st->Unique = true;
    if (AcceptWord("TABLE")) {
        st->Kind = StmtKind::CreateTable;
        st->Target.Name = DottedName();
        ExpectSym("(");
        do {
            // The constraint must be tried first: ParseColumnDef takes any word as a column name
            // and would read PRIMARY in PRIMARY KEY as one.
            if (!ParseTableConstraint(st->Constraints)) st->ColumnDefs.push_back(ParseColumnDef());
        } while (AcceptSym(","));
        ExpectSym(")");
        // Storage clauses of the suite's scripts carry no meaning here.
        while (AcceptWord("TABLESPACE")) TakeIdent();
        return st;
    }
    if (AcceptWord("VIEW")) {
        st->Kind = StmtKind::CreateView;
        st->Target.Name = DottedName();
        if (AcceptSym("(")) {
            st->Columns = ParseIdentList();
            ExpectSym(")");
        }
        ExpectWord("AS");
        st->Query = ParseQuery();
        // WITH is reserved, so the query before it does not take it for an alias. Both options are
        // checked for form and leave nothing in the tree.
        if (Word("WITH")) {
            ++p_;
            if (AcceptWord("READ")) ExpectWord("ONLY");
            else if (AcceptWord("CHECK")) ExpectWord("OPTION");
            else Fail("expected READ ONLY or CHECK OPTION");
        }
        return st;
    }
    if (AcceptWord("SEQUENCE")) {
        st->Kind = StmtKind::CreateSequence;
        st->Target.Name = DottedName();
        for (;;) {
            auto number = [&]() {
                // The sign is a token of its own and is applied after the number has been
                // converted.
                bool neg = AcceptSym("-");
                if (Peek().Kind != TokenKind::Number) Fail("expected a number");
                double v = 0;
                if (!rtl::TryCTextToFloat(Next().Text, v)) Fail("expected a number within range");
                return neg ? -v : v;
            };
            if (Word("START") && Word("WITH", 1)) {
                p_ += 2;
                st->SeqStart = number();
                st->SeqHasStart = true;
            } else if (Word("INCREMENT") && Word("BY", 1)) {
                p_ += 2;
                st->SeqIncrement = number();
            } else if (AcceptWord("MINVALUE") || AcceptWord("MAXVALUE") || AcceptWord("CACHE")) {
                // The value must be a valid number but is not kept; the options without a value
                // below are likewise accepted without effect.
                number();
            } else if (AcceptWord("NOMINVALUE") || AcceptWord("NOMAXVALUE") || AcceptWord("NOCACHE") ||
                       AcceptWord("NOCYCLE") || AcceptWord("NOORDER") || AcceptWord("ORDER")) {
            } else if (Word("CYCLE")) {
                Fail("CYCLE sequences are not supported");
            } else {
                break;
            }
        }
        // Checked once all options are read, since they may come in any order. A step of zero
        // would give the same number again and again.
        if (st->SeqIncrement == 0) Fail("INCREMENT BY must not be zero");
        return st;
    }
    if (AcceptWord("INDEX")) {
        st->Kind = StmtKind::CreateIndex;
        st->Target.Name = DottedName();
        ExpectWord("ON");
        st->IndexTable = DottedName();
        ExpectSym("(");
        do {
            st->Columns.push_back(TakeIdent());
            // The direction is stored inside the name itself, so an index column may read "NAME
            // DESC"; code that uses Columns of an index must expect the suffix.
            if (AcceptWord("DESC")) st->Columns.back().Name += " DESC";
            else AcceptWord("ASC");
        } while (AcceptSym(","));
        ExpectSym(")");
        while (AcceptWord("TABLESPACE")) TakeIdent();
        return st;
    }
    Fail("CREATE of this kind of object is not supported");
}

std::unique_ptr<Statement> Parser::ParseDrop() {
    ExpectWord("DROP");
    auto st = std::make_unique<Statement>();
    st->Kind = StmtKind::Drop;
    if (AcceptWord("TABLE")) st->DropKind = "TABLE";
    else if (AcceptWord("VIEW")) st->DropKind = "VIEW";
    else if (AcceptWord("SEQUENCE")) st->DropKind = "SEQUENCE";
    else if (AcceptWord("INDEX")) st->DropKind = "INDEX";
    else Fail("DROP of this kind of object is not supported");
    st->Target.Name = DottedName();
    // These words are accepted and dropped. CONSTRAINTS is only looked for after CASCADE.
    if (AcceptWord("CASCADE")) AcceptWord("CONSTRAINTS");
    AcceptWord("PURGE");
    return st;
}

std::unique_ptr<Statement> Parser::ParseAlter() {
    ExpectWord("ALTER");
    ExpectWord("TABLE");
    auto st = std::make_unique<Statement>();
    st->Kind = StmtKind::AlterTableAdd;
    st->Target.Name = DottedName();
    ExpectWord("ADD");
    // Several columns need the parentheses; without them exactly one definition is read.
    if (AcceptSym("(")) {
        do st->ColumnDefs.push_back(ParseColumnDef());
        while (AcceptSym(","));
        ExpectSym(")");
    } else {
        st->ColumnDefs.push_back(ParseColumnDef());
    }
    return st;
}

std::unique_ptr<Statement> Parser::ParseLock() {
    ExpectWord("LOCK");
    ExpectWord("TABLE");
    auto st = std::make_unique<Statement>();
    st->Kind = StmtKind::LockTable;
    st->Target.Name = DottedName();
    while (AcceptSym(",")) DottedName();
    ExpectWord("IN");
    // The words of the lock mode are skipped, not recorded. The End test is needed because nothing
    // else would stop the loop when MODE is missing.
    while (!Word("MODE")) {
        if (AtEnd()) Fail("expected MODE");
        ++p_;
    }
    ++p_;
    AcceptWord("NOWAIT");
    return st;
}

std::unique_ptr<Statement> Parser::ParseSql() {
    // Serves whole statements and those inside a block alike. An opening parenthesis can only
    // begin a query whose first branch is in parentheses.
    if (Word("SELECT") || Word("WITH") || Sym("(")) {
        auto st = std::make_unique<Statement>();
        st->Kind = StmtKind::Select;
        st->Query = ParseQuery();
        return st;
    }
    if (Word("INSERT")) return ParseInsert();
    if (Word("UPDATE")) return ParseUpdate();
    if (Word("DELETE")) return ParseDelete();
    if (Word("LOCK")) return ParseLock();
    if (Word("CREATE")) return ParseCreate();
    if (Word("DROP")) return ParseDrop();
    if (Word("ALTER")) return ParseAlter();
    if (Word("MERGE")) Fail("MERGE is not supported");
    if (Word("TRUNCATE")) Fail("TRUNCATE is not supported");
    Fail("unknown statement");
}

// ------------------------------------------------------------------ PL/SQL

std::unique_ptr<Statement> Parser::ParseBlock() {
    if (Word("DECLARE")) Fail("PL/SQL declarations are not supported");
    ExpectWord("BEGIN");
    auto st = std::make_unique<Statement>();
    st->Kind = StmtKind::Block;
    st->Body = ParseBlockBody({"END"});
    ExpectWord("END");
    // A name may follow the END of the outer block; it is read and ignored.
    if (IsNameToken() && !Sym(";")) TakeIdent();
    AcceptSym(";");
    return st;
}

std::vector<std::unique_ptr<BlockStmt>> Parser::ParseBlockBody(std::initializer_list<const char*> enders) {
    // Blocks within blocks and IF branches recurse through this method, so the guard here bounds
    // their depth.
    Nest n(*this);
    std::vector<std::unique_ptr<BlockStmt>> body;
    for (;;) {
        if (AtEnd()) Fail("expected END");
        bool end = false;
        // The word that ends the body is not consumed; the caller reads it and so learns whether
        // ELSIF, ELSE or END came.
        for (const char* w : enders)
            if (Word(w)) end = true;
        if (end) break;
        // An empty statement adds nothing to the body.
        if (AcceptSym(";")) continue;
        body.push_back(ParseBlockStmt());
    }
    return body;
}

std::unique_ptr<BlockStmt> Parser::ParseBlockStmt() {
    auto s = std::make_unique<BlockStmt>();
    s->Pos = Peek().Pos;
    if (Word("DECLARE")) Fail("PL/SQL declarations are not supported");
    if (Word("EXCEPTION")) Fail("PL/SQL exception handlers are not supported");
    if (Word("LOOP") || Word("FOR") || Word("WHILE")) Fail("PL/SQL loops are not supported");
    if (Word("BEGIN")) {
        ++p_;
        s->K = BlockStmt::Kind::Block;
        s->Branches.push_back(ParseBlockBody({"END"}));
        ExpectWord("END");
        ExpectSym(";");
        return s;
    }
    if (AcceptWord("IF")) {
        s->K = BlockStmt::Kind::If;
        // Conditions[i] guards Branches[i]. An ELSE adds one last branch without a condition, so
        // one branch more than conditions means that there is an ELSE.
        s->Conditions.push_back(ParseExpr());
        ExpectWord("THEN");
        s->Branches.push_back(ParseBlockBody({"ELSIF", "ELSE", "END"}));
        while (AcceptWord("ELSIF")) {
            s->Conditions.push_back(ParseExpr());
            ExpectWord("THEN");
            s->Branches.push_back(ParseBlockBody({"ELSIF", "ELSE", "END"}));
        }
        if (AcceptWord("ELSE")) s->Branches.push_back(ParseBlockBody({"END"}));
        ExpectWord("END");
        ExpectWord("IF");
        ExpectSym(";");
        return s;
    }
    if (Word("COMMIT") || Word("ROLLBACK")) {
        s->K = Word("COMMIT") ? BlockStmt::Kind::Commit : BlockStmt::Kind::Rollback;
        ++p_;
        AcceptWord("WORK");
        ExpectSym(";");
        return s;
    }
    if (AcceptWord("NULL")) {
        s->K = BlockStmt::Kind::Null;
        ExpectSym(";");
        return s;
    }
    if (Word("SELECT") || Word("INSERT") || Word("UPDATE") || Word("DELETE") || Word("LOCK") || Word("WITH")) {
        s->K = BlockStmt::Kind::Sql;
        s->Sql = ParseSql();
        // A query in a block has nowhere to put its rows. The form with INTO has already been
        // refused in ParseCore.
        if (s->Sql->Kind == StmtKind::Select) Fail("SELECT without INTO in a PL/SQL block");
        ExpectSym(";");
        return s;
    }
    // Must stay behind the keyword tests above, because a keyword is a name token too and would be
    // read as a procedure call.
    if (IsNameToken()) {
        s->K = BlockStmt::Kind::Call;
        s->Name = DottedName();
        if (Sym(":=")) Fail("PL/SQL assignments are not supported");
        if (AcceptSym("(")) {
            // A call without parentheses and one with empty parentheses both leave Args empty.
            if (!Sym(")")) s->Args = ParseExprList();
            ExpectSym(")");
        }
        ExpectSym(";");
        return s;
    }
    Fail("unsupported PL/SQL statement");
}

std::unique_ptr<Statement> Parser::ParseStatement() {
    std::unique_ptr<Statement> st;
    if (Word("BEGIN") || Word("DECLARE")) {
        st = ParseBlock();
    } else if (Word("SET") && Word("ROLE", 1)) {
        st = std::make_unique<Statement>();
        st->Kind = StmtKind::SetRole;
        // The rest of the statement is not examined: the cursor jumps to the End token and the
        // method returns before the flags below are set.
        p_ = toks_.size() - 1;
        return st;
    } else if (Word("COMMIT") || Word("ROLLBACK")) {
        st = std::make_unique<Statement>();
        st->Kind = Word("COMMIT") ? StmtKind::Commit : StmtKind::Rollback;
        ++p_;
        AcceptWord("WORK");
    } else {
        st = ParseSql();
    }
    // One semicolon and then one slash may close the text. Whatever remains after them is an
    // error, so a text holds a single statement.
    AcceptSym(";");
    AcceptSym("/");
    if (!AtEnd()) Fail("unexpected text after the statement");
    // The words the outer-join, ROWNUM and hierarchy passes look for.
    bool outer = false, rownum = false, hierarchy = false;
    // Looks at the tokens and not at the tree, so one loop covers each nested query. A flag can be
    // set without need, for instance by a column named start, but a use of the word is not missed.
    for (const Token& t : toks_) {
        if (t.IsSymbol("(+)")) outer = true;
        else if (t.IsWord("ROWNUM")) rownum = true;
        else if (t.IsWord("CONNECT") || t.IsWord("START")) hierarchy = true;
    }
    st->MayHaveOuterMarks = outer;
    st->MayHaveRownum = rownum;
    st->MayHaveHierarchy = hierarchy;
    return st;
}

}  // namespace

std::unique_ptr<Statement> Parse(std::string_view sql) {
    // The parser lives just for this call; when it goes, its token vector returns to the thread's
    // pool for the next statement.
    Parser p(sql);
    return p.ParseStatement();
}

}  // namespace db::ora
