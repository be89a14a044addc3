-- Schema ZEPRA_VEN: sales and products. Tables join here as the screens and
-- layouts that use them are built.

-- ---- Purchase-invoice printing -------------------------------------------
CREATE TABLE ZEPRA_VEN.ENTIDADE (
  ID_ENTIDADE     NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_ENTIDADE NUMBER(10),
  TIPO_ENTIDADE   VARCHAR2(1),
  NOME            VARCHAR2(80),
  CPF_CNPJ        VARCHAR2(20),
  RG_INSCRICAO    VARCHAR2(20),
  ENDERECO        VARCHAR2(80),
  NUMERO          VARCHAR2(10),
  BAIRRO          VARCHAR2(40),
  CIDADE          VARCHAR2(40),
  CEP             VARCHAR2(9),
  FONE            VARCHAR2(20),
  UF              VARCHAR2(2),
  REGIME_ESPECIAL VARCHAR2(40)
);

CREATE TABLE ZEPRA_VEN.TRANSPORTADORA (
  SEQUENCIAL_TRANSPORTADORA NUMBER(10) NOT NULL PRIMARY KEY,
  RAZAO_SOCIAL              VARCHAR2(80),
  CGC                       VARCHAR2(20),
  INSCRICAO_ESTADUAL        VARCHAR2(20),
  ENDERECO                  VARCHAR2(80),
  NUMERO                    VARCHAR2(10),
  BAIRRO                    VARCHAR2(40),
  CIDADE                    VARCHAR2(40),
  UF                        VARCHAR2(2),
  PLACA_VEICULO             VARCHAR2(8)
);

-- The company's invoice parameters (species and series of its own numbering).
CREATE TABLE ZEPRA_VEN.PARAMETROS (
  CODIGO_EMPRESA           NUMBER(5) NOT NULL PRIMARY KEY,
  CONTROLA_NUMERACAO_NOTA  NUMBER(1),
  ESPECIE                  VARCHAR2(10),
  SERIE                    VARCHAR2(5),
  IMPRIME_TIPO_NOTA        NUMBER(2)
);
-- ---- end of the invoice-printing block -----------------------------------

-- ---- Product registration: columns the invoice layouts read --------------
-- (to be reconciled with the product-registration tables)
CREATE TABLE ZEPRA_VEN.PRODUTO (
  CODIGO_PRODUTO          VARCHAR2(20) NOT NULL PRIMARY KEY,
  CODIGO_MATERIAL         VARCHAR2(20),
  NOME                    VARCHAR2(120),
  ID_CLASSIFICACAO_FISCAL NUMBER(10)
);
-- ---- end of the invoice-printing block -----------------------------------
