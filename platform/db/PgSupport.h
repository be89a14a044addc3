// The engine's own server functions on PostgreSQL (see PgSupport.cpp).
#pragma once

namespace db::pg {

class Link;

// Creates schema zepra_ora's conversion functions and DUAL when missing.
void InstallSupport(Link& link);

}  // namespace db::pg
