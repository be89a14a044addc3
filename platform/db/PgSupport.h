// The engine's own functions on a PostgreSQL server: Oracle's built-ins and
// the conversions the emitter's translations call (schema zepra_ora, kept
// in PgSupport.sql and embedded in the library).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db::pg {

class Link;

struct SupportFile {
    std::string_view Name;
    std::string_view Text;
};

// The embedded files (PgSupport.sql), generated at build time.
const std::vector<SupportFile>& SupportFiles();

// The whole script, ending with the function that names its version.
const std::string& SupportScript();

// Installs the script on the link's database when that lacks this version
// of it (in a transaction of its own, unless the link is in one already).
void InstallSupport(Link& link);

}  // namespace db::pg
