// Opening and creating the suite's database on the embedded engine: the
// connection options every session uses (the server packages, the schemas,
// the tables of the side file), sessions prepared for the per-session
// tables, and new database files, empty or with the demo data.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/db/Connection.h"

namespace server {

// Tables that live in the side file, so that they commit on their own.
const std::set<std::string>& SideTables();

// Options for a session on the database file at path as the database user.
db::ConnectOptions Options(const std::string& path, const std::string& user = "ZEPRA");

// A session on an existing database file (or a postgresql:// server),
// prepared for the per-session tables. Raises EDbError when the file does
// not exist.
std::shared_ptr<db::Connection> Open(const std::string& path, const std::string& user = "ZEPRA");

// A further session on the same database as conn, prepared likewise.
std::shared_ptr<db::Connection> OpenAnother(const db::Connection& conn);

// Whether a database is there to open: a file that exists, or a server's
// address (the server tells when it opens).
bool DatabaseExists(const std::string& path);

// A fresh in-memory database with every schema applied (and the demo data
// when asked), and a prepared session on it. For tests.
std::shared_ptr<db::Connection> OpenMemory(bool demo = false, const std::string& user = "ZEPRA");

// Writes a new database file (and its side file) with every schema applied,
// and the demo data when asked. The files are built under temporary names
// and renamed when complete; an existing file is refused and left alone.
// A postgresql:// address creates the schemas, the server side
// (server/postgres) and the demo data on that server's database instead;
// one that already holds the suite's schemas is refused and left alone.
void CreateDatabase(const std::string& path, bool demo);

}  // namespace server
