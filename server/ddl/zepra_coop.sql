-- Schema zepra_coop: rural properties. Tables join here as the screens and
-- layouts that use them are built.

-- ---- Purchase-invoice printing -------------------------------------------
CREATE TABLE zepra_coop.propriedade_rural (
  id_propriedade_rural NUMBER(10) NOT NULL PRIMARY KEY,
  endereco             VARCHAR2(80),
  bairro               VARCHAR2(40),
  cidade               VARCHAR2(40),
  cep                  VARCHAR2(9),
  uf                   VARCHAR2(2),
  inscricao_estadual   VARCHAR2(20),
  inscricao_produtor   VARCHAR2(20),
  cnpj                 VARCHAR2(20)
);
-- ---- end of the invoice-printing block -----------------------------------
