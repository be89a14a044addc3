// A small database in the suite's schemas for the engine tests: products,
// materials, invoices, technical-sheet items, the IN-list table, the side
// file's integration log, a cross-schema view, sequences and a few server
// functions and procedures registered the way server/ registers them.
#pragma once

#include <memory>
#include <string>

#include "platform/db/Connection.h"
#include "tests/db/DbTestUtil.h"

namespace dbtest {

// Builds a fresh registry on each call. The session functions and procedures work on the
// db::Session handed to them and the lambdas capture nothing, so connections sharing a registry
// share no state through it. The kServerRoutines script holds PostgreSQL versions of most of these
// routines; a changed rule or constant has to be changed in both places, or tests would give
// different results on the two backends.
inline std::shared_ptr<db::FunctionRegistry> TestRegistry() {
    auto r = std::make_shared<db::FunctionRegistry>();
    // The two trailing numbers match the arguments the body reads: 0, 0 here, and 1, 1 for the
    // functions below that index a[0] without a size check. On the server the company is a session
    // setting that reads as 1 while unset or empty.
    r->RegisterFunction("ZEPRA.PKG_ZEPRA.GET_EMPRESA",
                        [](db::Session& s, const std::vector<db::Value>&) { return db::Value(s.Company); }, 0, 0);
    // Stores the company that GET_EMPRESA reads back from the same session. The argument is
    // fetched with at(), so a call without arguments throws instead of reading past the vector.
    // The server version passes false as the last argument of set_config, which makes the value
    // last for the session and not just the transaction.
    r->RegisterProcedure("ZEPRA.PKG_ZEPRA.SET_EMPRESA",
                         [](db::Session& s, std::vector<db::ProcArg>& a) { s.Company = a.at(0).Val.AsDouble(); });
    // Changes no formatting; it only leaves the value 1 under "NLS" in the session's variables as
    // a trace that the call took place.
    r->RegisterProcedure("ZEPRA.SET_NLS_PARAMETERS",
                         [](db::Session& s, std::vector<db::ProcArg>&) { s.Variables["NLS"] = db::Value(1); });
    // Input 100 gives 1202, which is also the key of the 'Devolução' row in NATUREZA_OPERACAO, so
    // the result can be joined to that table. Other numbers give an empty Value, matching the
    // server's CASE without ELSE, which yields NULL.
    r->RegisterFunction("ZEPRA_MAT.NATUREZA_DEVOLUCAO", [](db::Session&, const std::vector<db::Value>& a) {
        return a[0].AsInt64() == 100 ? db::Value(1202) : db::Value();
    }, 1, 1);
    r->RegisterFunction("ZEPRA.PKG_ERRO.MENSAGEM_ERRO", [](db::Session&, const std::vector<db::Value>& a) {
        return db::Value("Erro: " + a[0].AsText());
    }, 1, 1);
    // Answers 1 or 0 rather than null, so it can be compared in a WHERE clause. Filtering
    // NOTA_ENTRADA by company with it keeps notes 100 and 101 (company 1) and drops 102 (company
    // 2).
    r->RegisterFunction("ZEPRA.PERMISSAO_EMPRESA", [](db::Session&, const std::vector<db::Value>& a) {
        return db::Value(a[0].AsInt64() == 1 ? 1 : 0);
    }, 1, 1);
    r->RegisterProcedure("ZEPRA.PKG_TESTE.DOBRA", [](db::Session&, std::vector<db::ProcArg>& a) {
        // A procedure hands back results by assigning to an entry of its own argument list, here
        // the second: an input of 21 puts 42 there. Callers must therefore pass a slot for the
        // output as well.
        a.at(1).Assign(db::Value(a.at(0).Val.AsDouble() * 2));
    });
    // ACUMULA(total IN OUT, anterior OUT, valor IN): total before in anterior, then total + valor.
    r->RegisterProcedure("ZEPRA.PKG_TESTE.ACUMULA", [](db::Session&, std::vector<db::ProcArg>& a) {
        // Copies the incoming total before either output is written, so both results come from the
        // same input. With total 10 and valor 5, anterior becomes 10 and total becomes 15.
        db::Value total = a.at(0).Val;
        a.at(1).Assign(total);
        a.at(0).Assign(db::Value(total.AsDouble() + a.at(2).Val.AsDouble()));
    });
    r->RegisterProcedure("ZEPRA.PKG_TESTE.FALHA", [](db::Session&, std::vector<db::ProcArg>&) {
        // The server version raises the same number inside its message text, as 'ORA-20001: falha
        // proposital', so number and wording need to stay in step.
        throw db::EDbError(20001, "falha proposital");
    });
    return r;
}

// Run in order, so the view and the index come after the tables they use. No foreign keys are
// declared, which is what lets kData hold rows pointing at missing parents. The view is an inner
// join on CODIGO_MATERIAL, so product 3, whose material is NULL, does not appear in it.
// SQ_FICHA_TECNICA_ITEM_COR yields 100, then 110.
inline const char* const kSchema[] = {
    "CREATE TABLE ZEPRA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL NUMBER PRIMARY KEY, CODIGO_NCM VARCHAR2(10), CODIGO_CLASSIFICACAO VARCHAR2(10))",
    "CREATE TABLE ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60) NOT NULL, ID_CLASSIFICACAO_FISCAL NUMBER, TIPO_MATERIAL CHAR(1), PESO NUMBER(15,3), DATA_CADASTRO DATE)",
    "CREATE TABLE ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO NUMBER PRIMARY KEY, CODIGO_PRODUTO VARCHAR2(20), CODIGO_MATERIAL NUMBER, DESCRICAO VARCHAR2(60), ID_CLASSIFICACAO_FISCAL NUMBER, ATIVO CHAR(1) DEFAULT 'D', FOTO BLOB)",
    "CREATE TABLE ZEPRA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA NUMBER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60), PLACA_VEICULO VARCHAR2(8))",
    "CREATE TABLE ZEPRA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO NUMBER PRIMARY KEY, NOME VARCHAR2(60))",
    "CREATE TABLE ZEPRA_MAT.ESTADO (UF CHAR(2) PRIMARY KEY, NOME VARCHAR2(30))",
    "CREATE TABLE ZEPRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA NUMBER PRIMARY KEY, NOTA_ENTRADA NUMBER, CODIGO_EMPRESA NUMBER, DATA_EMISSAO DATE, SEQUENCIAL_TRANSPORTADORA NUMBER, USO_INTERNO CHAR(1), VALOR_TOTAL NUMBER(15,2))",
    "CREATE TABLE ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM NUMBER PRIMARY KEY, SEQUENCIAL_NOTA_ENTRADA NUMBER NOT NULL, CODIGO_MATERIAL NUMBER, QUANTIDADE_UND NUMBER, VALOR_TOTAL NUMBER(15,2), DETALHES VARCHAR2(100))",
    "CREATE TABLE ZEPRA_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM NUMBER PRIMARY KEY, ID_FICHA_TECNICA NUMBER, ID_FICHA_TECNICA_ITEM_PAI NUMBER, TIPO CHAR(1), SEQUENCIA NUMBER, DESCRICAO VARCHAR2(60))",
    "CREATE TABLE ZEPRA_PCP.FICHA_TECNICA_ITEM_COR (ID_FICHA_TECNICA_ITEM_COR NUMBER PRIMARY KEY, ID_FICHA_TECNICA_ITEM NUMBER, ID_COR NUMBER, CODIGO_MATERIAL NUMBER)",
    "CREATE TABLE ZEPRA.CLAUSULA_IN (CHAVE NUMBER NOT NULL, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000))",
    "CREATE TABLE ZEPRA_GER.HISTORICO_WORKFLOW (ID_HISTORICO NUMBER PRIMARY KEY, CHAVE NUMBER, COMENTARIOS VARCHAR2(400), RESPOSTA CHAR(1))",
    "CREATE TABLE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA NUMBER PRIMARY KEY, SEQUENCIA_NOTA NUMBER)",
    "CREATE TABLE ZEPRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG NUMBER PRIMARY KEY, CHAVE VARCHAR2(40), SITUACAO VARCHAR2(10), TIMESTAMP_LOG DATE DEFAULT SYSDATE)",
    "CREATE TABLE zepra.zepra_session (name VARCHAR2(100), c_value VARCHAR2(4000), n_value NUMBER)",
    "CREATE OR REPLACE VIEW ZEPRA_VEN.V_PRODUTO AS SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, M.NOME NOME_MATERIAL, P.ATIVO FROM ZEPRA_VEN.PRODUTO P, ZEPRA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL",
    "CREATE SEQUENCE ZEPRA_MAT.SQ_INTEGRACAO_LOG",
    "CREATE SEQUENCE ZEPRA_PCP.SQ_FICHA_TECNICA_ITEM_COR START WITH 100 INCREMENT BY 10",
    "CREATE INDEX ZEPRA_MAT.IX_ITEM_NOTA ON ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA)",
};

// Most inserts name no columns, so they depend on the column order in kSchema. The rows cover edge
// cases on purpose-built keys: item 4 refers to material 99, which does not exist; sheet item 6
// has the missing parent 99; items 10 and 11 are each other's parent, so a tree walk without a
// cycle check would not end. Items of note 100 add up to its total: 100.50 + 50.25 + 0 = 150.75.
// Product 3 omits ATIVO and gets the default 'D'. The CLAUSULA_IN rows for key 2 are stored as 4,
// then 1, so a query needing order must sort.
inline const char* const kData[] = {
    "INSERT INTO ZEPRA_FIS.CLASSIFICACAO_FISCAL VALUES (1, '02013000', 'A1')",
    "INSERT INTO ZEPRA_FIS.CLASSIFICACAO_FISCAL VALUES (2, '16010000', 'B2')",
    "INSERT INTO ZEPRA_MAT.MATERIAL VALUES (10, 'Picanha', 1, 'P', 1.5, TO_DATE('10/01/2024', 'DD/MM/YYYY'))",
    "INSERT INTO ZEPRA_MAT.MATERIAL VALUES (20, 'Costela', 2, 'P', 2.25, TO_DATE('01/12/2023', 'DD/MM/YYYY'))",
    "INSERT INTO ZEPRA_MAT.MATERIAL VALUES (30, 'Osso', NULL, 'S', 0.5, NULL)",
    "INSERT INTO ZEPRA_MAT.MATERIAL VALUES (40, 'cupim', 1, 'P', NULL, TO_DATE('15/01/2024 08:00', 'DD/MM/YYYY HH24:MI'))",
    "INSERT INTO ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, ID_CLASSIFICACAO_FISCAL, ATIVO) VALUES (1, '10', 10, 'PICANHA KG', 1, 'D')",
    "INSERT INTO ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, ID_CLASSIFICACAO_FISCAL, ATIVO) VALUES (2, '20', 20, 'COSTELA KG', NULL, 'B')",
    "INSERT INTO ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, ID_CLASSIFICACAO_FISCAL) VALUES (3, '0050', NULL, 'AVULSO', 2)",
    "INSERT INTO ZEPRA_VEN.TRANSPORTADORA VALUES (7, 'PROPRIO', 'ABC1234')",
    "INSERT INTO ZEPRA_VEN.TRANSPORTADORA VALUES (8, 'TRANSLOG', 'XYZ9876')",
    "INSERT INTO ZEPRA_MAT.NATUREZA_OPERACAO VALUES (5102, 'Venda')",
    "INSERT INTO ZEPRA_MAT.NATUREZA_OPERACAO VALUES (1202, 'Devolução')",
    "INSERT INTO ZEPRA_MAT.ESTADO VALUES ('SP', 'São Paulo')",
    "INSERT INTO ZEPRA_MAT.ESTADO VALUES ('PR', 'Paraná')",
    "INSERT INTO ZEPRA_MAT.NOTA_ENTRADA VALUES (100, 5001, 1, TO_DATE('12/01/2024', 'DD/MM/YYYY'), 7, NULL, 150.75)",
    "INSERT INTO ZEPRA_MAT.NOTA_ENTRADA VALUES (101, NULL, 1, TO_DATE('20/11/2023', 'DD/MM/YYYY'), NULL, 'I', 80)",
    "INSERT INTO ZEPRA_MAT.NOTA_ENTRADA VALUES (102, 5002, 2, TO_DATE('15/01/2024 09:00:00', 'DD/MM/YYYY HH24:MI:SS'), 8, NULL, 10)",
    "INSERT INTO ZEPRA_MAT.ITEM_ENTRADA VALUES (1, 100, 10, 2, 100.50, NULL)",
    "INSERT INTO ZEPRA_MAT.ITEM_ENTRADA VALUES (2, 100, 20, 1, 50.25, 'Costela especial')",
    "INSERT INTO ZEPRA_MAT.ITEM_ENTRADA VALUES (3, 101, 30, 5, 80, NULL)",
    "INSERT INTO ZEPRA_MAT.ITEM_ENTRADA VALUES (4, 100, 99, 1, 0, 'Sem material')",
    "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM VALUES (1, 1, NULL, 'G', 1, 'Grupo A')",
    "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM VALUES (2, 1, 1, 'M', 2, 'Mat 2')",
    "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM VALUES (3, 1, 1, 'C', 1, 'Comp 1')",
    "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM VALUES (4, 1, 3, 'M', 1, 'Mat sub')",
    "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM VALUES (5, 1, NULL, 'M', 3, 'Top mat')",
    "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM VALUES (6, 1, 99, 'M', 1, 'Orfao')",
    "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM VALUES (10, 2, 11, 'G', 1, 'Ciclo A')",
    "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM VALUES (11, 2, 10, 'G', 1, 'Ciclo B')",
    "INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (2, 4, '0002')",
    "INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (2, 1, '0001')",
    "INSERT INTO ZEPRA_GER.HISTORICO_WORKFLOW VALUES (1, 10, 'Falta foto', 'N')",
    "INSERT INTO ZEPRA_GER.HISTORICO_WORKFLOW VALUES (2, 10, 'Peso errado', 'N')",
    "INSERT INTO ZEPRA_GER.HISTORICO_WORKFLOW VALUES (3, 10, 'ok', 'S')",
    "INSERT INTO ZEPRA_GER.HISTORICO_WORKFLOW VALUES (4, 20, 'Revisar', 'N')",
    "INSERT INTO ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA VALUES (1, 900)",
};

// The fixture's server functions on PostgreSQL, as TestRegistry registers
// them with the embedded engine (package state in session settings).
inline const char* const kServerRoutines = R"SQL(
CREATE SCHEMA IF NOT EXISTS zepra;
CREATE SCHEMA IF NOT EXISTS zepra_mat;
CREATE OR REPLACE FUNCTION zepra.pkg_zepra$get_empresa() RETURNS numeric LANGUAGE sql STABLE AS
  $$ SELECT COALESCE(NULLIF(current_setting('zepra.pkg_zepra.empresa', true), ''), '1')::numeric $$;
CREATE OR REPLACE FUNCTION zepra.pkg_zepra$set_empresa(e numeric) RETURNS void LANGUAGE sql AS
  $$ SELECT set_config('zepra.pkg_zepra.empresa', e::text, false); $$;
CREATE OR REPLACE FUNCTION zepra_mat.natureza_devolucao(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT CASE WHEN n = 100 THEN 1202::numeric END $$;
CREATE OR REPLACE FUNCTION zepra.pkg_erro$mensagem_erro(m text) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT 'Erro: ' || m $$;
CREATE OR REPLACE FUNCTION zepra.permissao_empresa(e numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT CASE WHEN e = 1 THEN 1 ELSE 0 END::numeric $$;
CREATE OR REPLACE FUNCTION zepra.pkg_teste$dobra(valor numeric, OUT dobro numeric) LANGUAGE sql IMMUTABLE AS
  $$ SELECT valor * 2 $$;
CREATE OR REPLACE FUNCTION zepra.pkg_teste$acumula(INOUT total numeric, OUT anterior numeric, valor numeric)
  LANGUAGE sql IMMUTABLE AS $$ SELECT total + valor, total $$;
CREATE OR REPLACE FUNCTION zepra.pkg_teste$falha() RETURNS void LANGUAGE plpgsql AS
  $$ BEGIN RAISE EXCEPTION 'ORA-20001: falha proposital'; END $$;
)SQL";

// Fills a connection that is already open. The tables are made with plain CREATE TABLE, so the
// database must not contain them yet.
inline void BuildFixture(db::Connection& c) {
    // The script is PostgreSQL's own syntax, hence ExecuteNative, while the lists below go through
    // Execute on either backend. The embedded engine skips it because its routines come from the
    // registry given when the connection is opened.
    if (c.IsServer()) c.ExecuteNative(kServerRoutines);
    for (const char* s : kSchema) c.Execute(s);
    for (const char* s : kData) c.Execute(s);
}

// The registry goes in with the options at opening, since BuildFixture does not register anything
// on the embedded engine. A test that opens its own connection and calls BuildFixture directly has
// to supply TestRegistry itself if it uses these routines there.
inline std::shared_ptr<db::Connection> FixtureDatabase() {
    auto c = OpenTestDatabase(TestOptions(TestRegistry()));
    BuildFixture(*c);
    return c;
}

}  // namespace dbtest
