// Helpers of the engine tests: a fresh in-memory database with its own
// function registry, and query results rendered as "a|b|c" rows the way
// zsql prints them (NULL empty, dates dd/mm/yyyy hh:nn:ss).
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/rtl/DateTime.h"

namespace dbtest {

using Params = std::vector<std::pair<std::string, db::Value>>;

inline std::string Render(const db::Statement& st, int i) {
    switch (st.ColumnKind(i)) {
    case db::ValueKind::Null: return "";
    case db::ValueKind::Integer:
    case db::ValueKind::Float: {
        double v = st.ColumnDouble(i);
        if (st.Column(i).BaseType == "DATE") {
            int y, m, d, h, n, s, ms;
            rtl::DecodeDateTime(std::round(v * rtl::SecsPerDay) / rtl::SecsPerDay + 1e-9, y, m, d, h, n, s, ms);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d, m, y, h, n, s);
            return buf;
        }
        if (st.ColumnKind(i) == db::ValueKind::Integer) return std::to_string(st.ColumnInt64(i));
        std::string s = db::OracleNumberText(v);
        if (s.rfind(".", 0) == 0) s = "0" + s;
        else if (s.rfind("-.", 0) == 0) s = "-0" + s.substr(1);
        return s;
    }
    case db::ValueKind::Text: return st.ColumnText(i);
    case db::ValueKind::Blob: return "<blob>";
    }
    return "";
}

inline std::vector<std::string> Rows(db::Connection& c, const std::string& sql, const Params& params = {}) {
    auto st = c.Prepare(sql);
    for (const auto& [n, v] : params) st->SetParam(n, v);
    st->Execute();
    std::vector<std::string> rows;
    while (st->Next()) {
        std::string r;
        for (int i = 0; i < st->ColumnCount(); ++i) r += (i ? "|" : "") + Render(*st, i);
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

}  // namespace dbtest
