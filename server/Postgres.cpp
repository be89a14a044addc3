// Installing the server side on PostgreSQL (see Postgres.h).
#include "server/Postgres.h"

#include <cctype>

#include "platform/db/Errors.h"
#include "platform/rtl/Text.h"
#include "server/Rules.h"
#include "server/Schema.h"

namespace server {

namespace {

// A name that goes into the SQL as it stands: letters, digits, '_' and '.'.
std::string Checked(std::string_view name) {
    if (name.empty()) throw db::EDbError(0, "empty name in a server list");
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.')
            throw db::EDbError(0, "unexpected name in a server list: " + std::string(name));
    return rtl::LowerCase(std::string(name));
}

std::string SessionTablesArray() {
    std::string out = "ARRAY[";
    for (const auto& table : SessionTables()) {
        if (out.size() > 6) out += ", ";
        out += "'" + Checked(table) + "'";
    }
    return out + "]";
}

// One (column, old text, new text) row per logged column of the product.
std::string ProdutoAlteracoes() {
    std::string out;
    for (const char* coluna : ColunasLogadasProduto()) {
        const std::string c = Checked(coluna);
        if (!out.empty()) out += ",\n        ";
        out += "('" + rtl::UpperCase(c) + "', zepra_ora.to_char(antes." + c + "), zepra_ora.to_char(depois." + c + "))";
    }
    return out;
}

}  // namespace

std::string PostgresScript(const PostgresFile& file) {
    std::string text(file.Text);
    const std::pair<std::string, std::string> lists[] = {
        {"{{SESSION_TABLES}}", SessionTablesArray()},
        {"{{PRODUTO_ALTERACOES}}", ProdutoAlteracoes()},
    };
    for (const auto& [key, value] : lists)
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

void InstallPostgres(const ScriptRunner& run, const std::function<void()>& createSchemas) {
    if (createSchemas) createSchemas();
    for (const auto& file : PostgresFiles()) {
        // A file is one script: it runs whole or not at all (in the caller's
        // transaction when there is one).
        try {
            run(PostgresScript(file));
        } catch (const db::EDbError& e) {
            throw db::EDbError(e.OraCode, e.Detail + " (server/postgres/" + std::string(file.Name) + ".sql)");
        }
    }
}

}  // namespace server
