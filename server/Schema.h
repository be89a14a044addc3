// The suite's schemas as DDL scripts (server/ddl, one file per schema) and
// the routine that applies them to an empty database. Some tables hold
// rows per session, as Oracle's global temporary tables do: each session
// gets a private copy of them when it is prepared, so that no session sees
// another's rows and the rows go when the session closes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
}

namespace server {

struct SchemaFile {
    std::string_view Schema;  // "ZEPRA", "ZEPRA_VEN" ... "zepra_coop"
    std::string_view Text;    // statements ended by ";"
};

// Every schema file, in the order they are applied.
const std::vector<SchemaFile>& SchemaFiles();

// The statements of a script, without their ";". Comments ("--" to the end
// of the line, "/* */") are dropped; a ";" inside quotes does not split.
std::vector<std::string> SplitStatements(std::string_view script);

// Tables whose rows belong to the session that wrote them.
const std::vector<std::string>& SessionTables();

// Applies every schema file to an empty database: tables, indexes and
// sequences of all files first, then the views, then the rows the scripts
// insert. Raises the engine's error, naming the schema file, on failure.
void CreateSchema(db::Connection& conn);

// Gives the session its private copies of the session tables. Done by
// server::Open and server::OpenMemory; a connection opened any other way
// reads the session tables as empty and fails to write them.
void PrepareSession(db::Connection& conn);

}  // namespace server
