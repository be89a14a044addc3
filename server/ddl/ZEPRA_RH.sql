-- Schema ZEPRA_RH: employees. Tables join here as the screens and
-- layouts that use them are built.

-- ---- product registration (subsystem 2) ----
CREATE TABLE ZEPRA_RH.FUNCIONARIO (
  ID_FUNCIONARIO NUMBER(10) NOT NULL PRIMARY KEY,
  NOME           VARCHAR2(120),
  USERNAME       VARCHAR2(30),
  ATIVO          NUMBER(1) DEFAULT 1,
  PERMITE_ALTERAR_TARA_PRODUTO NUMBER(1) DEFAULT 0
);
-- ---- end of product registration ----
