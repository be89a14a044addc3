// The libpq calls the engine makes, reached through a table that the
// backend library libzp_db_pq.so hands over when the first server session
// opens: a program that only uses the embedded file never maps libpq (nor
// the TLS libraries libpq brings along).
#pragma once

#include <libpq-fe.h>

namespace db::pg {

struct PqApi {
#define ZP_PQ_CALLS(X)                                                                                          \
    X(PQclear) X(PQcmdTuples) X(PQconnectdb) X(PQdescribePrepared) X(PQerrorMessage) X(PQexec) X(PQexecParams) \
    X(PQexecPrepared) X(PQfinish) X(PQfmod) X(PQfname) X(PQfreemem) X(PQftable) X(PQftablecol) X(PQftype)      \
    X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQnfields) X(PQntuples) X(PQprepare) X(PQresultErrorField)   \
    X(PQresultStatus) X(PQsetNoticeProcessor) X(PQstatus) X(PQtransactionStatus) X(PQunescapeBytea)
#define ZP_PQ_MEMBER(name) decltype(&::name) name;
    ZP_PQ_CALLS(ZP_PQ_MEMBER)
#undef ZP_PQ_MEMBER
};

// The table, opening the backend on first use; raises EDbError naming the
// library when it cannot be opened.
const PqApi& Pq();

}  // namespace db::pg
