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
  situacao              VARCHAR2(30),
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

-- ---- Product registration: columns the invoice layouts read --------------
-- (to be reconciled with the product-registration tables)
CREATE TABLE zepra_mat.material (
  codigo_material         VARCHAR2(20) NOT NULL PRIMARY KEY,
  nome                    VARCHAR2(120),
  tipo_material           VARCHAR2(1),
  id_classificacao_fiscal NUMBER(10)
);

CREATE TABLE zepra_mat.fornecedor (
  codigo_fornecedor NUMBER(10) NOT NULL PRIMARY KEY,
  id_entidade       NUMBER(10)
);
-- ---- end of the invoice-printing block -----------------------------------
