-- Schema ZEPRA_VEN: sales and products. Tables join here as the screens and
-- layouts that use them are built.

-- ---- Minimal product table for the webhook notifications (to reconcile) ----
-- Only the columns the product notification reads; the product screens'
-- definition of this table replaces this block.
CREATE TABLE zepra_ven.produto (
  sequencial_produto    NUMBER(10) NOT NULL PRIMARY KEY,
  codigo_produto        NUMBER(10),
  descricao             VARCHAR2(120),
  codigo_unidade_medida VARCHAR2(6),
  codigo_almoxarifado   NUMBER(5),
  codigo_familia        NUMBER(5),
  codigo_grupo          NUMBER(5)
);
-- ---- end of the minimal product table ----
