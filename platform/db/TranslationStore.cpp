// The side file's store of query translations (see TranslationStore.h).
// An entry is found by its text's hash and a stamp of everything else its
// translation depended on; its text is compared whole before it serves.
#include "platform/db/TranslationStore.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>

#include "platform/db/translator/Translator.h"

namespace db {

namespace {

// ---- the stored form: a version byte, then the fields, each string as
// its length (a varint) and its bytes, each list as its count and items.

constexpr unsigned char kFormat = 1;

// Seven bits to a byte, lowest first, the high bit set on each byte that has another after it: 300
// is written as 0xAC 0x02, and 0 as a single zero byte.
void PutNumber(std::string& out, std::uint64_t n) {
    while (n >= 0x80) {
        out += static_cast<char>((n & 0x7f) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
}
void PutText(std::string& out, const std::string& s) {
    PutNumber(out, s.size());
    out += s;
}
void PutTexts(std::string& out, const std::vector<std::string>& v) {
    PutNumber(out, v.size());
    for (const auto& s : v) PutText(out, s);
}
// Each int goes through 32 unsigned bits, so -1 is written as 0xffffffff in five bytes and not
// sign-extended to ten; Reader::Ints casts it back.
void PutInts(std::string& out, const std::vector<int>& v) {
    PutNumber(out, v.size());
    for (int i : v) PutNumber(out, static_cast<std::uint32_t>(i));
}

// Reads what the Put functions wrote, from bytes it does not own. A failure is latched in ok_,
// which no method sets back, so a caller may read all its fields in a row and test Ok once at the
// end.
class Reader {
public:
    Reader(const void* data, size_t size) : at_(static_cast<const unsigned char*>(data)), end_(at_ + size) {}
    bool Ok() const { return ok_; }
    bool AtEnd() const { return at_ == end_; }
    std::uint64_t Number() {
        std::uint64_t n = 0;
        // At most ten bytes (shifts 0 to 63). Running out of bytes, or a tenth byte that still
        // announces another, ends in the failure below.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ == end_) break;
            const unsigned char b = *at_++;
            n |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return n;
        }
        ok_ = false;
        return 0;
    }
    std::string Text() {
        const std::uint64_t n = Number();
        // The length is compared with the bytes that remain, not added to at_: a huge damaged
        // length would carry the pointer past the buffer.
        if (!ok_ || n > static_cast<std::uint64_t>(end_ - at_)) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(at_), n);
        at_ += n;
        return s;
    }
    // A count of items of at least one byte each: never more than remain.
    size_t Count() {
        const std::uint64_t n = Number();
        if (n > static_cast<std::uint64_t>(end_ - at_)) ok_ = false;
        return ok_ ? static_cast<size_t>(n) : 0;
    }
    std::vector<std::string> Texts() {
        // Count has bounded the size by the remaining bytes, so a damaged count cannot ask for an
        // enormous vector.
        std::vector<std::string> v(Count());
        for (auto& s : v) s = Text();
        return v;
    }
    std::vector<int> Ints() {
        std::vector<int> v(Count());
        for (int& i : v) {
            const std::uint64_t n = Number();
            if (n > 0xffffffffull) ok_ = false;
            i = static_cast<int>(static_cast<std::uint32_t>(n));
        }
        return v;
    }

private:
    const unsigned char* at_;
    const unsigned char* end_;
    bool ok_ = true;
};

// Callback of dl_iterate_phdr, called per loaded object: 0 goes on to the next object, 1 stops.
// data is a pair, holding the code address to look for and the place for the resulting hash.
int BuildIdNote(struct dl_phdr_info* info, size_t, void* data) {
    auto* found = static_cast<std::pair<const void*, std::uint64_t>*>(data);
    // The object that holds this library's code.
    const auto base = reinterpret_cast<std::uintptr_t>(info->dlpi_addr);
    bool mine = false;
    for (int i = 0; i < info->dlpi_phnum && !mine; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        const std::uintptr_t from = base + ph.p_vaddr, to = from + ph.p_memsz;
        const auto at = reinterpret_cast<std::uintptr_t>(found->first);
        mine = at >= from && at < to;
    }
    if (!mine) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(base + ph.p_vaddr);
        const auto* end = p + ph.p_memsz;
        // A note is a header, then a name and a description, each padded to a multiple of 4. With
        // the 12-byte header, the name "GNU" (4 bytes with its zero) and a description of 20
        // bytes, the description starts at 16 and the next note at 36.
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) n;
            std::memcpy(&n, p, sizeof n);
            const unsigned char* name = p + sizeof n;
            const unsigned char* desc = name + ((n.n_namesz + 3) & ~3u);
            // Tested before name and description are read; a note that runs over the segment's end
            // gives up this segment, and the next PT_NOTE is tried.
            if (desc + n.n_descsz > end) break;
            if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 && n.n_descsz > 0) {
                found->second = TranslationStore::Hash(desc, n.n_descsz);
                return 1;
            }
            p = desc + ((n.n_descsz + 3) & ~3u);
        }
    }
    // The right object, but without a build id: the search stops and the hash stays 0.
    return 1;
}

}  // namespace

// The seed lets hashes be chained: Stamp passes the result so far as the seed of the next value.
// With size 0 the seed comes back unchanged.
std::uint64_t TranslationStore::Hash(const void* data, size_t size, std::uint64_t seed) {
    // FNV-1a, 64 bits.
    std::uint64_t h = seed;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::uint64_t TranslationStore::BuildStamp() {
    // Worked out once per process. The address of this very function tells BuildIdNote which
    // loaded object to pick.
    static const std::uint64_t stamp = [] {
        std::pair<const void*, std::uint64_t> found{reinterpret_cast<const void*>(&TranslationStore::BuildStamp), 0};
        dl_iterate_phdr(BuildIdNote, &found);
        return found.second;
    }();
    return stamp;
}

// The order of the fields is the format: Decode reads them in the same order, so a change here
// needs the same change there and a new kFormat, or entries already stored would be misread. Text
// and StmtKind are not written; Decode takes the first from its caller and sets the second to
// Query.
std::string TranslationStore::Encode(const ora::Translation& t) {
    std::string out;
    out += static_cast<char>(kFormat);
    PutText(out, t.Sql);
    PutTexts(out, t.Params);
    PutTexts(out, t.ParamSpelling);
    PutInts(out, t.Visible);
    PutInts(out, t.OutParams);
    PutNumber(out, t.ColumnTypes.size());
    for (const auto& [name, type] : t.ColumnTypes) {
        PutText(out, name);
        PutText(out, type);
    }
    PutText(out, t.Target);
    // Bit 0 is TargetsSide and bit 1 AtMostOneRow, so 3 means both and Decode refuses anything
    // above.
    PutNumber(out, (t.TargetsSide ? 1 : 0) | (t.AtMostOneRow ? 2 : 0));
    return out;
}

std::shared_ptr<ora::Translation> TranslationStore::Decode(const std::string& text, const void* body, size_t size) {
    if (size < 1 || *static_cast<const unsigned char*>(body) != kFormat) return nullptr;
    Reader r(static_cast<const unsigned char*>(body) + 1, size - 1);
    auto t = std::make_shared<ora::Translation>();
    t->StmtKind = ora::Translation::Kind::Query;
    t->Text = text;
    t->Sql = r.Text();
    t->Params = r.Texts();
    t->ParamSpelling = r.Texts();
    t->Visible = r.Ints();
    t->OutParams = r.Ints();
    t->ColumnTypes.resize(r.Count());
    for (auto& [name, type] : t->ColumnTypes) {
        name = r.Text();
        type = r.Text();
    }
    t->Target = r.Text();
    const std::uint64_t flags = r.Number();
    t->TargetsSide = flags & 1;
    t->AtMostOneRow = flags & 2;
    // The one check for all the reads above. Bytes left over refuse the entry just as missing ones
    // do.
    if (!r.Ok() || !r.AtEnd() || flags > 3 || t->Sql.empty() || t->ParamSpelling.size() != t->Params.size()) return nullptr;
    // Visible and OutParams hold indexes into Params: with two parameters only 0 and 1 pass.
    for (int i : t->Visible)
        if (i < 0 || static_cast<size_t>(i) >= t->Params.size()) return nullptr;
    for (int i : t->OutParams)
        if (i < 0 || static_cast<size_t>(i) >= t->Params.size()) return nullptr;
    for (size_t i = 1; i < t->ColumnTypes.size(); ++i)
        if (!(t->ColumnTypes[i - 1].first < t->ColumnTypes[i].first)) return nullptr;  // ColumnType's lookup needs them sorted
    return t;
}

bool TranslationStore::Keepable(const ora::Translation& t) {
    // Encode writes none of Block, DdlSql and View, so a translation that has one would come back
    // without it.
    if (t.StmtKind != ora::Translation::Kind::Query || !t.Block.empty() || !t.DdlSql.empty() || !t.View.empty()) return false;
    // A sequence is a row of the side file: its dropping changes no schema.
    if (t.Sql.find("ORA_NEXTVAL") != std::string::npos || t.Sql.find("ORA_CURRVAL") != std::string::npos) return false;
    return t.Text.size() <= 256 * 1024;
}

TranslationStore::TranslationStore(sqlite3* db, std::string sideUri) : db_(db), sideUri_(std::move(sideUri)) {}

// The statements belong to db_, so the store must be destroyed before that connection is closed.
// Entries still pending are dropped, not flushed.
TranslationStore::~TranslationStore() {
    sqlite3_finalize(find_);
    for (sqlite3_stmt* st : versions_) sqlite3_finalize(st);
}

// Starts from the context and hashes in the main file's schema version, then the side file's. A
// schema change in either gives another stamp, and entries stored under the old one are no longer
// found.
std::uint64_t TranslationStore::Stamp() {
    static const char* const kVersions[2] = {"PRAGMA main.schema_version", "PRAGMA zside.schema_version"};
    std::uint64_t stamp = context_;
    for (int file = 0; file < 2; ++file) {
        sqlite3_stmt*& st = versions_[file];
        // Prepared at the first call and kept for later ones. A failure here sets broken_, which
        // turns Find and Offer off for the rest of this store's life.
        if (!st && sqlite3_prepare_v3(db_, kVersions[file], -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
            broken_ = true;
            return 0;
        }
        // Without a row the stamp is 0 for this call only; broken_ stays as it was, and the next
        // call tries again.
        const long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_reset(st);
        if (v < 0) return 0;
        stamp = Hash(&v, sizeof v, stamp);
    }
    // 0 tells the callers of a failure, so a hash that happens to be 0 is turned into 1.
    return stamp ? stamp : 1;
}

// The stamp is taken anew at each call, so a schema change committed by another session is
// noticed. Hash and stamp pick the candidate rows, and the whole text decides among them.
std::shared_ptr<const ora::Translation> TranslationStore::Find(const std::string& sql) {
    // Inside a transaction the schema may hold changes of its own (see Offer).
    if (broken_ || !context_ || !sqlite3_get_autocommit(db_)) return nullptr;
    const std::uint64_t stamp = Stamp();
    if (!stamp) return nullptr;
    if (!find_) {
        const std::string q = std::string("SELECT SQL_TEXT, BODY FROM zside.") + kTable + " WHERE TEXT_HASH = ?1 AND STAMP = ?2";
        if (sqlite3_prepare_v3(db_, q.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &find_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(find_);
            find_ = nullptr;
            broken_ = true;
            return nullptr;
        }
    }
    // The cast to a signed number may turn a large hash negative; Flush casts the same way, so
    // equal hashes still match.
    sqlite3_bind_int64(find_, 1, static_cast<sqlite3_int64>(Hash(sql.data(), sql.size())));
    sqlite3_bind_int64(find_, 2, static_cast<sqlite3_int64>(stamp));
    std::shared_ptr<ora::Translation> t;
    // Several texts may share a hash. A row with another text, or with a body that Decode refuses,
    // is passed over and the next one tried.
    while (!t && sqlite3_step(find_) == SQLITE_ROW) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(find_, 0));
        const size_t n = static_cast<size_t>(sqlite3_column_bytes(find_, 0));
        if (n != sql.size() || (n && std::memcmp(text, sql.data(), n) != 0)) continue;
        t = Decode(sql, sqlite3_column_blob(find_, 1), static_cast<size_t>(sqlite3_column_bytes(find_, 1)));
    }
    // Ends the read, which would otherwise keep a lock on the side file. The column pointers are
    // void from here on, but Decode has copied what it needs.
    sqlite3_reset(find_);
    return t;
}

// Encodes at once, so the pending entry does not depend on the translation living on. When kKept
// entries are waiting, further ones are dropped until Flush empties the list.
void TranslationStore::Offer(const std::shared_ptr<const ora::Translation>& t) {
    if (broken_ || !context_ || !t || !Keepable(*t) || pending_.size() >= static_cast<size_t>(kKept)) return;
    // Inside a transaction the schema may hold changes a rollback takes
    // back, and its version may come again with other contents.
    if (!sqlite3_get_autocommit(db_)) return;
    const std::uint64_t stamp = Stamp();
    if (!stamp) return;
    pending_.push_back(PendingEntry{Hash(t->Text.data(), t->Text.size()), stamp, t->Text, Encode(*t)});
}

void TranslationStore::Flush() noexcept {
    if (pending_.empty()) return;
    std::vector<PendingEntry> entries;
    // Empties pending_ before anything can fail: entries that cannot be written are not tried
    // again.
    entries.swap(pending_);
    sqlite3* w = nullptr;
    if (sqlite3_open_v2(sideUri_.c_str(), &w, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(w);
        return;
    }
    // Never waits: a side file another session is writing keeps what it has.
    sqlite3_busy_timeout(w, 0);
    // IMMEDIATE takes the write lock here, so a busy file shows before any work is done; ok then
    // skips every later step.
    bool ok = sqlite3_exec(w, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* put = nullptr;
    // A text already stored under the same hash and stamp, by another session or earlier in this
    // batch, is not inserted twice; the step still ends in SQLITE_DONE.
    const std::string insert = std::string("INSERT INTO ") + kTable +
                               " (TEXT_HASH, STAMP, SQL_TEXT, BODY) SELECT ?1, ?2, ?3, ?4 WHERE NOT EXISTS (SELECT 1 FROM " + kTable +
                               " WHERE TEXT_HASH = ?1 AND STAMP = ?2 AND SQL_TEXT = ?3)";
    ok = ok && sqlite3_prepare_v2(w, insert.c_str(), -1, &put, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        const PendingEntry& e = entries[i];
        sqlite3_bind_int64(put, 1, static_cast<sqlite3_int64>(e.TextHash));
        sqlite3_bind_int64(put, 2, static_cast<sqlite3_int64>(e.Stamp));
        // The text as a blob: compared byte for byte when found.
        sqlite3_bind_blob(put, 3, e.Text.data(), static_cast<int>(e.Text.size()), SQLITE_STATIC);
        // SQLITE_STATIC makes no copy: entries must stay unchanged until put is finalized.
        sqlite3_bind_blob(put, 4, e.Body.data(), static_cast<int>(e.Body.size()), SQLITE_STATIC);
        // The first insert that fails ends the loop, and the whole batch is rolled back.
        ok = sqlite3_step(put) == SQLITE_DONE;
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    // Counts by rowid: with 5000 as the highest, rows up to 3000 go and 3001 to 5000 stay. Gaps in
    // the rowids leave fewer than kKept. In an empty table MAX is NULL and nothing is deleted.
    const std::string trim = std::string("DELETE FROM ") + kTable + " WHERE rowid <= (SELECT MAX(rowid) FROM " + kTable + ") - " +
                             std::to_string(kKept);
    ok = ok && sqlite3_exec(w, trim.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(w, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    // A COMMIT refused as busy leaves the transaction open; it is taken back before closing.
    if (!sqlite3_get_autocommit(w)) sqlite3_exec(w, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(w);
}

}  // namespace db
