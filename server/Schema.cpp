// Applying the schema files and preparing the per-session tables (see
// Schema.h). The scripts go through the engine like any Oracle DDL; the
// per-session copies are SQLite temporary tables, which the engine's
// unqualified names reach before the main file's table of the same name.
#include "server/Schema.h"

#include <sqlite3.h>

#include <cctype>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "server/Postgres.h"
#include "server/Rules.h"

namespace server {

namespace {

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative values, which a plain char can hold.
std::string Upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// "ZEPRA.CLAUSULA_IN" -> "ZEPRA__CLAUSULA_IN", the engine's name of the table in the file.
std::string PhysicalName(const std::string& object) {
    // Upper case matters beyond looks: SchemaRows compares this name with tbl_name by exact match.
    // Only the first dot is replaced, and a name without one is just upper-cased.
    std::string up = Upper(object);
    size_t dot = up.find('.');
    return dot == std::string::npos ? up : up.substr(0, dot) + "__" + up.substr(dot + 1);
}

// The values index the phases array in ApplySchemaFiles and so set the running order: a new phase
// needs its place here and a larger array there.
enum class Phase { Definition, View, Data };

// Judges a statement by its leading words alone, four at most, just enough for CREATE OR REPLACE
// VIEW, where VIEW is the fourth. CREATE TABLE ZEPRA.X yields three, as the dot ends the scan, and
// counts as a definition.
Phase PhaseOf(const std::string& statement) {
    std::vector<std::string> words;
    size_t i = 0;
    while (words.size() < 4 && i < statement.size()) {
        while (i < statement.size() && std::isspace(static_cast<unsigned char>(statement[i]))) ++i;
        size_t start = i;
        while (i < statement.size() && (std::isalnum(static_cast<unsigned char>(statement[i])) || statement[i] == '_')) ++i;
        // No word starts here (a dot, a quote, a bracket or the end). Without this exit the
        // position would stand still and the loop would not end.
        if (i == start) break;
        words.push_back(Upper(statement.substr(start, i - start)));
    }
    if (words.empty()) return Phase::Definition;
    if (words[0] == "INSERT" || words[0] == "UPDATE" || words[0] == "DELETE" || words[0] == "MERGE") return Phase::Data;
    if (words[0] == "CREATE")
        for (size_t w = 1; w < words.size(); ++w)
            if (words[w] == "VIEW") return Phase::View;
    return Phase::Definition;
}

// Goes straight to SQLite, past the connection's own Execute, for statements already written with
// physical names. A failure carries the whole SQL in its message.
void ExecRaw(sqlite3* handle, const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &err);
    // Copied before sqlite3_free releases the buffer; SQLite may also leave err null, and then the
    // text comes from the result code.
    std::string message = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    if (rc != SQLITE_OK) throw db::EDbError(0, message + " (" + sql + ")");
}

std::vector<std::string> SchemaRows(sqlite3* handle, const char* type, const std::string& table) {
    // Asks main alone, so a session's temporary copies are not found as their own source. Indexes
    // that SQLite makes itself for UNIQUE or PRIMARY KEY have a null sql and are left out; they
    // come back with the table's definition.
    const char* sql = "SELECT sql FROM main.sqlite_master WHERE type = ?1 AND tbl_name = ?2 AND sql IS NOT NULL";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(handle);
        sqlite3_finalize(st);
        throw db::EDbError(0, message);
    }
    sqlite3_bind_text(st, 1, type, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, table.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::string> rows;
    while (sqlite3_step(st) == SQLITE_ROW) rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rows;
}

// The text after the leading words of a CREATE statement ("CREATE TABLE",
// "CREATE UNIQUE INDEX"), matched without regard to case.
bool AfterWords(const std::string& sql, std::string_view words, std::string& rest) {
    // Only the head of sql is upper-cased, so words must be given in upper case. On false, rest
    // keeps its earlier value.
    if (sql.size() < words.size() || Upper(sql.substr(0, words.size())) != words) return false;
    rest = sql.substr(words.size());
    return true;
}

}  // namespace

// Cuts at each semicolon outside quotes and comments, drops the comments and trims the pieces,
// skipping empty ones: "A; -- x;\nB" gives "A" and "B". A statement must therefore hold no bare
// semicolon of its own, as a trigger body would.
std::vector<std::string> SplitStatements(std::string_view script) {
    std::vector<std::string> out;
    std::string current;
    auto flush = [&] {
        size_t a = current.find_first_not_of(" \t\r\n");
        if (a != std::string::npos) {
            size_t b = current.find_last_not_of(" \t\r\n");
            out.push_back(current.substr(a, b - a + 1));
        }
        current.clear();
    };
    for (size_t i = 0; i < script.size(); ++i) {
        char c = script[i];
        if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            while (i < script.size() && script[i] != '\n') ++i;
            // The line break stays in place of the comment, so the words on either side of it do
            // not run together.
            current += '\n';
            continue;
        }
        if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            size_t end = script.find("*/", i + 2);
            // Stops on the closing slash, which the loop's own step then passes. A comment left
            // open takes the rest of the script.
            i = end == std::string_view::npos ? script.size() : end + 1;
            current += ' ';
            continue;
        }
        if (c == '\'' || c == '"') {
            size_t end = i + 1;
            while (end < script.size()) {
                if (script[end] == c) {
                    // A doubled apostrophe is part of the text, as in 'it''s'. Doubled double
                    // quotes need no such case: they read as two quoted pieces side by side and
                    // are copied unchanged.
                    if (c == '\'' && end + 1 < script.size() && script[end + 1] == '\'') {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            if (end >= script.size()) throw db::EDbError(1756, "quoted string not properly terminated");
            current.append(script.substr(i, end - i + 1));
            i = end;
            continue;
        }
        if (c == ';') {
            flush();
            continue;
        }
        current += c;
    }
    // The last statement may come without a semicolon.
    flush();
    return out;
}

// Both engines work from this list: PostgresScript writes it into the server's files, while
// CreateSchema and PrepareSession walk it on SQLite. A name added here must also be a table in the
// schema files, or PrepareSession fails with 942.
const std::vector<std::string>& SessionTables() {
    static const std::vector<std::string> tables = {
        "ZEPRA.ZEPRA_SESSION",
        "ZEPRA.CLAUSULA_IN",
        "ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO",
    };
    return tables;
}

namespace {

// Runs every schema file's statements through the engine, by phase.
void ApplySchemaFiles(db::Connection& conn) {
    struct Item {
        std::string Sql;
        std::string_view Schema;
        size_t Number;
    };
    // Statements of all files are sorted before the first one runs, so a view can use a table from
    // a later file, and data finds both in place. Within a phase the order of files and statements
    // is kept.
    std::vector<Item> phases[3];
    for (const auto& file : SchemaFiles()) {
        auto statements = SplitStatements(file.Text);
        for (size_t n = 0; n < statements.size(); ++n)
            phases[static_cast<int>(PhaseOf(statements[n]))].push_back({statements[n], file.Schema, n + 1});
    }
    for (auto& phase : phases) {
        // A server checks a reference's table as the referring one is made
        // (a file refers to tables of files applied after it): a definition
        // that fails goes after the others, until a round makes nothing more.
        std::vector<Item> pending = std::move(phase);
        // If A refers to B and comes first, round one fails A and makes B, and round two makes A.
        // Each further round is shorter than the last, so the loop ends.
        while (!pending.empty()) {
            std::vector<Item> failed;
            std::optional<db::EDbError> first;
            for (auto& item : pending) {
                try {
                    conn.Execute(item.Sql);
                } catch (const db::EDbError& e) {
                    db::EDbError named(e.OraCode, e.Detail + " (" + std::string(item.Schema) + ".sql, statement " +
                                                      std::to_string(item.Number) + ")");
                    // Only definitions on a server get another round; on SQLite, or for views and
                    // data, the first error is final.
                    if (!conn.IsServer() || &phase != &phases[0]) throw named;
                    if (!first) first = named;
                    failed.push_back(std::move(item));
                }
            }
            // A whole round without progress means the rest cannot be made; the round's first
            // error is reported.
            if (failed.size() == pending.size()) throw *first;
            pending = std::move(failed);
        }
    }
}

}  // namespace

void CreateSchema(db::Connection& conn) {
    if (conn.IsServer()) {
        // The server side's own files around the schema files (server/postgres).
        InstallPostgres([&](const std::string& script) { conn.ExecuteNative(script); }, [&] { ApplySchemaFiles(conn); });
        conn.InvalidateCaches();
        return;
    }
    ApplySchemaFiles(conn);
    // The main file's copy of a session table stays empty: a write that
    // reaches it comes from a session that was never prepared.
    for (const auto& table : SessionTables()) {
        std::string phys = PhysicalName(table);
        // Put on after the data phase, so the schema files' own inserts do not meet it. A prepared
        // session's unqualified insert reaches its temporary copy and does not fire it.
        ExecRaw(conn.Handle(), "CREATE TRIGGER main.\"ZP_SESSAO_" + phys + "\" BEFORE INSERT ON \"" + phys +
                                   "\" BEGIN SELECT RAISE(ABORT, 'ORA-20000: " + table +
                                   " holds rows per session and this session has no copy of it'); END");
    }
    // Comes last because the triggers need their tables, and so that products inserted by the
    // schema files are neither stamped nor logged.
    ApplyRules(conn);
    conn.InvalidateCaches();
}

// To be called for each session once CreateSchema has run. On SQLite a repeated call keeps the
// copies and their rows, thanks to IF NOT EXISTS.
void PrepareSession(db::Connection& conn) {
    if (conn.IsServer()) {
        conn.ExecuteNative("SELECT zepra_ora.prepare_session()");
        return;
    }
    sqlite3* handle = conn.Handle();
    // Must precede the copies: SQLite drops existing temporary tables when this setting changes.
    ExecRaw(handle, "PRAGMA temp_store = MEMORY");
    for (const auto& table : SessionTables()) {
        std::string phys = PhysicalName(table);
        auto creates = SchemaRows(handle, "table", phys);
        if (creates.empty()) throw db::EDbError(942, "table or view does not exist (" + table + ")");
        std::string rest;
        if (!AfterWords(creates[0], "CREATE TABLE ", rest))
            throw db::EDbError(0, "unexpected definition of " + table);
        // The rest begins at the table's name, so the copy gets the same name, columns and
        // constraints as the table in main, but none of its rows.
        ExecRaw(handle, "CREATE TEMP TABLE IF NOT EXISTS " + rest);
        // The temp prefix places each index beside the copy, and SQLite then looks for its table
        // there too.
        for (const auto& index : SchemaRows(handle, "index", phys)) {
            if (AfterWords(index, "CREATE INDEX ", rest))
                ExecRaw(handle, "CREATE INDEX IF NOT EXISTS temp." + rest);
            else if (AfterWords(index, "CREATE UNIQUE INDEX ", rest))
                ExecRaw(handle, "CREATE UNIQUE INDEX IF NOT EXISTS temp." + rest);
        }
    }
    conn.InvalidateCaches();
}

}  // namespace server
