// The Oracle-dialect translator: statement text in, SQLite text and what the
// engine must know to run it out. Flow: tokenizer -> parser -> one rewrite
// pass per construct -> binder (every expression's Oracle type, and the
// implicit conversions it calls for) -> hierarchies -> emitter.
// The translator keeps nothing: the connection keeps the translations of
// the texts it meets (see Connection.h).
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/translator/Catalog.h"

namespace db::ora {

struct BlockNode;
struct LiteralSpot;

struct Translation {
    enum class Kind { Query, Dml, NoOp, Ddl, CreateSequence, DropSequence, Lock, SetRole, Commit, Rollback, Block };
    Kind StmtKind = Kind::Query;
    std::string Sql;                          // Query, Dml, Lock: one SQLite statement
    std::vector<std::string> DdlSql;          // Ddl: statements to run in order
    std::vector<std::string> Params;          // bind names, upper case; index i is ?i+1
    std::vector<std::string> ParamSpelling;   // as first written
    std::vector<int> Visible;                 // the caller's binds (not SQL%FOUND and the like)
    std::string Text;                         // the statement as sent (empty for SET ROLE)
    std::vector<int> OutParams;               // RETURNING ... INTO binds, in order
    // Inferred Oracle types of result columns, sorted by column name (one
    // entry a name); for CREATE VIEW, those of the view's columns.
    std::vector<std::pair<std::string, std::string>> ColumnTypes;
    std::string View;                         // CREATE VIEW: the view's SQLite name
    std::string Target;                       // object written, locked, created or dropped
    bool TargetsSide = false;                 // DML on an object of the side file
    long long NoOpRows = 0;                   // rows a NoOp reports as affected
    double SeqStart = 1, SeqIncrement = 1;    // CreateSequence
    std::vector<BlockNode> Block;             // PL/SQL block
    bool AtMostOneRow = false;                // Query: one row at most (a whole unique key given)

    // The inferred type of a result column, nullptr when none was inferred.
    const std::string* ColumnType(std::string_view name) const {
        auto it = std::lower_bound(ColumnTypes.begin(), ColumnTypes.end(), name,
                                   [](const auto& c, std::string_view n) { return std::string_view(c.first) < n; });
        return it != ColumnTypes.end() && it->first == name ? &it->second : nullptr;
    }
};

// One statement of a translated PL/SQL block.
struct BlockNode {
    enum class Kind { Sql, Call, If, Commit, Rollback, Null, Block } K = Kind::Null;
    std::shared_ptr<Translation> Sql;      // Kind::Sql
    std::string Routine;                   // Kind::Call: dotted procedure name
    std::string ArgsSql;                   // SELECT of the arguments, empty when none
    std::vector<int> ArgBinds;             // per argument: bind index when it is a bare bind, else -1
    std::vector<std::string> Conditions;   // Kind::If: SELECT of each condition (1 or 0)
    std::vector<std::vector<BlockNode>> Branches;
};

class Translator {
public:
    explicit Translator(const Catalog& catalog) : catalog_(catalog) {}

    // Raises EDbError/ETranslateError for what it cannot translate. With
    // spots, records where the number literals of a query or DML statement
    // go in its Sql.
    std::shared_ptr<const Translation> Translate(const std::string& sql,
                                                 std::vector<LiteralSpot>* spots = nullptr) const;

    // True for SET ROLE ... (the password must never be echoed or kept).
    static bool IsSetRole(const std::string& sql);

private:
    const Catalog& catalog_;
};

}  // namespace db::ora
