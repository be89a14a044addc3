// Last stage of the translator: writes SQLite text from a rewritten syntax
// tree. Bind variables become numbered parameters (?1, ?2 ...) in the order
// they first appear in the text written, one number per name (names compare
// without case).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/translator/Ast.h"

namespace db::ora {

// The bind variables of one statement (or of all statements of a block).
struct BindMap {
    std::vector<std::string> Names;     // upper-case names, index i is ?i+1
    std::vector<std::string> Spelling;  // as first written
    int IndexOf(const std::string& name);  // adds the name when new; 0-based
};

// The engine a text is written for. The translator sets it for the thread
// while it translates a statement, so that every part written (names,
// binds, functions, the hierarchy and row-limit rewrites) takes that
// engine's form.
enum class Dialect { SQLite, PostgreSQL };
Dialect CurrentDialect();
class DialectScope {
public:
    explicit DialectScope(Dialect d);
    ~DialectScope();
    DialectScope(const DialectScope&) = delete;
    DialectScope& operator=(const DialectScope&) = delete;

private:
    Dialect before_;
};

// An Oracle column type as PostgreSQL declares it: NUMBER(10,2) -> numeric(10,2), DATE -> timestamp(0) ...
std::string PgColumnType(const std::string& oracleType);

class Emitter {
public:
    explicit Emitter(BindMap& binds) : binds_(binds), pg_(CurrentDialect() == Dialect::PostgreSQL) {}

    std::string Expression(const Expr& e);
    std::string Query(const Select& s);
    std::string Dml(const Statement& st);  // INSERT, UPDATE, DELETE
    std::string TableName(const TableRef& t);

    static std::string Identifier(const Ident& id);
    static std::string QuoteName(const std::string& name);  // "NAME" with inner quotes doubled
    static std::string StringLiteral(const std::string& value);

    // Writes a column default or check (no binds: the server's own clock and user).
    void InDefinition(bool on) { definition_ = on; }
    // Records in spots where each number literal of the source is written.
    void RecordLiterals(std::vector<LiteralSpot>* spots) { spots_ = spots; }

private:
    BindMap& binds_;
    const bool pg_;
    int subqueries_ = 0;
    bool definition_ = false;  // names of the PostgreSQL aliases of unnamed subqueries
    std::vector<LiteralSpot>* spots_ = nullptr;
    const Expr* comparand_ = nullptr;  // the operand of a comparison being written
    // Each part is appended to out, so a statement is written into one
    // string; binds are numbered in the order they appear in the text.
    void Write(const Expr& e, std::string& out);
    void WriteQuery(const Select& s, std::string& out);
    void WriteTableName(const TableRef& t, std::string& out);
    void WriteDml(const Statement& st, std::string& out);
    void Core(const SelectCore& c, std::string& out);
    void Table(const TableRef& t, std::string& out);
    void Order(const std::vector<OrderItem>& items, std::string& out);
    void List(const std::vector<ExprPtr>& items, std::string& out);
    // e as the operand of an operator of SQLite binding strength minLevel.
    void Operand(const Expr& e, int minLevel, std::string& out);
    static void AppendIdentifier(const Ident& id, std::string& out);
    static void AppendQuoted(std::string_view name, std::string& out);
    static void AppendLiteral(std::string_view value, std::string& out);
    // PostgreSQL: an engine function of the translator (ORA_*) as the server writes it; false when e is none.
    bool PgFunction(const Expr& e, std::string& out);
    void PgRaw(const Expr& e, std::string& out);
    void PgBind(const Expr& e, std::string& out);
    // Writes x as a text when it is a bind compared with a text; false when it is not.
    bool PgTextBind(const Expr& x, const Expr& other, std::string& out);
    // A bind read as a text on the server.
    void PgBindAsText(const Expr& bind, std::string& out);
    void WriteLimit(const Expr& e, std::string& out);
    static bool Aggregated(const SelectCore& c);
};

// e without the parentheses around it.
const Expr& Unwrapped(const Expr& e);

}  // namespace db::ora
