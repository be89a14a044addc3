// Copies of a table's rows made through the engine, for tests and
// benchmarks that need many rows like a demo one: the database's rules
// (triggers, checks, keys) run for each copy as for a row the screens write.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"

namespace dbtest {

// The columns of a table, in order.
inline std::vector<std::string> ColumnsOf(db::Connection& conn, const std::string& table) {
    auto st = conn.Prepare("SELECT * FROM " + table + " WHERE 1 = 0");
    std::vector<std::string> names;
    for (int i = 0; i < st->ColumnCount(); ++i) names.push_back(st->Column(i).Name);
    return names;
}

// "INSERT INTO table (columns) SELECT ... FROM table WHERE key = model": a copy
// of the model row, the columns named in given taking the values written
// there (binds, NULL ...).
inline std::string CopyOf(db::Connection& conn, const std::string& table, const std::string& key, int model,
                          const std::vector<std::pair<std::string, std::string>>& given) {
    std::string into, select;
    for (const auto& column : ColumnsOf(conn, table)) {
        std::string value = column;
        for (const auto& [name, bind] : given)
            if (name == column) value = bind;
        into += (into.empty() ? "" : ", ") + column;
        select += (select.empty() ? "" : ", ") + value;
    }
    return "INSERT INTO " + table + " (" + into + ") SELECT " + select + " FROM " + table + " WHERE " + key + " = " +
           std::to_string(model);
}

}  // namespace dbtest
