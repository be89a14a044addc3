// Memory for SQLite's page caches (internal to the db library): the pages a
// connection reads are kept in slots of one reserved range, faulted in 64 KB
// or a 2 MB huge page at a time, instead of a fresh 4 KB heap page faulted in
// for each database page the first read of a file brings in.
#pragma once

namespace db {

// Gives SQLite the memory functions that keep page-sized blocks in the
// reserved range; everything else goes to the heap as before. Only before
// SQLite is initialised (afterwards it keeps the functions it has); where the
// range cannot be reserved, nothing changes.
void UsePageMemory();

}  // namespace db
