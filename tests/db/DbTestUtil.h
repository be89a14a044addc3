// Helpers of the engine tests: a fresh in-memory database with its own
// function registry, and query results rendered as "a|b|c" rows the way
// zsql prints them (NULL empty, dates dd/mm/yyyy hh:nn:ss).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/rtl/DateTime.h"

namespace dbtest {

using Params = std::vector<std::pair<std::string, db::Value>>;

inline std::vector<std::string> Rows(db::Connection& c, const std::string& sql, const Params& params = {}) {
    auto st = c.Prepare(sql);
    for (const auto& [n, v] : params) st->SetParam(n, v);
    st->Execute();
    std::vector<std::string> rows;
    while (st->Next()) {
        std::string r;
        for (int i = 0; i < st->ColumnCount(); ++i) r += (i ? "|" : "") + st->PlainText(i);
        rows.push_back(r);
    }
    return rows;
}

inline std::string Header(db::Connection& c, const std::string& sql) {
    auto st = c.Prepare(sql);
    std::string h;
    for (int i = 0; i < st->ColumnCount(); ++i) h += (i ? "|" : "") + st->Column(i).Name;
    return h;
}

// 15/01/2024 10:30:00, the clock of every test database.
inline rtl::TDateTime TestNow() { return rtl::EncodeDateTime(2024, 1, 15, 10, 30, 0, 0); }

inline db::ConnectOptions TestOptions(std::shared_ptr<db::FunctionRegistry> registry = nullptr) {
    db::ConnectOptions o;
    o.Functions = registry ? registry : std::make_shared<db::FunctionRegistry>();
    o.Clock = TestNow;
    o.SideTables = {"ZEPRA_MAT.INTEGRACAO_LOG"};
    o.BusyTimeoutMs = 200;
    return o;
}

// An empty folder of this test process under the temporary folder.
inline std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace dbtest
