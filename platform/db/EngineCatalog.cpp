// Catalog of an engine connection (see EngineCatalog.h).
#include "platform/db/EngineCatalog.h"

#include <sqlite3.h>

#include <functional>
#include <set>

#include "platform/db/Connection.h"
#include "platform/db/PgLink.h"
#include "platform/db/translator/Tokenizer.h"

namespace db {

// Answers which objects, columns, unique keys and routines a connection has, from SQLite's main
// and side schemas or from PostgreSQL's system tables, and keeps the answers in memory. Objects
// are read in one go at the first FindObject, columns and keys table by table through EntryOf, and
// server routines one at a time. These caches are filled from const methods and shared under
// mutex_, which is recursive because some locking methods call others. Stale tells whether the
// loaded objects may be out of date, and Invalidate empties everything, which ends the pointers
// given out by FindObject and UniqueKeys.
EngineCatalog::EngineCatalog(Connection& conn) : conn_(conn) {
    for (const auto& s : conn.Options().Schemas) schemas_.insert(ora::UpperAscii(s));
}

// Only the first "__" is taken as the separator: "HR__EMP" becomes "HR.EMP" and "A__B__C" becomes
// "A.B__C". A name that starts with "__" has no schema before it and comes back unchanged.
std::string EngineCatalog::ObjectNameOf(std::string physical) {
    // Changed in place: the name given is the name returned.
    size_t p = physical.find("__");
    if (p != std::string::npos && p != 0) {
        physical[p] = '.';
        physical.erase(p + 1, 1);
    }
    return physical;
}

// The set holds upper-cased names and the argument is compared as it is, so the caller must
// upper-case it first.
bool EngineCatalog::IsSchema(const std::string& upperName) const { return schemas_.count(upperName) > 0; }

void EngineCatalog::Invalidate() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    loaded_ = false;
    objects_.clear();
    byName_.clear();
    columns_.clear();
    routines_.clear();
    routineModes_.clear();
    // Both pointers lead into columns_, which has just been cleared. The table names remembered
    // beside them can stay, since the pointers are tested before the names.
    lastKeys_ = nullptr;
    lastColumns_ = nullptr;
}

bool EngineCatalog::IsServer() const { return conn_.IsServer(); }

// Takes no lock itself: FindObject calls it with mutex_ held. Once loaded_ is set it returns at
// once, until Invalidate resets the flag.
void EngineCatalog::Load() const {
    if (loaded_) return;
    if (conn_.IsServer()) {
        LoadServer();
        loaded_ = true;
        return;
    }
    objects_.clear();
    byName_.clear();
    sqlite3* db = conn_.Handle();
    // Each entry's strings are made once and moved where they are kept.
    auto add = [&](std::string_view name, ora::ObjectKind kind, bool side) {
        const bool seq = kind == ora::ObjectKind::Sequence;
        std::string key = seq ? "SEQ:" : "";
        // Upper-casing starts after the "SEQ:" prefix. For a sequence hr__s, from is 4 and the key
        // becomes "SEQ:HR__S"; for a table hr__emp it is 0 and the key is "HR__EMP".
        const size_t from = key.size();
        key += name;
        for (size_t i = from; i < key.size(); ++i)
            if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 'a' + 'A');
        // A view into key, so everything taken from it must be copied out before key is moved into
        // objects_ at the end.
        const std::string_view up = std::string_view(key).substr(from);
        ora::ObjectInfo info;
        info.Kind = kind;
        info.ObjectName = ObjectNameOf(std::string(up));
        info.Physical = side ? std::string(ora::SideSchema()) + "." + std::string(up) : std::string(up);
        info.Side = side;
        // The name without its schema is the second way in: "HR__EMP" is also listed under "EMP".
        // A name with no "__" is listed under itself, and sequences keep their prefix here too,
        // which separates them from tables.
        const size_t p = up.find("__");
        std::string bare = seq ? "SEQ:" : "";
        bare += p == std::string_view::npos ? up : up.substr(p + 2);
        auto at = byName_.find(std::string_view(bare));
        if (at == byName_.end()) at = byName_.emplace(std::move(bare), std::vector<std::string>()).first;
        at->second.push_back(key);
        // The main schema is read before the side schema, so where both hold the same name the
        // side entry replaces the main one.
        objects_.insert_or_assign(std::move(key), std::move(info));
    };
    // Tables, views and indexes: every entry but triggers (an IN list here
    // would make SQLite build a temporary table for it).
    for (int side = 0; side < 2; ++side) {
        // Names starting with "sqlite_" are SQLite's own, such as sqlite_sequence and the
        // automatic indexes, and are not objects of the application.
        std::string sql = std::string("SELECT type, name FROM ") + (side ? ora::SideSchema() : "main") +
                          ".sqlite_master WHERE type <> 'trigger' AND name NOT LIKE 'sqlite_%'";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                // Both views point at memory of the statement that lasts only until the next step,
                // which is enough because add copies what it keeps.
                const std::string_view type(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                const std::string_view name(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                            static_cast<size_t>(sqlite3_column_bytes(st, 1)));
                add(name, type == "view" ? ora::ObjectKind::View : type == "index" ? ora::ObjectKind::Index : ora::ObjectKind::Table,
                    side == 1);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_stmt* st = nullptr;
    std::string sql = std::string("SELECT NAME FROM ") + ora::SideSchema() + ".ZP_SEQUENCES";
    // When the sequence table cannot be read, the catalog simply has no sequences and the load
    // still completes.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            size_t dot = name.find('.');
            // A stored name "HR.S" is split at its first dot and turned into the physical form
            // that the keys use; a name without a dot is used as it stands.
            std::string phys = dot == std::string::npos ? name : ora::PhysicalName(name.substr(0, dot), name.substr(dot + 1));
            add(phys, ora::ObjectKind::Sequence, true);
            // add worked out ObjectName from the physical name; the name as stored in the sequence
            // table takes its place.
            objects_["SEQ:" + phys].ObjectName = name;
        }
    }
    sqlite3_finalize(st);
    loaded_ = true;
    ++loads_;
    // The baseline that Stale compares with later.
    schemaVersion_ = SchemaVersion();
}

// With main at 5 and the side file at 3 the result is 5 * 1000003 + 3 = 5000018; a change in main
// gives 6000021, one in the side file 5000019. The multiplier keeps a small change in one file
// from looking like a change in the other. If either version cannot be read the result is -1.
long long EngineCatalog::SchemaVersion() const {
    // Both files' versions in one number: each grows with every change.
    long long v = 0;
    for (const char* sql : {"PRAGMA main.schema_version", "PRAGMA zside.schema_version"}) {
        sqlite3_stmt* st = nullptr;
        long long one = -1;
        if (sqlite3_prepare_v2(conn_.Handle(), sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            one = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        if (one < 0) return -1;
        v = v * 1000003 + one;
    }
    return v;
}

bool EngineCatalog::Stale() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!loaded_) return true;
    const long long now = SchemaVersion();
    // An unreadable version, now or at load time, counts as stale: without two valid numbers
    // nothing shows that the objects are still current.
    return now < 0 || schemaVersion_ < 0 || now != schemaVersion_;
}

// Looks among tables, views and indexes first and among sequences only if that finds nothing. The
// result is null when the name is unknown or, given without a schema, fits several objects. The
// pointer leads into objects_ and is good only until the catalog is invalidated.
const ora::ObjectInfo* EngineCatalog::FindObject(std::string_view schema, std::string_view name) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Load();
    // The key, [prefix][SCHEMA__]name, is put together in a buffer of the
    // stack when it is short; a qualified name is upper-cased as
    // PhysicalName does, an unqualified one is looked up as given.
    auto lookup = [&](std::string_view prefix) -> const ora::ObjectInfo* {
        char small[160];
        std::string large;
        // Must equal exactly what the put calls write, since it sizes the buffer and ends the key.
        // For "SEQ:", "hr" and "emp" it is 4 + (2 + 2) + 3 = 11, the length of "SEQ:HR__EMP".
        const size_t size = prefix.size() + (schema.empty() ? 0 : schema.size() + 2) + name.size();
        char* key = small;
        if (size > sizeof small) {
            large.resize(size);
            key = large.data();
        }
        char* p = key;
        auto put = [&](std::string_view part, bool upper) {
            for (char c : part) *p++ = upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        };
        put(prefix, false);
        if (!schema.empty()) {
            put(schema, true);
            put("__", false);
            put(name, true);
            // A qualified name has to match in full; it never falls back to an object of the same
            // name in another schema.
            auto it = objects_.find(std::string_view(key, size));
            return it != objects_.end() ? &it->second : nullptr;
        }
        put(name, false);
        const std::string_view k(key, size);
        // An object whose whole key is the given name wins over one that merely ends in it after a
        // schema.
        auto exact = objects_.find(k);
        if (exact != objects_.end()) return &exact->second;
        auto it = byName_.find(k);
        // The bare name decides only when a single object bears it. With both "HR__EMP" and
        // "PAY__EMP" listed, "EMP" alone finds neither.
        if (it != byName_.end() && it->second.size() == 1) return &objects_.at(it->second[0]);
        return nullptr;
    };
    if (auto r = lookup("")) return r;
    return lookup("SEQ:");
}

// Finds or creates the cache entry of a table. It takes no lock, so callers need to hold mutex_,
// as ColumnType and UniqueKeys do. On SQLite a table's entry may come back with Read still false;
// ColumnsOf or ColumnType then fills it when needed.
EngineCatalog::Columns& EngineCatalog::EntryOf(const std::string& physical) const {
    // Statements tend to ask about the same table many times in a row; this answers without a
    // search in columns_.
    if (lastColumns_ && lastColumnsTable_ == physical) return *lastColumns_;
    auto it = columns_.find(physical);
    if (it == columns_.end()) {
        Columns c;
        if (conn_.IsServer()) {
            c = ServerColumnsOf(physical);
            c.Read = true;
        } else {
            const size_t dot = physical.find('.');
            // "S.T" gives schema "S" and name "T"; a name without a dot belongs to main.
            c.Schema = dot == std::string::npos ? "main" : physical.substr(0, dot);
            c.Name = dot == std::string::npos ? physical : physical.substr(dot + 1);
            // A table (not a view, whose columns SQLite works out from its query).
            c.Table = sqlite3_table_column_metadata(conn_.Handle(), c.Schema.c_str(), c.Name.c_str(), nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
            // Tables wait, because ColumnType can ask SQLite for one column without reading them
            // all. Views and unknown names have no such shortcut and are read now.
            if (!c.Table) ReadColumns(c);
        }
        it = columns_.emplace(physical, std::move(c)).first;
    }
    lastColumnsTable_ = physical;
    lastColumns_ = &it->second;
    return it->second;
}

const EngineCatalog::Columns& EngineCatalog::ColumnsOf(const std::string& physical) const {
    Columns& c = EntryOf(physical);
    if (!c.Read) ReadColumns(c);
    return c;
}

void EngineCatalog::ReadColumns(Columns& c) const {
    // Set before the query, so a table that cannot be read stays cached as one without columns.
    // Call this only for an entry not yet read: Names is appended to, and a second run would list
    // each column twice.
    c.Read = true;
    // The pragma itself, not its table-valued function (which prepares the
    // pragma again inside and hands each row on): (cid, name, type, ...).
    auto quoted = [](const std::string& name) {
        std::string q = "\"";
        for (char ch : name) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        return q + "\"";
    };
    const std::string sql = "PRAGMA " + quoted(c.Schema) + ".table_info(" + quoted(c.Name) + ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(conn_.Handle(), sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string n = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            const unsigned char* t = sqlite3_column_text(st, 2);
            // Names keeps the spelling and order of the table, while Types is keyed by the
            // upper-cased name, the form ColumnType searches with.
            c.Names.push_back(n);
            c.Types[ora::UpperAscii(n)] = t ? ora::UpperAscii(reinterpret_cast<const char*>(t)) : std::string();
        }
    }
    sqlite3_finalize(st);
    // A view's computed columns: the types kept when it was created.
    bool untyped = false;
    for (const auto& [name, type] : c.Types) untyped = untyped || type.empty();
    if (untyped && c.Schema == "main") {
        const std::string sql2 = std::string("SELECT COLUMN_NAME, DATA_TYPE FROM main.") + kViewColumns + " WHERE VIEW_NAME = ?1";
        st = nullptr;
        if (sqlite3_prepare_v2(conn_.Handle(), sql2.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            const std::string up = ora::UpperAscii(c.Name);
            sqlite3_bind_text(st, 1, up.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                auto it = c.Types.find(ora::UpperAscii(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
                // Only gaps are filled: a type that SQLite reported itself is never overwritten by
                // the one kept aside.
                if (it != c.Types.end() && it->second.empty()) it->second = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            }
        }
        sqlite3_finalize(st);
    }
}

namespace {

// Whether SQLite takes the name for the rowid when no column has it.
bool IsRowidName(const std::string& name) {
    // The three names have 3, 5 and 7 characters, so most columns are ruled out by length before a
    // copy is upper-cased.
    if (name.size() != 3 && name.size() != 5 && name.size() != 7) return false;
    const std::string up = ora::UpperAscii(name);
    return up == "ROWID" || up == "OID" || up == "_ROWID_";
}

bool HasLowerAscii(std::string_view s) {
    for (char c : s)
        if (c >= 'a' && c <= 'z') return true;
    return false;
}

}  // namespace

// Gives the upper-cased type, or an empty string for an unknown column or one without a type. The
// single-column question to SQLite is used only until the table's columns have been read in full;
// after that the map answers.
std::string EngineCatalog::ColumnType(const std::string& physical, const std::string& column) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Columns& c = EntryOf(physical);
    if (c.Table && !c.Read) {
        // The declared type as SQLite keeps it, upper-cased. The rowid's
        // names, and a column without a type (which may be kept aside), are
        // looked up among all the columns, read then.
        const char* type = nullptr;
        // For an ordinary table SQLite also reports success for the rowid's names when no column
        // is called that, which is why found alone is not believed for them below.
        const bool found = sqlite3_table_column_metadata(conn_.Handle(), c.Schema.c_str(), c.Name.c_str(), column.c_str(),
                                                         &type, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!IsRowidName(column)) {
            if (!found) return std::string();
            if (type && *type) return ora::UpperAscii(type);
        }
        ReadColumns(c);
    }
    // Keys of Types are upper-case, so a name without small letters can be searched as it is,
    // which saves a copy.
    auto it = HasLowerAscii(column) ? c.Types.find(ora::UpperAscii(column)) : c.Types.find(column);
    return it == c.Types.end() ? std::string() : it->second;
}

std::vector<std::string> EngineCatalog::ColumnNames(const std::string& physical) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return ColumnsOf(physical).Names;
}

// Null means that the table has no usable key, never an empty list. Keys are read apart from
// columns, under their own KeysRead flag, so asking for one does not cost the other.
const std::vector<std::vector<std::string>>* EngineCatalog::UniqueKeys(const std::string& physical) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // lastKeys_ is set only after the keys of that table were read, so KeysRead needs no second
    // check here.
    if (lastKeys_ && lastKeysTable_ == physical) return lastKeys_->Keys.empty() ? nullptr : &lastKeys_->Keys;
    Columns& c = EntryOf(physical);
    if (!c.KeysRead && conn_.IsServer()) {
        c.Keys = ServerUniqueKeys(physical);
        c.KeysRead = true;
    }
    if (!c.KeysRead) {
        size_t dot = physical.find('.');
        c.Keys = dot == std::string::npos ? ReadUniqueKeys("main", physical)
                                          : ReadUniqueKeys(physical.substr(0, dot), physical.substr(dot + 1));
        c.KeysRead = true;
    }
    lastKeysTable_ = physical;
    lastKeys_ = &c;
    return c.Keys.empty() ? nullptr : &c.Keys;
}

std::vector<std::vector<std::string>> EngineCatalog::ReadUniqueKeys(const std::string& schema, const std::string& table) const {
    sqlite3* db = conn_.Handle();
    auto text = [](sqlite3_stmt* st, int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    // Each row of a pragma query on (name, schema); false when it cannot be read.
    auto rows = [&](const char* sql, const std::string& name, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        const bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) row(st);
        }
        sqlite3_finalize(st);
        return ok;
    };
    // The comparison a WHERE uses on the column; a key counts only where its index compares the same way.
    auto collation = [&](const std::string& column) {
        const char* coll = nullptr;
        if (sqlite3_table_column_metadata(db, schema.c_str(), table.c_str(), column.c_str(), nullptr, &coll, nullptr, nullptr,
                                          nullptr) != SQLITE_OK)
            return std::string();
        return ora::UpperAscii(coll ? coll : "BINARY");
    };
    // Unique indexes (primary keys and UNIQUE constraints among them) on plain columns, without a WHERE.
    std::vector<std::string> indexes;
    // The index names are collected first and each index is examined afterwards. A partial index
    // is left out because it promises uniqueness only for the rows its WHERE covers.
    rows("SELECT name FROM pragma_index_list(?1, ?2) WHERE \"unique\" AND NOT partial", table,
         [&](sqlite3_stmt* st) { indexes.push_back(text(st, 0)); });
    std::vector<std::vector<std::string>> keys;
    for (const auto& index : indexes) {
        std::vector<std::string> key;
        bool plain = true;
        // "WHERE key" drops the extra columns SQLite stores in an index only to reach the row. A
        // negative cid marks the rowid or an expression, which is no named column, so one of those
        // rules out the whole index.
        const bool read = rows("SELECT cid, name, coll FROM pragma_index_xinfo(?1, ?2) WHERE key", index, [&](sqlite3_stmt* st) {
            const std::string column = text(st, 1);
            if (sqlite3_column_int(st, 0) < 0 || column.empty() || ora::UpperAscii(text(st, 2)) != collation(column)) plain = false;
            key.push_back(ora::UpperAscii(column));
        });
        if (read && plain && !key.empty()) keys.push_back(std::move(key));
    }
    // An INTEGER PRIMARY KEY is the rowid itself, with no index of its own.
    std::vector<std::string> pk;
    bool integer = false;
    rows("SELECT name, type FROM pragma_table_info(?1, ?2) WHERE pk", table, [&](sqlite3_stmt* st) {
        pk.push_back(ora::UpperAscii(text(st, 0)));
        // Only the exact type INTEGER makes the column the rowid; a primary key declared INT has
        // an ordinary unique index and was found above. With several key columns this flag does
        // not matter, since the size test below fails.
        integer = ora::UpperAscii(text(st, 1)) == "INTEGER";
    });
    if (pk.size() == 1 && integer) keys.push_back(std::move(pk));
    return keys;
}

// Neither branch runs the query for its rows: the server describes it, and SQLite only prepares it
// and is never stepped. Names are upper-cased on the server, and on SQLite stay as the statement
// gives them.
std::vector<std::string> EngineCatalog::ResultColumns(const std::string& sqliteQuery) const {
    if (conn_.IsServer()) {
        pg::Result r = conn_.pg_->Describe(sqliteQuery, 0);
        std::vector<std::string> names;
        for (int i = 0; i < r.Columns(); ++i) names.push_back(ora::UpperAscii(r.Name(i)));
        return names;
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(conn_.Handle(), sqliteQuery.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        conn_.Fail(conn_.Handle(), rc);
    }
    std::vector<std::string> names;
    for (int i = 0; i < sqlite3_column_count(st); ++i) names.push_back(sqlite3_column_name(st, i));
    sqlite3_finalize(st);
    return names;
}

// On SQLite the registry alone decides. On the server its own function comes first, then a
// registered procedure; a registered function that the server lacks is reported as not found.
std::optional<ora::RoutineInfo> EngineCatalog::FindRoutine(const std::string& dottedName) const {
    auto e = conn_.registry_->Find(dottedName);
    if (conn_.IsServer()) {
        // The server's function of that name; a procedure of the engine runs in blocks.
        const std::string name = Connection::ServerRoutineName(dottedName);
        if (auto server = ServerRoutine(dottedName)) return server;
        if (e && e->IsProcedure) return ora::RoutineInfo{name, true};
        return std::nullopt;
    }
    if (!e) return std::nullopt;
    return ora::RoutineInfo{e->SqlName, e->IsProcedure};
}

// Misses are cached as well, as an empty optional, so a name that is not a routine costs one query
// at most until Invalidate. A name without a schema part is recorded as missing without asking the
// server.
std::optional<ora::RoutineInfo> EngineCatalog::ServerRoutine(const std::string& dottedName) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = routines_.find(dottedName);
    if (it != routines_.end()) return it->second;
    std::optional<ora::RoutineInfo> found;
    const std::string name = Connection::ServerRoutineName(dottedName);
    const size_t dot = name.find('.');
    if (dot != std::string::npos) {
        pg::Result r = conn_.pg_->Run(
            "SELECT p.prorettype = 'void'::regtype, COALESCE(array_to_string(p.proargmodes, ''), '') FROM pg_proc p "
            "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = $1 AND p.proname = $2 LIMIT 1",
            {Value(name.substr(0, dot)), Value(name.substr(dot + 1))});
        if (r.Rows() > 0) {
            const std::string modes = r.Text(0, 1);
            // Modes has one letter per argument, "o" for OUT and "b" for INOUT, and is empty when
            // all are plain IN. A function with modes "io" returns a value rather than void, yet
            // counts as a procedure because it writes to an argument.
            const bool writes = modes.find_first_of("ob") != std::string::npos;
            found = ora::RoutineInfo{name, r.Text(0, 0) == "t" || writes};
            if (writes) routineModes_[dottedName] = modes;
        }
    }
    routines_.emplace(dottedName, found);
    return found;
}

std::string EngineCatalog::ServerArgModes(const std::string& dottedName) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Called for its effect as well as its answer, since it fills routineModes_. An empty result
    // means that the routine is unknown or that no argument is OUT or INOUT.
    if (!ServerRoutine(dottedName)) return {};
    auto it = routineModes_.find(dottedName);
    return it == routineModes_.end() ? std::string() : it->second;
}

// Builds the same two indexes as the SQLite load, with keys of the form "HR__EMP" and "SEQ:HR__S",
// so FindObject works alike on both. Objects in the public schema are entered without a schema.
void EngineCatalog::LoadServer() const {
    // The session's own temporary tables (its private copies of the
    // per-session tables) stand for the tables of the same name, as SQLite's
    // temporary tables do on the file; other sessions' are not seen.
    pg::Result r = conn_.pg_->Run(
        "SELECT upper(n.nspname), upper(c.relname), c.relkind, n.oid = pg_my_temp_schema() FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'v', 'S', 'i', 'p', 'm') AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast', "
        "'zepra_ora') AND ((n.nspname NOT LIKE 'pg\\_temp\\_%' AND n.nspname NOT LIKE 'pg\\_toast\\_temp\\_%') "
        "OR n.oid = pg_my_temp_schema())",
        {});
    std::set<std::string> own;
    for (int i = 0; i < r.Rows(); ++i) {
        const std::string schema = r.Text(i, 0), name = r.Text(i, 1), kind = r.Text(i, 2);
        if (r.Text(i, 3) == "t") {
            // Temporary tables get no entry of their own. Their names are only gathered here,
            // because the rows come in no set order and the permanent table may follow later.
            if (kind == "r") own.insert(name);
            continue;
        }
        const bool inSchema = schema != "PUBLIC";
        ora::ObjectInfo info;
        info.Kind = kind == "v" || kind == "m" ? ora::ObjectKind::View
                    : kind == "S"              ? ora::ObjectKind::Sequence
                    : kind == "i"              ? ora::ObjectKind::Index
                                               : ora::ObjectKind::Table;
        info.ObjectName = inSchema ? schema + "." + name : name;
        info.Physical = info.ObjectName;
        info.Side = IsSideTable(info.ObjectName);
        const std::string prefix = info.Kind == ora::ObjectKind::Sequence ? "SEQ:" : "";
        const std::string key = prefix + (inSchema ? schema + "__" + name : name);
        // An index shares its name with nothing the statements name.
        if (info.Kind == ora::ObjectKind::Index && objects_.count(key)) continue;
        objects_[key] = info;
        byName_[prefix + name].push_back(key);
    }
    // Runs after all rows are in. If the session has its own temporary EMP, the table HR.EMP keeps
    // its ObjectName but gets the physical name "PG_TEMP.EMP", which ServerNames and kSchemaIs
    // later lead back to the session's schema.
    for (auto& [key, info] : objects_) {
        const size_t dot = info.ObjectName.find('.');
        if (info.Kind == ora::ObjectKind::Table && dot != std::string::npos && own.count(info.ObjectName.substr(dot + 1)))
            info.Physical = "PG_TEMP." + info.ObjectName.substr(dot + 1);
    }
}

namespace {

// The schema $1, where pg_temp is the session's own temporary schema.
constexpr const char* kSchemaIs = "(n.nspname = $1 OR ($1 = 'pg_temp' AND n.oid = pg_my_temp_schema()))";

// "SCHEMA.TABLE" as the server's two names.
std::pair<std::string, std::string> ServerNames(const std::string& physical) {
    std::string lower;
    for (char c : physical) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const size_t dot = lower.find('.');
    if (dot == std::string::npos) return {"public", lower};
    return {lower.substr(0, dot), lower.substr(dot + 1)};
}

}  // namespace

EngineCatalog::Columns EngineCatalog::ServerColumnsOf(const std::string& physical) const {
    Columns c;
    auto [schema, table] = ServerNames(physical);
    // Positive attnum values leave out system columns such as ctid, and a dropped column keeps its
    // row in pg_attribute, so it has to be filtered out. An unknown table yields no rows and thus
    // an entry without columns.
    pg::Result r = conn_.pg_->Run(
        "SELECT a.attname, a.atttypid, a.atttypmod, col_description(c.oid, a.attnum) FROM pg_attribute a "
        "JOIN pg_class c ON c.oid = a.attrelid "
        "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE " + std::string(kSchemaIs) + " AND c.relname = $2 AND a.attnum > 0 "
        "AND NOT a.attisdropped ORDER BY a.attnum",
        {Value(schema), Value(table)});
    for (int i = 0; i < r.Rows(); ++i) {
        const std::string name = ora::UpperAscii(r.Text(i, 0));
        const unsigned oid = static_cast<unsigned>(std::stoul(r.Text(i, 1)));
        // A text column is a CLOB (a text expression reads as VARCHAR2).
        std::string type = oid == 25 ? std::string("CLOB") : pg::OracleTypeOf(oid, std::stoi(r.Text(i, 2)));
        // A type the server's own does not tell (NVARCHAR2, TIMESTAMP, LONG RAW ...) is kept as the column's comment.
        const std::string declared = r.Text(i, 3);
        // The prefix is 7 characters long, so the comment "ORACLE:NVARCHAR2" gives the type
        // "NVARCHAR2". It takes precedence over the type worked out from the oid.
        if (declared.rfind("ORACLE:", 0) == 0) type = declared.substr(7);
        c.Names.push_back(name);
        c.Types[name] = type;
    }
    return c;
}

std::vector<std::vector<std::string>> EngineCatalog::ServerUniqueKeys(const std::string& physical) const {
    auto [schema, table] = ServerNames(physical);
    // Partial indexes and those on expressions are left out, as they do not make plain columns
    // unique over the whole table.
    pg::Result r = conn_.pg_->Run(
        "SELECT x.indexrelid, upper(a.attname) FROM pg_index x JOIN pg_class t ON t.oid = x.indrelid "
        "JOIN pg_namespace n ON n.oid = t.relnamespace JOIN LATERAL unnest(x.indkey) WITH ORDINALITY k(attnum, ord) ON true "
        "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
        "WHERE x.indisunique AND x.indpred IS NULL AND x.indexprs IS NULL AND " + std::string(kSchemaIs) + " AND t.relname = $2 "
        "ORDER BY x.indexrelid, k.ord",
        {Value(schema), Value(table)});
    std::vector<std::vector<std::string>> keys;
    std::string last;
    for (int i = 0; i < r.Rows(); ++i) {
        // A new key starts where the index id changes, which relies on the ORDER BY: rows (10, A),
        // (10, B), (12, C) give the keys {A, B} and {C}.
        if (r.Text(i, 0) != last || keys.empty()) keys.emplace_back();
        last = r.Text(i, 0);
        keys.back().push_back(r.Text(i, 1));
    }
    return keys;
}

bool EngineCatalog::IsSideTable(const std::string& objectName) const {
    // Only the configured name is upper-cased here, so objectName must already be in capitals, as
    // LoadServer passes it, with its schema if it has one.
    for (const auto& s : conn_.Options().SideTables)
        if (ora::UpperAscii(s) == objectName) return true;
    return false;
}

}  // namespace db
