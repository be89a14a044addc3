// What the translator asks of the database while it rewrites a statement:
// where a schema object lives (one SQLite table per object, in the main
// file or in the side file), the declared types of columns, the result
// columns of a query, and the server functions registered with the engine.
// The engine implements it over its connection; tests use a small fake.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db::ora {

enum class ObjectKind { Table, View, Sequence, Index };

struct ObjectInfo {
    ObjectKind Kind = ObjectKind::Table;
    std::string ObjectName;  // SCHEMA.NAME (or NAME when outside every schema)
    std::string Physical;    // SQLite name to write: ZEPRA_VEN__PRODUTO or zside.ZEPRA_MAT__X
    bool Side = false;
};

struct RoutineInfo {
    std::string SqlName;  // name of the SQLite function that runs it
    bool IsProcedure = false;
};

class Catalog {
public:
    virtual ~Catalog() = default;
    virtual bool IsSchema(const std::string& upperName) const = 0;
    // schema may be empty: an unqualified name (found in one schema only).
    // The entry is the catalog's own, valid until the catalog is read again
    // (DDL): take what is needed from it at once.
    virtual const ObjectInfo* FindObject(std::string_view schema, std::string_view name) const = 0;
    // Declared type of a column of a physical table or view, upper case; empty when unknown.
    virtual std::string ColumnType(const std::string& physical, const std::string& column) const = 0;
    virtual std::vector<std::string> ColumnNames(const std::string& physical) const = 0;
    // Names of the result columns of a SQLite query (prepared, never run).
    virtual std::vector<std::string> ResultColumns(const std::string& sqliteQuery) const = 0;
    // A registered server function or procedure by dotted upper-case name.
    virtual std::optional<RoutineInfo> FindRoutine(const std::string& dottedName) const = 0;
    // Whether a new table of that name belongs in the side file.
    virtual bool IsSideTable(const std::string& objectName) const = 0;
    // The unique keys of a physical table (its primary key and unique
    // indexes, each as its upper-case column names) that an equality on each
    // column finds with the column's own comparison; nullptr when none is
    // known. Valid as FindObject's entries are.
    // Whether the database is a PostgreSQL server (the text is written for it).
    virtual bool IsServer() const { return false; }
    virtual const std::vector<std::vector<std::string>>* UniqueKeys(const std::string& physical) const {
        (void)physical;
        return nullptr;
    }
};

// SQLite table name of a schema object: ZEPRA_VEN.PRODUTO -> ZEPRA_VEN__PRODUTO.
std::string PhysicalName(const std::string& schema, const std::string& name);

// Name of the attached side file in SQLite text.
inline const char* SideSchema() { return "zside"; }

}  // namespace db::ora
