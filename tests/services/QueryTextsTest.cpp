// The query texts of the trip-monitoring and meat-traceability
// integrations: every non-empty text parses as Oracle SQL with the
// platform's parser, the result columns of the trip, invoice and item texts
// come in the order of their message members, the bind variables are
// named as the integration binds them, and the slaughter count is the
// exact text.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/db/translator/Parser.h"
#include "services/meattraceability/ConsultasSafeTrace.h"
#include "services/tripmonitoring/ConsultasIntegracaoMonitoramento.h"

namespace {

using services::meattraceability::texts::ConsultasSafeTrace;
using services::tripmonitoring::texts::ConsultasIntegracaoMonitoramento;

// Parses the text and names the result columns of its first query core. An item with an alias
// gives the alias in upper case, and one without gives the last name of its expression as the
// parser returns it. Only the first core is read, so a text made of several cores is judged by the
// columns of the first. A parse failure leaves here as an exception, which the callers rely on.
std::vector<std::string> Aliases(std::string_view sql) {
    auto statement = db::ora::Parse(sql);
    std::vector<std::string> names;
    for (const auto& item : statement->Query->Cores.front().Items) {
        names.push_back(item.HasAlias ? item.Alias.Upper() : item.Value->LastName());
    }
    return names;
}

// Collects the distinct bind names without their colon. Case is kept, so :codigo_empresa and
// :CODIGO_EMPRESA would be two names, while a name used twice in the text appears once.
std::set<std::string> Binds(std::string_view sql) {
    std::set<std::string> names;
    // Literals ('HH24:MI:SS') hold no binds.
    std::string text = std::regex_replace(std::string(sql), std::regex("'[^']*'"), "''");
    // A name must begin with a letter or an underscore. Had the literals been left in,
    // 'HH24:MI:SS' would add the false binds MI and SS; emptied to '' beforehand, it adds none.
    std::regex bind(":([A-Za-z_][A-Za-z0-9_]*)");
    // The iterator keeps references into both the text and the pattern, so both are named locals
    // that live as long as the loop.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), bind); it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

// Runs each text through Binds and Aliases. The column check is skipped for a case without
// columns, but Aliases still runs there, so that text must parse too.
TEST(QueryTexts, TripMonitoring) {
    struct Case {
        std::size_t Index;
        std::set<std::string> Binds;
        std::vector<std::string> Columns;   // empty: not checked
    };
    const Case cases[] = {
        {0, {"codigo_empresa"}, {"UTILIZA_MONITORAMENTO_VIAGEM", "WEB_SERVICE_HOST", "WEB_SERVICE_URL",
                                 "WEB_SERVICE_USUARIO", "WEB_SERVICE_SENHA", "CAMINHO_EXPORTACAO_XML",
                                 "CODIGO_CANCELAMENTO", "TIPO_MONITORAMENTO", "LAYOUT_INTEGRACAO"}},
        {1, {"sequencial_romaneio"},
         {"CNPJ_UNIDADE", "CODIGO_DESTINO", "CODIGO_ORIGEM", "CUBAGEM", "DESTINO", "ESTIMATIVA_FIM",
          "ESTIMATIVA_INICIO", "FONE_MOTORISTA", "ID_CLIENTE", "ID_COOPERATIVA", "ID_EMBARCADOR", "IDENTIFICADOR",
          "ID_TRANSPORTADORA", "ID_UNIDADE", "MOTORISTA", "OBSERVACOES", "ORIGEM", "PESO", "PLACA", "PRODUTO",
          "TEMPERATURA_MAXIMA", "TEMPERATURA_MINIMA", "TIPO", "VALOR", "VIAGEM_PRIORITARIA"}},
        {2, {"sequencial_romaneio"}, {}},
        {3, {"sequencial_romaneio", "sequencial_local_entrega", "codigo_cliente"},
         {"CODIGO_PROMOTOR", "CODIGO_SUPERVISOR", "CODIGO_VENDEDOR", "CUBAGEM", "ESTIMATIVA_FIM",
          "ESTIMATIVA_INICIO", "NUMERO", "OBSERVACOES", "PESO", "REFERENCIA", "SEQUENCIA", "VALOR",
          "CODIGO_GERENTE", "EMAIL_GERENTE", "EMAIL_PROMOTOR", "EMAIL_VENDEDOR", "EMAIL_SUPERVISOR",
          "FONE_GERENTE", "FONE_PROMOTOR", "FONE_SUPERVISOR", "FONE_VENDEDOR", "NOME_GERENTE", "NOME_PROMOTOR",
          "NOME_SUPERVISOR", "NOME_VENDEDOR", "PESO_LIQUIDO", "TIPO_OPERACAO", "SERIE", "DIVISAO_EMPRESARIAL",
          "SEQUENCIAL_NOTA_SAIDA", "QTDE_REG"}},
        {4, {"SEQUENCIAL_NOTA_SAIDA"},
         {"CODIGO", "DESCRICAO", "PESO_UNITARIO", "QUANTIDADE", "SEQUENCIA", "UNIDADE", "VALOR_UNITARIO",
          "CUBAGEM_UNITARIO", "DIAS_VALIDADE", "FABRICADO_EM", "LOTE", "PESO_LIQUIDO_UNITARIO", "PESO_TOTAL_BRUTO",
          "PESO_TOTAL_LIQUIDO", "VALIDO_ATE", "QTDE_REG"}},
    };
    // The cases index the table from 0 to 4, so a wrong size has to end the test before the loop.
    ASSERT_EQ(ConsultasIntegracaoMonitoramento.size(), 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Index);
        std::string_view sql = ConsultasIntegracaoMonitoramento[c.Index];
        // Set equality fails on a missing bind as well as on an extra one, and on a change of
        // case: text 4 expects its bind in capitals, the others in lower case.
        EXPECT_EQ(Binds(sql), c.Binds);
        std::vector<std::string> columns;
        ASSERT_NO_THROW(columns = Aliases(sql));
        if (!c.Columns.empty()) {
            // Vectors are compared, so position and number of columns count, not just their
            // presence.
            EXPECT_EQ(columns, c.Columns);
        }
    }
}

TEST(QueryTexts, MeatTraceability) {
    ASSERT_EQ(ConsultasSafeTrace.size(), 9u);
    EXPECT_TRUE(ConsultasSafeTrace[0].empty());
    EXPECT_EQ(ConsultasSafeTrace[7], " SELECT COUNT(1)QTDE FROM ZEPRA_PEC.REGISTRO_ABATE ");
    // One entry for each of the nine texts, in table order. Entry 0 belongs to the empty text and
    // is never compared, because the loop starts at 1.
    const std::set<std::string> binds[] = {
        {}, {"CODIGO_EMPRESA"}, {"SEQUENCIAL_ROMANEIO"}, {"SEQUENCIAL_ROMANEIO", "SEQUENCIAL_PEDIDO"},
        {"SEQUENCIAL_PEDIDO"}, {}, {"ID_LOTE_ENTRADA"}, {}, {"SEQUENCIAL_PEDIDO"},
    };
    for (std::size_t i = 1; i < ConsultasSafeTrace.size(); ++i) {
        // The trace counts from 1, as the comments on the texts do: index 5 is reported as 6.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(Binds(ConsultasSafeTrace[i]), binds[i]);
        EXPECT_NO_THROW(db::ora::Parse(ConsultasSafeTrace[i]));
    }
    // Text 6 ends with the condition on boning weighings without a
    // slaughter record; text 5 cuts its codes to their file widths.
    EXPECT_TRUE(ConsultasSafeTrace[5].ends_with("PD.ID_REGISTRO_ABATE IS NULL"));
    std::vector<std::string> file2 = Aliases(ConsultasSafeTrace[4]);
    // Guards the range below, which would run past the end with fewer than six columns. Further
    // columns are allowed and not compared.
    ASSERT_GE(file2.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(file2.begin(), file2.begin() + 6),
              (std::vector<std::string>{"CODIGO_ARQUIVO", "NUMERO_PEDIDO", "CODIGO_PRODUTO", "NOME_PRODUTO",
                                        "PESO_LIQUIDO_PRODUTO", "ID_CAIXA"}));
    // The fragments are matched character for character, so even a change of spacing inside a
    // SUBSTR call fails. The second is only the tail of its expression, tied to its alias.
    for (const char* cut : {"SUBSTR(PD.SEQUENCIAL_PEDIDO, 1, 10)", "1, 13) CODIGO_PRODUTO",
                            "SUBSTR(PR.DESCRICAO, 1, 25)", "SUBSTR(L.NUMERO_CAIXA, 1, 15)"}) {
        EXPECT_NE(ConsultasSafeTrace[4].find(cut), std::string_view::npos) << cut;
    }
    EXPECT_TRUE(services::meattraceability::texts::ConsultaSafeTrace.empty());
}

}  // namespace
