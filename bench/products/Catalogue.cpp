// Catalogues for the product list's benchmarks (see Catalogue.h).
#include "Catalogue.h"

#include <filesystem>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/PgLink.h"
#include "server/Database.h"
#include "tests/db/RowCopy.h"

namespace productsbench {

namespace {

// On a server (an empty database there): the copies made by the server in
// one statement a table, its rules running for each row all the same.
void MakeOnServer(const std::string& address, long count) {
    server::CreateDatabase(address, true);
    auto conn = server::Open(address);
    // g is the row number that generate_series supplies, from 1 to count, so the codes run from
    // 3000001 to 3000000 + count.
    const std::string codigo = "(3000000 + g)";
    // Gives the same text as the loop in MakeCatalogue, so both kinds of database hold equal
    // descriptions: g = 3 gives "PRODUTO 3000003 SUINO CONGELADOXXX".
    const std::string nome = "('PRODUTO ' || " + codigo +
                             " || CASE WHEN g % 3 <> 0 THEN ' BOVINO RESFRIADO' ELSE ' SUINO CONGELADO' END || "
                             "repeat('X', (g % 17)::int))";
    // Turns a one-row copy statement into count rows by adding the series to its FROM list, just
    // before the last " WHERE ". A text without that word makes the second substr throw
    // std::out_of_range.
    auto copies = [&](const std::string& copy) {
        const size_t where = copy.rfind(" WHERE ");
        return copy.substr(0, where) + ", generate_series(1, " + std::to_string(count) + ") g" + copy.substr(where);
    };
    conn->ExecuteNative(copies(dbtest::CopyOf(*conn, "ZEPRA_MAT.MATERIAL", "CODIGO_MATERIAL", 1004,
                                              {{"CODIGO_MATERIAL", codigo}, {"NOME", nome}, {"DESCRICAO", nome}})));
    // Each product's CODIGO_MATERIAL is the code of a material made by the statement above, so the
    // materials go in first.
    conn->ExecuteNative(copies(dbtest::CopyOf(*conn, "ZEPRA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", 1004,
                                              {{"SEQUENCIAL_PRODUTO", "(10000 + g)"}, {"CODIGO_PRODUTO", codigo},
                                               {"CODIGO_MATERIAL", codigo}, {"DESCRICAO", nome},
                                               {"DESCRICAO_FATURAMENTO", nome}, {"CODIGO_BARRA", "NULL"},
                                               {"DATA_CRIACAO", "NULL"}, {"ID_PRODUTO_EAN", "NULL"}})));
    // Refreshes the planner's statistics, which would otherwise not yet reflect the bulk insert.
    conn->ExecuteNative("ANALYZE");
    conn->Execute("DROP SEQUENCE ZEPRA_VEN.SQ_PRODUTO");
    conn->Execute("CREATE SEQUENCE ZEPRA_VEN.SQ_PRODUTO START WITH " + std::to_string(10000 + count + 1));
}

}  // namespace

void MakeCatalogue(const std::string& file, long count) {
    // A server's address takes the set-based path; the rest is for a file and inserts row by row.
    if (db::pg::IsAddress(file)) return MakeOnServer(file, count);
    std::filesystem::remove(file);
    std::filesystem::remove(file + "-side");
    server::CreateDatabase(file, true);
    auto conn = server::Open(file);
    // The statement texts are built once, before the loop; :NOME fills both the name and the
    // description.
    const std::string material =
        dbtest::CopyOf(*conn, "ZEPRA_MAT.MATERIAL", "CODIGO_MATERIAL", 1004,
                       {{"CODIGO_MATERIAL", ":CODIGO"}, {"NOME", ":NOME"}, {"DESCRICAO", ":NOME"}});
    const std::string produto =
        dbtest::CopyOf(*conn, "ZEPRA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", 1004,
                       {{"SEQUENCIAL_PRODUTO", ":SEQUENCIAL"}, {"CODIGO_PRODUTO", ":CODIGO"},
                        {"CODIGO_MATERIAL", ":CODIGO"}, {"DESCRICAO", ":NOME"}, {"DESCRICAO_FATURAMENTO", ":NOME"},
                        {"CODIGO_BARRA", "NULL"}, {"DATA_CRIACAO", "NULL"}, {"ID_PRODUTO_EAN", "NULL"}});
    // One transaction for all the rows, so that SQLite does not commit to disk after each insert.
    conn->StartTransaction();
    for (long i = 1; i <= count; ++i) {
        // Codes above the demo's; descriptions of varied lengths and words.
        const int codigo = static_cast<int>(3000000 + i);
        // For i = 20: 20 % 3 is 2 and 20 % 17 is 3, giving "PRODUTO 3000020 BOVINO RESFRIADOXXX".
        const std::string nome = "PRODUTO " + std::to_string(codigo) + (i % 3 ? " BOVINO RESFRIADO" : " SUINO CONGELADO") +
                                 std::string(static_cast<size_t>(i % 17), 'X');
        conn->Execute(material, {{"CODIGO", codigo}, {"NOME", nome}});
        conn->Execute(produto, {{"SEQUENCIAL", static_cast<int>(10000 + i)}, {"CODIGO", codigo}, {"NOME", nome}});
    }
    conn->Commit();
    // New products take their keys after the last one.
    conn->Execute("DROP SEQUENCE ZEPRA_VEN.SQ_PRODUTO");
    // The loop's last key is 10000 + count, so with 10000 products the sequence starts at 20001.
    conn->Execute("CREATE SEQUENCE ZEPRA_VEN.SQ_PRODUTO START WITH " + std::to_string(10000 + count + 1));
}

}  // namespace productsbench
