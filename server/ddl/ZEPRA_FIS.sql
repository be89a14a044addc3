-- Schema ZEPRA_FIS: companies, tax classification and accounting. The
-- inconsistency table is filled per session by
-- ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA.

CREATE TABLE ZEPRA_FIS.EMPRESA (
  CODIGO_EMPRESA NUMBER(5) NOT NULL PRIMARY KEY,
  RAZAO_SOCIAL   VARCHAR2(60) NOT NULL,
  LOGOTIPO       BLOB
);

CREATE TABLE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA NUMBER(5),
  DATA           DATE,
  CHAVE          VARCHAR2(60),
  ESPECIE        VARCHAR2(20),
  DOCUMENTO      VARCHAR2(60),
  DESCRICAO_ERRO VARCHAR2(4000)
);

-- ---- Product registration: columns the invoice layouts read --------------
-- (to be reconciled with the product-registration tables)
CREATE TABLE ZEPRA_FIS.CLASSIFICACAO_FISCAL (
  ID_CLASSIFICACAO_FISCAL NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_NCM              VARCHAR2(10),
  CODIGO_CLASSIFICACAO    VARCHAR2(10)
);
-- ---- end of the invoice-printing block -----------------------------------
