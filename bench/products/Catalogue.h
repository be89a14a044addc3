// Catalogues of the size of a real firm's for the product list's benchmarks:
// the demo database with N more products (each with its material), written
// through the engine, so that the database's rules (triggers, checks, keys)
// run for each row as for a product the editor saves.
#pragma once

#include <string>

namespace productsbench {

// Creates FILE (removing what was there): the demo database plus count
// products copied from demo product 1004 with keys, codes and descriptions
// of their own, in one transaction. FILE may be a server's address (of a
// database holding none of the suite's schemas).
void MakeCatalogue(const std::string& file, long count);

}  // namespace productsbench
