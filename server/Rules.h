// The database's own rules on the registration tables (triggers): what the
// suite's database does by itself when the module writes a product.
#pragma once

#include <vector>

namespace db {
class Connection;
}

namespace server {

// Creates the rules on a database whose schema has just been applied.
void ApplyRules(db::Connection& conn);

// Columns of ZEPRA_VEN.PRODUTO whose changes an update logs in
// ZEPRA.PARAMETRO_LOG (on either engine).
const std::vector<const char*>& ColunasLogadasProduto();

}  // namespace server
