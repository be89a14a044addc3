// The server backend: the libpq calls of the engine as one table.
#include "platform/db/PqApi.h"

extern "C" __attribute__((visibility("default"))) void* zp_db_pq_backend() {
#define ZP_PQ_ADDRESS(name) &::name,
    static const db::pg::PqApi api{ZP_PQ_CALLS(ZP_PQ_ADDRESS)};
#undef ZP_PQ_ADDRESS
    return const_cast<db::pg::PqApi*>(&api);
}
