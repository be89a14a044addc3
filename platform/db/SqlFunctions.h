// The engine's SQL functions (ORA_CONCAT, ORA_TO_CHAR, ORA_NEXTVAL ...)
// that translated statements call, and the wrappers of the server
// functions registered by the suite's packages.
#pragma once

#include "platform/db/Functions.h"

struct sqlite3;

namespace db {

class Connection;

// Keeps what a registered server function needs when SQLite calls it.
struct FunctionContext {
    Connection* Conn = nullptr;
    FunctionRegistry::Entry Entry;
};

void RegisterOracleFunctions(sqlite3* db, Connection* conn);
void RegisterServerFunction(sqlite3* db, FunctionContext* ctx);

}  // namespace db
