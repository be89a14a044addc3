// The suite's server side on PostgreSQL: the per-session tables, the server
// packages and the database rules, as SQL and PL/pgSQL files
// (server/postgres, embedded in the library) installed in a fixed order on
// the server, over the engine's own functions (Oracle's built-ins, schema
// zepra_ora: platform/db/PgSupport.sql), which the engine installs itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct PostgresFile {
    std::string_view Name;  // "20-sessao", "30-packages" ...
    std::string_view Text;  // SQL as the server runs it, but for its {{LISTS}}
};

// Every file, in the order they are installed.
const std::vector<PostgresFile>& PostgresFiles();

// The text of a file with its lists filled in from the lists the embedded
// engine uses: {{SESSION_TABLES}} (the per-session tables) and
// {{PRODUTO_ALTERACOES}} (the product columns whose changes are logged).
std::string PostgresScript(const PostgresFile& file);

// Runs a script of several statements on the server; raises EDbError.
using ScriptRunner = std::function<void(const std::string& script)>;

// Installs the server side: createSchemas (the schemas' tables, views and
// sequences), then the per-session tables, packages and rules.
// Each file runs whole or not at all; a failure names the file.
void InstallPostgres(const ScriptRunner& run, const std::function<void()>& createSchemas);

}  // namespace server
