// Translations of query texts kept in the database's side file, so that the
// next session on the database (another process, another workstation)
// takes a text's translation from there instead of parsing it and reading
// the catalog again. An entry serves only while the engine's build, its
// settings, the registered server functions and both files' schemas are
// those it was made with; anything else is a miss, never an error.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace db {
namespace ora {
struct Translation;
}

class TranslationStore {
public:
    // The table in the side file (made when a primary connection opens).
    static constexpr const char* kTable = "ZP_TRANSLATIONS";
    // Entries kept: the oldest go when more are written.
    static constexpr int kKept = 2000;

    // db: the connection's own (the side file attached); sideUri: the side
    // file, which the entries are written to through a connection of their own.
    TranslationStore(sqlite3* db, std::string sideUri);
    ~TranslationStore();
    TranslationStore(const TranslationStore&) = delete;
    TranslationStore& operator=(const TranslationStore&) = delete;

    // What besides the schemas decides a translation (the engine's build,
    // schemas, side tables, user, server functions), as one number; the
    // store serves nothing until it is set.
    void SetContext(std::uint64_t context) { context_ = context; }
    bool HasContext() const { return context_ != 0; }

    // The stored translation of sql, nullptr when none serves.
    std::shared_ptr<const ora::Translation> Find(const std::string& sql);
    // A translation made in this session, written by Flush when it may be kept.
    void Offer(const std::shared_ptr<const ora::Translation>& t);
    // Writes what was offered, in one transaction; where the side file is
    // busy or cannot be written the entries are dropped (the store is a cache).
    void Flush() noexcept;
    size_t Pending() const { return pending_.size(); }

    // The translation's stored form and back (nullptr for a form that does not read).
    static std::string Encode(const ora::Translation& t);
    static std::shared_ptr<ora::Translation> Decode(const std::string& text, const void* body, size_t size);
    // Whether a translation may be kept: a plain query whose text does not
    // change meaning with what the schemas do not show (sequences are rows).
    static bool Keepable(const ora::Translation& t);
    // The build of this library (its ELF build id), hashed; 0 when unknown.
    static std::uint64_t BuildStamp();
    static std::uint64_t Hash(const void* data, size_t size, std::uint64_t seed = 1469598103934665603ull);

private:
    // Both files' schema versions with the context, or 0 when unreadable.
    std::uint64_t Stamp();

    sqlite3* db_;
    std::string sideUri_;
    std::uint64_t context_ = 0;
    bool broken_ = false;  // the table is not there (or unreadable): serves nothing
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* versions_[2] = {};  // the schema versions of the main and side files
    struct PendingEntry {
        std::uint64_t TextHash, Stamp;
        std::string Text, Body;
    };
    std::vector<PendingEntry> pending_;
};

}  // namespace db
