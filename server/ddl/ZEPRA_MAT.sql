-- Schema ZEPRA_MAT: materials, stock, purchase invoices and the outside
-- integrations: the services, their resources and the integration log
-- (which lives in the side file so that its rows commit on their own).

CREATE TABLE zepra_mat.integracao_api (
  id_integracao_api NUMBER(10) NOT NULL PRIMARY KEY,
  nome              VARCHAR2(100) NOT NULL,
  url               VARCHAR2(400),
  usuario           VARCHAR2(100),
  senha             VARCHAR2(100)
);
CREATE SEQUENCE zepra_mat.sq_integracao_api;

CREATE TABLE zepra_mat.integracao_recurso (
  id_integracao_recurso NUMBER(10) NOT NULL PRIMARY KEY,
  id_integracao_api     NUMBER(10) NOT NULL REFERENCES zepra_mat.integracao_api (id_integracao_api),
  nome_recurso          VARCHAR2(100) NOT NULL,
  stored_procedure      VARCHAR2(400),
  frequencia            NUMBER(10),
  id_job                NUMBER(10),
  resolve_automatico    NUMBER(1) DEFAULT 0,
  ponteiro_integracao   DATE,
  ultima_mensagem       VARCHAR2(4000)
);
CREATE SEQUENCE zepra_mat.sq_integracao_recurso;

CREATE TABLE zepra_mat.integracao_log (
  id_integracao_log     NUMBER(15) NOT NULL PRIMARY KEY,
  id_integracao_recurso NUMBER(10),
  timestamp_log         DATE,
  identificador         VARCHAR2(100),
  chave                 VARCHAR2(100),
  situacao              VARCHAR2(60),
  json_envio            CLOB,
  json_retorno          CLOB,
  mensagem_retorno      VARCHAR2(4000),
  resolve_integracao    NUMBER(1) DEFAULT 0,
  id_resolve_integracao NUMBER(15)
);
CREATE INDEX zepra_mat.ix_integracao_log_chave ON zepra_mat.integracao_log (id_integracao_recurso, chave);
CREATE SEQUENCE zepra_mat.sq_integracao_log;

CREATE TABLE zepra_mat.nota_entrada (
  sequencial_nota_entrada      NUMBER(10) NOT NULL PRIMARY KEY,
  nota_entrada                 NUMBER(10),
  codigo_empresa               NUMBER(5),
  codigo_fornecedor            NUMBER(10),
  codigo_cliente               NUMBER(10),
  especie                      VARCHAR2(10),
  serie                        VARCHAR2(5),
  data_emissao                 DATE,
  data_entrada                 DATE,
  total_produtos               NUMBER(15,2),
  valor_total                  NUMBER(15,2),
  frete                        NUMBER(15,2),
  descontos                    NUMBER(15,2),
  despesas_acessorias          NUMBER(15,2),
  observacoes                  VARCHAR2(2000),
  uso_interno                  VARCHAR2(1),
  situacao                     VARCHAR2(1),
  sequencial_lancamento        NUMBER(10),
  id_propriedade_rural         NUMBER(10),
  sequencial_categoria_entrada NUMBER(10),
  sequencial_transportadora    NUMBER(10),
  placa_veiculo                VARCHAR2(8),
  especie_volumes              VARCHAR2(30),
  peso_bruto                   NUMBER(15,3),
  peso_liquido                 NUMBER(15,3),
  -- invoice printing: the origin ('D' devolution) and the operation nature
  -- that the server functions F_NATUREZA_OPERACAO and NATUREZA_DEVOLUCAO
  -- return for the invoice
  origem                       VARCHAR2(1),
  codigo_natureza_operacao     NUMBER
);

-- ---- product registration (subsystem 2): materials, stock, suppliers ----

CREATE TABLE ZEPRA_MAT.UNIDADE_MEDIDA (
  CODIGO_UNIDADE_MEDIDA VARCHAR2(6) NOT NULL PRIMARY KEY,
  DESCRICAO             VARCHAR2(60)
);

-- Families and their groups come first: materials, groups and products
-- name a family, and a family they name is not deleted (ORA-02292).
CREATE TABLE ZEPRA_MAT.FAMILIA (
  CODIGO_FAMILIA            NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO                 VARCHAR2(60),
  -- The family's name as the webhook notification ("descricao" of its
  -- document) and the product editor's family search read it.
  NOME                      VARCHAR2(60),
  CODIGO_IDENTIFICACAO      NUMBER(10),
  CODIGO_MARCA              NUMBER(10),
  CODIGO_UNIDADE_MEDIDA     VARCHAR2(6),
  CODIGO_ALMOXARIFADO       NUMBER(10),
  SEQUENCIAL_LINHA          NUMBER(10),
  SEQUENCIAL_GRUPO_ICMS     NUMBER(10),
  ID_TIPO_ITEM_EFD          NUMBER(10),
  ESPECIE_VOLUME            VARCHAR2(20),
  METODO_CONVERSAO_UNIDADE  VARCHAR2(1),
  FORMA_COMPRA              VARCHAR2(2),
  TIPO_PRODUTO              VARCHAR2(1),
  UTILIZA_PRODUTO           NUMBER(1) DEFAULT 1,
  APLICACAO_DIRETA          NUMBER(1) DEFAULT 0,
  IMPRIME_INVENTARIO        NUMBER(1) DEFAULT 1,
  OBRIGATORIO_CONTROLE_COTA NUMBER(1) DEFAULT 0,
  LEAD_TIME                 NUMBER(10),
  LOTE_VALIDADE_COMPRA      NUMBER(10),
  MARGEM_VENDA              NUMBER(15,4),
  CLASSIFICACAO_XYZ         VARCHAR2(1)
);
CREATE SEQUENCE ZEPRA_MAT.SQ_FAMILIA START WITH 100;

CREATE TABLE ZEPRA_MAT.GRUPO (
  CODIGO_FAMILIA NUMBER(10) NOT NULL REFERENCES ZEPRA_MAT.FAMILIA (CODIGO_FAMILIA),
  CODIGO_GRUPO   NUMBER(10) NOT NULL,
  DESCRICAO      VARCHAR2(60),
  -- The name the product editor shows, and whether new products may take it.
  NOME           VARCHAR2(60),
  ATIVO          NUMBER(1) DEFAULT 1,
  PRIMARY KEY (CODIGO_FAMILIA, CODIGO_GRUPO)
);

-- One row per material; a product's row is made by the database when the
-- product is inserted (CODIGO_MATERIAL = the product's).
CREATE TABLE ZEPRA_MAT.MATERIAL (
  CODIGO_MATERIAL         NUMBER(10) NOT NULL PRIMARY KEY,
  NOME                    VARCHAR2(120),
  DESCRICAO               VARCHAR2(120),
  TIPO_MATERIAL           VARCHAR2(1) DEFAULT 'M',
  CODIGO_UNIDADE_MEDIDA   VARCHAR2(6),
  ID_CLASSIFICACAO_FISCAL NUMBER(10),
  CODIGO_ALMOXARIFADO     NUMBER(10),
  CODIGO_FAMILIA          NUMBER(10) REFERENCES ZEPRA_MAT.FAMILIA (CODIGO_FAMILIA),
  CODIGO_GRUPO            NUMBER(10),
  CODIGO_IDENTIFICACAO    NUMBER(10),
  CODIGO_MARCA            NUMBER(10),
  ID_LAYOUT_EXP           NUMBER(10),
  ATIVO                   NUMBER(1) DEFAULT 1,
  DATA_CRIACAO            DATE,
  USUARIO_CRIACAO         VARCHAR2(30)
);
CREATE SEQUENCE ZEPRA_MAT.SQ_CODIGO_MATERIAL START WITH 1000;

-- Per company: UTILIZA_WORKFLOW_PRODUTOS = 1 puts products under approval.
CREATE TABLE ZEPRA_MAT.PARAMETRO_MATERIAIS (
  CODIGO_EMPRESA            NUMBER(5) NOT NULL PRIMARY KEY,
  UTILIZA_WORKFLOW_PRODUTOS NUMBER(1) DEFAULT 0
);

CREATE TABLE ZEPRA_MAT.MOTIVO_BLOQUEIO_MATERIAL (
  ID_MOTIVO_BLOQUEIO_MATERIAL NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO                   VARCHAR2(200),
  ATIVO                       NUMBER(1) DEFAULT 1,
  TIPO                        VARCHAR2(1)
);
CREATE SEQUENCE ZEPRA_MAT.SQ_MOTIVO_BLOQUEIO_MATERIAL START WITH 100;

-- Block history, written positionally (twelve columns in this order).
CREATE TABLE ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL (
  ID_HISTORICO_BLOQUEIO_MATERIAL NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_MATERIAL                NUMBER(10) NOT NULL REFERENCES ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL) ON DELETE CASCADE,
  DATA                           DATE,
  DESCRICAO                      VARCHAR2(200),
  TIPO                           VARCHAR2(1),
  USUARIO                        VARCHAR2(30),
  ID_MOTIVO_BLOQUEIO_MATERIAL    NUMBER(10),
  SITUACAO_APROVACAO             VARCHAR2(1),
  USUARIO_APROVACAO              VARCHAR2(30),
  DATA_APROVACAO                 DATE,
  SETOR_APROVACAO                VARCHAR2(1),
  CODIGO_EMPRESA                 NUMBER(5)
);
CREATE INDEX ZEPRA_MAT.IX_HIST_BLOQUEIO_MATERIAL ON ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL (CODIGO_MATERIAL);
CREATE SEQUENCE ZEPRA_MAT.SQ_HISTORICO_BLOQUEIO_MATERIAL START WITH 100;

CREATE TABLE ZEPRA_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS (
  ID_HIST_BLOQUEIO_MAT_ANEXOS    NUMBER(10) NOT NULL PRIMARY KEY,
  ID_HISTORICO_BLOQUEIO_MATERIAL NUMBER(10) NOT NULL
    REFERENCES ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL) ON DELETE CASCADE,
  SETOR_APROVACAO                VARCHAR2(1),
  ARQUIVO                        BLOB
);
CREATE SEQUENCE ZEPRA_MAT.SQ_HIST_BLOQUEIO_MAT_ANEXOS START WITH 100;

CREATE TABLE ZEPRA_MAT.FORNECEDOR (
  CODIGO_FORNECEDOR NUMBER(10) NOT NULL PRIMARY KEY,
  ID_ENTIDADE       NUMBER(10),
  RAZAO_SOCIAL      VARCHAR2(120),
  CODIGO_EMPRESA    NUMBER(5),
  ATIVO             NUMBER(1) DEFAULT 1,
  -- Tax number and trade name, shown by the product editor's supplier lookup.
  CGC               VARCHAR2(20),
  NOME_FANTASIA     VARCHAR2(120)
);
CREATE SEQUENCE ZEPRA_MAT.SQ_FORNECEDOR START WITH 100;

-- Supplier codes of a material.
CREATE TABLE ZEPRA_MAT.MATERIAL_FORNECEDOR (
  SEQUENCIAL_MATERIAL_FORNECEDOR NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_FORNECEDOR              NUMBER(10),
  CODIGO_MATERIAL                NUMBER(10) NOT NULL REFERENCES ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL) ON DELETE CASCADE,
  DESCRICAO                      VARCHAR2(120),
  CODIGO_UNIDADE_MEDIDA          VARCHAR2(6),
  CODIGO_MATERIAL_FORNECEDOR     VARCHAR2(30),
  CATEGORIA                      VARCHAR2(60),
  SUBCATEGORIA                   VARCHAR2(60),
  GRUPO                          VARCHAR2(60),
  SUBGRUPO                       VARCHAR2(60)
);
CREATE SEQUENCE ZEPRA_MAT.SQ_MATERIAL_FORNECEDOR START WITH 100;

CREATE TABLE ZEPRA_MAT.ALMOXARIFADO (
  CODIGO_ALMOXARIFADO NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO           VARCHAR2(60),
  -- The name the family editor shows and looks up.
  NOME                VARCHAR2(60),
  CODIGO_EMPRESA      NUMBER(5),
  ATIVO               NUMBER(1) DEFAULT 1
);

CREATE TABLE ZEPRA_MAT.CAMARA (
  ID_CAMARA     NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_CAMARA NUMBER(10),
  DESCRICAO     VARCHAR2(60)
);
CREATE SEQUENCE ZEPRA_MAT.SQ_CAMARA START WITH 100;

CREATE TABLE ZEPRA_MAT.ENDERECO_ALMOXARIFADO (
  ID_ENDERECO_ALMOXARIFADO NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_ALMOXARIFADO      NUMBER(10),
  ID_CAMARA                NUMBER(10),
  BUSCA                    VARCHAR2(30),
  DESCRICAO                VARCHAR2(60),
  ATIVO                    NUMBER(1) DEFAULT 1
);
CREATE SEQUENCE ZEPRA_MAT.SQ_ENDERECO_ALMOXARIFADO START WITH 100;

-- Stock set-up of a material per warehouse.
CREATE TABLE ZEPRA_MAT.ESTOQUE (
  CODIGO_ALMOXARIFADO      NUMBER(10) NOT NULL,
  CODIGO_MATERIAL          NUMBER(10) NOT NULL REFERENCES ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL) ON DELETE CASCADE,
  ID_ENDERECO_ALMOXARIFADO NUMBER(10),
  CODIGO_UNIDADE_MEDIDA    VARCHAR2(6),
  ESTOQUE_MINIMO           NUMBER(15,4),
  ESTOQUE_MAXIMO           NUMBER(15,4),
  ATIVO                    NUMBER(1) DEFAULT 1,
  CODIGO_IDENTIFICACAO     NUMBER(10),
  XYZ                      VARCHAR2(1),
  PRIMARY KEY (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL)
);

CREATE TABLE ZEPRA_MAT.CONVERSAO_UNIDADE (
  CODIGO_MATERIAL          NUMBER(10) NOT NULL REFERENCES ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL) ON DELETE CASCADE,
  UNIDADE_MEDIDA_CONVERSAO VARCHAR2(6) NOT NULL,
  FATOR_CONVERSAO          NUMBER(15,6),
  UNIDADE_DEFAULT          NUMBER(1) DEFAULT 0,
  PRIMARY KEY (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO)
);

CREATE TABLE ZEPRA_MAT.IDENTIFICACAO (
  CODIGO_IDENTIFICACAO NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO            VARCHAR2(60)
);

CREATE TABLE ZEPRA_MAT.MARCA (
  CODIGO_MARCA NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO    VARCHAR2(60)
);

-- GTIN number ranges licensed to a company.
CREATE TABLE ZEPRA_MAT.EAN_HOMOLOGADO (
  ID_EAN_HOMOLOGADO     NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA        NUMBER(5),
  CONTRATO              VARCHAR2(30),
  DESCRICAO             VARCHAR2(60),
  FAIXA_PRODUTO_INICIAL NUMBER(15),
  FAIXA_PRODUTO_FINAL   NUMBER(15)
);
CREATE SEQUENCE ZEPRA_MAT.SQ_EAN_HOMOLOGADO START WITH 100;

CREATE TABLE ZEPRA_MAT.TIPO_EMBALAGEM (
  ID_TIPO_EMBALAGEM NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO         VARCHAR2(60)
);

CREATE VIEW ZEPRA_MAT.V_MATERIAL_FORNECEDOR AS
SELECT MF.SEQUENCIAL_MATERIAL_FORNECEDOR, MF.CODIGO_FORNECEDOR, MF.CODIGO_MATERIAL, MF.DESCRICAO,
       MF.CODIGO_UNIDADE_MEDIDA, MF.CODIGO_MATERIAL_FORNECEDOR, MF.CATEGORIA, MF.SUBCATEGORIA,
       MF.GRUPO, MF.SUBGRUPO, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR
  FROM ZEPRA_MAT.MATERIAL_FORNECEDOR MF, ZEPRA_MAT.FORNECEDOR F
 WHERE F.CODIGO_FORNECEDOR(+) = MF.CODIGO_FORNECEDOR;

CREATE VIEW ZEPRA_MAT.V_CONVERSAO_UNIDADE AS
SELECT C.CODIGO_MATERIAL, C.UNIDADE_MEDIDA_CONVERSAO, C.FATOR_CONVERSAO, C.UNIDADE_DEFAULT,
       U.DESCRICAO DESCRICAO_UNIDADE, DECODE(C.UNIDADE_DEFAULT, 1, 'Sim', 'Não') DESCRICAO_DEFAULT,
       U.DESCRICAO UNIDADE_MEDIDA
  FROM ZEPRA_MAT.CONVERSAO_UNIDADE C, ZEPRA_MAT.UNIDADE_MEDIDA U
 WHERE U.CODIGO_UNIDADE_MEDIDA(+) = C.UNIDADE_MEDIDA_CONVERSAO;

-- The latest history row of each material.
CREATE VIEW ZEPRA_MAT.V_ULTIMO_HISTORICO AS
SELECT H.ID_HISTORICO_BLOQUEIO_MATERIAL, H.CODIGO_MATERIAL, H.DATA, H.TIPO, H.USUARIO, H.SITUACAO_APROVACAO,
       H.USUARIO_APROVACAO, H.DATA_APROVACAO, H.SETOR_APROVACAO, H.CODIGO_EMPRESA
  FROM ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL H
 WHERE H.ID_HISTORICO_BLOQUEIO_MATERIAL = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO_MATERIAL)
                                             FROM ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL H2
                                            WHERE H2.CODIGO_MATERIAL = H.CODIGO_MATERIAL);

CREATE VIEW ZEPRA_MAT.V_ALMOXARIFADO AS
SELECT A.CODIGO_ALMOXARIFADO, A.DESCRICAO, A.DESCRICAO NOME_ALMOXARIFADO, A.NOME, A.CODIGO_EMPRESA, A.ATIVO
  FROM ZEPRA_MAT.ALMOXARIFADO A;
-- ---- end of product registration ----

-- ---- Purchase-invoice printing -------------------------------------------

CREATE TABLE zepra_mat.item_entrada (
  sequencial_item_entrada    NUMBER(10) NOT NULL PRIMARY KEY,
  sequencial_nota_entrada    NUMBER(10) NOT NULL,
  codigo_material            VARCHAR2(20),
  sequencial_material        NUMBER(10),
  quantidade_und             NUMBER(15,3),
  unidade_entrada            VARCHAR2(6),
  valor_unitario_item        NUMBER(15,4),
  valor_unitario             NUMBER(15,4),
  valor_total                NUMBER(15,2),
  detalhes                   VARCHAR2(200),
  codigo_situacao_tributaria VARCHAR2(3),
  icms                       NUMBER(5,2),
  ipi                        NUMBER(5,2),
  valor_ipi                  NUMBER(15,2),
  tipo_item                  VARCHAR2(1)
);
CREATE INDEX zepra_mat.ix_item_entrada_nota ON zepra_mat.item_entrada (sequencial_nota_entrada);

CREATE TABLE zepra_mat.categoria_nota_entrada (
  sequencial_categoria_entrada NUMBER(10) NOT NULL PRIMARY KEY,
  descricao                    VARCHAR2(80),
  frete                        NUMBER(1)
);

CREATE TABLE zepra_mat.natureza_operacao (
  codigo_natureza_operacao NUMBER(10) NOT NULL PRIMARY KEY,
  nome                     VARCHAR2(80)
);

-- Taxes of an invoice by kind (11: ISS of the services).
CREATE TABLE zepra_mat.tributacao_entrada (
  sequencial_nota_entrada NUMBER(10) NOT NULL,
  codigo_tipo_imposto     NUMBER(5) NOT NULL,
  imposto_creditado       NUMBER(15,2)
);

-- The last number of the company's own invoice numbering.
CREATE TABLE zepra_mat.nota_saida_sequencia (
  codigo_empresa NUMBER(5) NOT NULL PRIMARY KEY,
  sequencia_nota NUMBER(10)
);

-- Stock ledger: the document number of a movement.
CREATE TABLE zepra_mat.conta_corrente_estoque (
  sequencial_conta_corrente NUMBER(10) NOT NULL PRIMARY KEY,
  sequencial_material       NUMBER(10),
  documento                 NUMBER(10)
);

CREATE TABLE zepra_mat.estado (
  uf   VARCHAR2(2) NOT NULL PRIMARY KEY,
  nome VARCHAR2(40)
);
-- ---- end of the invoice-printing block -----------------------------------
