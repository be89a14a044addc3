// The translator's view of an engine connection's database (see
// translator/Catalog.h): schema objects read from the main and side files'
// sqlite_master and the side file's sequence table, column types from
// table_info, registered routines from the function registry.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/translator/Catalog.h"

namespace db {

class Connection;

class EngineCatalog : public ora::Catalog {
public:
    explicit EngineCatalog(Connection& conn);

    bool IsSchema(const std::string& upperName) const override;
    const ora::ObjectInfo* FindObject(std::string_view schema, std::string_view name) const override;
    std::string ColumnType(const std::string& physical, const std::string& column) const override;
    std::vector<std::string> ColumnNames(const std::string& physical) const override;
    std::vector<std::string> ResultColumns(const std::string& sqliteQuery) const override;
    std::optional<ora::RoutineInfo> FindRoutine(const std::string& dottedName) const override;
    bool IsSideTable(const std::string& objectName) const override;
    const std::vector<std::vector<std::string>>* UniqueKeys(const std::string& physical) const override;

    bool IsServer() const override;
    // The server's function of a dotted routine name, when the server has one.
    std::optional<ora::RoutineInfo> ServerRoutine(const std::string& dottedName) const;
    // The modes of its declared arguments, one letter each ('i' in, 'o' out,
    // 'b' in out ...); empty when all are in. A server function with out
    // arguments stands for a procedure that writes them.
    std::string ServerArgModes(const std::string& dottedName) const;
    void Invalidate();
    // Times the schema objects were read (once per connection until DDL).
    unsigned Loads() const { return loads_; }
    // Whether the files' schemas changed since they were read (another
    // connection's DDL): a name that does not resolve may then be new.
    bool Stale() const;

    // The table of the main file that keeps the types of the views' computed
    // columns, as the binder gave them when each view was created (SQLite
    // keeps none for a column that is an expression).
    static constexpr const char* kViewColumns = "ZP_VIEW_COLUMNS";

    // "ZEPRA_VEN__PRODUTO" -> "ZEPRA_VEN.PRODUTO"; other names unchanged.
    static std::string ObjectNameOf(std::string physical);

private:
    struct Columns {
        // A table of a file (not a view): SQLite's schema gives the declared
        // type of a column by its name, and all of them are read (Read) only
        // when all are asked for.
        bool Table = false;
        bool Read = false;
        std::string Schema, Name;  // SQLite's schema ("main", "zside") and table names
        std::vector<std::string> Names;
        std::unordered_map<std::string, std::string> Types;  // upper name -> declared type
        bool KeysRead = false;
        std::vector<std::vector<std::string>> Keys;  // see UniqueKeys
    };
    void Load() const;
    void LoadServer() const;
    Columns ServerColumnsOf(const std::string& physical) const;
    std::vector<std::vector<std::string>> ServerUniqueKeys(const std::string& physical) const;
    // The entry of a table or view, its columns read unless it is a table.
    Columns& EntryOf(const std::string& physical) const;
    // The entry with its columns read.
    const Columns& ColumnsOf(const std::string& physical) const;
    void ReadColumns(Columns& c) const;
    std::vector<std::vector<std::string>> ReadUniqueKeys(const std::string& schema, const std::string& table) const;

    Connection& conn_;
    std::set<std::string> schemas_;
    mutable std::recursive_mutex mutex_;
    mutable bool loaded_ = false;
    mutable unsigned loads_ = 0;
    // The files' schema versions when the objects were read.
    long long SchemaVersion() const;
    mutable long long schemaVersion_ = -1;
    // Both are looked up by views (std::less<>), with no key string built.
    mutable std::map<std::string, ora::ObjectInfo, std::less<>> objects_;           // by upper physical name (no prefix)
    mutable std::map<std::string, std::vector<std::string>, std::less<>> byName_;  // object name without schema -> physical keys
    mutable std::map<std::string, Columns, std::less<>> columns_;
    // The entry last asked about (a statement asks about a few tables, one after another).
    mutable std::string lastColumnsTable_;
    mutable Columns* lastColumns_ = nullptr;
    mutable std::map<std::string, std::optional<ora::RoutineInfo>> routines_;
    mutable std::map<std::string, std::string> routineModes_;
    // The table UniqueKeys was last asked about (most queries of a run name few tables).
    mutable std::string lastKeysTable_;
    mutable const Columns* lastKeys_ = nullptr;
};

}  // namespace db
