-- Schema ZEPRA: the suite's shared objects. The session table through which
-- the host hands its connection parameters to the module, the system
-- parameters, the IN-list table that reports join, the permissions per
-- database user and the mapping of raw error messages to the users' texts.
-- ZEPRA_SESSION and CLAUSULA_IN hold rows per session (see server/Schema.h).

CREATE TABLE zepra.zepra_session (
  name    VARCHAR2(100) NOT NULL,
  c_value VARCHAR2(4000),
  n_value NUMBER
);

-- One row; each column is a system parameter.
CREATE TABLE ZEPRA.CONFIG_ZEPRA (
  ATIVA_CAD_PRODUTO_SUPRIMENTO NUMBER(1) DEFAULT 0,
  VALIDAR_EAN_PRODUTO          NUMBER(1) DEFAULT 0
);

-- Exactly one of NUMERO, DATA, CARACTER is filled per row.
CREATE TABLE ZEPRA.CLAUSULA_IN (
  CHAVE    NUMBER(10) NOT NULL,
  NUMERO   NUMBER,
  DATA     DATE,
  CARACTER VARCHAR2(4000)
);
CREATE INDEX ZEPRA.IX_CLAUSULA_IN_CHAVE ON ZEPRA.CLAUSULA_IN (CHAVE);

-- Answers of ZEPRA.PKG_ZEPRA.GET_NO_INSERT/UPDATE/DELETE for a database
-- user (1 = the operation is refused); a user without a row may do all.
CREATE TABLE ZEPRA.PERMISSAO_USUARIO (
  USUARIO   VARCHAR2(30) NOT NULL PRIMARY KEY,
  NO_INSERT NUMBER(1) DEFAULT 0 NOT NULL,
  NO_UPDATE NUMBER(1) DEFAULT 0 NOT NULL,
  NO_DELETE NUMBER(1) DEFAULT 0 NOT NULL
);

-- ZEPRA.PKG_ERRO.MENSAGEM_ERRO: the first row, by ID_MENSAGEM_ERRO, whose
-- LIKE pattern matches the raw message gives the text the user reads.
CREATE TABLE ZEPRA.MENSAGEM_ERRO (
  ID_MENSAGEM_ERRO NUMBER(10) NOT NULL PRIMARY KEY,
  PADRAO           VARCHAR2(400) NOT NULL,
  MENSAGEM         VARCHAR2(4000) NOT NULL
);
CREATE SEQUENCE ZEPRA.SQ_MENSAGEM_ERRO START WITH 100;

INSERT INTO ZEPRA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM)
  VALUES (1, '%ORA-00001%', 'Registro já cadastrado. Verifique os dados informados.');
INSERT INTO ZEPRA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM)
  VALUES (2, '%ORA-01400%', 'Existe um campo obrigatório sem valor. Verifique os dados informados.');
INSERT INTO ZEPRA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM)
  VALUES (3, '%ORA-02291%', 'O registro relacionado não foi encontrado. Verifique os códigos informados.');
INSERT INTO ZEPRA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM)
  VALUES (4, '%ORA-02292%', 'O registro não pode ser excluído porque possui registros dependentes.');
INSERT INTO ZEPRA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM)
  VALUES (5, '%ORA-00054%', 'O registro está sendo alterado por outro usuário. Tente novamente em instantes.');
INSERT INTO ZEPRA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM)
  VALUES (6, '%ORA-01722%', 'Valor numérico inválido.');
INSERT INTO ZEPRA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM)
  VALUES (7, '%ORA-30006%', 'O banco de dados está ocupado com a gravação de outro usuário. Tente novamente em instantes.');

-- ---- product registration (subsystem 2) ----
-- Changed columns of registration tables, written by the database.
CREATE TABLE ZEPRA.PARAMETRO_LOG (
  ID_PARAMETRO_LOG NUMBER(15) NOT NULL PRIMARY KEY,
  NOME_TABELA      VARCHAR2(60) NOT NULL,
  NOME_CAMPO       VARCHAR2(60) NOT NULL,
  CHAVE_TABELA     VARCHAR2(100),
  VALOR_ANTERIOR   VARCHAR2(4000),
  VALOR_ATUAL      VARCHAR2(4000),
  USUARIO          VARCHAR2(30),
  DATA_ALTERACAO   DATE
);
CREATE INDEX ZEPRA.IX_PARAMETRO_LOG_TABELA ON ZEPRA.PARAMETRO_LOG (NOME_TABELA, CHAVE_TABELA);
-- Keys of the log rows, drawn by the server's rules, where several sessions log at once.
CREATE SEQUENCE ZEPRA.SQ_PARAMETRO_LOG;

-- Warehouses a database user may work in, per company (PERMISSAO 1).
CREATE TABLE ZEPRA.PERMISSAO_EMPRESA (
  USUARIO             VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA      NUMBER(5) NOT NULL,
  CODIGO_ALMOXARIFADO NUMBER(10),
  PERMISSAO           NUMBER(1) DEFAULT 1
);

-- Stock labels (one row per labelled box or piece). TIPO 'E' a box in
-- stock, 'G' a hanging piece; a label leaves stock when shipped or cancelled.
CREATE TABLE ZEPRA.ETIQUETA (
  ID_ETIQUETA         NUMBER(15) NOT NULL PRIMARY KEY,
  SEQUENCIAL_PRODUTO  NUMBER(10) NOT NULL REFERENCES ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO),
  CODIGO_EMPRESA      NUMBER(5),
  CODIGO_ALMOXARIFADO NUMBER(10),
  TIPO                VARCHAR2(1),
  PESO                NUMBER(15,4),
  DATA_PRODUCAO       DATE,
  CANCELADO           NUMBER(1) DEFAULT 0,
  EXPEDIDO            NUMBER(1) DEFAULT 0,
  LIBERADO_ENTRADA    NUMBER(1) DEFAULT 0,
  LIBERADO_SAIDA      NUMBER(1) DEFAULT 0
);
CREATE INDEX ZEPRA.IX_ETIQUETA_PRODUTO ON ZEPRA.ETIQUETA (SEQUENCIAL_PRODUTO);
CREATE SEQUENCE ZEPRA.SQ_ETIQUETA START WITH 100;

CREATE VIEW ZEPRA.V_POSICAO_ETIQUETA AS
SELECT E.ID_ETIQUETA, E.SEQUENCIAL_PRODUTO, E.CODIGO_EMPRESA, E.CODIGO_ALMOXARIFADO, E.TIPO, E.PESO,
       E.DATA_PRODUCAO, E.CANCELADO, E.EXPEDIDO, E.LIBERADO_ENTRADA, E.LIBERADO_SAIDA
  FROM ZEPRA.ETIQUETA E;
-- ---- end of product registration ----
