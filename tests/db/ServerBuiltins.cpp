// The server side's Oracle built-ins in the test database of a program
// whose cases also run on the server, as the statements call them.
#include "server/Postgres.h"
#include "tests/db/DbTestUtil.h"

namespace {

const bool installed = [] {
    dbtest::ServerSetup() = [](db::Connection& c) {
        for (const auto& file : server::PostgresFiles())
            if (file.Name == "10-zepra_ora") c.ExecuteNative(server::PostgresScript(file));
    };
    return true;
}();

}  // namespace
