// Cost of the Oracle-dialect translator and of the engine around SQLite.
// BM_Translate* time one representative statement (outer joins, DECODE,
// TO_CHAR, a scalar subquery) translated afresh and from the cache;
// BM_KeyedLookup* time a keyed SELECT through Connection::Prepare/Execute
// against the same SQLite text prepared once and stepped directly. The
// ratio of the last two is printed as a counter; the goal is that the
// engine (cached translation included) adds less than 10%.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "platform/db/Connection.h"
#include "platform/db/translator/Translator.h"

namespace {

const char* const kInvoiceQuery =
    "SELECT /*PRG# 1688*/ NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA.NOTA_ENTRADA, "
    "TO_CHAR(NOTA_ENTRADA.DATA_EMISSAO,'DD/MM/YYYY') DATA_EMISSAO, TO_CHAR(SYSDATE,'HH24:MI:SS') HORA_ENTRADA, "
    "DECODE(TRANSPORTADORA.RAZAO_SOCIAL,NULL,'O Mesmo', TRANSPORTADORA.RAZAO_SOCIAL) RAZAO_SOCIAL_TRANSPORTADORA, "
    "NVL(C.DESCRICAO, 'X') || ' - ' || NOTA_ENTRADA.SERIE DESCRICAO, "
    "(SELECT SUM(I.QUANTIDADE_UND) FROM ZEPRA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES "
    "FROM ZEPRA_MAT.NOTA_ENTRADA, ZEPRA_VEN.TRANSPORTADORA, ZEPRA_MAT.CATEGORIA C "
    "WHERE NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA = TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) "
    "AND C.ID_CATEGORIA(+) = NOTA_ENTRADA.ID_CATEGORIA AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA";

const char* const kKeyed = "SELECT NOME, PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO";
// The same lookup written for SQLite by hand, without the conversions the
// translation adds (the bind is converted to the column's NUMBER type).
const char* const kKeyedByHand = "SELECT NOME, PESO FROM ZEPRA_MAT__MATERIAL WHERE CODIGO_MATERIAL = ?1";

std::shared_ptr<db::Connection> Database() {
    static std::shared_ptr<db::Connection> c = [] {
        auto conn = db::Connection::OpenMemory();
        conn->Execute("CREATE TABLE ZEPRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA NUMBER PRIMARY KEY, NOTA_ENTRADA NUMBER, "
                      "DATA_EMISSAO DATE, SERIE VARCHAR2(3), SEQUENCIAL_TRANSPORTADORA NUMBER, ID_CATEGORIA NUMBER)");
        conn->Execute("CREATE TABLE ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM NUMBER PRIMARY KEY, SEQUENCIAL_NOTA_ENTRADA NUMBER, QUANTIDADE_UND NUMBER)");
        conn->Execute("CREATE TABLE ZEPRA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA NUMBER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60))");
        conn->Execute("CREATE TABLE ZEPRA_MAT.CATEGORIA (ID_CATEGORIA NUMBER PRIMARY KEY, DESCRICAO VARCHAR2(60))");
        conn->Execute("CREATE TABLE ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), PESO NUMBER(15,3))");
        conn->StartTransaction();
        for (int i = 1; i <= 10000; ++i)
            conn->Execute("INSERT INTO ZEPRA_MAT.MATERIAL VALUES (:C, :N, :P)",
                          {{"C", i}, {"N", "Material " + std::to_string(i)}, {"P", i * 0.5}});
        conn->Commit();
        return conn;
    }();
    return c;
}

void BM_TranslateUncached(benchmark::State& state) {
    auto c = Database();
    for (auto _ : state) benchmark::DoNotOptimize(c->Translate(kInvoiceQuery));
}
BENCHMARK(BM_TranslateUncached);

// Translation of hostile sizes must grow linearly with the statement:
// range(0) levels of nested NVL (kind 0) or DECODE (1), or range(0) * 100
// terms of an AND chain (2). Time per level or term should stay flat.
void BM_TranslateLarge(benchmark::State& state) {
    auto c = Database();
    const int n = static_cast<int>(state.range(0));
    auto nested = [n](const char* open, const char* close) {
        std::string r = "SELECT ";
        for (int i = 0; i < n; ++i) r += open;
        r += "1";
        for (int i = 0; i < n; ++i) r += close;
        return r + " FROM DUAL";
    };
    std::string sql;
    if (state.range(1) == 0) {
        sql = nested("NVL(", ", 2)");
    } else if (state.range(1) == 1) {
        sql = nested("DECODE(", ", 1, 2, 3, 4)");
    } else {
        sql = "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE 1 = 1";
        for (int i = 0; i < n * 100; ++i) sql += " AND CODIGO_MATERIAL <> " + std::to_string(i);
    }
    for (auto _ : state) benchmark::DoNotOptimize(c->Translate(sql));
    state.counters["us_per_unit"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TranslateLarge)
    ->Args({110, 0})->Args({450, 0})->Args({110, 1})->Args({450, 1})->Args({225, 2})->Args({900, 2})
    ->Unit(benchmark::kMillisecond);

void BM_TranslateCached(benchmark::State& state) {
    auto c = Database();
    c->Prepare(kInvoiceQuery);
    for (auto _ : state) benchmark::DoNotOptimize(c->Prepare(kInvoiceQuery));
}
BENCHMARK(BM_TranslateCached);

void BM_KeyedLookupEngine(benchmark::State& state) {
    auto c = Database();
    int key = 1;
    for (auto _ : state) {
        auto st = c->Prepare(kKeyed);
        st->SetParam(0, static_cast<double>(key));
        st->Execute();
        st->Next();
        benchmark::DoNotOptimize(st->ColumnText(0));
        benchmark::DoNotOptimize(st->ColumnDouble(1));
        key = key % 10000 + 1;
    }
}
BENCHMARK(BM_KeyedLookupEngine);

void BM_KeyedLookupSqlite(benchmark::State& state) {
    auto c = Database();
    sqlite3_stmt* st = nullptr;
    std::string sql = c->Translate(kKeyed);
    sqlite3_prepare_v3(c->Handle(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    int key = 1;
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, key);
        sqlite3_step(st);
        benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        benchmark::DoNotOptimize(sqlite3_column_double(st, 1));
        sqlite3_reset(st);
        key = key % 10000 + 1;
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_KeyedLookupSqlite);

// Engine and raw lookups interleaved in one run, so the ratio comes out as
// a counter: range(0) = 0 prepares the statement by text every time (the
// cached translation path of one-shot queries), 1 keeps one prepared
// statement and only binds and runs it (a query reopened with new values).
// range(1) = 0 runs the translated text on SQLite, 1 the statement written
// by hand, so that the cost of the translation's conversions shows too.
void BM_KeyedLookupRatio(benchmark::State& state) {
    auto c = Database();
    const bool reuse = state.range(0) == 1;
    sqlite3_stmt* raw = nullptr;
    std::string sql = state.range(1) == 1 ? std::string(kKeyedByHand) : c->Translate(kKeyed);
    sqlite3_prepare_v3(c->Handle(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    auto kept = c->Prepare(kKeyed);
    const int n = 20000;
    double engineNs = 0, rawNs = 0;
    int round = 0;
    for (auto _ : state) {
        // Alternate which loop runs first, so that neither gains from warm caches.
        const bool engineFirst = (round++ % 2) == 0;
        auto runEngine = [&] {
            for (int i = 0; i < n; ++i) {
                std::unique_ptr<db::Statement> fresh;
                db::Statement* st = kept.get();
                if (!reuse) {
                    fresh = c->Prepare(kKeyed);
                    st = fresh.get();
                }
                st->SetParam(0, static_cast<double>(i % 10000 + 1));
                st->Execute();
                st->Next();
                benchmark::DoNotOptimize(st->ColumnText(0));
                st->Close();
            }
        };
        auto runRaw = [&] {
            for (int i = 0; i < n; ++i) {
                sqlite3_bind_int64(raw, 1, i % 10000 + 1);
                sqlite3_step(raw);
                benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))));
                sqlite3_reset(raw);
            }
        };
        auto t0 = std::chrono::steady_clock::now();
        if (engineFirst) runEngine(); else runRaw();
        auto t1 = std::chrono::steady_clock::now();
        if (engineFirst) runRaw(); else runEngine();
        auto t2 = std::chrono::steady_clock::now();
        engineNs += std::chrono::duration<double, std::nano>(engineFirst ? t1 - t0 : t2 - t1).count();
        rawNs += std::chrono::duration<double, std::nano>(engineFirst ? t2 - t1 : t1 - t0).count();
    }
    sqlite3_finalize(raw);
    state.counters["engine_over_sqlite"] = rawNs > 0 ? engineNs / rawNs : 0;
}
BENCHMARK(BM_KeyedLookupRatio)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Iterations(10);

}  // namespace
