// A TQuery on a connection through a TDatabase of its own, and the walk
// over every row of three columns that the fetch benchmarks time.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/db/DBTables.h"

namespace bench {

struct TQueryFixture {
    ui::TComponent Owner{nullptr};
    db::TQuery* Query = nullptr;
    TQueryFixture(db::Connection* connection, const char* sql) {
        auto* database = ui::Create<db::TDatabase>(&Owner);
        database->SetDatabaseName("Data_Base");
        database->SetHandle(connection);
        Query = ui::Create<db::TQuery>(&Owner);
        Query->SetDatabaseName("Data_Base");
        Query->SQL().SetText(sql);
    }
};

// Opens q again and reads its three columns on every row.
inline double FetchQuery(db::TQuery& q) {
    double sum = 0;
    q.Close();
    q.Open();
    db::TField* codigo = q.Fields(0);
    db::TField* nome = q.Fields(1);
    db::TField* peso = q.Fields(2);
    for (; !q.Eof(); q.Next()) {
        sum += codigo->AsFloat() + peso->AsFloat();
        benchmark::DoNotOptimize(nome->AsString());
    }
    return sum;
}

}  // namespace bench
