// The engine on a PostgreSQL server against libpq used directly, on the
// cluster whose address is in ZEPRA_BENCH_PG (scripts/bench starts one):
// BM_ServerKeyedReopenRatio re-opens one TQuery with a key 100,000 times
// against running the same prepared statement through libpq;
// BM_ServerFetchRatio opens a TQuery on 100,000 rows and reads every row
// against reading the same statement's result through libpq. Both sides
// read every value of every row, and take turns in short runs.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "common/Pairs.h"
#include "db/QueryFixture.h"

#include "platform/db/DBTables.h"

namespace {

const char* const kRows = "SELECT CODIGO_MATERIAL, NOME, PESO FROM ZEPRA_MAT.MATERIAL";
const char* const kKeyed = "SELECT NOME, PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO";
constexpr int kCount = 100000;

const char* Address() {
    const char* a = std::getenv("ZEPRA_BENCH_PG");
    if (!a || !*a) throw std::runtime_error("ZEPRA_BENCH_PG is not set (scripts/bench starts a cluster)");
    return a;
}

std::shared_ptr<db::Connection> Database() {
    static std::shared_ptr<db::Connection> c = [] {
        db::ConnectOptions o;
        o.Path = Address();
        auto conn = db::Connection::Open(o);
        conn->ExecuteNative("DROP SCHEMA IF EXISTS zepra_mat CASCADE");
        conn->Execute("CREATE TABLE ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), PESO NUMBER(15,3))");
        conn->ExecuteNative("INSERT INTO zepra_mat.material SELECT i, 'Material ' || i, i * 0.25 FROM generate_series(1, " +
                            std::to_string(kCount) + ") i; ANALYZE zepra_mat.material");
        return conn;
    }();
    return c;
}

PGconn* Raw() {
    static PGconn* c = [] {
        PGconn* conn = PQconnectdb(Address());
        if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
        return conn;
    }();
    return c;
}

struct TFixture : bench::TQueryFixture {
    explicit TFixture(const char* sql) : TQueryFixture(Database().get(), sql) {}
};

using bench::FetchQuery;

// The result read as the engine must read it: every value of every row,
// the numbers parsed, the text copied.
double FetchRaw(const std::string& sql) {
    double sum = 0;
    PGresult* r = PQexec(Raw(), sql.c_str());
    const int rows = PQntuples(r);
    for (int i = 0; i < rows; ++i) {
        sum += std::strtod(PQgetvalue(r, i, 0), nullptr) + std::strtod(PQgetvalue(r, i, 2), nullptr);
        benchmark::DoNotOptimize(std::string(PQgetvalue(r, i, 1), static_cast<size_t>(PQgetlength(r, i, 1))));
    }
    PQclear(r);
    return sum;
}

// Each side opens and reads the 100,000 rows once a turn, in turns.
constexpr int kFetchTurns = 4;

void BM_ServerFetchRatio(benchmark::State& state) {
    TFixture f(kRows);
    const std::string sql = Database()->Translate(kRows);
    bench::RunTurns(
        state, kFetchTurns, [&](int) { benchmark::DoNotOptimize(FetchQuery(*f.Query)); },
        [&](int) { benchmark::DoNotOptimize(FetchRaw(sql)); });
}
BENCHMARK(BM_ServerFetchRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// The 100,000 lookups in turns of 5,000 on each side; both read both values of the row.
constexpr int kKeyedTurns = 20;
constexpr int kPerTurn = kCount / kKeyedTurns;

void BM_ServerKeyedReopenRatio(benchmark::State& state) {
    TFixture f(kKeyed);
    const std::string sql = Database()->Translate(kKeyed);
    const Oid numeric = 1700;
    PQclear(PQprepare(Raw(), "keyed", sql.c_str(), 1, &numeric));
    double sum = 0;
    bench::RunTurns(
        state, kKeyedTurns,
        [&](int turn) {
            db::TQuery& q = *f.Query;
            for (int i = turn * kPerTurn; i < (turn + 1) * kPerTurn; ++i) {
                q.Close();
                q.ParamByName("CODIGO")->SetAsInteger(i + 1);
                q.Open();
                benchmark::DoNotOptimize(q.Fields(0)->AsString());
                sum += q.Fields(1)->AsFloat();
            }
        },
        [&](int turn) {
            for (int i = turn * kPerTurn; i < (turn + 1) * kPerTurn; ++i) {
                const std::string key = std::to_string(i + 1);
                const char* values[] = {key.c_str()};
                PGresult* r = PQexecPrepared(Raw(), "keyed", 1, values, nullptr, nullptr, 0);
                benchmark::DoNotOptimize(std::string(PQgetvalue(r, 0, 0), static_cast<size_t>(PQgetlength(r, 0, 0))));
                sum += std::strtod(PQgetvalue(r, 0, 1), nullptr);
                PQclear(r);
            }
        });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ServerKeyedReopenRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
