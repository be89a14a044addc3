// Cost of the dataset layer over the engine: BM_QueryFetch opens a TQuery on
// a three-column statement of 100,000 rows and walks every row reading its
// fields; BM_SqliteFetch steps the same statement's SQLite text directly
// and reads the same columns. BM_QueryFetchRatio runs both in turn and
// reports TQuery time / SQLite time as the counter "ratio" (warm, in
// memory; the first open on a file in a fresh process is db_first_open).
// BM_KeyedReopenRatio re-opens one TQuery with a parameter 100,000 times.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "common/Pairs.h"
#include "db/QueryFixture.h"

#include "platform/db/DBTables.h"

namespace {

const char* const kRows = "SELECT CODIGO_MATERIAL, NOME, PESO FROM ZEPRA_MAT.MATERIAL";

std::shared_ptr<db::Connection> Database() {
    static std::shared_ptr<db::Connection> c = [] {
        auto conn = db::Connection::OpenMemory();
        conn->Execute("CREATE TABLE ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), PESO NUMBER(15,3))");
        conn->StartTransaction();
        for (int i = 1; i <= 100000; ++i)
            conn->Execute("INSERT INTO ZEPRA_MAT.MATERIAL VALUES (:C, :N, :P)",
                          {{"C", i}, {"N", "Material " + std::to_string(i)}, {"P", i * 0.25}});
        conn->Commit();
        return conn;
    }();
    return c;
}

struct TFixture : bench::TQueryFixture {
    explicit TFixture(const char* sql = kRows) : TQueryFixture(Database().get(), sql) {}
};

using bench::FetchQuery;

double FetchSqlite(sqlite3_stmt* st) {
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += static_cast<double>(sqlite3_column_int64(st, 0)) + sqlite3_column_double(st, 2);
        benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    }
    sqlite3_reset(st);
    return sum;
}

sqlite3_stmt* PrepareRaw() {
    sqlite3_stmt* st = nullptr;
    std::string sql = Database()->Translate(kRows);
    sqlite3_prepare_v3(Database()->Handle(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    return st;
}

void BM_QueryFetch(benchmark::State& state) {
    TFixture f;
    for (auto _ : state) benchmark::DoNotOptimize(FetchQuery(*f.Query));
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_QueryFetch)->Unit(benchmark::kMillisecond);

void BM_SqliteFetch(benchmark::State& state) {
    sqlite3_stmt* st = PrepareRaw();
    for (auto _ : state) benchmark::DoNotOptimize(FetchSqlite(st));
    state.SetItemsProcessed(state.iterations() * 100000);
    sqlite3_finalize(st);
}
BENCHMARK(BM_SqliteFetch)->Unit(benchmark::kMillisecond);

void BM_QueryFetchRatio(benchmark::State& state) {
    TFixture f;
    sqlite3_stmt* st = PrepareRaw();
    bench::RunPairs(
        state, [&] { benchmark::DoNotOptimize(FetchQuery(*f.Query)); },
        [&] { benchmark::DoNotOptimize(FetchSqlite(st)); });
    sqlite3_finalize(st);
}
BENCHMARK(BM_QueryFetchRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100,000 keyed lookups re-opening one TQuery with a new parameter value,
// against binding and stepping the translated statement on SQLite.
void BM_KeyedReopenRatio(benchmark::State& state) {
    const char* const keyed = "SELECT NOME, PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO";
    TFixture f;
    f.Query->SQL().SetText(keyed);
    sqlite3_stmt* raw = nullptr;
    const std::string sql = Database()->Translate(keyed);
    sqlite3_prepare_v3(Database()->Handle(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    const int n = 100000;
    bench::RunPairs(
        state,
        [&] {
            db::TQuery& q = *f.Query;
            for (int i = 0; i < n; ++i) {
                q.Close();
                q.ParamByName("CODIGO")->SetAsInteger(i % 100000 + 1);
                q.Open();
                benchmark::DoNotOptimize(q.Fields(0)->AsString());
            }
        },
        [&] {
            for (int i = 0; i < n; ++i) {
                sqlite3_bind_int64(raw, 1, i % 100000 + 1);
                sqlite3_step(raw);
                benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))));
                sqlite3_reset(raw);
            }
        });
    sqlite3_finalize(raw);
}
BENCHMARK(BM_KeyedReopenRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
