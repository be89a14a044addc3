// Catalogues for the product list's benchmarks (see Catalogue.h).
#include "Catalogue.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "server/Database.h"

namespace productsbench {

namespace {

// The columns of a table, in order.
std::vector<std::string> ColumnsOf(db::Connection& conn, const std::string& table) {
    auto st = conn.Prepare("SELECT * FROM " + table + " WHERE 1 = 0");
    std::vector<std::string> names;
    for (int i = 0; i < st->ColumnCount(); ++i) names.push_back(st->Column(i).Name);
    return names;
}

// "INSERT INTO table (columns) SELECT ... FROM table WHERE key = model": a copy
// of the model row with the columns of given taking the binds named there.
std::string CopyOf(db::Connection& conn, const std::string& table, const std::string& key, int model,
                   const std::vector<std::pair<std::string, std::string>>& given) {
    std::string into, select;
    for (const auto& column : ColumnsOf(conn, table)) {
        std::string value = column;
        for (const auto& [name, bind] : given)
            if (name == column) value = bind;
        into += (into.empty() ? "" : ", ") + column;
        select += (select.empty() ? "" : ", ") + value;
    }
    return "INSERT INTO " + table + " (" + into + ") SELECT " + select + " FROM " + table + " WHERE " + key + " = " +
           std::to_string(model);
}

}  // namespace

void MakeCatalogue(const std::string& file, long count) {
    std::filesystem::remove(file);
    std::filesystem::remove(file + "-side");
    server::CreateDatabase(file, true);
    auto conn = server::Open(file);
    const std::string material =
        CopyOf(*conn, "ZEPRA_MAT.MATERIAL", "CODIGO_MATERIAL", 1004,
               {{"CODIGO_MATERIAL", ":CODIGO"}, {"NOME", ":NOME"}, {"DESCRICAO", ":NOME"}});
    const std::string produto =
        CopyOf(*conn, "ZEPRA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", 1004,
               {{"SEQUENCIAL_PRODUTO", ":SEQUENCIAL"}, {"CODIGO_PRODUTO", ":CODIGO"}, {"CODIGO_MATERIAL", ":CODIGO"},
                {"DESCRICAO", ":NOME"}, {"DESCRICAO_FATURAMENTO", ":NOME"}, {"CODIGO_BARRA", "NULL"},
                {"DATA_CRIACAO", "NULL"}, {"ID_PRODUTO_EAN", "NULL"}});
    conn->StartTransaction();
    for (long i = 1; i <= count; ++i) {
        // Codes above the demo's; descriptions of varied lengths and words.
        const int codigo = static_cast<int>(3000000 + i);
        const std::string nome = "PRODUTO " + std::to_string(codigo) + (i % 3 ? " BOVINO RESFRIADO" : " SUINO CONGELADO") +
                                 std::string(static_cast<size_t>(i % 17), 'X');
        conn->Execute(material, {{"CODIGO", codigo}, {"NOME", nome}});
        conn->Execute(produto, {{"SEQUENCIAL", static_cast<int>(10000 + i)}, {"CODIGO", codigo}, {"NOME", nome}});
    }
    conn->Commit();
    // New products take their keys after the last one.
    conn->Execute("DROP SEQUENCE ZEPRA_VEN.SQ_PRODUTO");
    conn->Execute("CREATE SEQUENCE ZEPRA_VEN.SQ_PRODUTO START WITH " + std::to_string(10000 + count + 1));
}

}  // namespace productsbench
