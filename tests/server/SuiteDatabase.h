// The suite's database for a test: a fresh in-memory one, or on the
// PostgreSQL test cluster when the tests run on the server
// (ZEPRA_TEST_ENGINE=postgresql): the test program's own database there,
// its schemas made afresh with the server side (server/postgres).
#pragma once

#include <memory>
#include <string>

#include "server/Database.h"
#include "server/DemoData.h"
#include "server/Schema.h"
#include "tests/db/DbTestUtil.h"

namespace servertest {

inline std::shared_ptr<db::Connection> OpenDatabase(bool demo = false, const std::string& user = "ZEPRA") {
    if (!dbtest::OnServer()) return server::OpenMemory(demo, user);
    auto conn = db::Connection::Open(server::Options(dbtest::ServerAddress(), user));
    std::string drop;
    for (const auto& s : conn->Options().Schemas) drop += "DROP SCHEMA IF EXISTS " + s + " CASCADE; ";
    conn->ExecuteNative(drop);
    server::CreateSchema(*conn);
    server::PrepareSession(*conn);
    if (demo) server::FillDemoData(*conn);
    return conn;
}

}  // namespace servertest
