-- Schema ZEPRA_PEC: livestock. Tables join here as the screens and
-- layouts that use them are built.

-- ---- product registration (subsystem 2) ----
CREATE TABLE ZEPRA_PEC.INSPECAO_FEDERAL (
  ID_INSPECAO_FEDERAL NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_INSPECAO     VARCHAR2(20),
  DESCRICAO           VARCHAR2(120)
);
-- ---- end of product registration ----
