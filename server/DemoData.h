// The demo data of the main job's database (build/demo.db): companies with
// their logo pictures, the system parameters, permissions per database
// user and the integration services. Areas add their rows here as they
// are built (products, families, technical sheets, invoices).
#pragma once

namespace db {
class Connection;
}

namespace server {

// Inserts the demo rows into a database whose schemas were just applied.
// Each statement commits on its own: a failed generation is thrown away
// whole by CreateDatabase.
void FillDemoData(db::Connection& conn);

}  // namespace server
