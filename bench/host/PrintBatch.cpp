// The batch print row of scripts/bench: the subject is one zepra-host print
// of many invoices; its limit is a process that runs the statements those
// prints ran, as SQLite ran them (each text prepared once, its values bound
// on every run), on a connection the engine opened the same way, reads
// every row, and writes the same bytes to the same files.
//   print_batch make FILE N                 the demo database with N copies of invoice 301,
//                                           keyed 10001...; prints the keys
//   print_batch record FILE MODULE EXPORT OUT STATEMENTS KEY...
//                                           prints the keys as zepra-host print --headless
//                                           --text OUT does, in this process, keeping the
//                                           statements SQLite ran in STATEMENTS
//   print_batch replay FILE STATEMENTS FROM TO
//                                           the limit: the statements on FILE, then each
//                                           file of the folder FROM written into TO
#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/PrintCommand.h"
#include "platform/db/Connection.h"
#include "server/Database.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "print_batch: %s\n", what.c_str());
    std::exit(2);
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the rows of table whose column `of` holds `from`, with `to` in that
// column and new values from `next` on in the table's own key column.
int CopyRows(db::Connection& c, const std::string& table, const std::string& key, const std::string& of, double from,
             double to, int next) {
    auto st = c.Prepare("SELECT * FROM " + table + " WHERE " + of + " = :F");
    st->SetParam("F", from);
    st->Execute();
    std::vector<std::vector<std::pair<std::string, db::Value>>> rows;
    while (st->Next()) {
        std::vector<std::pair<std::string, db::Value>> row;
        for (int i = 0; i < st->ColumnCount(); ++i) {
            const std::string name = st->Column(i).Name;
            row.emplace_back(name, name == of ? db::Value(to) : name == key ? db::Value(next) : st->ColumnValue(i));
        }
        ++next;
        rows.push_back(std::move(row));
    }
    for (const auto& row : rows) {
        std::string names, values;
        for (const auto& [name, value] : row) {
            names += (names.empty() ? "" : ", ") + name;
            values += (values.empty() ? ":" : ", :") + name;
        }
        c.Execute("INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")", row);
    }
    return next;
}

int Make(const std::string& file, int count) {
    for (const char* suffix : {"", "-side"}) fs::remove(file + suffix);
    server::CreateDatabase(file, true);
    auto c = server::Open(file);
    c->StartTransaction();
    int item = 100000, titulo = 100000;
    for (int k = 1; k <= count; ++k) {
        const double key = 10000 + k;
        CopyRows(*c, "ZEPRA_MAT.NOTA_ENTRADA", "", "SEQUENCIAL_NOTA_ENTRADA", 301, key, 0);
        item = CopyRows(*c, "ZEPRA_MAT.ITEM_ENTRADA", "SEQUENCIAL_ITEM_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", 301, key, item);
        titulo = CopyRows(*c, "ZEPRA_FIN.TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR", "SEQUENCIAL_NOTA_ENTRADA", 301, key, titulo);
        std::printf("%d\n", 10000 + k);
    }
    c->Commit();
    return 0;
}

// ---- record

struct Recorded {
    sqlite3* Db;
    std::string Sql;       // as prepared, values as ?N
    std::string Expanded;  // with the values bound written in
};
std::vector<Recorded> g_recorded;

int OnStatement(unsigned, void* db, void* stmt, void* text) {
    if (std::strncmp(static_cast<const char*>(text), "--", 2) == 0) return 0;  // a trigger's
    auto* st = static_cast<sqlite3_stmt*>(stmt);
    char* expanded = sqlite3_expanded_sql(st);
    if (!expanded) Fail("a statement too long to write out");
    g_recorded.push_back({static_cast<sqlite3*>(db), sqlite3_sql(st), expanded});
    sqlite3_free(expanded);
    return 0;
}

int TraceEveryConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, [](unsigned t, void* ctx, void* p, void* x) { return OnStatement(t, ctx, p, x); },
                     db);
    return SQLITE_OK;
}

bool IsSetting(const std::string& sql) {
    for (const char* word : {"PRAGMA", "ATTACH", "DETACH"})
        if (sql.compare(0, std::strlen(word), word) == 0) return true;
    return false;
}

// The values the expanded text holds where the prepared text has ?N, as
// "index type value" records: N (null), I and F (numbers), T and X (text
// and blob, as the length and the bytes).
std::string BoundValues(const std::string& sql, const std::string& expanded) {
    std::string out;
    std::size_t e = 0;
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {  // a literal or a name: the same in both
            const std::size_t end = sql.find(c, i + 1);
            const std::size_t n = (end == std::string::npos ? sql.size() : end + 1) - i;
            i += n;
            e += n;
            continue;
        }
        if (c != '?') {
            ++i;
            ++e;
            continue;
        }
        std::size_t j = i + 1;
        while (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j]))) ++j;
        const std::string index = sql.substr(i + 1, j - i - 1);
        i = j;
        std::string value;
        char kind;
        if (expanded.compare(e, 4, "NULL") == 0) {
            kind = 'N';
            e += 4;
        } else if (expanded[e] == '\'' || (expanded[e] == 'x' && expanded[e + 1] == '\'')) {
            kind = expanded[e] == 'x' ? 'X' : 'T';
            e += kind == 'X' ? 2 : 1;
            std::string text;
            while (e < expanded.size()) {
                if (expanded[e] == '\'' && expanded[e + 1] == '\'') {
                    text += '\'';
                    e += 2;
                } else if (expanded[e] == '\'') {
                    ++e;
                    break;
                } else {
                    text += expanded[e++];
                }
            }
            if (kind == 'X') {
                std::string bytes;
                for (std::size_t k = 0; k + 1 < text.size(); k += 2)
                    bytes += static_cast<char>(std::stoi(text.substr(k, 2), nullptr, 16));
                text = bytes;
            }
            value = std::to_string(text.size()) + ":" + text;
        } else {
            std::size_t end = e;
            while (end < expanded.size() && std::strchr("0123456789.eE+-", expanded[end])) ++end;
            value = expanded.substr(e, end - e);
            kind = value.find_first_of(".eE") == std::string::npos ? 'I' : 'F';
            value += ';';
            e = end;
        }
        out += index + kind + value;
    }
    return out;
}

int Record(const std::string& file, const std::string& module, const std::string& exportName, const std::string& out,
           const std::string& statements, const std::vector<double>& keys) {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(TraceEveryConnection));
    // What opening a connection runs: the limit's own open runs it.
    { auto opened = server::Open(file); }
    std::set<std::string> opening;
    for (const Recorded& r : g_recorded) opening.insert(r.Expanded);
    g_recorded.clear();

    zepra::PrintOptions o;
    o.Export = exportName;
    o.Keys = keys;
    o.Module = module;
    o.Database = file;
    o.Headless = true;
    o.Text = out;
    if (zepra::RunPrint(o, true) != 0) Fail("the prints failed");

    std::ofstream kept(statements, std::ios::binary);
    std::set<sqlite3*> started;
    std::size_t count = 0;
    for (const Recorded& r : g_recorded) {
        if (IsSetting(r.Sql)) continue;
        // A connection's opening statements, before its first other one.
        if (!started.count(r.Db)) {
            if (opening.count(r.Expanded)) continue;
            started.insert(r.Db);
        }
        // The values as their length and bytes: a blob's may hold any byte.
        const std::string values = BoundValues(r.Sql, r.Expanded);
        kept << r.Sql << '\0' << values.size() << ':' << values;
        ++count;
    }
    if (!kept) Fail("cannot write " + statements);
    std::fprintf(stderr, "print_batch: %zu statements kept\n", count);
    return 0;
}

// ---- replay

void Bind(sqlite3_stmt* st, const std::string& values) {
    for (std::size_t at = 0; at < values.size();) {
        char* end = nullptr;
        const int index = static_cast<int>(std::strtol(values.c_str() + at, &end, 10));
        at = static_cast<std::size_t>(end - values.c_str());
        const char kind = values[at++];
        if (kind == 'N') {
            sqlite3_bind_null(st, index);
        } else if (kind == 'I' || kind == 'F') {
            const std::size_t stop = values.find(';', at);
            const std::string number = values.substr(at, stop - at);
            if (kind == 'I') sqlite3_bind_int64(st, index, std::strtoll(number.c_str(), nullptr, 10));
            else sqlite3_bind_double(st, index, std::strtod(number.c_str(), nullptr));
            at = stop + 1;
        } else {
            const std::size_t colon = values.find(':', at);
            const std::size_t n = std::stoul(values.substr(at, colon - at));
            const char* bytes = values.data() + colon + 1;
            if (kind == 'T') sqlite3_bind_text(st, index, bytes, static_cast<int>(n), SQLITE_TRANSIENT);
            else sqlite3_bind_blob(st, index, bytes, static_cast<int>(n), SQLITE_TRANSIENT);
            at = colon + 1 + n;
        }
    }
}

int Replay(const std::string& file, const std::string& statements, const fs::path& from, const fs::path& to) {
    const std::string all = Read(statements);
    auto c = server::Open(file);
    sqlite3* db = c->Handle();
    std::unordered_map<std::string, sqlite3_stmt*> prepared;
    double touched = 0;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t sqlEnd = all.find('\0', at);
        const std::size_t colon = all.find(':', sqlEnd + 1);
        const std::size_t valuesSize = std::stoul(all.substr(sqlEnd + 1, colon - sqlEnd - 1));
        const std::string sql = all.substr(at, sqlEnd - at);
        const std::string values = all.substr(colon + 1, valuesSize);
        at = colon + 1 + valuesSize;
        sqlite3_stmt*& st = prepared[sql];
        if (!st && sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
            Fail(std::string(sqlite3_errmsg(db)) + ": " + sql);
        Bind(st, values);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                touched += sqlite3_column_type(st, i) == SQLITE_TEXT ? sqlite3_column_bytes(st, i)
                                                                    : sqlite3_column_double(st, i);
        if (rc != SQLITE_DONE) Fail(std::string(sqlite3_errmsg(db)) + ": " + sql);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    for (auto& [sql, st] : prepared) sqlite3_finalize(st);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const std::string bytes = Read(e.path());
        std::ofstream out(to / e.path().filename(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) Fail("cannot write into " + to.string());
    }
    return touched < -1 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 4) return Make(argv[2], std::atoi(argv[3]));
    if (mode == "record" && argc > 7) {
        std::vector<double> keys;
        for (int i = 7; i < argc; ++i) keys.push_back(std::atof(argv[i]));
        return Record(argv[2], argv[3], argv[4], argv[5], argv[6], keys);
    }
    if (mode == "replay" && argc == 6) return Replay(argv[2], argv[3], argv[4], argv[5]);
    std::fprintf(stderr, "usage: print_batch make FILE N | record FILE MODULE EXPORT OUT STATEMENTS KEY... | "
                         "replay FILE STATEMENTS FROM TO\n");
    return 2;
}
