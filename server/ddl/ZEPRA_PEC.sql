-- Schema ZEPRA_PEC: livestock. Tables join here as the screens and
-- layouts that use them are built.

-- ---- product registration (subsystem 2) ----
CREATE TABLE ZEPRA_PEC.INSPECAO_FEDERAL (
  ID_INSPECAO_FEDERAL NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_INSPECAO     VARCHAR2(20),
  DESCRICAO           VARCHAR2(120)
);
-- ---- end of product registration ----

-- ---- Purchase-invoice printing -------------------------------------------
CREATE TABLE ZEPRA_PEC.PROPRIEDADE_RURAL (
  ID_PROPRIEDADE_RURAL NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO            VARCHAR2(80),
  INSCRICAO_PRODUTOR   VARCHAR2(20),
  BAIRRO               VARCHAR2(40),
  CEP                  VARCHAR2(9)
);
-- ---- end of the invoice-printing block -----------------------------------
