// The query texts run through the platform's Oracle translator on small
// fixture tables with the columns they read: the trip texts (transshipment
// lists, orders without a delivery place, items with and without batches)
// and the traceability texts (period, orders, the rows of both files, the
// raw material's slaughter date, the plants of origin).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/db/Connection.h"
#include "server/Packages.h"
#include "services/meattraceability/ConsultasSafeTrace.h"
#include "services/tripmonitoring/ConsultasIntegracaoMonitoramento.h"

namespace {

using services::meattraceability::texts::ConsultasSafeTrace;
using services::tripmonitoring::texts::ConsultasIntegracaoMonitoramento;

// Builds a small database in memory, runs query texts on it and compares the rows as plain text.
// Before each test SetUp creates the tables and inserts one connected set of rows; the tests then
// call Run with a text and its binds, and db_ is the connection they share with it. The texts are
// picked by their index in two arrays, so the indexes used here depend on the order of those
// arrays. The rows are tied together by their ids, so changing one can alter the results expected
// in several tests.
class QueryTextsRun : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test and calls this before the body, so rows
    // that one test adds, such as list 40, are not seen by the others.
    void SetUp() override {
        db::ConnectOptions options;
        // The options go in when the connection is opened, so the functions must be set before
        // that call; a text that uses one of them depends on it.
        options.Functions = server::Functions();   // ZEPRA.SO_NUMERO among them
        db_ = db::Connection::OpenMemory(options);
        // The inserts name no columns, so each VALUES list has to match its table here in number
        // and order. A column added or moved here needs the same change in the table's inserts,
        // those of the null cases included. No table declares a key, which is what lets two
        // ORDEM_COMPRA_GADO rows share the sequence 400.
        const char* ddl[] = {
            "CREATE TABLE ZEPRA_VEN.PARAMETROS (CODIGO_EMPRESA NUMBER(5), UTILIZA_MONITORAMENTO_VIAGEM NUMBER(1), "
            "WEB_SERVICE_HOST VARCHAR2(100), WEB_SERVICE_URL VARCHAR2(200), WEB_SERVICE_USUARIO VARCHAR2(50), "
            "WEB_SERVICE_SENHA VARCHAR2(50), CAMINHO_EXPORTACAO_XML VARCHAR2(200), CODIGO_CANCELAMENTO VARCHAR2(10), "
            "TIPO_MONITORAMENTO VARCHAR2(10), LAYOUT_INTEGRACAO NUMBER(2), TEMPERATURA_MAXIMA NUMBER(5), "
            "TEMPERATURA_MINIMA NUMBER(5), INTEGRA_SAFE_TRACE NUMBER(1), HOST_SAFE_TRACE VARCHAR2(100), "
            "URL_SAFE_TRACE VARCHAR2(200), USUARIO_SAFE_TRACE VARCHAR2(50), SENHA_SAFE_TRACE VARCHAR2(50), "
            "DESTINATARIO_SAFE_TRACE VARCHAR2(50), ID_AUTO_TEXTO_SAFE_TRACE NUMBER(10))",
            "CREATE TABLE ZEPRA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO NUMBER(10), CODIGO_EMPRESA NUMBER(5), "
            "SEQUENCIAL_REGIAO_VENDA NUMBER(10), SEQUENCIAL_TRANSPORTADORA NUMBER(10), PLACA_VEICULO VARCHAR2(10), "
            "CODIGO_MOTORISTA NUMBER(10), ID_PESAGEM NUMBER(10), DATA_SAIDA DATE, POSSUI_ROMANEIO_TRANSBORDO NUMBER(1), "
            "SEQUENCIAL_ROMANEIO_MESTRE NUMBER(10), TRANSBORDO_CARGA NUMBER(1))",
            "CREATE TABLE ZEPRA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(5), CGC VARCHAR2(20), CEP VARCHAR2(10), SIF VARCHAR2(10), "
            "RAZAO_SOCIAL VARCHAR2(60))",
            "CREATE TABLE ZEPRA_FIN.CEP (CEP VARCHAR2(10), CODIGO_CIDADE NUMBER(10))",
            "CREATE TABLE ZEPRA_FIN.CIDADE (CODIGO_CIDADE NUMBER(10), CODIGO_MUNICIPIO_IBGE NUMBER(10), UF CHAR(2), "
            "NOME VARCHAR2(60), LATITUDE NUMBER(12,8), LONGITUDE NUMBER(12,8))",
            "CREATE TABLE ZEPRA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA NUMBER(10), NOME VARCHAR2(60))",
            "CREATE TABLE ZEPRA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO NUMBER(10), NOME VARCHAR2(60), CODIGO_ENTIDADE NUMBER(10))",
            "CREATE TABLE ZEPRA_VEN.ENTIDADE (CODIGO_ENTIDADE NUMBER(10), FONE VARCHAR2(20), NOME VARCHAR2(60), "
            "CPF_CGC VARCHAR2(20))",
            "CREATE TABLE ZEPRA_PEC.PESAGEM (ID_PESAGEM NUMBER(10), PESO_BRUTO NUMBER(12,3))",
            "CREATE TABLE ZEPRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA NUMBER(10), SEQUENCIAL_PEDIDO NUMBER(10), "
            "SITUACAO CHAR(1), DATA_SAIDA DATE, SEQUENCIAL_ROMANEIO NUMBER(10), NOTA_SAIDA NUMBER(10), "
            "OBSERVACOES_CORPO VARCHAR2(100), OBSERVACOES_ADICIONAIS VARCHAR2(100), PESO_BRUTO NUMBER(12,3), "
            "PESO_LIQUIDO NUMBER(12,3), VALOR_TOTAL NUMBER(14,2), SERIE NUMBER(3))",
            "CREATE TABLE ZEPRA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE NUMBER(10), E_MAIL VARCHAR2(60), "
            "FONE VARCHAR2(20), RAZAO_SOCIAL VARCHAR2(60))",
            "CREATE TABLE ZEPRA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA NUMBER(10), CODIGO_PRODUTO NUMBER(10), "
            "PESO NUMBER(12,3), QUANTIDADE NUMBER(12,3), VALOR_UNITARIO NUMBER(14,4), CODIGO_UNIDADE_MEDIDA NUMBER(5))",
            "CREATE TABLE ZEPRA_VEN.PRODUTO (CODIGO_PRODUTO NUMBER(10), DESCRICAO VARCHAR2(60), CODIGO_BARRA VARCHAR2(20), "
            "CODIGO_UNIDADE_MEDIDA NUMBER(5), TIPO_CLASSIFICACAO VARCHAR2(5), EMBALAGEM_INDIVIDUAL NUMBER(12,3), "
            "QUANTIDADE_EMBALAGEM NUMBER(12,3), TARA_PRODUCAO NUMBER(12,3), EMBALAGEM_COLETIVA NUMBER(12,3), "
            "CODIGO_EMBALAGEM NUMBER(10), CODIGO_FAMILIA NUMBER(10))",
            "CREATE TABLE ZEPRA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA NUMBER(5), DESCRICAO VARCHAR2(20))",
            "CREATE TABLE ZEPRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMBER(10), SEQUENCIAL_PEDIDO NUMBER(10), "
            "CODIGO_PRODUTO NUMBER(10), MODO_EMBARQUE CHAR(1), QUANTIDADE_PESO_BRUTO NUMBER(12,3), "
            "QUANTIDADE_PESO NUMBER(12,3), QUANTIDADE_FATURAR NUMBER(12,3))",
            "CREATE TABLE ZEPRA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO NUMBER(10), ID_LOTE_ENTRADA NUMBER(10), "
            "PESO NUMBER(12,3))",
            "CREATE TABLE ZEPRA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA NUMBER(10), DATA_PRODUCAO DATE, DATA_VALIDADE DATE, "
            "TARA_TOTAL NUMBER(12,3), QUANTIDADE NUMBER(12,3), PESO NUMBER(12,3), NUMERO_CAIXA VARCHAR2(30), "
            "ID_TABELA_PCP NUMBER(10), DATA_ABATE DATE, PALETE_EXPEDICAO NUMBER(10), "
            "SEQUENCIAL_ORDEM_PRODUCAO NUMBER(10), ID_ITEM_RECEPCAO NUMBER(10))",
            "CREATE TABLE ZEPRA_VEN.PRODUTO_EAN (CODIGO_PRODUTO NUMBER(10), CODIGO_EMPRESA NUMBER(5), "
            "PADRAO VARCHAR2(5), CODIGO_EAN VARCHAR2(20))",
            "CREATE TABLE ZEPRA_PCP.ORDEM_PRODUCAO (SEQUENCIAL_ORDEM_PRODUCAO NUMBER(10), DATA_ABATE DATE, "
            "SIF VARCHAR2(10), ID_TABELA_PCP NUMBER(10))",
            // Slaughter, boning and the animals' origin.
            "CREATE TABLE ZEPRA_PEC.PESAGEM_DESOSSA (ID_LOTE_ENTRADA NUMBER(10), DATA_PESAGEM DATE, "
            "ID_TABELA_PCP NUMBER(10), ID_QUARTEIO NUMBER(10), ID_REGISTRO_ABATE NUMBER(10))",
            "CREATE TABLE ZEPRA_PCP.TABELA_PCP (ID_TABELA_PCP NUMBER(10))",
            "CREATE TABLE ZEPRA_PCP.QUARTEIO (ID_QUARTEIO NUMBER(10), CODIGO_PRODUTO NUMBER(10), "
            "ID_REGISTRO_ABATE NUMBER(10), BANDA NUMBER(1))",
            "CREATE TABLE ZEPRA_PCP.FAMILIA (CODIGO_FAMILIA NUMBER(10), DESCRICAO VARCHAR2(60))",
            "CREATE TABLE ZEPRA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE NUMBER(10), DATA_ABATE DATE, "
            "SEQUENCIAL_ABATE_LOTE NUMBER(5), SEXO CHAR(1), QTDE_DENTES NUMBER(2), ID_LOTE_ABATE NUMBER(10), "
            "ID_ITEM_RECEPCAO NUMBER(10))",
            "CREATE TABLE ZEPRA_PEC.LOTE_ABATE (ID_LOTE_ABATE NUMBER(10), LOTE_ABATE NUMBER(10), "
            "SEQUENCIAL_ORDEM_COMPRA NUMBER(10), CODIGO_EMPRESA NUMBER(5), CODIGO_PRODUTO NUMBER(10))",
            "CREATE TABLE ZEPRA_PEC.CARCACA_PESAGEM (ID_REGISTRO_ABATE NUMBER(10), PESO1 NUMBER(12,3), PESO2 NUMBER(12,3))",
            "CREATE TABLE ZEPRA_PEC.QUALIDADE_CARCACA (ID_REGISTRO_ABATE NUMBER(10), ACABAMENTO VARCHAR2(10))",
            "CREATE TABLE ZEPRA_PEC.ORDEM_COMPRA_GADO (SEQUENCIAL_ORDEM_COMPRA NUMBER(10), ID_PROPRIEDADE_RURAL NUMBER(10), "
            "NF_PROPRIEDADE NUMBER(10), GTA NUMBER(10))",
            "CREATE TABLE ZEPRA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL NUMBER(10), DESCRICAO VARCHAR2(60), "
            "CGC VARCHAR2(20), NIRF VARCHAR2(20), NUMERO_CAR VARCHAR2(60), CODIGO_ENTIDADE NUMBER(10), "
            "CODIGO_CIDADE NUMBER(10))",
            "CREATE TABLE ZEPRA.UNIDADE (CODIGO_EMPRESA NUMBER(5), DBLINK VARCHAR2(30))",
            "CREATE TABLE ZEPRA_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_ITEM_RECEPCAO NUMBER(10), "
            "CODIGO_EMPRESA_ORIGEM NUMBER(5))",
            "CREATE TABLE ZEPRA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO NUMBER(10), DATA_ABATE DATE, "
            "SIF VARCHAR2(10))",
            "CREATE TABLE ZEPRA_VEN.EMBALAGEM (CODIGO_EMBALAGEM NUMBER(10), PESO NUMBER(12,3))",
            "CREATE TABLE ZEPRA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(10), CODIGO_CLIENTE NUMBER(10), "
            "SEQUENCIAL_LOCAL_ENTREGA NUMBER(10), DATA_ENTREGA DATE, ORDEM_CARREGAMENTO NUMBER(5), "
            "SEQUENCIAL_ROMANEIO NUMBER(10), CODIGO_EMPRESA NUMBER(5), CODIGO_REPRESENTANTE NUMBER(10))",
            "CREATE TABLE ZEPRA_FIN.CLIENTE (CODIGO_CLIENTE NUMBER(10), BAIRRO VARCHAR2(40), CIDADE VARCHAR2(40), "
            "ENDERECO VARCHAR2(60), NUMERO VARCHAR2(10), LATITUDE NUMBER(12,8), LONGITUDE NUMBER(12,8), "
            "CGC VARCHAR2(20), RAZAO_SOCIAL VARCHAR2(60), CGC_MATRIZ VARCHAR2(20), ATIVO_SAFE_TRACE NUMBER(1))",
            "CREATE TABLE ZEPRA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA NUMBER(10), BAIRRO VARCHAR2(40), "
            "CIDADE VARCHAR2(40), ENDERECO VARCHAR2(60), NUMERO VARCHAR2(10), LATITUDE NUMBER(12,8), "
            "LONGITUDE NUMBER(12,8), CODIGO_LOCAL VARCHAR2(20))",
            "CREATE TABLE ZEPRA_VEN.SAFETRACE (SEQUENCIAL_ROMANEIO NUMBER(10), SITUACAO CHAR(1), DATA_GERACAO DATE)",
        };
        // The tables must exist before the first insert below.
        for (const char* s : ddl) db_->Execute(s);
        // The ids lead from one table to the next. For example, order 1 is on list 10, its item
        // 101 points to batch 1001, that batch was weighed from quarters 801 and 802, and both
        // quarters belong to animal 700, which leads through lot 600 and purchase 400 to farm 900.
        const char* rows[] = {
            "INSERT INTO ZEPRA_VEN.PARAMETROS VALUES (1, 1, 'host', '/ws', 'usr', 'pwd', '/tmp', 'C1', 'T', 2, 8, 2, "
            "1, 'h', 'u', 'us', 'pw', 'dest', 7)",
            "INSERT INTO ZEPRA_VEN.PARAMETROS VALUES (2, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
            // List 10: plain; list 20: has transshipment list 21; list 30: another list of company 1.
            "INSERT INTO ZEPRA_VEN.ROMANEIO VALUES (10, 1, 5, 77, 'ABC1234', 3, 9, TO_DATE('16/12/2026', 'DD/MM/YYYY'), 0, NULL, 0)",
            "INSERT INTO ZEPRA_VEN.ROMANEIO VALUES (20, 1, 5, 77, 'XYZ9876', NULL, NULL, TO_DATE('20/12/2026', 'DD/MM/YYYY'), 1, NULL, 0)",
            "INSERT INTO ZEPRA_VEN.ROMANEIO VALUES (21, 1, 5, 77, 'XYZ9876', NULL, NULL, TO_DATE('20/12/2026', 'DD/MM/YYYY'), 0, 20, 1)",
            "INSERT INTO ZEPRA_VEN.ROMANEIO VALUES (30, 1, 5, 77, 'QQQ0000', NULL, NULL, TO_DATE('10/12/2026', 'DD/MM/YYYY'), 0, NULL, 0)",
            "INSERT INTO ZEPRA_FIS.EMPRESA VALUES (1, '12345678000199', '88000', 'SIF1', 'Frigorifico Um')",
            "INSERT INTO ZEPRA_FIN.CEP VALUES ('88000', 42)",
            "INSERT INTO ZEPRA_FIN.CIDADE VALUES (42, 4205407, 'SC', 'Florianopolis', -27.6, -48.5)",
            "INSERT INTO ZEPRA_FIN.CIDADE VALUES (43, 4209102, 'SC', 'Lages', -27.8, -50.3)",
            "INSERT INTO ZEPRA_FIN.REGIAO_VENDA VALUES (5, 'Litoral')",
            "INSERT INTO ZEPRA_RH.FUNCIONARIO VALUES (3, 'Motorista Um', 8)",
            "INSERT INTO ZEPRA_VEN.ENTIDADE VALUES (8, '4899990000', 'Motorista Um', NULL)",
            "INSERT INTO ZEPRA_VEN.ENTIDADE VALUES (9, NULL, 'Produtor Rural', '123.456.789-09')",
            "INSERT INTO ZEPRA_PEC.PESAGEM VALUES (9, 15000.5)",
            "INSERT INTO ZEPRA_FIN.CLIENTE VALUES (100, 'Centro', 'Itajai', 'Rua A', '10', 1.5, 2.5, '111', 'Cliente A', NULL, 1)",
            "INSERT INTO ZEPRA_FIN.CLIENTE VALUES (200, 'Praia', 'Itapema', 'Rua B', '20', NULL, NULL, '222', 'Cliente B', '111', 0)",
            "INSERT INTO ZEPRA_FIN.LOCAL_ENTREGA VALUES (500, 'Porto', 'Navegantes', 'Av C', '5', -26.9, -48.6, 'L500')",
            // List 10: order 1 to a delivery place, orders 2 and 3 of customer 200 without one.
            "INSERT INTO ZEPRA_VEN.PEDIDO VALUES (1, 100, 500, TO_DATE('17/12/2026', 'DD/MM/YYYY'), 2, 10, 1, 1)",
            "INSERT INTO ZEPRA_VEN.PEDIDO VALUES (2, 200, NULL, NULL, 1, 10, 1, 1)",
            "INSERT INTO ZEPRA_VEN.PEDIDO VALUES (3, 200, NULL, NULL, 1, 10, 1, 1)",
            // List 20 has an order of its own; its transshipment list 21 has one.
            "INSERT INTO ZEPRA_VEN.PEDIDO VALUES (4, 100, NULL, NULL, 1, 20, 1, 1)",
            "INSERT INTO ZEPRA_VEN.PEDIDO VALUES (5, 200, NULL, NULL, 1, 21, 1, 1)",
            "INSERT INTO ZEPRA_MAT.NOTA_SAIDA VALUES (11, 1, 'I', TO_DATE('16/12/2026', 'DD/MM/YYYY'), 10, 901, 'obs', 'mais', 100, 90, 1000, 1)",
            "INSERT INTO ZEPRA_MAT.NOTA_SAIDA VALUES (12, 2, 'I', TO_DATE('18/12/2026', 'DD/MM/YYYY'), 10, 902, 'a', 'b', 20, 18, 200, 1)",
            "INSERT INTO ZEPRA_MAT.NOTA_SAIDA VALUES (13, 3, 'C', TO_DATE('19/12/2026', 'DD/MM/YYYY'), 10, 903, 'c', 'd', 30, 27, 300, 1)",
            "INSERT INTO ZEPRA_MAT.NOTA_SAIDA VALUES (14, 4, 'I', TO_DATE('20/12/2026', 'DD/MM/YYYY'), 20, 904, 'e', 'f', 40, 36, 400, 1)",
            "INSERT INTO ZEPRA_MAT.NOTA_SAIDA VALUES (15, 5, 'I', TO_DATE('20/12/2026', 'DD/MM/YYYY'), 21, 905, 'g', 'h', 50, 45, 500, 1)",
            "INSERT INTO ZEPRA_FIN.REPRESENTANTE VALUES (1, 'rep@x', '4830000000', 'Representante')",
            // Invoice 11: product 1 with a batch (10 kg, tare 1.5), product 2
            // ordered without batches, product 3 not among the order's items.
            "INSERT INTO ZEPRA_MAT.UNIDADE_MEDIDA VALUES (1, 'KG')",
            "INSERT INTO ZEPRA_MAT.UNIDADE_MEDIDA VALUES (2, 'CX')",
            "INSERT INTO ZEPRA_VEN.PRODUTO VALUES (1, 'Picanha', '7890000000017', 1, 'X', 0.1, 2, 0.2, 0.3, 7, 60)",
            "INSERT INTO ZEPRA_VEN.PRODUTO VALUES (2, 'Costela bovina resfriada em pecas', '7890000000024999', 1, 'X', 0.1, 2, 0.2, 0.3, 7, 60)",
            "INSERT INTO ZEPRA_VEN.PRODUTO VALUES (3, 'Acem', NULL, 1, 'CCO', 0, 0, 0, 0, NULL, 60)",
            "INSERT INTO ZEPRA_VEN.EMBALAGEM VALUES (7, 0.5)",
            "INSERT INTO ZEPRA_VEN.ITEM_SAIDA_PRODUTO VALUES (11, 1, 10, 1, 50, 2)",
            "INSERT INTO ZEPRA_VEN.ITEM_SAIDA_PRODUTO VALUES (11, 2, 8, 2, 30, NULL)",
            "INSERT INTO ZEPRA_VEN.ITEM_SAIDA_PRODUTO VALUES (11, 3, 5, 1, 20, NULL)",
            "INSERT INTO ZEPRA_VEN.ITEM_PEDIDO VALUES (101, 1, 1, 'B', 12, 10, 1)",
            "INSERT INTO ZEPRA_VEN.ITEM_PEDIDO VALUES (102, 1, 2, 'P', 0, 8, 2)",
            "INSERT INTO ZEPRA_VEN.ITEM_PEDIDO_LOTE VALUES (101, 1001, 10)",
            "INSERT INTO ZEPRA_PCP.LOTE_ENTRADA VALUES (1001, TO_DATE('01/12/2026', 'DD/MM/YYYY'), "
            "TO_DATE('26/12/2026', 'DD/MM/YYYY'), 1.5, 4, 1234.5, 'CX-0000000000123456', 77, NULL, NULL, 1, NULL)",
            // Order 2 (customer 200, active through its head office): a box
            // of product 2 from a batch received from another plant.
            "INSERT INTO ZEPRA_VEN.ITEM_PEDIDO VALUES (201, 2, 2, 'P', 0, 8, 1)",
            "INSERT INTO ZEPRA_VEN.ITEM_PEDIDO_LOTE VALUES (201, 1002, 8)",
            "INSERT INTO ZEPRA_PCP.LOTE_ENTRADA VALUES (1002, TO_DATE('02/12/2026 08:15:30', 'DD/MM/YYYY HH24:MI:SS'), "
            "NULL, 0, 1, 8, 'B7', 78, TO_DATE('25/11/2026', 'DD/MM/YYYY'), 3, NULL, 5)",
            "INSERT INTO ZEPRA_VEN.PRODUTO_EAN VALUES (1, 1, '13', '7891111111111')",
            "INSERT INTO ZEPRA_VEN.PRODUTO_EAN VALUES (1, 1, '14', '17891111111118')",
            "INSERT INTO ZEPRA_PCP.ORDEM_PRODUCAO VALUES (1, TO_DATE('28/11/2026', 'DD/MM/YYYY'), 'SIFOP', 300)",
            // Batch 1001 was boned from the two sides of animal 700 (no slaughter
            // record of the weighing's own); batch 1002's weighing has one.
            "INSERT INTO ZEPRA_PCP.TABELA_PCP VALUES (300)",
            "INSERT INTO ZEPRA_PCP.FAMILIA VALUES (60, 'Dianteiro')",
            "INSERT INTO ZEPRA_PCP.QUARTEIO VALUES (801, 1, 700, 1)",
            "INSERT INTO ZEPRA_PCP.QUARTEIO VALUES (802, 1, 700, 2)",
            "INSERT INTO ZEPRA_PEC.PESAGEM_DESOSSA VALUES (1001, TO_DATE('01/12/2026 06:00', 'DD/MM/YYYY HH24:MI'), 77, 801, NULL)",
            "INSERT INTO ZEPRA_PEC.PESAGEM_DESOSSA VALUES (1001, TO_DATE('01/12/2026 06:05', 'DD/MM/YYYY HH24:MI'), 77, 802, NULL)",
            "INSERT INTO ZEPRA_PEC.PESAGEM_DESOSSA VALUES (1002, TO_DATE('02/12/2026 07:00', 'DD/MM/YYYY HH24:MI'), 78, 802, 700)",
            "INSERT INTO ZEPRA_PEC.REGISTRO_ABATE VALUES (700, TO_DATE('27/11/2026 05:30', 'DD/MM/YYYY HH24:MI'), 12, 'M', 4, 600, 5)",
            "INSERT INTO ZEPRA_PEC.LOTE_ABATE VALUES (600, 33, 400, 1, 1)",
            "INSERT INTO ZEPRA_PEC.CARCACA_PESAGEM VALUES (700, 130.25, 128.5)",
            "INSERT INTO ZEPRA_PEC.QUALIDADE_CARCACA VALUES (700, 'MEDIO')",
            "INSERT INTO ZEPRA_PEC.ORDEM_COMPRA_GADO VALUES (400, 900, 5001, 7001)",
            "INSERT INTO ZEPRA_PEC.ORDEM_COMPRA_GADO VALUES (400, 900, 5003, 7000)",
            "INSERT INTO ZEPRA_PEC.PROPRIEDADE_RURAL VALUES (900, 'Fazenda Boa Vista', NULL, 'N1', 'CAR-1', 9, 43)",
            "INSERT INTO ZEPRA.UNIDADE VALUES (2, 'PLANTA2')",
            "INSERT INTO ZEPRA.UNIDADE VALUES (3, NULL)",
            "INSERT INTO ZEPRA_VEN.CONSISTENCIA_ITEM_RECEPCAO VALUES (5, 2)",
            "INSERT INTO ZEPRA_VEN.CONSISTENCIA_ITEM_RECEPCAO VALUES (6, 3)",
            // Production order 1 also used raw material received from plant 4.
            "INSERT INTO ZEPRA_PCP.LOTE_ENTRADA VALUES (1003, NULL, NULL, 0, 0, 0, NULL, NULL, NULL, NULL, 1, 7)",
            "INSERT INTO ZEPRA_VEN.CONSISTENCIA_ITEM_RECEPCAO VALUES (7, 4)",
            "INSERT INTO ZEPRA.UNIDADE VALUES (4, 'PLANTA4')",
            "INSERT INTO ZEPRA_VEN.ITEM_RECEPCAO_PRODUTO VALUES (5, TO_DATE('20/11/2026', 'DD/MM/YYYY'), 'SIFR')",
            "INSERT INTO ZEPRA_VEN.SAFETRACE VALUES (30, 'E', TO_DATE('12/12/2026 10:30', 'DD/MM/YYYY HH24:MI'))",
            "INSERT INTO ZEPRA_VEN.SAFETRACE VALUES (30, 'P', TO_DATE('14/12/2026', 'DD/MM/YYYY'))",
        };
        // With no foreign keys declared, the rows may go in in any order, and a mistyped id raises
        // no error here: it shows up later as a row or a value missing from a result.
        for (const char* s : rows) db_->Execute(s);
    }

    // The rows of a text, each as its columns' plain texts joined by "|".
    std::vector<std::string> Run(std::string_view sql, const std::vector<std::pair<std::string, db::Value>>& binds) {
        // The statement is local to the call, so the binds of one run never carry over to the
        // next.
        auto st = db_->Prepare(std::string(sql));
        // Names are passed without a colon. The tests write them in lower case for some texts and
        // in upper case for others.
        for (const auto& [name, value] : binds) st->SetParam(name, value);
        // The binds have to be in place before the statement is executed.
        st->Execute();
        std::vector<std::string> rows;
        // Rows are kept in the order the query gives them. Tests that check positions without
        // sorting therefore check the query's ordering too, and a query that finds nothing gives
        // an empty vector.
        while (st->Next()) {
            std::string row;
            // The parentheses matter: without them the + would belong to the empty text alone, and
            // each column after the first would add just a bar. In the expected rows, two bars
            // together mean an empty column, while a blank between bars is a text of one space.
            for (int i = 0; i < st->ColumnCount(); ++i) row += (i ? "|" : "") + st->PlainText(i);
            rows.push_back(row);
        }
        return rows;
    }

    // Set by SetUp, so it is ready when a test body starts. Tests also use it directly, to add
    // rows or to fix the clock.
    std::shared_ptr<db::Connection> db_;
};

// Covers the texts at 0, 1 and 2: the settings of a company, the heading of a trip and its
// deliveries. For the longer rows only the beginning and the end are compared, so the columns
// between them can change without failing here.
TEST_F(QueryTextsRun, TripSettingsTripAndDeliveries) {
    // After the leading 1, the values are company 1's PARAMETROS row from the host to the layout
    // number 2. The temperature limits are not part of this text; they come with the trip.
    EXPECT_EQ(Run(ConsultasIntegracaoMonitoramento[0], {{"codigo_empresa", db::Value(1)}}),
              (std::vector<std::string>{"1|host|/ws|usr|pwd|/tmp|C1|T|2"}));
    // List 10 is the one with both a driver (3) and a weighing (9); list 20, run further down, has
    // neither and must still give its row.
    auto trip = Run(ConsultasIntegracaoMonitoramento[1], {{"sequencial_romaneio", db::Value(10)}});
    // An assertion that ends the test, because the lines after it index the first row, which would
    // not exist if the query found nothing.
    ASSERT_EQ(trip.size(), 1u);
    // The list leads to company 1 and its CGC, and to region 5, Litoral. The code 4205407 is
    // reached through the company's own CEP: 88000 belongs to city 42.
    EXPECT_TRUE(trip[0].starts_with("12345678000199|5|4205407|0|Litoral|")) << trip[0];
    // The phone 4899990000 is not in the driver's row: employee 3 points to entity 8, which holds
    // it. 15000.5 is the gross weight of weighing 9, and the 8 and 2 near the end are the maximum
    // and minimum temperatures from the company's settings.
    EXPECT_TRUE(trip[0].ends_with("|4899990000|0|0|0|10|77|0|Motorista Um| | |15000.5|ABC1234| |8|2|T|0|0")) << trip[0];
    // The driver and the weighing are outer joins.
    EXPECT_EQ(Run(ConsultasIntegracaoMonitoramento[1], {{"sequencial_romaneio", db::Value(20)}}).size(), 1u);

    // List 10: the delivery place of order 1, and customer 200 at its own
    // address (its cancelled invoice does not count); ordered by sequence.
    auto deliveries = Run(ConsultasIntegracaoMonitoramento[2], {{"sequencial_romaneio", db::Value(10)}});
    // Three orders are on list 10, but order 3 has just the cancelled invoice 13, so orders 1 and
    // 2 remain, one delivery each.
    ASSERT_EQ(deliveries.size(), 2u);
    // This delivery comes first because order 2 has loading sequence 1 and order 1 has 2. With no
    // delivery place, the customer's CGC, 222, stands where a place's code would be, and street
    // and number are joined with a space.
    EXPECT_TRUE(deliveries[0].starts_with("Praia|Itapema|222|0|Rua B 20|")) << deliveries[0];
    // Customer 200 has no coordinates and the order has no place; both come out as 0 instead of
    // empty. That 0 for the place is also the value the invoices text is given to find this
    // delivery.
    EXPECT_TRUE(deliveries[0].ends_with("|0|0|0|Cliente B|1|0|200|0|2")) << deliveries[0];
    // Here the code and the address are those of place 500, not those of customer 100, whose own
    // street is Rua A.
    EXPECT_TRUE(deliveries[1].starts_with("Porto|Navegantes|L500|0|Av C 5|")) << deliveries[1];
    // The coordinates are the place's too: -26.9 and -48.6, where customer 100 has 1.5 and 2.5.
    // The name and the id 100 remain the customer's.
    EXPECT_TRUE(deliveries[1].ends_with("|-26.9|-48.6|0|Cliente A|2|0|100|500|2")) << deliveries[1];
    // List 20 has a transshipment list: only that list's deliveries count.
    auto transshipped = Run(ConsultasIntegracaoMonitoramento[2], {{"sequencial_romaneio", db::Value(20)}});
    // List 21 names list 20 as its master. Order 4, which is on list 20 itself, must therefore
    // drop out, and order 5 on list 21 is the single row left.
    ASSERT_EQ(transshipped.size(), 1u);
    // Order 5 belongs to customer 200, Cliente B; finding Cliente A here would mean that list 20's
    // own order 4 had been taken.
    EXPECT_NE(transshipped[0].find("|Cliente B|"), std::string::npos) << transshipped[0];
}

TEST_F(QueryTextsRun, TripInvoicesOfADeliveryAndTheirItems) {
    // Customer 200 without a delivery place: found with place 0.
    auto invoices = Run(ConsultasIntegracaoMonitoramento[3], {{"sequencial_romaneio", db::Value(10)},
                                                              {"sequencial_local_entrega", db::Value(0)},
                                                              {"codigo_cliente", db::Value(200)}});
    // Customer 200 has invoices 12 and 13 on this list. Number 13 has situation C, cancelled, so
    // one row is expected.
    ASSERT_EQ(invoices.size(), 1u);
    EXPECT_TRUE(invoices[0].starts_with(" | |1|0|")) << invoices[0];
    // The two remarks of invoice 12, a and b, are joined with a space. The gross weight 20 follows
    // them, the net weight 18 comes after the representative's name, and the 12 before the last
    // column is the invoice's sequence, the key that the items text is run with below.
    EXPECT_TRUE(invoices[0].ends_with("|902|a b|20|Cliente B|1|200| | | |rep@x| | | | |4830000000| | | |"
                                      "Representante|18|E|1|1|12|1"))
        << invoices[0];
    // The other way to name a delivery: a place with customer 0. Order 1 is the one on list 10
    // that goes to place 500, and it is found although its customer is 100, so the 0 does not
    // filter by customer.
    EXPECT_EQ(Run(ConsultasIntegracaoMonitoramento[3], {{"sequencial_romaneio", db::Value(10)},
                                                        {"sequencial_local_entrega", db::Value(500)},
                                                        {"codigo_cliente", db::Value(0)}})
                  .size(),
              1u);

    // The items text counts the days of validity left from the current date, so the clock is fixed
    // before it runs. Batch 1001 is valid to 26/12/2026, which from 16/12/2026 gives the 10
    // expected for product 1; with the real clock the number would change each day.
    db_->SetClock([] { return rtl::EncodeDate(2026, 12, 16); });
    // The unit shown is the invoice line's own where it has one. Product 1's line has unit 2 and
    // gives CX, though the product itself is in unit 1; the lines of products 2 and 3 have none
    // and fall back to their product's unit, KG.
    auto items = Run(ConsultasIntegracaoMonitoramento[4], {{"SEQUENCIAL_NOTA_SAIDA", db::Value(11)}});
    // One row per invoice line, including product 3, which the order does not contain: the join to
    // the order's items must not drop it.
    ASSERT_EQ(items.size(), 3u);
    // Sorting makes the check independent of the query's row order. Each row starts with a product
    // code of one digit, so sorting as text puts products 1, 2 and 3 at indexes 0, 1 and 2.
    std::sort(items.begin(), items.end());
    // With a batch: 10 kg plus its tare; ten days of validity left.
    EXPECT_EQ(items[0], "1|Picanha|10|1|1|CX|50|0|10|01/12/2026 00:00:00| |0|11.5|10|26/12/2026 00:00:00|3");
    // Ordered without batches: the shipped gross weight (8 kg plus 2 x
    // (0.1 x 2 + 0.5 + 0.2) of packaging and tare), no dates.
    EXPECT_EQ(items[1], "2|Costela bovina resfriada em pecas|8|2|2|KG|30|0||| |0|9.8|8||3");
    // Not among the order's items: no batch summary at all.
    EXPECT_EQ(items[2], "3|Acem|5|1|3|KG|20|0||| |0||5||3");
}

// Covers the texts at 1 to 8: settings, period, orders, the rows of both files, the count of
// slaughter records, the plants of origin and the raw material's slaughter date. It follows one
// chain of rows, from list 10 to its orders, boxes, batches and the animal behind them.
TEST_F(QueryTextsRun, TraceabilitySettingsPeriodAndOrders) {
    // From h onwards these are the columns from HOST_SAFE_TRACE to ID_AUTO_TEXTO_SAFE_TRACE, in
    // the table's order. The recipient dest appears again in each row of the orders text.
    EXPECT_EQ(Run(ConsultasSafeTrace[1], {{"CODIGO_EMPRESA", db::Value(1)}}),
              (std::vector<std::string>{"1|h|u|us|pw|dest|7"}));
    // The last list already sent (30, on the 12th) starts the period; the
    // day before the list left ends it.
    auto period = Run(ConsultasSafeTrace[2], {{"SEQUENCIAL_ROMANEIO", db::Value(10)}});
    // The period has to be a single row even though list 30 has two SAFETRACE rows.
    ASSERT_EQ(period.size(), 1u);
    // List 30 has an E row of 12/12 at 10:30 and a P row of 14/12. The start is the 12th with its
    // time cut off, so the later P row does not count as sent. List 10 left on 16/12, which makes
    // the end 15/12.
    EXPECT_EQ(period[0], "1|12/12/2026 00:00:00|15/12/2026 00:00:00");
    // For list 30 itself no other list was sent: one day for both.
    EXPECT_EQ(Run(ConsultasSafeTrace[2], {{"SEQUENCIAL_ROMANEIO", db::Value(30)}}),
              (std::vector<std::string>{"1|09/12/2026 00:00:00|09/12/2026 00:00:00"}));

    // Customer 200 is active through its head office's CNPJ (customer 100).
    auto all = Run(ConsultasSafeTrace[3], {{"SEQUENCIAL_ROMANEIO", db::Value(10)}, {"SEQUENCIAL_PEDIDO", db::Value(0)}});
    // A SEQUENCIAL_PEDIDO of 0 means the whole list: orders 1, 2 and 3. Order 1's customer is
    // active itself; the other two belong to customer 200, whose CGC_MATRIZ 111 is the CGC of the
    // active customer 100.
    EXPECT_EQ(all.size(), 3u);
    // A sequence other than 0 narrows the same text to that order.
    auto one = Run(ConsultasSafeTrace[3], {{"SEQUENCIAL_ROMANEIO", db::Value(10)}, {"SEQUENCIAL_PEDIDO", db::Value(2)}});
    // The recipient comes from the company's settings and SIF1 from the company's own row, so
    // neither depends on the order.
    EXPECT_EQ(one, (std::vector<std::string>{"2|dest|SIF1|1"}));


    // File 2: one row per box, codes cut to the file's widths.
    auto box = Run(ConsultasSafeTrace[4], {{"SEQUENCIAL_PEDIDO", db::Value(1)}});
    // The code is the one stored with pattern 13, not the pattern 14 code nor the product's own
    // bar code. The weight 1234.5 is written with a thousands comma and three decimals. The box
    // number is cut to 15 characters, CX-000000000012, while the full number follows near the end.
    // Batch 1001 has no slaughter date or pallet, so those two columns are empty.
    EXPECT_EQ(box, (std::vector<std::string>{"2|1|7891111111111|Picanha|1,234.500|CX-000000000012|"
                                             "2026-12-01 00:00:00 UTC|77|1001||SIF1|901||111|77|1|"
                                             "CX-0000000000123456|101|1"}));
    // Order 2 covers what order 1 lacks: a product without PRODUTO_EAN rows, a production time
    // other than midnight, a slaughter date and a pallet.
    box = Run(ConsultasSafeTrace[4], {{"SEQUENCIAL_PEDIDO", db::Value(2)}});
    // Product 2 falls back to its own bar code, 7890000000024999, cut to 13 characters. Its
    // description is cut to 25, which ends just after the space behind resfriada, so that trailing
    // space belongs to the expected text.
    EXPECT_EQ(box, (std::vector<std::string>{"2|2|7890000000024|Costela bovina resfriada |8.000|B7|"
                                             "2026-12-02 08:15:30 UTC|78|1002|2026-11-25 UTC|SIF1|902|3|222|78|1|"
                                             "B7|201|2"}));

    // The text takes no binds. Animal 700 is the single row in REGISTRO_ABATE, so another
    // slaughter record among the rows above would change this number.
    EXPECT_EQ(Run(ConsultasSafeTrace[7], {}), (std::vector<std::string>{"1"}));   // slaughter records

    // File 1: one row per side of the animal behind the boned batch.
    auto sides = Run(ConsultasSafeTrace[5], {});
    // Three boning weighings lead to animal 700: one through quarter 801, side 1, and two through
    // quarter 802, side 2. The text must still give one row for each side.
    ASSERT_EQ(sides.size(), 2u);
    // The rows are alike up to the side number, so sorting puts side 1 first whatever order the
    // query returned them in.
    std::sort(sides.begin(), sides.end());
    // Side 1 takes PESO1, 130.25. Purchase 400 has two rows, with invoice and GTA 5001 and 7001,
    // and 5003 and 7000; the result has 5003 and 7001, the larger of each and so from different
    // rows. The farm has no CGC, so the producer's 123.456.789-09 is given, without its
    // punctuation. Florianopolis is the plant's city and Lages the farm's.
    EXPECT_EQ(sides[0], "1|300|2026-11-27 05:30:00 UTC|33|12|M|1|4|MEDIO|130.250|2026-12-01 06:00:00 UTC|77|"
                        "Dianteiro|SIF1|Frigorifico Um|12345678000199|SC|Florianopolis|Fazenda Boa Vista|"
                        "Produtor Rural|12345678909|SC|N1|Lages|-27.8|-50.3|CAR-1|900|5003|7001|SIF1|Dianteiro|")
        << sides[0];
    // Side 2 differs in its weight, which comes from PESO2: 128.5, written with three decimals.
    EXPECT_TRUE(sides[1].starts_with("1|300|2026-11-27 05:30:00 UTC|33|12|M|2|4|MEDIO|128.500|")) << sides[1];

    // The plants the raw material came from: order 1's boning weighings
    // have no slaughter record (followed back through the cut's production),
    // order 2's have one (followed through the quarter and the record).
    EXPECT_EQ(Run(ConsultasSafeTrace[8], {{"SEQUENCIAL_PEDIDO", db::Value(1)}}),
              (std::vector<std::string>{"PLANTA4"}));
    // Slaughter record 700 has reception item 5, which came from company 2, and UNIDADE links that
    // company to PLANTA2. Order 1 above gets PLANTA4 by the other way: batch 1003 shares
    // production order 1 and has reception item 7, which came from company 4.
    EXPECT_EQ(Run(ConsultasSafeTrace[8], {{"SEQUENCIAL_PEDIDO", db::Value(2)}}),
              (std::vector<std::string>{"PLANTA2"}));

    // The raw material's slaughter date: the batch's own, else its
    // production order's or its reception item's, with that SIF.
    EXPECT_EQ(Run(ConsultasSafeTrace[6], {{"ID_LOTE_ENTRADA", db::Value(1001)}}),
              (std::vector<std::string>{"2026-11-28 UTC|SIFOP"}));
    // Batch 1002 has its own slaughter date, 25/11, which wins over the 20/11 of reception item 5,
    // while the SIF still comes from that item. Batch 1001 has no date, so both its values come
    // from production order 1.
    EXPECT_EQ(Run(ConsultasSafeTrace[6], {{"ID_LOTE_ENTRADA", db::Value(1002)}}),
              (std::vector<std::string>{"2026-11-25 UTC|SIFR"}));
}

// The null cases (list 40): a delivery place without a code of its own, an
// active customer without a CNPJ, an inactive one without a CNPJ.
TEST_F(QueryTextsRun, NullCodesAndCustomersWithoutACnpj) {
    // These rows use ids that SetUp leaves free and rely on its company 1, product 1 and customer
    // 100. Orders 7 and 8 each get an item with a batch of its own, so that a missing box can only
    // be due to the customer.
    const char* rows[] = {
        "INSERT INTO ZEPRA_VEN.ROMANEIO VALUES (40, 1, 5, 77, 'NUL0000', NULL, NULL, TO_DATE('22/12/2026', 'DD/MM/YYYY'), 0, NULL, 0)",
        "INSERT INTO ZEPRA_FIN.LOCAL_ENTREGA VALUES (501, 'Sul', 'Laguna', 'Rua D', '7', NULL, NULL, NULL)",
        "INSERT INTO ZEPRA_FIN.CLIENTE VALUES (300, 'Norte', 'Joinville', 'Rua E', '1', NULL, NULL, NULL, 'Cliente C', NULL, 1)",
        "INSERT INTO ZEPRA_FIN.CLIENTE VALUES (400, 'Leste', 'Blumenau', 'Rua F', '2', NULL, NULL, NULL, 'Cliente D', NULL, 0)",
        // Order 6: customer 100 (CNPJ 111) at place 501; orders 7 and 8:
        // customers 300 and 400 at their own addresses.
        "INSERT INTO ZEPRA_VEN.PEDIDO VALUES (6, 100, 501, NULL, 1, 40, 1, 1)",
        "INSERT INTO ZEPRA_VEN.PEDIDO VALUES (7, 300, NULL, NULL, 2, 40, 1, 1)",
        "INSERT INTO ZEPRA_VEN.PEDIDO VALUES (8, 400, NULL, NULL, 3, 40, 1, 1)",
        "INSERT INTO ZEPRA_MAT.NOTA_SAIDA VALUES (16, 6, 'I', TO_DATE('22/12/2026', 'DD/MM/YYYY'), 40, 906, 'i', 'j', 60, 54, 600, 1)",
        "INSERT INTO ZEPRA_MAT.NOTA_SAIDA VALUES (17, 7, 'I', TO_DATE('22/12/2026', 'DD/MM/YYYY'), 40, 907, 'k', 'l', 70, 63, 700, 1)",
        "INSERT INTO ZEPRA_MAT.NOTA_SAIDA VALUES (18, 8, 'I', TO_DATE('22/12/2026', 'DD/MM/YYYY'), 40, 908, 'm', 'n', 80, 72, 800, 1)",
        "INSERT INTO ZEPRA_VEN.ITEM_PEDIDO VALUES (701, 7, 1, 'P', 0, 5, 1)",
        "INSERT INTO ZEPRA_VEN.ITEM_PEDIDO_LOTE VALUES (701, 1004, 5)",
        "INSERT INTO ZEPRA_VEN.ITEM_PEDIDO VALUES (801, 8, 1, 'P', 0, 5, 1)",
        "INSERT INTO ZEPRA_VEN.ITEM_PEDIDO_LOTE VALUES (801, 1005, 5)",
        "INSERT INTO ZEPRA_PCP.LOTE_ENTRADA VALUES (1004, TO_DATE('03/12/2026', 'DD/MM/YYYY'), NULL, 0, 1, 5, 'C7', 79, "
        "NULL, NULL, NULL, NULL)",
        "INSERT INTO ZEPRA_PCP.LOTE_ENTRADA VALUES (1005, TO_DATE('03/12/2026', 'DD/MM/YYYY'), NULL, 0, 1, 5, 'C8', 79, "
        "NULL, NULL, NULL, NULL)",
    };
    // SetUp has already filled the tables, so list 40 is added beside lists 10 to 30.
    for (const char* s : rows) db_->Execute(s);

    // The place exists but has no code: its CODIGO stays empty (the
    // customer's CNPJ stands in only where the order has no place).
    auto deliveries = Run(ConsultasIntegracaoMonitoramento[2], {{"sequencial_romaneio", db::Value(40)}});
    // No sorting here: the loading sequences 1, 2 and 3 of orders 6, 7 and 8 fix which delivery
    // stands at which index below.
    ASSERT_EQ(deliveries.size(), 3u);
    // Order 6 goes to place 501, so the address is the place's. The empty third column shows that
    // customer 100's CGC, 111, did not take the place of the missing code.
    EXPECT_TRUE(deliveries[0].starts_with("Sul|Laguna||0|Rua D 7|")) << deliveries[0];
    // Order 7 has no place, so the customer's CGC would be used, but customer 300 has none and the
    // column is empty for that reason instead.
    EXPECT_TRUE(deliveries[1].starts_with("Norte|Joinville||0|Rua E 1|")) << deliveries[1];
    // Customer 400 is not active for the traceability, yet its delivery is listed: that flag does
    // not affect the trip texts.
    EXPECT_TRUE(deliveries[2].starts_with("Leste|Blumenau||0|Rua F 2|")) << deliveries[2];

    // Customer 300 is active itself though it has no CNPJ; 400 is not, and
    // lacking a CNPJ makes no other customer its head office.
    auto orders = Run(ConsultasSafeTrace[3], {{"SEQUENCIAL_ROMANEIO", db::Value(40)}, {"SEQUENCIAL_PEDIDO", db::Value(0)}});
    // The order of the rows is not checked here, and the order numbers have one digit, so sorting
    // as text puts 6 before 7.
    std::sort(orders.begin(), orders.end());
    // In SQL two nulls do not compare as equal. Customer 400's empty CGC_MATRIZ therefore does not
    // match the empty CGC of the active customer 300; if it did, order 8 would appear here as a
    // third row.
    EXPECT_EQ(orders, (std::vector<std::string>{"6|dest|SIF1|2", "7|dest|SIF1|2"}));
    auto box = Run(ConsultasSafeTrace[4], {{"SEQUENCIAL_PEDIDO", db::Value(7)}});
    // Item 701 has the single batch 1004, hence one box.
    ASSERT_EQ(box.size(), 1u);
    // Product 1 gets its pattern 13 code as it did for order 1, and the batch's 5 kg are written
    // as 5.000.
    EXPECT_TRUE(box[0].starts_with("2|7|7891111111111|Picanha|5.000|C7|")) << box[0];
    EXPECT_NE(box[0].find("|907||"), std::string::npos) << box[0];   // no CNPJ to give
    // Order 8 does have a box, batch 1005, so the empty result comes from its inactive customer
    // and not from a lack of rows to join.
    EXPECT_TRUE(Run(ConsultasSafeTrace[4], {{"SEQUENCIAL_PEDIDO", db::Value(8)}}).empty());
}

}  // namespace
