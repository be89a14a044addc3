// Installing the engine's functions (PgSupport.sql) on a server's database.
// The script's version is a digest of its text: a database installed by a
// build whose script differs gets this build's functions on the next open.
#include "platform/db/PgSupport.h"

#include <cstdint>
#include <cstdio>

#include "platform/db/PgLink.h"

namespace db::pg {

namespace {

std::string Digest(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

const std::string& Version() {
    static const std::string version = [] {
        std::string all;
        for (const auto& f : SupportFiles()) all += f.Text;
        return Digest(all);
    }();
    return version;
}

}  // namespace

const std::string& SupportScript() {
    static const std::string script = [] {
        std::string s;
        for (const auto& f : SupportFiles()) s += std::string(f.Text) + "\n";
        return s + "DROP FUNCTION IF EXISTS zepra_ora.zp_support_version();\n"
                   "CREATE FUNCTION zepra_ora.zp_support_version() RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT '" +
               Version() + "'::text $$;\n";
    }();
    return script;
}

void InstallSupport(Link& link) {
    const std::string have = "SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                             "WHERE n.nspname = 'zepra_ora' AND p.proname = 'zp_support_version' AND p.prosrc LIKE '%''" +
                             Version() + "''%'";
    if (Result(link.RunOnce(have, {})).Rows() > 0) return;
    // Two sessions opening a fresh database at once: the second waits for
    // the first, then finds its work done.
    const bool own = !link.InTransaction();
    if (own) link.Exec("BEGIN");
    try {
        link.Exec("SELECT pg_advisory_xact_lock(5810)");
        if (link.RunOnce(have, {}).Rows() == 0) link.Exec(SupportScript());
        if (own) link.Exec("COMMIT");
    } catch (...) {
        if (own) {
            try {
                link.Exec("ROLLBACK");
            } catch (...) {
                // the failure above is the one to report
            }
        }
        throw;
    }
}

}  // namespace db::pg
