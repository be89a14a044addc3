-- Schema ZEPRA_GER: workflow history. Tables join here as the screens and
-- layouts that use them are built.

-- ---- product registration (subsystem 2) ----
CREATE TABLE ZEPRA_GER.HISTORICO_WORKFLOW (
  ID_HISTORICO_WORKFLOW NUMBER(15) NOT NULL PRIMARY KEY,
  TIPO                  VARCHAR2(10),
  CHAVE                 VARCHAR2(100),
  DATA                  DATE,
  DESCRICAO_OPS         VARCHAR2(4000),
  SITUACAO_APROVACAO    VARCHAR2(1),
  USUARIO_APROVACAO     VARCHAR2(30),
  DATA_APROVACAO        DATE,
  -- The approval steps of a block-history row (ID_TABELA_BASE 21 or 22,
  -- CHAVE its key): the approver's comments and answer ('S' yes, 'N' no).
  ID_TABELA_BASE        NUMBER(5),
  COMENTARIOS           VARCHAR2(4000),
  RESPOSTA              VARCHAR2(1)
);
CREATE SEQUENCE ZEPRA_GER.SQ_HISTORICO_WORKFLOW START WITH 100;
-- ---- end of product registration ----
