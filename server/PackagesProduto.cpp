// Server routines of the product registration (see Packages.h): the
// technical-sheet revision, the sector that approves an unblock, the GTIN
// check digit and the copy of a technical sheet. Each runs its statements
// on the calling session's connection, inside its open transaction.
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Functions.h"
#include "platform/db/Session.h"
#include "server/Packages.h"

namespace server {

namespace {

// Carries out the product registration routines, mostly as SQL on the calling session's
// connection, with new keys drawn from database sequences. RegisterProdutoPackages binds the SQL
// names; its lambdas check for null arguments, then run their statements or call DigitoGtin and
// SetorAlteracao, which C++ code can also call directly. Errors are raised as EDbError, and
// nothing here commits, so the caller's transaction decides whether the rows stay. Copying a sheet
// is the longest path and depends on its order: the header, new keys for all items, the items with
// their own child rows, and last the tables that hang directly on the sheet.
db::Value Arg(const std::vector<db::ProcArg>& args, size_t i) { return i < args.size() ? args[i].Val : db::Value(); }

// Runs a query with a single parameter, bound by position, and returns its first column; no row or
// a null gives 0.
double Count(db::Session& s, const std::string& sql, const db::Value& key) {
    auto st = s.GetConnection().Prepare(sql);
    st->SetParam(0, key);
    st->Execute();
    if (!st->Next() || st->ColumnIsNull(0)) return 0;
    return st->ColumnDouble(0);
}

// Copies the rows of one sheet's table to another sheet, new keys from seq.
void CopiaFilhas(db::Connection& c, const std::string& tabela, const std::string& chave, const std::string& sequencia,
                 const std::string& colunas, double origem, double destino) {
    // Table, key, sequence and column names are joined into the text because names cannot be
    // bound, so callers must pass literals. The list in colunas serves both the INSERT and the
    // SELECT, which keeps the two in the same order; it must leave out the key and
    // ID_FICHA_TECNICA, which get new values.
    c.Execute("INSERT INTO " + tabela + " (" + chave + ", ID_FICHA_TECNICA, " + colunas + ") SELECT " + sequencia +
                  ".NEXTVAL, :DESTINO, " + colunas + " FROM " + tabela + " WHERE ID_FICHA_TECNICA = :ORIGEM",
              {{"DESTINO", destino}, {"ORIGEM", origem}});
}

}  // namespace

// Worked example: for "1234567", from the right, 7x3 + 6x1 + 5x3 + 4x1 + 3x3 + 2x1 + 1x3 = 60. The
// length is not checked here, and an empty body gives "0".
std::string DigitoGtin(const std::string& corpo) {
    int soma = 0;
    bool tres = true;  // weights 3, 1, 3 ... from the rightmost digit of the body
    for (auto it = corpo.rbegin(); it != corpo.rend(); ++it) {
        // Any character other than a digit is refused, spaces and hyphens included, so the body
        // must arrive already stripped.
        if (!std::isdigit(static_cast<unsigned char>(*it))) throw db::EDbError(20001, "código de barras inválido: " + corpo);
        soma += (*it - '0') * (tres ? 3 : 1);
        tres = !tres;
    }
    // The outer % 10 covers a sum that is already a multiple of ten: 60 gives 10 - 0 = 10, which
    // must become 0. A sum of 57 gives 3.
    return std::to_string((10 - soma % 10) % 10);
}

std::string SetorAlteracao(db::Session& s, double codigoMaterial) {
    db::Value material(codigoMaterial);
    // Counts across all products that share the material. NVL reads a null status as 'A', so only
    // rows explicitly marked 'P' count as waiting.
    double fiscais = Count(s,
                           "SELECT COUNT(1) FROM ZEPRA_VEN.LOG_PRODUTO_FISCAL L, ZEPRA_VEN.PRODUTO P "
                           "WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO AND P.CODIGO_MATERIAL = :1 "
                           "AND NVL(L.SITUACAO_APROVACAO, 'A') = 'P'",
                           material);
    double revisoes = Count(s,
                            "SELECT COUNT(1) FROM ZEPRA_PCP.REVISAO_FICHA_TECNICA R, ZEPRA_VEN.PRODUTO P "
                            "WHERE P.SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO AND P.CODIGO_MATERIAL = :1 "
                            "AND NVL(R.SITUACAO_APROVACAO, 'A') = 'P'",
                            material);
    // Each letter needs its own count above zero and the other at zero: 2 fiscal and 0 revisions
    // give "F", 0 and 1 give "P", while 1 and 1 or 0 and 0 fall through to "A".
    if (fiscais > 0 && revisoes == 0) return "F";
    if (revisoes > 0 && fiscais == 0) return "P";
    return "A";
}

void RegisterProdutoPackages(db::FunctionRegistry& r) {
    // 1 when the session's user may work for the company (a granted row of
    // ZEPRA.PERMISSAO_EMPRESA), else 0.
    r.RegisterFunction(
        "ZEPRA.PERMISSAO_EMPRESA",
        [](db::Session& s, const std::vector<db::Value>& a) {
            // A null company is answered with 0, without a query.
            if (a[0].IsNull()) return db::Value(static_cast<std::int64_t>(0));
            // A row whose PERMISSAO is null counts as granted, because NVL turns it into 1. A user
            // with no row for the company gets 0.
            auto st = s.GetConnection().Prepare(
                "SELECT COUNT(1) FROM ZEPRA.PERMISSAO_EMPRESA WHERE UPPER(USUARIO) = :USUARIO "
                "AND CODIGO_EMPRESA = :EMPRESA AND NVL(PERMISSAO, 1) = 1");
            st->SetParam("USUARIO", db::Value(s.UserName));
            st->SetParam("EMPRESA", a[0]);
            st->Execute();
            const bool Permitida = st->Next() && !st->ColumnIsNull(0) && st->ColumnDouble(0) > 0;
            return db::Value(static_cast<std::int64_t>(Permitida ? 1 : 0));
        },
        1, 1);
    // A new revision row: the product's highest number plus one, dated today,
    // its key from the sequence (sessions revising other products never meet).
    r.RegisterProcedure("ZEPRA_VEN.PKG_PRODUTO.ATUALIZA_NUMERO_REVISAO_FT", [](db::Session& s, std::vector<db::ProcArg>& a) {
        db::Value produto = Arg(a, 0);
        if (produto.IsNull()) throw db::EDbError(20000, "ATUALIZA_NUMERO_REVISAO_FT: informe o produto");
        // NVL covers a product without revisions, whose first number is 1; with numbers 1, 2 and 5
        // the next is 6, so gaps are not filled. TRUNC drops the time of day from the date.
        s.GetConnection().Execute(
            "INSERT INTO ZEPRA_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, NUMERO_REVISAO, "
            "DATA_REVISAO) VALUES (ZEPRA_PCP.SQ_REVISAO_FICHA_TECNICA.NEXTVAL, :PRODUTO, (SELECT NVL(MAX(NUMERO_REVISAO), 0) + 1 "
            "FROM ZEPRA_PCP.REVISAO_FICHA_TECNICA WHERE SEQUENCIAL_PRODUTO = :PRODUTO), TRUNC(SYSDATE))",
            {{"PRODUTO", produto}});
    });
    r.RegisterFunction(
        "ZEPRA_MAT.PKG_WF_HISTORICO_BLOQ_PRODUTO.RETORNA_SETOR_ALTERACAO",
        [](db::Session& s, const std::vector<db::Value>& a) {
            // No material gives a null sector, not the "A" that SetorAlteracao returns when
            // nothing is waiting.
            if (a[0].IsNull()) return db::Value();
            return db::Value(SetorAlteracao(s, a[0].AsDouble()));
        },
        1, 1);
    // GERA_DIGITO_BARCODE(tipo, corpo): the GTIN mod-10 digit of the body
    // (tipo 8, 12, 13 or 14 is the length of the whole code).
    r.RegisterFunction(
        "ZEPRA.GERA_DIGITO_BARCODE",
        [](db::Session&, const std::vector<db::Value>& a) {
            if (a[0].IsNull() || a[1].IsNull()) return db::Value();
            long tipo = static_cast<long>(a[0].AsDouble());
            std::string corpo = a[1].AsText();
            // The body is the code without its check digit, so tipo 13 needs exactly 12
            // characters. The type is tested first, and || stops there for an unknown one, so tipo
            // - 1 is converted to size_t only for the four known lengths.
            if ((tipo != 8 && tipo != 12 && tipo != 13 && tipo != 14) || corpo.size() != static_cast<size_t>(tipo - 1))
                throw db::EDbError(20001, "código de barras inválido para o padrão GTIN-" + std::to_string(tipo));
            return db::Value(DigitoGtin(corpo));
        },
        2, 2);
    // COPIAR(origem, descrição): a new sheet with the origin's header, items
    // (parents re-pointed to the copies), colours, units and processes.
    r.RegisterProcedure("ZEPRA_PCP.PKG_FICHA_TECNICA.COPIAR", [](db::Session& s, std::vector<db::ProcArg>& a) {
        db::Value origem = Arg(a, 0);
        if (origem.IsNull()) throw db::EDbError(20000, "COPIAR: informe a ficha técnica de origem");
        auto& c = s.GetConnection();
        // The key is fetched before the insert because every child row written below needs it as
        // well.
        auto id = c.Prepare("SELECT ZEPRA_PCP.SQ_FICHA_TECNICA.NEXTVAL FROM DUAL");
        id->Execute();
        id->Next();
        double nova = id->ColumnDouble(0);
        // The new key also serves as the new sheet's CODIGO_FICHA_TECNICA. A null or omitted
        // description keeps the origin's own, through NVL.
        long long n = c.Execute(
            "INSERT INTO ZEPRA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
            "CODIGO_UNIDADE_MEDIDA, FATOR, CAMINHO_DOCUMENTO, ID_COR) SELECT :NOVA, :NOVA, TIPO, NVL(:DESCRICAO, DESCRICAO), "
            "CODIGO_UNIDADE_MEDIDA, FATOR, CAMINHO_DOCUMENTO, ID_COR FROM ZEPRA_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = :ORIGEM",
            {{"NOVA", nova}, {"DESCRICAO", Arg(a, 1)}, {"ORIGEM", origem}});
        // The INSERT takes its row from a SELECT, so an unknown origin is no SQL error, just zero
        // rows. Stopping here keeps child rows from being written for a sheet that does not exist.
        if (n == 0) throw db::EDbError(20000, "COPIAR: ficha técnica de origem não encontrada");
        // Items keep their tree: every item gets its new key first, then each
        // copy points to the copy of its parent.
        auto itens = c.Prepare(
            "SELECT ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA_ITEM_PAI FROM ZEPRA_PCP.FICHA_TECNICA_ITEM "
            "WHERE ID_FICHA_TECNICA = :ORIGEM ORDER BY ID_FICHA_TECNICA_ITEM");
        itens->SetParam("ORIGEM", origem);
        itens->Execute();
        // The items are read in full before any copy is inserted, so the loops below do not write
        // to the table while this query is still being fetched.
        std::vector<std::pair<double, db::Value>> lidos;
        while (itens->Next())
            lidos.emplace_back(itens->ColumnDouble(0), itens->ColumnIsNull(1) ? db::Value() : db::Value(itens->ColumnDouble(1)));
        // Maps each old item key to its new one. It must be complete before the first insert,
        // because a parent may have a higher key than its child: if item 10 has parent 12 and they
        // become 101 and 102, the copy 101 needs 102 as its parent.
        std::map<double, double> novos;
        for (const auto& lido : lidos) {
            const double antigo = lido.first;
            auto seq = c.Prepare("SELECT ZEPRA_PCP.SQ_FICHA_TECNICA_ITEM.NEXTVAL FROM DUAL");
            seq->Execute();
            seq->Next();
            novos[antigo] = seq->ColumnDouble(0);
        }
        for (auto& [antigo, pai] : lidos) {
            db::Value novoPai;
            if (!pai.IsNull()) {
                auto it = novos.find(pai.AsDouble());
                // A parent that is not among this sheet's items has no copy, so the new item is
                // left without a parent instead of pointing into another sheet.
                if (it != novos.end()) novoPai = db::Value(it->second);
            }
            // Only the three keys are supplied here; the other columns are copied from the old row
            // inside the database. A column added to the table must go into both lists, or the
            // copies will lack it.
            c.Execute(
                "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, ID_FICHA_TECNICA_ITEM_PAI, "
                "TIPO, CODIGO_MATERIAL, ID_FICHA_TECNICA_COMPONENTE, DESCRICAO, CODIGO_UNIDADE_MEDIDA, ID_COR, ID_PROCESSO, "
                "QUANTIDADE, CONSUMO_REAL, TIPO_CONSUMO_PREVISTO, TIPO_CONSUMO_REAL, ESPECIE, TIPO_EMBALAGEM, FORMA_CONSUMO, "
                "ALTERACAO_PRODUCAO, GERA_ITEM_SUB_OP, SEQUENCIA) SELECT :NOVO, :FICHA, :PAI, TIPO, CODIGO_MATERIAL, "
                "ID_FICHA_TECNICA_COMPONENTE, DESCRICAO, CODIGO_UNIDADE_MEDIDA, ID_COR, ID_PROCESSO, QUANTIDADE, CONSUMO_REAL, "
                "TIPO_CONSUMO_PREVISTO, TIPO_CONSUMO_REAL, ESPECIE, TIPO_EMBALAGEM, FORMA_CONSUMO, ALTERACAO_PRODUCAO, "
                "GERA_ITEM_SUB_OP, SEQUENCIA FROM ZEPRA_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA_ITEM = :ANTIGO",
                {{"NOVO", novos[antigo]}, {"FICHA", nova}, {"PAI", novoPai}, {"ANTIGO", antigo}});
            // The item's colours, and the FICHA_TECNICA_ITEM_SUB rows after them, hang on the item
            // key and not on the sheet, so CopiaFilhas cannot copy them. They follow the item's
            // insert because they refer to its new key.
            c.Execute(
                "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM_COR (ID_FICHA_TECNICA_ITEM_COR, ID_FICHA_TECNICA_ITEM, ID_COR, "
                "CODIGO_MATERIAL) SELECT ZEPRA_PCP.SQ_FICHA_TECNICA_ITEM_COR.NEXTVAL, :NOVO, ID_COR, CODIGO_MATERIAL "
                "FROM ZEPRA_PCP.FICHA_TECNICA_ITEM_COR WHERE ID_FICHA_TECNICA_ITEM = :ANTIGO",
                {{"NOVO", novos[antigo]}, {"ANTIGO", antigo}});
            c.Execute(
                "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM_SUB (ID_FICHA_TECNICA_ITEM_SUB, ID_FICHA_TECNICA_ITEM, "
                "CODIGO_MATERIAL) SELECT ZEPRA_PCP.SQ_FICHA_TECNICA_ITEM_SUB.NEXTVAL, :NOVO, CODIGO_MATERIAL "
                "FROM ZEPRA_PCP.FICHA_TECNICA_ITEM_SUB WHERE ID_FICHA_TECNICA_ITEM = :ANTIGO",
                {{"NOVO", novos[antigo]}, {"ANTIGO", antigo}});
        }
        double o = origem.AsDouble();
        // These three tables refer to the sheet itself, so one statement for each copies all its
        // rows. An origin without such rows simply copies none.
        CopiaFilhas(c, "ZEPRA_PCP.FICHA_TECNICA_COR", "ID_FICHA_TECNICA_COR", "ZEPRA_PCP.SQ_FICHA_TECNICA_COR", "ID_COR", o, nova);
        CopiaFilhas(c, "ZEPRA_PCP.FICHA_TECNICA_UNIDADE", "ID_FICHA_TECNICA_UNIDADE", "ZEPRA_PCP.SQ_FICHA_TECNICA_UNIDADE",
                    "CODIGO_UNIDADE_MEDIDA, FATOR", o, nova);
        CopiaFilhas(c, "ZEPRA_PCP.FICHA_TECNICA_PROCESSO", "ID_FICHA_TECNICA_PROCESSO", "ZEPRA_PCP.SQ_FICHA_TECNICA_PROCESSO",
                    "ID_PROCESSO, AGRUPAR_ORDEM_PRODUCAO, AGRUPAR_COMPONENTE, AGRUPAR_COR, EXIBIR_MATERIA_PRIMA, ORDEM", o, nova);
    });
}

}  // namespace server
