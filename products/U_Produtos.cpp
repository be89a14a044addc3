// TF_Produtos: the form description, the list (search, tabs, grid, gates)
// and the product record (query, statements, new-row defaults, save checks
// and the routines the editor and the blocking action call).
#include "products/U_Produtos.h"

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_Base.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Text.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxGrid.h"
#include "forms/NumEdit.h"
#include "forms/PesquisaCondicao.h"
#include "common/U_Datamodule_Library.h"
#include "products/U_Motivo_Bloqueio.h"
#include "products/U_ProdutosCopiar.h"
#include "techsheets/U_RFichaTecnica.h"

#include <filesystem>
#include <system_error>
#include "products/U_ProdutosDetalhe.h"

using namespace ui;
using rtl::Variant;

// Holds the product list and the product record behind it, both on one cached query, Q_Produto,
// which the editor also edits. Opening it drives much of the state: its events bind the situation
// filter, then read the user's rights and the workflow setting that toolbar, tabs and checks go
// by. CarregaProdutos rebuilds the statement from a kept copy, and reloads find the product again
// by its sequence number. A save passes through Q_ProdutoBeforePost, where refusals end in Abort.
// If FormCreate finds the feature switched off, showing and destroying do nothing.
TF_Produtos* F_Produtos = nullptr;

namespace {

// The text of Q_Produto, a line an entry (generated once from the design; kept as written).
const char* const kSqlProduto[] = {
    "SELECT /*PRG# 1731*/ V.SEQUENCIAL_PRODUTO",
    "      ,TO_NUMBER(V.CODIGO_PRODUTO) CODIGO_PRODUTO",
    "      ,V.SEQUENCIAL_LINHA",
    "      ,V.CLASSIFICACAO_FISCAL",
    "      ,V.CODIGO_UNIDADE_MEDIDA",
    "      ,V.ALIQUOTA_ICMS",
    "      ,V.ALIQUOTA_IPI",
    "      ,V.PESO_BRUTO",
    "      ,V.PESO_LIQUIDO",
    "      ,V.ESPECIE_VOLUME",
    "      ,V.DATA_CRIACAO",
    "      ,V.USUARIO_CRIACAO",
    "      ,V.DATA_ALTERACAO",
    "      ,V.USUARIO_ALTERACAO",
    "      ,V.MARCA",
    "      ,V.DESCRICAO",
    "      ,V.DESCRICAO_PRODUTO",
    "      ,V.SEQUENCIAL_GRUPO_ICMS",
    "      ,V.TRIBUTA_IPI",
    "      ,V.DESCRICAO_FATURAMENTO",
    "      ,V.CODIGO_SITUACAO_TRIBUTARIA",
    "      ,V.TIPO",
    "      ,V.DESCRICAO_EXPORTACAO",
    "      ,V.SIF",
    "      ,V.QUANTIDADE_CAIXA",
    "      ,V.SITUACAO",
    "      ,V.USUARIO_APROVACAO",
    "      ,V.DIAS_VALIDADE",
    "      ,V.DIAS_INCUBACAO",
    "      ,V.CODIGO_ALMOXARIFADO",
    "      ,V.CODIGO_MATERIAL",
    "      ,V.PRECO_VENDA",
    "      ,V.CODIGO_BARRA",
    "      ,V.PADRAO_CODIGO_BARRA",
    "      ,V.ALTERADO",
    "      ,V.CODIGO_UNIDADE_PESO",
    "      ,V.FORMA_EXPEDICAO",
    "      ,V.CUSTO_PRECO_VENDA",
    "      ,V.ID_TAMANHO",
    "      ,V.EMBALAGEM",
    "      ,V.VOLUME",
    "      ,V.ROMANEIO_COMPOSICAO",
    "      ,V.SUBSTITUICAO_PIS_COFINS",
    "      ,V.METODO_CONVERSAO_UNIDADE",
    "      ,V.ID_EMBALAGEM",
    "      ,V.ID_CLASSIFICACAO_FISCAL",
    "      ,V.SUBSTITUICAO_RETENCAO",
    "      ,V.VALOR_UNITARIO_RETENCAO",
    "      ,V.ALIQUOTA_RETENCAO",
    "      ,V.DESCONTA_DIFERENCA_ICMS",
    "      ,V.EMBALAGEM_INDIVIDUAL",
    "      ,V.EMBALAGEM_COLETIVA",
    "      ,V.REGISTRO_ROTULO",
    "      ,V.DESCRICAO_MINISTERIO",
    "      ,V.ALTERADO2",
    "      ,V.QUANTIDADE_EMBALAGEM",
    "      ,V.CONVERTE_CAIXA",
    "      ,V.DESCRICAO_CERTIFICADO",
    "      ,V.NBM",
    "      ,V.TIPO_FRETE",
    "      ,V.CREDITO_PRESUMIDO",
    "      ,V.COMESTIVEL",
    "      ,V.OBSERVACAO",
    "      ,V.TIPO_CLASSIFICACAO",
    "      ,V.QUANTIDADE_CAIXA_PALLET",
    "      ,V.DESCRICAO_ETIQUETA",
    "      ,V.SEXO",
    "      ,V.UTILIZA_PAGAMENTO_ICMS",
    "      ,V.ID_TIPO_CONSERVACAO",
    "      ,V.PERMITE_CARREGAR_PRODUCAO_DIA",
    "      ,V.REGISTRO_MINISTERIO",
    "      ,V.ID_TIPO_EMBALAGEM_PRIMARIA",
    "      ,V.CODIGO_TIPO_EMBALAGEM",
    "      ,V.RENDIMENTO_PADRAO",
    "      ,V.RENDIMENTO_REPROCESSO",
    "      ,V.ID_GRUPO",
    "      ,V.TARA_PRODUCAO",
    "      ,V.PRINCIPAL",
    "      ,V.QUANTIDADE_MINIMA_PECAS",
    "      ,V.QUANTIDADE_MAXIMA_PECAS",
    "      ,V.NATUREZA",
    "      ,V.DESTACA_IPI_BASE_CALCULO_ICMS",
    "      ,V.CODIGO_INAC",
    "      ,V.TEMPO_INCUBACAO",
    "      ,V.PERMITE_PESO_PADRAO",
    "      ,V.HAM",
    "      ,V.EMITIR_ETIQUETA",
    "      ,V.UNIDADE_MEDIDA_INDEA",
    "      ,V.CODIGO_EMBALAGEM_INDEA",
    "      ,V.ID_FICHA_TECNICA",
    "      ,V.ID_INSPECAO_FEDERAL",
    "      ,V.PERMITE_PEDIDO_SEM_LEITOR",
    "      ,V.TIPO_UNIDADE_EXPEDICAO",
    "      ,V.TARA_CARRETILHA",
    "      ,V.TARA_GANCHEIRA",
    "      ,V.RENDIMENTO_COMPOSTO",
    "      ,V.FATOR_RASTREABILIDADE_DESOSSA",
    "      ,V.MOVIMENTACAO_PRODUCAO",
    "      ,V.APURACAO_QUANTIDADE_EXPEDIDA",
    "      ,V.UTILIZA_GANCHEIRA",
    "      ,V.VALIDA_PRODUCAO_PESO_PADRAO",
    "      ,V.VARIACAO_PESO_PADRAO_MINIMO",
    "      ,V.VARIACAO_PESO_PADRAO_MAXIMO",
    "      ,V.DESCRICAO_ALMOXARIFADO",
    "      ,V.DESCRICAO_MATERIAL",
    "      ,V.CODIGO_LINHA",
    "      ,V.DESCRICAO_LINHA",
    "      ,V.CODIGO_GRUPO_ICMS",
    "      ,V.DESCRICAO_GRUPO_ICMS",
    "      ,V.DESCRICAO_SITUACAO_TRIBUTARIA",
    "      ,V.DESCRICAO_TAMANHO",
    "      ,V.CODIGO_TAMANHO",
    "      ,V.SIGLA_TAMANHO",
    "      ,V.DESCRICAO_EMBALAGEM",
    "      ,V.PESO_EMBALAGEM",
    "      ,V.DESCRICAO_PESO_EMBALAGEM",
    "      ,V.DESCRICAO_CLASSIFICACAO",
    "      ,V.CODIGO_CLASSIFICACAO_FISCAL",
    "      ,V.CODIGO_NCM",
    "      ,V.DESCRICAO_TIPO_EMBALAGEM",
    "      ,V.CODIGO_GRUPO_RENDIMENTO",
    "      ,V.DESCRICAO_GRUPO_RENDIMENTO",
    "      ,V.CODIGO_FAMILIA_RENDIMENTO",
    "      ,V.DESCRICAO_FAMILIA_RENDIMENTO",
    "      ,V.DESCRICAO_INDEA",
    "      ,V.DESCRICAO_FICHA_TECNICA",
    "      ,V.CODIGO_FICHA_TECNICA",
    "      ,V.CAMINHO_DOCUMENTO",
    "      ,V.PERCENTUAL_LIMITE_PESO",
    "      ,V.TIPO_PESO_PADRAO",
    "      ,V.CPE",
    "      ,V.LIMITE_PESO_MINIMO",
    "      ,V.LIMITE_PESO_MAXIMO",
    "      ,V.PERTENCE_VARIAS_FAMILIAS",
    "      ,V.FORMA_EXPEDICAO_PADRAO",
    "      ,V.EXIGE_EXPEDIR_TODAS_ETIQUETAS",
    "      ,V.MULTIPLAS_ETQ_EXPEDICAO",
    "      ,V.MULTIPLAS_ETQ_EXPEDICAO_IMP",
    "      ,V.IMPRIMIR_ETIQUETA_PRODUCAO",
    "      ,V.EPDV_QUANTIDADE_SECUNDARIA",
    "      ,V.ID_LAYOUT_ETQ_INTERNA",
    "      ,V.FORMA_MOVIMENTACAO",
    "      ,V.TIPO_PECA",
    "      ,V.DESCRICAO_TIPO_PECA",
    "      ,V.INF_PESO_BRUTO_FECHA_ROMANEIO",
    "      ,V.ENDERECAR_AUTOMATICAMENTE",
    "      ,V.ID_CAMARA",
    "      ,V.ID_ENDERECO_ALMOXARIFADO",
    "      ,V.TARA_VARA",
    "      ,V.VALIDAR_LIMITE_PESO",
    "      ,V.TIPO_LIMITE_PESO",
    "      ,V.PESO_EXPED_MINIMO",
    "      ,V.PESO_EXPED_MAXIMO",
    "      ,V.UTILIZA_RECIPIENTE_INDUSTRIAL",
    "      ,V.INGREDIENTES",
    "      ,V.EXIGE_ETIQUETA_INTERNA",
    "      ,V.CODIGO_FAMILIA",
    "      ,V.CODIGO_IDENTIFICACAO",
    "      ,V.CODIGO_MARCA",
    "      ,V.CODIGO_PRODUTO_ANP",
    "      ,V.DESCRICAO_PRODUTO_ANP",
    "      ,V.ANP_PERCENTUAL_MIXGN",
    "      ,V.ID_TIPO_ITEM_EFD",
    "      ,V.ID_GENERO_ITEM",
    "      ,V.ID_CLASSIFICACAO_ITEM_NFE",
    "      ,V.TIPO_EMBALAGEM_PRIMARIA",
    "      ,V.TEMPERATURA_CONSERVACAO",
    "      ,V.FORMATO_PADRAO_DATA",
    "      ,V.INF_ADICIONAIS_FICHA",
    "      ,V.CARACTERISTICA_PRODUTO",
    "      ,V.DESCRITIVO_EMBALAGEM_PRIMARIA",
    "      ,V.OBS_ADIC_EMBALAGEM_PRIMARIA",
    "      ,V.DESCRITIVO_EMB_SECUNDARIA",
    "      ,V.OBS_ADIC_EMB_SECUNDARIA",
    "      ,V.CODIGO_GRUPO",
    "      ,V.NUMERO_RECOPI",
    "      ,V.PAPEL_IMUNE",
    "      ,V.CODIGO_TIPO_EFD",
    "      ,V.CODIGO_GENERO",
    "      ,V.CODIGO_CLASSIFICACAO",
    "      ,V.CODIGO_EX_IPI",
    "      ,V.CODIGO_LST",
    "      ,V.ALIQUOTA_ICMS_INTERNO",
    "      ,V.DESCRICAO_IDENTIFICACAO",
    "      ,V.FAMILIA",
    "      ,V.GRUPO",
    "      ,V.DESCRICAO_MARCA",
    "      ,V.ATIVO",
    "      ,V.DESC_TIPO_EFD",
    "      ,V.DESC_GENERO",
    "      ,V.DESC_CLASSIFICACAO",
    "      ,V.NUMERO_REVISAO",
    "      ,V.DATA_REVISAO",
    "      ,V.ID_IDIOMA_ETIQUETA",
    "      ,V.ID_LAYOUT_TEST_PADRAO",
    "      ,V.ID_LAYOUT_TEST_SECUNDARIO",
    "      ,V.ID_LAYOUT_ETQ_INTERNA_SEC",
    "      ,V.ID_LAYOUT_ETQ_PALLET",
    "      ,V.TIPO_LINHA",
    "      ,V.ID_HISTORICO_BLOQUEIO_MATERIAL",
    "      ,V.ID_CATEGORIA_SIF",
    "      ,V.PESO_PECA_MINIMO",
    "      ,V.PESO_PECA_MAXIMO",
    "      ,V.FORMA_COMPRA",
    "      ,V.UTILIZA_ATUALIZACAO_ETQ_RECP",
    "      ,V.SITUACAO_APROVACAO_HISTORICO",
    "      ,V.USUARIO_APROVACAO_HISTORICO",
    "      ,V.DATA_APROVACAO_HISTORICO",
    "      ,V.POSSUI_SOLICITACAO_WORKFLOW",
    "      ,V.TARA_BALANCIM",
    "      ,V.UTILIZA_PRE_PESAGEM",
    "      ,DECODE(V.ATIVO, 'D', 'Desbloqueado', 'Bloqueado') DESCRICAO_SITUACAO",
    "      ,I.CODIGO_INSPECAO",
    "      ,I.DESCRICAO DESCRICAO_CERTIFICADO_INSPECAO",
    "      ,LE.DESCRICAO DESCRICAO_LAYOUT_ETQ_INTERNA",
    "      ,C.CODIGO_CAMARA",
    "      ,C.DESCRICAO DESCRICAO_CAMARA",
    "      ,E.DESCRICAO DESCRICAO_ENDERECO",
    "      ,E.BUSCA CODIGO_ENDERECO",
    "      ,V.CODIGO_FAMILIA_RENDIMENTO || ' - ' || V.DESCRICAO_FAMILIA_RENDIMENTO DESC_FAMILIA_RENDIMENTO",
    "      ,TP.DESCRICAO DESCRICAO_TESTEIRA_PADRAO",
    "      ,TS.DESCRICAO DESCRICAO_TESTEIRA_SECUND",
    "      ,TI.DESCRICAO DESCRICAO_TESTEIRA_INTERNA",
    "      ,TL.DESCRICAO DESCRICAO_TESTEIRA_PALLET",
    "      ,ID.DESCRICAO DESCRICAO_IDIOMA",
    "      ,DECODE(V.POSSUI_SOLICITACAO_WORKFLOW, 1,'Sim','Não') DESCRICAO_SOLICITACAO_WORKFLOW",
    "      ,DECODE(V.SITUACAO_APROVACAO_HISTORICO,'A','Aprovado','R','Reprovado','P','Pendente') DESCRICAO_SITUACAO_APROVACAO",
    "      ,CS.DESCRICAO DESCRICAO_CATEGORIA_SIF",
    "      ,DECODE(V.CODIGO_PRODUTO, V.CODIGO_MATERIAL, NULL, 'Código Material (Interno): ' || TO_CHAR(V.CODIGO_MATERIAL)) DESCRICAO_CODIGO_MATERIAL",
    "      ,V.ID_GRUPO_PICKING",
    "      ,GP.DESCRICAO DESCRICAO_GRUPO_PICKING",
    "      ,V.CALCULA_VALIDADE_SOBRE",
    "      ,V.UTILIZA_ETQ_PESO_PREFIXO2",
    "      ,V.FORMA_RECEBIMENTO",
    "      ,V.REGRA_SAIDA",
    "      ,V.IMPRIMIR_ETIQUETA_PRODUTO",
    "      ,V.PALETIZACAO_OBRIGATORIA",
    "      ,V.ID_PRODUTO_EAN",
    "      ,DECODE(PE.PADRAO, '8', 'GTIN-8', '12', 'GTIN-12', '13', 'GTIN-13', '14', 'GTIN-14', 'Uso Interno') descricao_padrao",
    "      ,V.CODIGO_ANVISA",
    "      ,V.SUGESTAO_REGRA_SAIDA_MANUAL",
    "  FROM ZEPRA_VEN.V_PRODUTO V",
    "      ,ZEPRA_PEC.INSPECAO_FEDERAL I",
    "      ,ZEPRA_VEN.LAYOUT_EXP LE",
    "      ,ZEPRA_MAT.CAMARA C",
    "      ,ZEPRA_MAT.ENDERECO_ALMOXARIFADO E",
    "      ,ZEPRA_VEN.LAYOUT_EXP TP",
    "      ,ZEPRA_VEN.LAYOUT_EXP TS",
    "      ,ZEPRA_VEN.LAYOUT_EXP TI",
    "      ,ZEPRA_VEN.LAYOUT_EXP TL",
    "      ,ZEPRA_PCP.IDIOMA ID",
    "      ,ZEPRA_VEN.V_CATEGORIA_SIF CS",
    "      ,ZEPRA_VEN.GRUPO_PICKING GP",
    "      ,ZEPRA_VEN.PRODUTO_EAN PE",
    " WHERE I.ID_INSPECAO_FEDERAL(+) = V.ID_INSPECAO_FEDERAL",
    "   AND LE.ID_LAYOUT_EXP(+) = V.ID_LAYOUT_ETQ_INTERNA",
    "   AND C.ID_CAMARA(+) = V.ID_CAMARA",
    "   AND E.ID_ENDERECO_ALMOXARIFADO(+) = V.ID_ENDERECO_ALMOXARIFADO",
    "   AND TP.ID_LAYOUT_EXP(+) = V.ID_LAYOUT_TEST_PADRAO",
    "   AND TS.ID_LAYOUT_EXP(+) = V.ID_LAYOUT_TEST_SECUNDARIO",
    "   AND TI.ID_LAYOUT_EXP(+) = V.ID_LAYOUT_ETQ_INTERNA_SEC",
    "   AND TL.ID_LAYOUT_EXP(+) = V.ID_LAYOUT_ETQ_PALLET",
    "   AND ID.ID_IDIOMA(+) = V.ID_IDIOMA_ETIQUETA",
    "   AND CS.ID_CATEGORIA_SIF(+) = V.ID_CATEGORIA_SIF",
    "   AND GP.ID_GRUPO_PICKING(+) = V.ID_GRUPO_PICKING",
    "   AND PE.ID_PRODUTO_EAN(+) = V.ID_PRODUTO_EAN",
    "   AND V.ATIVO = DECODE(:ATIVO, 'T', V.ATIVO, :ATIVO)",
    "   AND ((:UTILIZA_WORKFLOW = 0) OR (V.SITUACAO_APROVACAO_HISTORICO = :SITUACAO_APROVACAO_HISTORICO AND :UTILIZA_WORKFLOW = 1))",
    "ORDER BY TO_NUMBER(V.CODIGO_PRODUTO)",
};

// Columns and values pair by position, so a new column goes into both lists at the same place. The
// parameters take their values from the fields of the same name in Q_Produto, which is why
// DESCRICAO is fed by :DESCRICAO_PRODUTO. TIPO, SITUACAO and USUARIO_APROVACAO are constants here,
// not row values. A null ICMS rate, validity or incubation is stored as 0 through DECODE.
const char* const kInsertProduto =
    "insert into ZEPRA_VEN.PRODUTO\n"
    "  (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, SEQUENCIAL_LINHA, CLASSIFICACAO_FISCAL, CODIGO_UNIDADE_MEDIDA, ALIQUOTA_ICMS, PESO_BRUTO, PESO_LIQUIDO, ESPECIE_VOLUME, MARCA, DESCRICAO, SEQUENCIAL_GRUPO_ICMS, DESCRICAO_FATURAMENTO, CODIGO_SITUACAO_TRIBUTARIA, TIPO, DESCRICAO_EXPORTACAO, SIF, QUANTIDADE_CAIXA, QUANTIDADE_CAIXA_PALLET, SITUACAO, USUARIO_APROVACAO, DIAS_VALIDADE, DIAS_INCUBACAO, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_PESO, ROMANEIO_COMPOSICAO, ID_TAMANHO, EMBALAGEM, VOLUME, CODIGO_BARRA, PADRAO_CODIGO_BARRA, SUBSTITUICAO_PIS_COFINS, METODO_CONVERSAO_UNIDADE, ID_EMBALAGEM, ID_CLASSIFICACAO_FISCAL, SUBSTITUICAO_RETENCAO, VALOR_UNITARIO_RETENCAO, ALIQUOTA_RETENCAO, DESCONTA_DIFERENCA_ICMS, EMBALAGEM_INDIVIDUAL, EMBALAGEM_COLETIVA, REGISTRO_ROTULO, DESCRICAO_MINISTERIO, CONVERTE_CAIXA, QUANTIDADE_EMBALAGEM, TEMPO_INCUBACAO, DESCRICAO_CERTIFICADO, NBM, TIPO_FRETE, COMESTIVEL, CREDITO_PRESUMIDO, OBSERVACAO, TIPO_CLASSIFICACAO, DESCRICAO_ETIQUETA, UTILIZA_PAGAMENTO_ICMS, ID_TIPO_CONSERVACAO, SEXO, PERMITE_CARREGAR_PRODUCAO_DIA, REGISTRO_MINISTERIO, CODIGO_TIPO_EMBALAGEM, ID_GRUPO, TARA_PRODUCAO, PRINCIPAL, QUANTIDADE_MINIMA_PECAS, QUANTIDADE_MAXIMA_PECAS, NATUREZA, CODIGO_INAC, RENDIMENTO_PADRAO, PERMITE_PESO_PADRAO, HAM, EMITIR_ETIQUETA, UNIDADE_MEDIDA_INDEA, CODIGO_EMBALAGEM_INDEA, ID_FICHA_TECNICA, ID_INSPECAO_FEDERAL, DESTACA_IPI_BASE_CALCULO_ICMS, PERMITE_PEDIDO_SEM_LEITOR, MOVIMENTACAO_PRODUCAO, TIPO_UNIDADE_EXPEDICAO, TARA_CARRETILHA, TARA_GANCHEIRA, APURACAO_QUANTIDADE_EXPEDIDA, RENDIMENTO_COMPOSTO, FATOR_RASTREABILIDADE_DESOSSA, UTILIZA_GANCHEIRA, VALIDA_PRODUCAO_PESO_PADRAO, VARIACAO_PESO_PADRAO_MINIMO, VARIACAO_PESO_PADRAO_MAXIMO, PERCENTUAL_LIMITE_PESO, TIPO_PESO_PADRAO, CPE, LIMITE_PESO_MINIMO, LIMITE_PESO_MAXIMO, PERTENCE_VARIAS_FAMILIAS, FORMA_EXPEDICAO_PADRAO, EXIGE_EXPEDIR_TODAS_ETIQUETAS, MULTIPLAS_ETQ_EXPEDICAO, IMPRIMIR_ETIQUETA_PRODUCAO, EPDV_QUANTIDADE_SECUNDARIA, ID_LAYOUT_ETQ_INTERNA, FORMA_MOVIMENTACAO, TIPO_PECA, INF_PESO_BRUTO_FECHA_ROMANEIO, ENDERECAR_AUTOMATICAMENTE, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, TARA_VARA, VALIDAR_LIMITE_PESO, TIPO_LIMITE_PESO, PESO_EXPED_MINIMO, PESO_EXPED_MAXIMO, UTILIZA_RECIPIENTE_INDUSTRIAL, INGREDIENTES, MULTIPLAS_ETQ_EXPEDICAO_IMP, EXIGE_ETIQUETA_INTERNA, CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_IDENTIFICACAO, CODIGO_MARCA, CODIGO_PRODUTO_ANP, DESCRICAO_PRODUTO_ANP, ANP_PERCENTUAL_MIXGN, ID_TIPO_ITEM_EFD, TIPO_EMBALAGEM_PRIMARIA, TEMPERATURA_CONSERVACAO, FORMATO_PADRAO_DATA, INF_ADICIONAIS_FICHA, CARACTERISTICA_PRODUTO, DESCRITIVO_EMBALAGEM_PRIMARIA, OBS_ADIC_EMBALAGEM_PRIMARIA, DESCRITIVO_EMB_SECUNDARIA, OBS_ADIC_EMB_SECUNDARIA, ID_GENERO_ITEM, ID_CLASSIFICACAO_ITEM_NFE, CODIGO_EX_IPI, CODIGO_LST, ALIQUOTA_ICMS_INTERNO, PAPEL_IMUNE, ID_IDIOMA_ETIQUETA, ID_LAYOUT_TEST_PADRAO, ID_LAYOUT_TEST_SECUNDARIO, ID_LAYOUT_ETQ_INTERNA_SEC, ID_LAYOUT_ETQ_PALLET, NUMERO_RECOPI, TIPO_LINHA, ID_CATEGORIA_SIF, FORMA_COMPRA, ID_TIPO_EMBALAGEM_PRIMARIA, PESO_PECA_MINIMO, PESO_PECA_MAXIMO, UTILIZA_ATUALIZACAO_ETQ_RECP, TARA_BALANCIM, UTILIZA_PRE_PESAGEM, ID_GRUPO_PICKING, CALCULA_VALIDADE_SOBRE, UTILIZA_ETQ_PESO_PREFIXO2, FORMA_RECEBIMENTO, REGRA_SAIDA, IMPRIMIR_ETIQUETA_PRODUTO, PALETIZACAO_OBRIGATORIA, ID_PRODUTO_EAN, CODIGO_ANVISA, SUGESTAO_REGRA_SAIDA_MANUAL)\n"
    "values\n"
    "  (:SEQUENCIAL_PRODUTO, :CODIGO_PRODUTO, :CODIGO_MATERIAL, :SEQUENCIAL_LINHA, :CLASSIFICACAO_FISCAL, :CODIGO_UNIDADE_MEDIDA, DECODE(:ALIQUOTA_ICMS, NULL, 0, :ALIQUOTA_ICMS), :PESO_BRUTO, :PESO_LIQUIDO, :ESPECIE_VOLUME, :MARCA, :DESCRICAO_PRODUTO, :SEQUENCIAL_GRUPO_ICMS, :DESCRICAO_FATURAMENTO, :CODIGO_SITUACAO_TRIBUTARIA, 'P', :DESCRICAO_EXPORTACAO, :SIF, :QUANTIDADE_CAIXA, :QUANTIDADE_CAIXA_PALLET, 0, 0, DECODE(:DIAS_VALIDADE, NULL, 0, :DIAS_VALIDADE), DECODE(:DIAS_INCUBACAO, NULL, 0, :DIAS_INCUBACAO), :CODIGO_ALMOXARIFADO, :CODIGO_UNIDADE_PESO, :ROMANEIO_COMPOSICAO, :ID_TAMANHO, :EMBALAGEM, :VOLUME, :CODIGO_BARRA, :PADRAO_CODIGO_BARRA, :SUBSTITUICAO_PIS_COFINS, :METODO_CONVERSAO_UNIDADE, :ID_EMBALAGEM, :ID_CLASSIFICACAO_FISCAL, :SUBSTITUICAO_RETENCAO, :VALOR_UNITARIO_RETENCAO, :ALIQUOTA_RETENCAO, :DESCONTA_DIFERENCA_ICMS, :EMBALAGEM_INDIVIDUAL, :EMBALAGEM_COLETIVA, :REGISTRO_ROTULO, :DESCRICAO_MINISTERIO, :CONVERTE_CAIXA, :QUANTIDADE_EMBALAGEM, :TEMPO_INCUBACAO, :DESCRICAO_CERTIFICADO, :NBM, :TIPO_FRETE, :COMESTIVEL, :CREDITO_PRESUMIDO, :OBSERVACAO, :TIPO_CLASSIFICACAO, :DESCRICAO_ETIQUETA, :UTILIZA_PAGAMENTO_ICMS, :ID_TIPO_CONSERVACAO, :SEXO, :PERMITE_CARREGAR_PRODUCAO_DIA, :REGISTRO_MINISTERIO, :CODIGO_TIPO_EMBALAGEM, :ID_GRUPO, :TARA_PRODUCAO, :PRINCIPAL, :QUANTIDADE_MINIMA_PECAS, :QUANTIDADE_MAXIMA_PECAS, :NATUREZA, :CODIGO_INAC, :RENDIMENTO_PADRAO, :PERMITE_PESO_PADRAO, :HAM, :EMITIR_ETIQUETA, :UNIDADE_MEDIDA_INDEA, :CODIGO_EMBALAGEM_INDEA, :ID_FICHA_TECNICA, :ID_INSPECAO_FEDERAL, :DESTACA_IPI_BASE_CALCULO_ICMS, :PERMITE_PEDIDO_SEM_LEITOR, :MOVIMENTACAO_PRODUCAO, :TIPO_UNIDADE_EXPEDICAO, :TARA_CARRETILHA, :TARA_GANCHEIRA, :APURACAO_QUANTIDADE_EXPEDIDA, :RENDIMENTO_COMPOSTO, :FATOR_RASTREABILIDADE_DESOSSA, :UTILIZA_GANCHEIRA, :VALIDA_PRODUCAO_PESO_PADRAO, :VARIACAO_PESO_PADRAO_MINIMO, :VARIACAO_PESO_PADRAO_MAXIMO, :PERCENTUAL_LIMITE_PESO, :TIPO_PESO_PADRAO, :CPE, :LIMITE_PESO_MINIMO, :LIMITE_PESO_MAXIMO, :PERTENCE_VARIAS_FAMILIAS, :FORMA_EXPEDICAO_PADRAO, :EXIGE_EXPEDIR_TODAS_ETIQUETAS, :MULTIPLAS_ETQ_EXPEDICAO, :IMPRIMIR_ETIQUETA_PRODUCAO, :EPDV_QUANTIDADE_SECUNDARIA, :ID_LAYOUT_ETQ_INTERNA, :FORMA_MOVIMENTACAO, :TIPO_PECA, :INF_PESO_BRUTO_FECHA_ROMANEIO, :ENDERECAR_AUTOMATICAMENTE, :ID_CAMARA, :ID_ENDERECO_ALMOXARIFADO, :TARA_VARA, :VALIDAR_LIMITE_PESO, :TIPO_LIMITE_PESO, :PESO_EXPED_MINIMO, :PESO_EXPED_MAXIMO, :UTILIZA_RECIPIENTE_INDUSTRIAL, :INGREDIENTES, :MULTIPLAS_ETQ_EXPEDICAO_IMP, :EXIGE_ETIQUETA_INTERNA, :CODIGO_FAMILIA, :CODIGO_GRUPO, :CODIGO_IDENTIFICACAO, :CODIGO_MARCA, :CODIGO_PRODUTO_ANP, :DESCRICAO_PRODUTO_ANP, :ANP_PERCENTUAL_MIXGN, :ID_TIPO_ITEM_EFD, :TIPO_EMBALAGEM_PRIMARIA, :TEMPERATURA_CONSERVACAO, :FORMATO_PADRAO_DATA, :INF_ADICIONAIS_FICHA, :CARACTERISTICA_PRODUTO, :DESCRITIVO_EMBALAGEM_PRIMARIA, :OBS_ADIC_EMBALAGEM_PRIMARIA, :DESCRITIVO_EMB_SECUNDARIA, :OBS_ADIC_EMB_SECUNDARIA, :ID_GENERO_ITEM, :ID_CLASSIFICACAO_ITEM_NFE, :CODIGO_EX_IPI, :CODIGO_LST, :ALIQUOTA_ICMS_INTERNO, :PAPEL_IMUNE, :ID_IDIOMA_ETIQUETA, :ID_LAYOUT_TEST_PADRAO, :ID_LAYOUT_TEST_SECUNDARIO, :ID_LAYOUT_ETQ_INTERNA_SEC, :ID_LAYOUT_ETQ_PALLET, :NUMERO_RECOPI, :TIPO_LINHA, :ID_CATEGORIA_SIF, :FORMA_COMPRA, :ID_TIPO_EMBALAGEM_PRIMARIA, :PESO_PECA_MINIMO, :PESO_PECA_MAXIMO, :UTILIZA_ATUALIZACAO_ETQ_RECP, :TARA_BALANCIM, :UTILIZA_PRE_PESAGEM, :ID_GRUPO_PICKING, :CALCULA_VALIDADE_SOBRE, :UTILIZA_ETQ_PESO_PREFIXO2, :FORMA_RECEBIMENTO, :REGRA_SAIDA, :IMPRIMIR_ETIQUETA_PRODUTO, :PALETIZACAO_OBRIGATORIA, :ID_PRODUTO_EAN, :CODIGO_ANVISA, :SUGESTAO_REGRA_SAIDA_MANUAL)\n";

// CODIGO_MATERIAL is not among the columns: it is written at the insert and an update leaves it
// alone. TIPO does come from the row, so the row must hold it, which the last step of
// Q_ProdutoBeforePost takes care of. The OLD_ prefix in the condition means the key as it was
// read, so the right row is found whatever the current value is.
const char* const kModifyProduto =
    "update ZEPRA_VEN.PRODUTO\n"
    "set\n"
    "  SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,\n"
    "  CODIGO_PRODUTO = :CODIGO_PRODUTO,\n"
    "  SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA,\n"
    "  CLASSIFICACAO_FISCAL = :CLASSIFICACAO_FISCAL,\n"
    "  CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA,\n"
    "  ALIQUOTA_ICMS = DECODE(:ALIQUOTA_ICMS, NULL, 0, :ALIQUOTA_ICMS),\n"
    "  PESO_BRUTO = :PESO_BRUTO,\n"
    "  PESO_LIQUIDO = :PESO_LIQUIDO,\n"
    "  ESPECIE_VOLUME = :ESPECIE_VOLUME,\n"
    "  MARCA = :MARCA,\n"
    "  DESCRICAO = :DESCRICAO_PRODUTO,\n"
    "  SEQUENCIAL_GRUPO_ICMS = :SEQUENCIAL_GRUPO_ICMS,\n"
    "  DESCRICAO_FATURAMENTO = :DESCRICAO_FATURAMENTO,\n"
    "  CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA,\n"
    "  TIPO = :TIPO,\n"
    "  DESCRICAO_EXPORTACAO = :DESCRICAO_EXPORTACAO,\n"
    "  SIF = :SIF,\n"
    "  QUANTIDADE_CAIXA = :QUANTIDADE_CAIXA,\n"
    "  QUANTIDADE_CAIXA_PALLET = :QUANTIDADE_CAIXA_PALLET,\n"
    "  SITUACAO = 0,\n"
    "  USUARIO_APROVACAO = 0,\n"
    "  DIAS_VALIDADE = DECODE(:DIAS_VALIDADE, NULL, 0, :DIAS_VALIDADE),\n"
    "  DIAS_INCUBACAO = DECODE(:DIAS_INCUBACAO, NULL, 0, :DIAS_INCUBACAO),\n"
    "  CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,\n"
    "  CODIGO_UNIDADE_PESO = :CODIGO_UNIDADE_PESO,\n"
    "  ROMANEIO_COMPOSICAO = :ROMANEIO_COMPOSICAO,\n"
    "  ID_TAMANHO = :ID_TAMANHO,\n"
    "  EMBALAGEM = :EMBALAGEM,\n"
    "  VOLUME = :VOLUME,\n"
    "  CODIGO_BARRA = :CODIGO_BARRA,\n"
    "  PADRAO_CODIGO_BARRA = :PADRAO_CODIGO_BARRA,\n"
    "  SUBSTITUICAO_PIS_COFINS = :SUBSTITUICAO_PIS_COFINS,\n"
    "  METODO_CONVERSAO_UNIDADE = :METODO_CONVERSAO_UNIDADE,\n"
    "  ID_EMBALAGEM = :ID_EMBALAGEM,\n"
    "  ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL,\n"
    "  SUBSTITUICAO_RETENCAO = :SUBSTITUICAO_RETENCAO,\n"
    "  VALOR_UNITARIO_RETENCAO = :VALOR_UNITARIO_RETENCAO,\n"
    "  ALIQUOTA_RETENCAO = :ALIQUOTA_RETENCAO,\n"
    "  DESCONTA_DIFERENCA_ICMS = :DESCONTA_DIFERENCA_ICMS,\n"
    "  EMBALAGEM_INDIVIDUAL = :EMBALAGEM_INDIVIDUAL,\n"
    "  EMBALAGEM_COLETIVA = :EMBALAGEM_COLETIVA,\n"
    "  REGISTRO_ROTULO = :REGISTRO_ROTULO,\n"
    "  DESCRICAO_MINISTERIO = :DESCRICAO_MINISTERIO,\n"
    "  CONVERTE_CAIXA = :CONVERTE_CAIXA,\n"
    "  QUANTIDADE_EMBALAGEM = :QUANTIDADE_EMBALAGEM,\n"
    "  TEMPO_INCUBACAO = :TEMPO_INCUBACAO,\n"
    "  DESCRICAO_CERTIFICADO = :DESCRICAO_CERTIFICADO,\n"
    "  NBM = :NBM,\n"
    "  TIPO_FRETE = :TIPO_FRETE,\n"
    "  COMESTIVEL = :COMESTIVEL,\n"
    "  CREDITO_PRESUMIDO = :CREDITO_PRESUMIDO,\n"
    "  OBSERVACAO = :OBSERVACAO,\n"
    "  TIPO_CLASSIFICACAO = :TIPO_CLASSIFICACAO,\n"
    "  DESCRICAO_ETIQUETA = :DESCRICAO_ETIQUETA,\n"
    "  UTILIZA_PAGAMENTO_ICMS = :UTILIZA_PAGAMENTO_ICMS,\n"
    "  ID_TIPO_CONSERVACAO = :ID_TIPO_CONSERVACAO,\n"
    "  SEXO = :SEXO,\n"
    "  PERMITE_CARREGAR_PRODUCAO_DIA = :PERMITE_CARREGAR_PRODUCAO_DIA,\n"
    "  REGISTRO_MINISTERIO = :REGISTRO_MINISTERIO,\n"
    "  CODIGO_TIPO_EMBALAGEM = :CODIGO_TIPO_EMBALAGEM,\n"
    "  ID_GRUPO = :ID_GRUPO,\n"
    "  TARA_PRODUCAO = :TARA_PRODUCAO,\n"
    "  PRINCIPAL = :PRINCIPAL,\n"
    "  QUANTIDADE_MINIMA_PECAS = :QUANTIDADE_MINIMA_PECAS,\n"
    "  QUANTIDADE_MAXIMA_PECAS = :QUANTIDADE_MAXIMA_PECAS,\n"
    "  NATUREZA = :NATUREZA,\n"
    "  CODIGO_INAC = :CODIGO_INAC,\n"
    "  RENDIMENTO_PADRAO = :RENDIMENTO_PADRAO,\n"
    "  PERMITE_PESO_PADRAO = :PERMITE_PESO_PADRAO,\n"
    "  HAM = :HAM,\n"
    "  EMITIR_ETIQUETA = :EMITIR_ETIQUETA,\n"
    "  UNIDADE_MEDIDA_INDEA = :UNIDADE_MEDIDA_INDEA,\n"
    "  CODIGO_EMBALAGEM_INDEA = :CODIGO_EMBALAGEM_INDEA,\n"
    "  ID_FICHA_TECNICA = :ID_FICHA_TECNICA,\n"
    "  ID_INSPECAO_FEDERAL = :ID_INSPECAO_FEDERAL,\n"
    "  DESTACA_IPI_BASE_CALCULO_ICMS = :DESTACA_IPI_BASE_CALCULO_ICMS,\n"
    "  PERMITE_PEDIDO_SEM_LEITOR = :PERMITE_PEDIDO_SEM_LEITOR,\n"
    "  MOVIMENTACAO_PRODUCAO = :MOVIMENTACAO_PRODUCAO,\n"
    "  TIPO_UNIDADE_EXPEDICAO = :TIPO_UNIDADE_EXPEDICAO,\n"
    "  TARA_CARRETILHA = :TARA_CARRETILHA,\n"
    "  TARA_GANCHEIRA = :TARA_GANCHEIRA,\n"
    "  APURACAO_QUANTIDADE_EXPEDIDA = :APURACAO_QUANTIDADE_EXPEDIDA,\n"
    "  RENDIMENTO_COMPOSTO = :RENDIMENTO_COMPOSTO,\n"
    "  FATOR_RASTREABILIDADE_DESOSSA = :FATOR_RASTREABILIDADE_DESOSSA,\n"
    "  UTILIZA_GANCHEIRA = :UTILIZA_GANCHEIRA,\n"
    "  VALIDA_PRODUCAO_PESO_PADRAO = :VALIDA_PRODUCAO_PESO_PADRAO,\n"
    "  VARIACAO_PESO_PADRAO_MINIMO = :VARIACAO_PESO_PADRAO_MINIMO,\n"
    "  VARIACAO_PESO_PADRAO_MAXIMO = :VARIACAO_PESO_PADRAO_MAXIMO,\n"
    "  PERCENTUAL_LIMITE_PESO = :PERCENTUAL_LIMITE_PESO,\n"
    "  TIPO_PESO_PADRAO = :TIPO_PESO_PADRAO,\n"
    "  CPE = :CPE,\n"
    "  LIMITE_PESO_MINIMO = :LIMITE_PESO_MINIMO,\n"
    "  LIMITE_PESO_MAXIMO = :LIMITE_PESO_MAXIMO,\n"
    "  PERTENCE_VARIAS_FAMILIAS = :PERTENCE_VARIAS_FAMILIAS,\n"
    "  FORMA_EXPEDICAO_PADRAO = :FORMA_EXPEDICAO_PADRAO,\n"
    "  EXIGE_EXPEDIR_TODAS_ETIQUETAS = :EXIGE_EXPEDIR_TODAS_ETIQUETAS,\n"
    "  MULTIPLAS_ETQ_EXPEDICAO = :MULTIPLAS_ETQ_EXPEDICAO,\n"
    "  IMPRIMIR_ETIQUETA_PRODUCAO = :IMPRIMIR_ETIQUETA_PRODUCAO,\n"
    "  EPDV_QUANTIDADE_SECUNDARIA = :EPDV_QUANTIDADE_SECUNDARIA,\n"
    "  ID_LAYOUT_ETQ_INTERNA = :ID_LAYOUT_ETQ_INTERNA,\n"
    "  FORMA_MOVIMENTACAO = :FORMA_MOVIMENTACAO,\n"
    "  TIPO_PECA = :TIPO_PECA,\n"
    "  INF_PESO_BRUTO_FECHA_ROMANEIO = :INF_PESO_BRUTO_FECHA_ROMANEIO,\n"
    "  ENDERECAR_AUTOMATICAMENTE = :ENDERECAR_AUTOMATICAMENTE,\n"
    "  ID_CAMARA = :ID_CAMARA,\n"
    "  ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO,\n"
    "  TARA_VARA = :TARA_VARA,\n"
    "  VALIDAR_LIMITE_PESO = :VALIDAR_LIMITE_PESO,\n"
    "  TIPO_LIMITE_PESO = :TIPO_LIMITE_PESO,\n"
    "  PESO_EXPED_MINIMO = :PESO_EXPED_MINIMO,\n"
    "  PESO_EXPED_MAXIMO = :PESO_EXPED_MAXIMO,\n"
    "  UTILIZA_RECIPIENTE_INDUSTRIAL = :UTILIZA_RECIPIENTE_INDUSTRIAL,\n"
    "  INGREDIENTES = :INGREDIENTES,\n"
    "  MULTIPLAS_ETQ_EXPEDICAO_IMP = :MULTIPLAS_ETQ_EXPEDICAO_IMP,\n"
    "  EXIGE_ETIQUETA_INTERNA = :EXIGE_ETIQUETA_INTERNA,\n"
    "  CODIGO_FAMILIA = :CODIGO_FAMILIA,\n"
    "  CODIGO_GRUPO = :CODIGO_GRUPO,\n"
    "  CODIGO_IDENTIFICACAO = :CODIGO_IDENTIFICACAO,\n"
    "  CODIGO_MARCA = :CODIGO_MARCA,\n"
    "  CODIGO_PRODUTO_ANP = :CODIGO_PRODUTO_ANP,\n"
    "  DESCRICAO_PRODUTO_ANP = :DESCRICAO_PRODUTO_ANP,\n"
    "  ANP_PERCENTUAL_MIXGN = :ANP_PERCENTUAL_MIXGN,\n"
    "  ID_TIPO_ITEM_EFD = :ID_TIPO_ITEM_EFD,\n"
    "  TIPO_EMBALAGEM_PRIMARIA = :TIPO_EMBALAGEM_PRIMARIA,\n"
    "  TEMPERATURA_CONSERVACAO = :TEMPERATURA_CONSERVACAO,\n"
    "  FORMATO_PADRAO_DATA = :FORMATO_PADRAO_DATA,\n"
    "  INF_ADICIONAIS_FICHA = :INF_ADICIONAIS_FICHA,\n"
    "  CARACTERISTICA_PRODUTO = :CARACTERISTICA_PRODUTO,\n"
    "  DESCRITIVO_EMBALAGEM_PRIMARIA = :DESCRITIVO_EMBALAGEM_PRIMARIA,\n"
    "  OBS_ADIC_EMBALAGEM_PRIMARIA = :OBS_ADIC_EMBALAGEM_PRIMARIA,\n"
    "  DESCRITIVO_EMB_SECUNDARIA = :DESCRITIVO_EMB_SECUNDARIA,\n"
    "  OBS_ADIC_EMB_SECUNDARIA = :OBS_ADIC_EMB_SECUNDARIA,\n"
    "  ID_GENERO_ITEM = :ID_GENERO_ITEM,\n"
    "  ID_CLASSIFICACAO_ITEM_NFE = :ID_CLASSIFICACAO_ITEM_NFE,\n"
    "  CODIGO_EX_IPI = :CODIGO_EX_IPI,\n"
    "  CODIGO_LST = :CODIGO_LST,\n"
    "  ALIQUOTA_ICMS_INTERNO = :ALIQUOTA_ICMS_INTERNO,\n"
    "  PAPEL_IMUNE = :PAPEL_IMUNE,\n"
    "  ID_IDIOMA_ETIQUETA = :ID_IDIOMA_ETIQUETA,\n"
    "  ID_LAYOUT_TEST_PADRAO = :ID_LAYOUT_TEST_PADRAO,\n"
    "  ID_LAYOUT_TEST_SECUNDARIO = :ID_LAYOUT_TEST_SECUNDARIO,\n"
    "  ID_LAYOUT_ETQ_INTERNA_SEC = :ID_LAYOUT_ETQ_INTERNA_SEC,\n"
    "  ID_LAYOUT_ETQ_PALLET = :ID_LAYOUT_ETQ_PALLET,\n"
    "  NUMERO_RECOPI = :NUMERO_RECOPI,\n"
    "  TIPO_LINHA = :TIPO_LINHA,\n"
    "  ID_CATEGORIA_SIF = :ID_CATEGORIA_SIF,\n"
    "  FORMA_COMPRA = :FORMA_COMPRA,\n"
    "  ID_TIPO_EMBALAGEM_PRIMARIA = :ID_TIPO_EMBALAGEM_PRIMARIA,\n"
    "  PESO_PECA_MINIMO = :PESO_PECA_MINIMO,\n"
    "  PESO_PECA_MAXIMO = :PESO_PECA_MAXIMO,\n"
    "  UTILIZA_ATUALIZACAO_ETQ_RECP = :UTILIZA_ATUALIZACAO_ETQ_RECP,\n"
    "  TARA_BALANCIM = :TARA_BALANCIM,\n"
    "  UTILIZA_PRE_PESAGEM = :UTILIZA_PRE_PESAGEM,\n"
    "  ID_GRUPO_PICKING = :ID_GRUPO_PICKING,\n"
    "  CALCULA_VALIDADE_SOBRE = :CALCULA_VALIDADE_SOBRE,\n"
    "  UTILIZA_ETQ_PESO_PREFIXO2 = :UTILIZA_ETQ_PESO_PREFIXO2,\n"
    "  FORMA_RECEBIMENTO = :FORMA_RECEBIMENTO,\n"
    "  REGRA_SAIDA = :REGRA_SAIDA,\n"
    "  IMPRIMIR_ETIQUETA_PRODUTO = :IMPRIMIR_ETIQUETA_PRODUTO,\n"
    "  PALETIZACAO_OBRIGATORIA = :PALETIZACAO_OBRIGATORIA,\n"
    "  ID_PRODUTO_EAN = :ID_PRODUTO_EAN,\n"
    "  CODIGO_ANVISA = :CODIGO_ANVISA,\n"
    "  SUGESTAO_REGRA_SAIDA_MANUAL = :SUGESTAO_REGRA_SAIDA_MANUAL\n"
    "where\n"
    "  SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO\n";

// Must stay the same text as the last line of kSqlProduto. CarregaProdutos removes that line by
// this text before it adds a search condition; if the two differed, the condition would land after
// the ORDER BY and the statement would be invalid.
const char* const kOrdemProduto = "ORDER BY TO_NUMBER(V.CODIGO_PRODUTO)";
// A product the list is placed on within this many rows of the top is
// found by reading from the top (a screen or two of rows).
constexpr int kLinhasAcima = 40;

// The search fields: caption and the column of V_PRODUTO it searches.
struct TCampoPesquisa {
    // Shown in ComboBox1 and compared as written by NomeCampo, so it also serves as the key of the
    // entry.
    const char* Caption;
    // Goes into the statement as text, not as a parameter, so it has to be a plain column name
    // from this table.
    const char* Coluna;
};
// The order here is the order in the combo box. FormShow preselects index 1, "Produto", so
// inserting an entry before it would change the default search. NomeCampo falls back to the column
// of the last entry, which it names itself.
const TCampoPesquisa kCamposPesquisa[] = {
    {"Código Produto", "codigo_produto"},
    {"Produto", "descricao_produto"},
    {"Código Familia", "codigo_familia"},
    {"Familia", "familia"},
    {"Código Grupo", "codigo_grupo"},
    {"Grupo", "grupo"},
    {"NCM", "codigo_ncm"},
    {"Código Barra Produto", "codigo_barra_produto"},
    {"Classificação Fiscal Produto", "Classificacao_Fiscal_Produto"},
    {"Data Criação", "data_criacao_produto"},
    {"Usuário Criação", "usuario_criacao_produto"},
    {"Data Alteração", "data_alteracao_produto"},
    {"Usuário Alteração", "usuario_alteracao_produto"},
};

const char* const kAdvertencia = ".:: Advertência ::.";
const char* const kInformacao = ".:: Informação ::.";
const char* const kErro = ".:: Erro ::.";

// Adds MB_OK itself, so callers pass just the icon flag.
void Caixa(const std::string& Texto, const char* Titulo, int Icone) {
    Application->MessageBox(Texto, Titulo, MB_OK | Icone);
}

// Focusing inside a check is a convenience: its errors are ignored.
void FocaSemErro(TWinControl* Controle) {
    // Callers in the checks raise Abort right after this. An exception escaping from here would
    // take the place of that Abort, and the user would get a second, unrelated error.
    try {
        if (Controle) FocaControle(Controle);
    } catch (const std::exception&) {
    }
}

// A query made for one purpose and freed with its scope.
TOwned<db::TQuery> Consulta(const std::vector<std::string>& Linhas) {
    // Each string becomes a line of its own in the statement. The query comes back closed: the
    // caller binds the parameters and opens or executes it.
    auto Q = MakeOwned<db::TQuery>(nullptr);
    Q->SetDatabaseName("Data_Base");
    for (const auto& l : Linhas) Q->SQL().Add(l);
    return Q;
}

bool Diferente(const Variant& a, const Variant& b) {
    // Null equals nothing but null: null against 5 differs, null against null does not. An
    // inserted row relies on this, as a field that had no old value and now holds one counts as
    // changed.
    if (rtl::VarIsNull(a) || rtl::VarIsNull(b)) return rtl::VarIsNull(a) != rtl::VarIsNull(b);
    // Compared as text, so two variants of different types that print alike, such as an integer
    // and a string 10, are not taken as a change.
    return rtl::VarToStr(a) != rtl::VarToStr(b);
}

}  // namespace

// ---- Form description --------------------------------------------------------------

TF_Produtos::TF_Produtos(TComponent* AOwner) : TF_EntryGrid2(AOwner) {
    SetDesignName("F_Produtos");
    SetCaption("Cadastro de Produtos");
    SetBounds(0, 0, 1024, 640);
    // Has to come before CriaGrade, which puts the grid on TabControl and binds it to DSQ_Produto,
    // both made here.
    CriaComponentes();
    CriaGrade();
}

void TF_Produtos::CriaComponentes() {
    // Inherited toolbar changes.
    B_Novo->OnClick = UI_METHOD(B_NovoClick);
    B_Filtro->SetVisible(false);
    ToolButton5->SetVisible(false);
    ToolButton6->SetVisible(false);
    Permisses1->SetVisible(false);
    B_Print->SetEnabled(true);
    b_bloquear = CriaBotaoBarra(this, ToolBar1, "b_bloquear", "&Bloquear", "Bloquear /Desbloquear Produtos");
    b_bloquear->OnClick = UI_METHOD(b_bloquearClick);
    btnCopiar = CriaBotaoBarra(this, ToolBar1, "btnCopiar", "&Copiar", "Copiar Produtos");
    btnCopiar->OnClick = UI_METHOD(btnCopiarClick);
    btnLocalizar = CriaBotaoBarra(this, ToolBar1, "btnLocalizar", "&Localizar", "Atualizar Tela");
    btnLocalizar->OnClick = UI_METHOD(btnLocalizarClick);
    // Buttons 70 wide side by side, the list's own before the close button.
    int Esquerda = 0;
    // Lays the buttons out from left to right and gives no place to a hidden one. With just
    // B_Filtro hidden, B_Novo, B_Altera and B_Exclui take 0, 70 and 140, B_Print follows at 210
    // and B_Sair ends the row at 490. The order of this list is the order on screen.
    for (TSpeedButton* Botao : {B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print, b_bloquear, btnCopiar, btnLocalizar, B_Sair}) {
        if (!Botao->Visible()) continue;
        Botao->SetBounds(Esquerda, 0, 70, Botao->Height());
        Esquerda += 70;
    }
    MudarFoco1 = NewItem(this, PopupMenu1->Items(), "MudarFoco1", "Alterar Foco", ShortCut(VK_TAB, ssCtrl));
    // The item is hidden on purpose: it exists to carry the Ctrl+Tab shortcut.
    MudarFoco1->SetVisible(false);
    MudarFoco1->OnClick = UI_METHOD(MudarFoco1Click);
    Bloquear1 = NewItem(this, PopupMenu1->Items(), "Bloquear1", "&Bloquear", ShortCut('B', ssCtrl));
    Bloquear1->OnClick = UI_METHOD(Bloquear1Click);
    Copiar1 = NewItem(this, PopupMenu1->Items(), "Copiar1", "&Copiar", ShortCut('C', ssCtrl));
    Copiar1->OnClick = UI_METHOD(Copiar1Click);

    // The record.
    Q_Produto = new db::TQuery(this);
    Q_Produto->SetName("Q_Produto");
    Q_Produto->SetDatabaseName("Data_Base");
    for (const char* Linha : kSqlProduto) Q_Produto->SQL().Add(Linha);
    // With cached updates a posted row stays in memory until it is applied, and applying it runs
    // the statements of Upd_Produto. That is how a query over a view and a dozen joined tables can
    // be edited: just ZEPRA_VEN.PRODUTO is written.
    Q_Produto->SetCachedUpdates(true);
    Upd_Produto = new db::TUpdateSQL(this);
    Upd_Produto->SetName("Upd_Produto");
    Upd_Produto->InsertSQL().SetText(kInsertProduto);
    Upd_Produto->ModifySQL().SetText(kModifyProduto);
    // Two users saving one product: each writes only what it changed, and
    // a column the other changed meanwhile is not put back.
    Upd_Produto->SetChangedOnly(true);
    Upd_Produto->DeleteSQL().SetText("delete /*PRG# 1733*/ from ZEPRA_VEN.PRODUTO\nwhere\n  SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO");
    Q_Produto->SetUpdateObject(Upd_Produto);
    // The handlers run in a fixed order on each open: BeforeOpen binds the situation filter, then
    // AfterOpen reads formats, rights and the workflow setting. AfterInsert fills a new row and
    // BeforePost may refuse a save.
    Q_Produto->BeforeOpen = [this](db::TDataSet* d) { Q_ProdutoBeforeOpen(d); };
    Q_Produto->AfterOpen = [this](db::TDataSet* d) { Q_ProdutoAfterOpen(d); };
    Q_Produto->AfterScroll = [this](db::TDataSet* d) { Q_ProdutoAfterScroll(d); };
    Q_Produto->AfterInsert = [this](db::TDataSet* d) { Q_ProdutoAfterInsert(d); };
    Q_Produto->BeforePost = [this](db::TDataSet* d) { Q_ProdutoBeforePost(d); };
    DSQ_Produto = new db::TDataSource(this);
    DSQ_Produto->SetName("DSQ_Produto");
    DSQ_Produto->SetDataSet(Q_Produto);

    Q_PermissaoProduto = new db::TQuery(this);
    Q_PermissaoProduto->SetName("Q_PermissaoProduto");
    Q_PermissaoProduto->SetDatabaseName("Data_Base");
    // Two rights kept per user. Q_ProdutoAfterOpen turns them into vPermissaoProdutoPD and
    // vPermissaoProdutoFISCAL; a user without a row has neither.
    Q_PermissaoProduto->SQL().SetText(
        "SELECT PP.PESQUISA_DESENVOLVIMENTO, PP.FISCAL FROM ZEPRA_VEN.PERMISSAO_PRODUTO PP WHERE PP.USUARIO = :USUARIO");
    Q_ParametroMaterial = new db::TQuery(this);
    Q_ParametroMaterial->SetName("Q_ParametroMaterial");
    Q_ParametroMaterial->SetDatabaseName("Data_Base");
    // A null setting reads as 0 here, and a company without a row gives an empty result, which
    // AfterOpen also takes as no workflow.
    Q_ParametroMaterial->SQL().SetText(
        "SELECT NVL(P.UTILIZA_WORKFLOW_PRODUTOS, 0) UTILIZA_WORKFLOW_PRODUTOS FROM ZEPRA_MAT.PARAMETRO_MATERIAIS P "
        "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_Bloquear = new db::TQuery(this);
    Q_Bloquear->SetName("Q_Bloquear");
    Q_Bloquear->SetDatabaseName("Data_Base");
    // Writes one row when the motive exists and none when it does not, which GravaBloqueio checks
    // by the number of rows affected. No columns are named, so the selected values must follow the
    // table's own column order. The description is copied from the motive, so renaming the motive
    // later leaves the history as it was. Date and user are those of the database session.
    Q_Bloquear->SQL().SetText(
        "INSERT INTO ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL\n"
        "SELECT :ID_HISTORICO_BLOQUEIO_MATERIAL, :CODIGO_MATERIAL, SYSDATE, M.DESCRICAO, :TIPO, USER,\n"
        "       M.ID_MOTIVO_BLOQUEIO_MATERIAL, :SITUACAO_APROVACAO, NULL, NULL, :SETOR_APROVACAO, :CODIGO_EMPRESA\n"
        "  FROM ZEPRA_MAT.MOTIVO_BLOQUEIO_MATERIAL M\n"
        " WHERE M.ID_MOTIVO_BLOQUEIO_MATERIAL = :ID_MOTIVO_BLOQUEIO_MATERIAL");
    // On the form and never executed.
    Q_AlteraProdutos = new db::TQuery(this);
    Q_AlteraProdutos->SetName("Q_AlteraProdutos");
    Q_VerificaEstoqueAlmoxarifado = new db::TQuery(this);
    Q_VerificaEstoqueAlmoxarifado->SetName("Q_VerificaEstoqueAlmoxarifado");
    TB_Unidade_Medida = new db::TTable(this);
    TB_Unidade_Medida->SetName("TB_Unidade_Medida");
    TB_Unidade_Medida->SetDatabaseName("Data_Base");
    TB_Unidade_Medida->SetTableName("ZEPRA_MAT.UNIDADE_MEDIDA");
    DS_Unidade_Medida = new db::TDataSource(this);
    DS_Unidade_Medida->SetName("DS_Unidade_Medida");
    DS_Unidade_Medida->SetDataSet(TB_Unidade_Medida);

    // The search bar.
    GroupBox2 = CriaControle<TGroupBox>(this, this, "GroupBox2", 0, 52, 1016, 64);
    // The search bar under the tool bar, the tabs and their grid in the rest
    // of the window, as large as it is.
    GroupBox2->SetAlign(TAlign::alTop);
    GroupBox2->SetCaption("Pesquisa");
    Label1 = CriaControle<TLabel>(this, GroupBox2, "Label1", 8, 14, 40, 13);
    Label1->SetCaption("&Campo");
    ComboBox1 = CriaControle<TComboBox>(this, GroupBox2, "ComboBox1", 8, 30, 180, 21);
    ComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
    Label1->SetFocusControl(ComboBox1);
    Label2 = CriaControle<TLabel>(this, GroupBox2, "Label2", 196, 14, 50, 13);
    Label2->SetCaption("&Operador");
    ComboBox2 = CriaControle<TComboBox>(this, GroupBox2, "ComboBox2", 196, 30, 100, 21);
    ComboBox2->SetStyle(TComboBoxStyle::csDropDownList);
    // The six symbols have to match the list in Predicado. A text that is neither turned into a
    // LIKE there nor found in that list ends up as "=". FormShow preselects the first entry.
    for (const char* Operador : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"})
        ComboBox2->Items().Add(Operador);
    Label2->SetFocusControl(ComboBox2);
    Label3 = CriaControle<TLabel>(this, GroupBox2, "Label3", 304, 14, 50, 13);
    Label3->SetCaption("Co&nteúdo");
    Word_Search = CriaControle<TEdit>(this, GroupBox2, "Word_Search", 304, 30, 300, 21);
    // Leaving the search box is what runs the search: Tab or a click elsewhere reloads the list,
    // without pressing the button.
    Word_Search->OnExit = UI_METHOD(btnLocalizarClick);
    Word_Search->OnEnter = UI_METHOD(Word_SearchEnter);
    Word_Search->OnClick = UI_METHOD(Word_SearchEnter);
    Label3->SetFocusControl(Word_Search);
    lblSituacao = CriaControle<TLabel>(this, GroupBox2, "lblSituacao", 612, 14, 50, 13);
    lblSituacao->SetCaption("Situação");
    cmbSituacao = CriaControle<TcxComboBox>(this, GroupBox2, "cmbSituacao", 612, 30, 120, 21);
    cmbSituacao->SetStyle(TComboBoxStyle::csDropDownList);
    // Read by position in Q_ProdutoBeforeOpen: 0 all, 1 blocked, 2 unblocked. Another order here
    // would silently filter by the wrong situation.
    for (const char* Situacao : {"Todos", "Bloqueados", "Desbloqueados"}) cmbSituacao->Items().Add(Situacao);
    cmbSituacao->SetItemIndex(0);
    // Tied to the closing of the drop-down list, so moving through its entries does not reload the
    // products at each step.
    cmbSituacao->Properties().OnCloseUp = UI_METHOD(cmbSituacaoPropertiesCloseUp);
    lblSituacao->SetFocusControl(cmbSituacao);
    ckbFiltrosDinamicos = CriaControle<TCheckBox>(this, GroupBox2, "ckbFiltrosDinamicos", 744, 32, 264, 17);
    ckbFiltrosDinamicos->SetCaption("Ativar os filtros dinâmicos da grade de dados");

    TabControl = CriaControle<TTabControl>(this, this, "TabControl", 0, 120, 1016, 480);
    TabControl->SetAlign(TAlign::alClient);
    TabControl->OnChange = UI_METHOD(TabControlChange);

    pnlAguarde = CriaControle<TPanel>(this, TabControl, "pnlAguarde", 300, 180, 420, 90);
    pnlAguarde->SetColor(static_cast<TColor>(15066597));
    pnlAguarde->SetVisible(false);
    lblAguarde = CriaControle<TLabel>(this, pnlAguarde, "lblAguarde", 10, 12, 400, 24);
    lblAguarde->SetCaption("... Aguarde, carregando os dados");
    lblAguarde->SetAlignment(TAlignment::taCenter);
    lblAguarde->Font().SetColor(clGray);
    lblAguarde->Font().SetSize(14);
    ProgressBar1 = CriaControle<TProgressBar>(this, pnlAguarde, "ProgressBar1", 10, 52, 400, 20);
}

// Builds a read-only grid with two bands: the product in band 0, the approval in band 1, which
// FormShow hides when there is no workflow. Editing happens in the product editor, not in the
// cells.
void TF_Produtos::CriaGrade() {
    grdMaterial = CriaControle<TcxGrid>(this, TabControl, "grdMaterial", 4, 28, 1008, 448);
    grdMaterial->SetAlign(TAlign::alClient);
    grdMaterialLevel1 = grdMaterial->Levels().Add();
    grdMaterialLevel1->SetName("grdMaterialLevel1");
    grdMaterialDBTableView1 = grdMaterial->CreateView<TcxGridDBBandedTableView>();
    grdMaterialDBTableView1->SetName("grdMaterialDBTableView1");
    grdMaterialLevel1->SetGridView(grdMaterialDBTableView1);
    TcxGridDBBandedTableView* View = grdMaterialDBTableView1;
    View->DataController().SetDataSource(DSQ_Produto);
    View->OptionsView().SetGroupByBox(false);
    View->OptionsData().SetEditing(false);
    View->Bands().Add();
    View->Bands().Add()->SetCaption("Aprovação");
    struct TColuna {
        const char* Nome;
        const char* Caption;
        const char* Campo;
        int Banda, Largura;  // 0: the default width
    };
    // Nome completes the component name, so "Column15" becomes grdMaterialDBTableView1Column15,
    // and the lookups after the loop depend on that. Banda is the index of the band made above.
    // The entry "Tipo" carries the raw ATIVO letter for the cell painting and has no caption
    // because it is not shown.
    static const TColuna Colunas[] = {
        {"Situacao", "Situação", "DESCRICAO_SITUACAO", 0, 76},
        {"Column15", "Solicitação", "DESCRICAO_SOLICITACAO_WORKFLOW", 0, 67},
        {"Codigo", "Código", "CODIGO_PRODUTO", 0, 0},
        {"Descricao", "Descrição", "DESCRICAO_PRODUTO", 0, 437},
        {"Unidade", "Und.", "CODIGO_UNIDADE_MEDIDA", 0, 46},
        {"Identificacao", "Identificação", "DESCRICAO_IDENTIFICACAO", 0, 112},
        {"Familia", "Família", "FAMILIA", 0, 160},
        {"Grupo", "Grupo", "GRUPO", 0, 258},
        {"NCM", "NCM", "CODIGO_NCM", 0, 90},
        {"Deposito", "Depósito", "CODIGO_ALMOXARIFADO", 0, 0},
        {"Almoxarifado", "Almoxarifado", "DESCRICAO_ALMOXARIFADO", 0, 305},
        {"DataCriacao", "Data Criação", "DATA_CRIACAO", 0, 145},
        {"UsuarioCriacao", "Usuário Criação", "USUARIO_CRIACAO", 0, 85},
        {"DataAlteracao", "Data Alteração", "DATA_ALTERACAO", 0, 145},
        {"UsuarioAlteracao", "Usuário Alteração", "USUARIO_ALTERACAO", 0, 93},
        {"Tipo", "", "ATIVO", 0, 95},
        {"SituacaoAprovacao", "Situação", "DESCRICAO_SITUACAO_APROVACAO", 1, 71},
        {"UsuarioAprovacao", "Usuário", "USUARIO_APROVACAO_HISTORICO", 1, 92},
        {"DataAprovacao", "Data", "DATA_APROVACAO_HISTORICO", 1, 145},
    };
    for (const TColuna& c : Colunas) {
        auto* Coluna = static_cast<TcxGridDBBandedColumn*>(View->CreateColumn());
        Coluna->SetName(std::string("grdMaterialDBTableView1") + c.Nome);
        Coluna->SetCaption(c.Caption);
        Coluna->DataBinding().SetFieldName(c.Campo);
        Coluna->Position().SetBandIndex(c.Banda);
        // Width 0 in the table means that the grid keeps its own default, so it must not be passed
        // on as a real width.
        if (c.Largura) Coluna->SetWidth(c.Largura);
        Coluna->SetHeaderAlignmentHorz(TAlignment::taCenter);
        Coluna->Options().SetEditing(false);
        // Filtering starts switched off for each column; HabilitaFiltrosColunas turns it on once
        // the rows needed for it are loaded.
        Coluna->Options().SetFiltering(false);
    }
    // The columns are found again by the name given in the loop. Renaming "Column15" or "Tipo" in
    // the table would make these lookups find nothing, and the members are used without a null
    // test.
    grdMaterialDBTableView1Column15 =
        static_cast<TcxGridDBBandedColumn*>(FindComponent("grdMaterialDBTableView1Column15"));
    grdMaterialDBTableView1Tipo = static_cast<TcxGridDBBandedColumn*>(FindComponent("grdMaterialDBTableView1Tipo"));
    // Hidden from the user, but its value stays in the grid record, where the cell painting reads
    // it to colour blocked products.
    grdMaterialDBTableView1Tipo->SetVisible(false);
    View->OnDblClick = UI_METHOD(grdMaterialDBTableView1DblClick);
    View->OnCustomDrawCell = UI_METHOD(grdMaterialDBTableView1CustomDrawCell);
}

// ---- Creation, show, destruction --------------------------------------------------

void TF_Produtos::FormCreate(TObject* Sender) {
    // Set to true first and taken back if the setting is anything but "1", a null setting
    // included. FormShow, FormDestroy and ProdutosDetalhe all go by this flag, since the base
    // creation is skipped when it is false.
    vAtivaCadProdutoSuprimento = true;
    if (rtl::VarToStr(RetornaConfiguracao("ATIVA_CAD_PRODUTO_SUPRIMENTO")) != "1") {
        vAtivaCadProdutoSuprimento = false;
        Caixa("É necessário configurar o sistema para ativar a utilização deste cadastro! Ative o parâmetro "
              "\"Ativa Cadastro Produto/Suprimento\" nas Configurações do Sistema!\" ",
              kErro, MB_ICONERROR);
        // The close is posted, not called, because the form is still being created: the message is
        // handled after this event has returned.
        Application->PostMessage(this, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    TF_EntryGrid2::FormCreate(Sender);
    TB_Unidade_Medida->Open();
    MainTable = Q_Produto;
    // Keeps the statement as designed, before a search has changed it. CarregaProdutos starts from
    // this copy at each load, so conditions of earlier searches do not pile up.
    SQLProduto = Q_Produto->SQL().Text();
}

TF_ProdutosDetalhe* TF_Produtos::ProdutosDetalhe() {
    // Made when first needed: the list shows its rows without it.
    if (!detalhe_ && vAtivaCadProdutoSuprimento) detalhe_ = Create<TF_ProdutosDetalhe>(Application, this);
    return detalhe_;
}

void TF_Produtos::FormShow(TObject* Sender) {
    // With the feature off, the base FormCreate did not run and the posted close is on its way, so
    // nothing here may touch the tables.
    if (!vAtivaCadProdutoSuprimento) return;
    SetWindowState(TWindowState::wsMaximized);
    filtrosDinamicosAtivos = false;
    grdMaterialDBTableView1Column15->SetVisible(false);
    // Turns the check for languages and GTIN records back on; validaTabelasFilhasProduto switches
    // it off after a first refusal on an insert.
    ValidarTabelasFilhasProduto = true;
    ComboBox1->Items().Clear();
    for (const auto& c : kCamposPesquisa) ComboBox1->Items().Add(c.Caption);
    // Index 1 is "Produto", so a search starts on the description, and index 0 of the operators is
    // "Contendo".
    ComboBox1->SetItemIndex(1);
    ComboBox2->SetItemIndex(0);

    // This open sets the permission and workflow fields; its rows are not used.
    Q_Produto->Close();
    Q_Produto->Open();
    // The base opens MainTable too: the list loads below, with the search.
    MainTable = nullptr;
    // Handed to the base while MainTable is null, so that the base still knows which dataset the
    // list works with. MainTable is restored as soon as the base has finished, because the code
    // below and the toolbar use it.
    MainTableFiltro = Q_Produto;
    TF_EntryGrid2::FormShow(Sender);
    MainTable = Q_Produto;

    {
        auto Q = Consulta({"select /*PRG# 1731*/ ramo_atividade from zepra_fis.empresa where codigo_empresa = "
                           "ZEPRA.PKG_ZEPRA.Get_Empresa "});
        Q->Open();
        // A company without a row leaves an empty text rather than an old value.
        v_RamoAtividade = Q->IsEmpty() ? std::string() : Q->Fields(0)->AsString();
    }

    TabControl->Tabs().Clear();
    if (vUtilizaAprovacaoWorkflow) {
        // CarregaProdutos and localizaProdutoInsercao go by the position of these tabs: 0
        // approved, 1 pending, 2 rejected. Without the workflow no tab is added and the situation
        // is not used as a filter. The setting is already known here because the open above ran
        // Q_ProdutoAfterOpen.
        for (const char* Aba : {"Aprovados", "Aguardando Aprovação", "Reprovados"}) TabControl->Tabs().Add(Aba);
        TabControl->SetTabIndex(0);
    }
    grdMaterialDBTableView1->Bands().Items(1)->SetVisible(vUtilizaAprovacaoWorkflow);
    // Keeps the filter state, which was reset to false above, so the list opens without dynamic
    // filters even if the box is ticked.
    CarregaProdutos(true);
}

void TF_Produtos::FormDestroy(TObject* Sender) {
    // Mirrors FormCreate: when that stopped early the base was not created either, so its
    // destruction must not run.
    if (!vAtivaCadProdutoSuprimento) return;
    TF_EntryGrid2::FormDestroy(Sender);
    if (detalhe_) {
        TF_ProdutosDetalhe* Editor = detalhe_;
        // The member is cleared before Free, so it does not point at an editor that is being
        // destroyed.
        detalhe_ = nullptr;
        Editor->Free();
    }
}

// ---- Loading --------------------------------------------------------------------

std::string TF_Produtos::NomeCampo(const std::string& campo) {
    // Compares the whole caption, so "NCM" gives codigo_ncm. The result is one of the table's
    // constants or the fallback, which matters because it is put into the statement as text.
    for (const auto& c : kCamposPesquisa)
        if (campo == c.Caption) return c.Coluna;
    return "usuario_alteracao_produto";
}

std::string TF_Produtos::Predicado(const std::string& operador, const std::string& valor) {
    // Returns the condition and, as a second result, leaves the value to bind in valorPesquisa_.
    // CarregaProdutos must therefore call this before it binds PESQUISA.
    const std::string Valor = rtl::Trim(valor);
    // In this branch the pattern comes from PadraoPesquisa, which is given valorPesquisa_ for it;
    // the text typed is not stored here.
    if (PadraoPesquisa(operador, Valor, valorPesquisa_)) return "LIKE :PESQUISA";
    // Only the operators of the combo box reach the statement.
    static const char* const Operadores[] = {"=", "<", "<=", ">", ">=", "<>"};
    // An operator that is not in the list falls back to "=". With "<=" and " 100 " the result is
    // "<= :PESQUISA" and the value to bind is "100".
    std::string Operador = "=";
    for (const char* o : Operadores)
        if (operador == o) Operador = o;
    valorPesquisa_ = Valor;
    return Operador + " :PESQUISA";
}

// Reloads the list for the current search, situation and tab. With keepFilterState the dynamic
// filters stay as they were, which suits reloads the user did not ask for; without it, the check
// box decides afresh. The waiting panel covers the whole load, and its state is undone in one
// place, Fim.
void TF_Produtos::CarregaProdutos(bool keepFilterState) {
    Application->ProcessMessages();
    // Filters and sorting go off and the grid goes into grid mode first, so that during the load
    // the grid takes just the rows it shows instead of reading the whole result.
    HabilitaFiltrosColunas(false);
    grdMaterialDBTableView1->DataController().DataModeController().SetGridMode(true);
    pnlAguarde->SetVisible(true);
    Screen->SetCursor(crSQLWait);

    // The common end of a load, called after success and before an error is passed on, so the
    // panel is hidden and the cursor restored either way. It takes the place of a finally block.
    auto Fim = [&](bool Manter) {
        if (Manter) {
            ProgressBar1->SetPosition(66);
            Application->ProcessMessages();
            // Leaving grid mode makes the grid hold all the rows, which is done just when the
            // filters were already active; otherwise the reload stays light.
            if (filtrosDinamicosAtivos) grdMaterialDBTableView1->DataController().DataModeController().SetGridMode(false);
            HabilitaFiltrosColunas(filtrosDinamicosAtivos);
        } else if (ckbFiltrosDinamicos->Checked()) {
            lblAguarde->SetCaption("Aguarde, preparando os filtros dinâmicos ...");
            Application->ProcessMessages();
            if (Q_Produto->Active()) {
                // Going to the last row makes the dataset fetch all of them, and First puts the
                // cursor back. The dynamic filters need the complete set of values; the cost is a
                // full read, which is why the box is optional.
                Q_Produto->Last();
                Q_Produto->First();
            }
            ProgressBar1->SetPosition(66);
            Application->ProcessMessages();
            grdMaterialDBTableView1->DataController().DataModeController().SetGridMode(false);
            // HabilitaFiltrosColunas returns its argument, so columns and remembered state are set
            // in one step and cannot drift apart.
            filtrosDinamicosAtivos = HabilitaFiltrosColunas(true);
        } else {
            filtrosDinamicosAtivos = HabilitaFiltrosColunas(false);
        }
        ProgressBar1->SetPosition(100);
        Application->ProcessMessages();
        pnlAguarde->SetVisible(false);
        Screen->SetCursor(crDefault);
    };

    try {
        Q_Produto->Close();
        // Starts again from the designed text. It already ends in the ORDER BY, so without a
        // search nothing else is to be changed.
        Q_Produto->SQL().SetText(SQLProduto);
        ProgressBar1->SetMin(0);
        ProgressBar1->SetMax(100);
        ProgressBar1->SetPosition(0);
        lblAguarde->SetCaption("Aguarde, carregando os dados ...");
        Application->ProcessMessages();
        bool Pesquisa = !Word_Search->Text().empty();
        if (Pesquisa) {
            // The ORDER BY has to go before a condition can be added at the end; it is added again
            // below. Searching "Produto" with a LIKE operator gives " AND descricao_produto LIKE
            // :PESQUISA" after the last condition of the design.
            SubstituiTextoSQL(Q_Produto, kOrdemProduto, "");
            Q_Produto->SQL().Add(" AND " + NomeCampo(ComboBox1->Text()) + " " +
                                 Predicado(ComboBox2->Text(), rtl::AnsiUpperCase(Word_Search->Text())));
            Q_Produto->SQL().Add(" ORDER BY TO_NUMBER(V.CODIGO_PRODUTO) ");
            // Bound after Predicado has run, as that call leaves the value in valorPesquisa_. The
            // parameter exists in the statement just when there is a search.
            Q_Produto->ParamByName("PESQUISA")->SetAsString(valorPesquisa_);
        }
        std::string Situacao = "A";
        // Without tabs the index is taken as -1, so the situation stays "A". Tab 0 takes the same
        // default: 0 is approved, 1 pending, 2 rejected.
        switch (TabControl->Tabs().Count() ? TabControl->TabIndex() : -1) {
        case 1: Situacao = "P"; break;
        case 2: Situacao = "R"; break;
        default: break;
        }
        // Whether a request has been made is of interest for pending products alone, so the column
        // appears on that tab and is hidden on the others.
        grdMaterialDBTableView1Column15->SetVisible(Situacao == "P");
        Q_Produto->ParamByName("SITUACAO_APROVACAO_HISTORICO")->SetAsString(Situacao);
        // With 0 the statement's condition on the approval situation holds for each row, so the
        // value bound above has no effect without the workflow.
        Q_Produto->ParamByName("UTILIZA_WORKFLOW")->SetAsInteger(vUtilizaAprovacaoWorkflow ? 1 : 0);
        ProgressBar1->SetPosition(15);
        Q_Produto->Open();
        ProgressBar1->SetPosition(33);
        Application->ProcessMessages();
    } catch (...) {
        // The form is put back into a usable state before the error goes on; otherwise the waiting
        // panel and the SQL cursor would remain on screen.
        Fim(keepFilterState);
        throw;
    }
    Fim(keepFilterState);
}

bool TF_Produtos::FiltrosDinamicosMarcados() { return ckbFiltrosDinamicos->Checked(); }

// Sorting is switched together with filtering, because both work on the rows the grid holds itself
// and not on the query. The value is returned so that callers can store it as the new state.
bool TF_Produtos::HabilitaFiltrosColunas(bool Value) {
    for (int i = 0; i < grdMaterialDBTableView1->ColumnCount(); ++i) {
        grdMaterialDBTableView1->Columns(i)->Options().SetFiltering(Value);
        grdMaterialDBTableView1->Columns(i)->Options().SetSorting(Value);
    }
    return Value;
}

void TF_Produtos::ReabreProdutos() {
    // Remembers the product by its sequence number, as the position is lost when the query closes.
    // A closed or empty list gives null, and then nothing is searched afterwards. Search text, tab
    // and parameters stay as they are; the situation filter is bound again by the BeforeOpen
    // event.
    Variant Sequencial = MainTable->Active() && !MainTable->IsEmpty() ? MainTable->FieldByName("SEQUENCIAL_PRODUTO")->Value()
                                                                       : rtl::Null();
    MainTable->Close();
    MainTable->Open();
    // The product may no longer be in the list: one just blocked does not appear while the filter
    // shows unblocked products. The cursor then stays where the open left it.
    if (!rtl::VarIsNull(Sequencial)) MainTable->Locate("SEQUENCIAL_PRODUTO", Sequencial);
}

void TF_Produtos::localizaProdutoInsercao(int sequencialProduto, const std::string& situacaoAprovacao) {
    // The tab must be chosen before the reload, which takes its filter from it. Besides "A" and
    // "P", whatever else is passed leads to the rejected tab.
    if (vUtilizaAprovacaoWorkflow)
        TabControl->SetTabIndex(situacaoAprovacao == "A" ? 0 : situacaoAprovacao == "P" ? 1 : 2);
    // Standing on the product, the list knows how many rows come before it
    // and its place in the order (its code): after the reload they are
    // taken to be as before (the rows counted only when an exact number is
    // asked for, the place looked up when the rows from it do not start
    // with the product).
    int Antes = -1;
    Variant Codigo = rtl::Null();
    // Read before the reload, since that closes the query. The position counts only if the query
    // is at rest on the very product asked for: standing on row 6 gives five rows before it. In
    // all other cases -1 and null say that nothing is known.
    if (Q_Produto->Active() && Q_Produto->State() == db::dsBrowse && Q_Produto->HeldRecNo() >= 1 &&
        Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger() == sequencialProduto) {
        Antes = Q_Produto->HeldRecNo() - 1;
        Codigo = Q_Produto->FieldByName("CODIGO_PRODUTO")->Value();
    }
    CarregaProdutos(true);
    // The list is ordered by the product's code: the rows before the product
    // are read only when shown.
    Q_Produto->LocateInOrder("SEQUENCIAL_PRODUTO", Variant(sequencialProduto), "TO_NUMBER(CODIGO_PRODUTO)", kLinhasAcima,
                             Antes, Codigo);
}

// ---- Events of the list -------------------------------------------------------------

void TF_Produtos::btnLocalizarClick(TObject*) { CarregaProdutos(false); }

void TF_Produtos::Word_SearchEnter(TObject*) { Word_Search->SelectAll(); }

void TF_Produtos::cmbSituacaoPropertiesCloseUp(TObject*) { CarregaProdutos(true); }

void TF_Produtos::TabControlChange(TObject*) { CarregaProdutos(true); }

void TF_Produtos::grdMaterialDBTableView1DblClick(TObject*) {
    // A double click obeys the same permission as the button: with the button disabled it does
    // nothing.
    if (B_Altera->Enabled()) B_Altera->Click();
}

void TF_Produtos::grdMaterialDBTableView1CustomDrawCell(TcxCustomGridTableView*, TcxCanvas* ACanvas,
                                                        TcxGridTableDataCellViewInfo* AViewInfo, bool&) {
    if (AViewInfo->Selected()) {
        ACanvas->Font().SetColor(clWhite);
        ACanvas->Brush().SetColor(static_cast<TColor>(6956042));
    } else {
        // Reads the hidden column with the raw ATIVO letter, not the caption shown, so the colour
        // does not depend on the wording of the situation. Selected rows skip this and get white
        // on the selection colour.
        const bool Bloqueado = rtl::VarToStr(AViewInfo->GridRecord()->Values(grdMaterialDBTableView1Tipo->Index())) == "B";
        ACanvas->Font().SetColor(Bloqueado ? clRed : clBlack);
    }
    // Paints only the background. The last parameter is left alone, so the grid goes on to draw
    // the text itself in the colour set above.
    ACanvas->FillRect(AViewInfo->Bounds());
}

void TF_Produtos::MudarFoco1Click(TObject*) { SelectNext(ActiveControl(), true, true); }

void TF_Produtos::Q_ProdutoBeforeOpen(db::TDataSet*) {
    // Runs at each open, so a reopen by ReabreProdutos also follows the combo box. With "T" the
    // statement compares ATIVO with itself and lets both situations through; "B" and "D" select
    // one. An index other than 0 or 1, no selection included, gives "D".
    const int i = cmbSituacao->ItemIndex();
    Q_Produto->ParamByName("ATIVO")->SetAsString(i == 0 ? "T" : i == 1 ? "B" : "D");
}

void TF_Produtos::Q_ProdutoAfterOpen(db::TDataSet*) {
    // Fields are looked up with FindField, so a name that the query does not return is passed over
    // instead of raising an error.
    auto Formato = [this](std::initializer_list<const char*> Campos, const char* Mascara) {
        for (const char* c : Campos)
            if (db::TField* f = Q_Produto->FindField(c)) f->SetDisplayFormat(Mascara);
    };
    Formato({"peso_bruto", "peso_liquido", "PESO_EXPED_MINIMO", "PESO_EXPED_MAXIMO"}, "#0.000");
    Formato({"aliquota_icms", "aliquota_ipi", "credito_presumido"}, "##0.00");
    Formato({"volume", "PERCENTUAL_LIMITE_PESO"}, ",0.00");
    Formato({"peso_embalagem", "embalagem_individual", "embalagem_coletiva", "Tara_Producao", "TARA_CARRETILHA",
             "VARIACAO_PESO_PADRAO_MINIMO", "VARIACAO_PESO_PADRAO_MAXIMO", "limite_peso_minimo", "limite_peso_maximo",
             "TARA_VARA", "TARA_BALANCIM", "PESO_PECA_MINIMO", "PESO_PECA_MAXIMO"},
            ",0.000");
    Formato({"TARA_GANCHEIRA"}, ",0.0");
    Formato({"RENDIMENTO_PADRAO", "RENDIMENTO_REPROCESSO"}, "#0.00 %");
    Formato({"NUMERO_REVISAO"}, "#000");

    // Rights and workflow setting are read again at each open, not once per session, so a change
    // made by an administrator works from the next reload. FormShow relies on this side effect of
    // its first open.
    Q_PermissaoProduto->Close();
    Q_PermissaoProduto->ParamByName("USUARIO")->SetAsString(RetornaUsuarioBanco());
    Q_PermissaoProduto->Open();
    // No row for the user means no right: the empty test comes first, so the field is read just
    // when there is a row.
    vPermissaoProdutoPD = !Q_PermissaoProduto->IsEmpty() &&
                          Q_PermissaoProduto->FieldByName("PESQUISA_DESENVOLVIMENTO")->AsInteger() == 1;
    vPermissaoProdutoFISCAL = !Q_PermissaoProduto->IsEmpty() && Q_PermissaoProduto->FieldByName("FISCAL")->AsInteger() == 1;

    Q_ParametroMaterial->Close();
    Q_ParametroMaterial->ParamByName("CODIGO_EMPRESA")->SetValue(RetornaEmpresa());
    Q_ParametroMaterial->Open();
    // Decides on the tabs, the approval band, the caption of the block button and the checks
    // before an unblock. Whoever needs it must have opened Q_Produto before.
    vUtilizaAprovacaoWorkflow = !Q_ParametroMaterial->IsEmpty() &&
                                Q_ParametroMaterial->FieldByName("UTILIZA_WORKFLOW_PRODUTOS")->AsInteger() == 1;
}

void TF_Produtos::Q_ProdutoAfterScroll(db::TDataSet*) {
    // The caption names the action possible on the current row: an unblocked product can be
    // blocked; one that is not can be unblocked or, under the workflow, have its unblocking
    // requested. b_bloquearClick calls this again at its end, as the row may have changed without
    // a scroll.
    if (Q_Produto->FieldByName("ATIVO")->AsString() == "D") {
        b_bloquear->SetCaption("&Bloquear");
        b_bloquear->SetHint("Bloquear Produto Selecionado.");
    } else if (vUtilizaAprovacaoWorkflow) {
        b_bloquear->SetCaption("S&olicitar Aprovação");
        b_bloquear->SetHint("Solicita Aprovação Produto Selecionado.");
    } else {
        b_bloquear->SetCaption("&Desbloquear");
        b_bloquear->SetHint("Desbloquear Produto Selecionado.");
    }
}

// ---- Toolbar --------------------------------------------------------------------

void TF_Produtos::SemPermissao(const std::string& Acao) {
    Caixa("Usuário (" + RetornaUsuarioBanco() + ") não possui permissão para " + Acao +
              ". Verifique o cadastro de Permissão Produto.",
          kErro, MB_ICONERROR);
}

// After an insert or an edit: the list reloaded on the product, in the tab
// of its approval situation.
void TF_Produtos::VoltaAoProduto() {
    // The arguments are read from the row before the reload closes the query. Without the workflow
    // the situation is given as "A", where it is not used.
    localizaProdutoInsercao(Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger(),
                            vUtilizaAprovacaoWorkflow ? Q_Produto->FieldByName("SITUACAO_APROVACAO_HISTORICO")->AsString()
                                                      : "A");
}

void TF_Produtos::B_NovoClick(TObject*) {
    // The right is the one read at the last open of the list. The test comes before
    // ProdutosDetalhe is called, so a refusal does not create the editor.
    if (!vPermissaoProdutoPD) {
        SemPermissao("Incluir Novos Produtos");
        return;
    }
    ProdutosDetalhe()->Tipo_Operacao = "I";
    // The code may be typed for a new product only; B_AlteraClick disables the same edit. The
    // setting remains on the shared editor, so both paths have to set it each time.
    ProdutosDetalhe()->DBEdit1->SetEnabled(true);
    ProdutosDetalhe()->NovoRegistro(Q_Produto);
    // Runs however the editor was left, as its result is not looked at: the list is reloaded and
    // placed on the row that is current then.
    VoltaAoProduto();
}

void TF_Produtos::B_AlteraClick(TObject* Sender) {
    TF_EntryGrid2::B_AlteraClick(Sender);
    // On an empty list there is no record to hand to the editor, and VoltaAoProduto would have no
    // product to return to.
    if (Q_Produto->IsEmpty()) return;
    ProdutosDetalhe()->Tipo_Operacao = "U";
    ProdutosDetalhe()->DBEdit1->SetEnabled(false);
    ProdutosDetalhe()->AlteraRegistro(Q_Produto);
    VoltaAoProduto();
}

void TF_Produtos::B_ExcluiClick(TObject* Sender) {
    TF_EntryGrid2::B_ExcluiClick(Sender);
    if (vPermissaoProdutoPD) {
        if (!Q_Produto->IsEmpty()) ProdutosDetalhe()->ExcluiRegistro(Q_Produto);
    } else {
        SemPermissao("Excluir Produtos");
    }
}

void TF_Produtos::B_PrintClick(TObject* Sender) {
    // Tells the base which grid view to print, so it has to be set before the base call.
    cxGridBandTV = grdMaterialDBTableView1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

void TF_Produtos::b_bloquearClick(TObject*) {
    // Either right is enough here, unlike inserting, copying and deleting, which need the research
    // and development one.
    if (!vPermissaoProdutoPD && !vPermissaoProdutoFISCAL) {
        SemPermissao("Bloquear/Desbloquear Produtos");
        return;
    }
    // An empty list has no product to act on.
    if (!Q_Produto->Active() || Q_Produto->IsEmpty()) return;
    // The dialog lives for this action only; at its end, also after a
    // refusal, the button's caption follows the row again.
    TOwned<TF_Motivo_Bloqueio> Dialogo(Create<TF_Motivo_Bloqueio>(this));
    // The global points at this dialog for the length of the action; Termina clears it before the
    // dialog is destroyed, so it does not outlive its object.
    F_Motivo_Bloqueio = Dialogo.get();
    // Called on the normal way out and before an exception is passed on. The query may be closed
    // after a failed reload, hence the test before the caption is renewed.
    auto Termina = [&] {
        F_Motivo_Bloqueio = nullptr;
        Dialogo.reset();
        if (Q_Produto->Active()) Q_ProdutoAfterScroll(Q_Produto);
    };
    try {
        // Tipo is the state wanted, not the present one: a row with "B" asks for "D". Any other
        // value, an empty one included, asks for a block.
        const std::string Tipo = Q_Produto->FieldByName("ATIVO")->AsString() == "B" ? "D" : "B";
        const double Material = Q_Produto->FieldByName("CODIGO_MATERIAL")->AsFloat();
        Dialogo->tipoMotivo = Tipo;
        // The defaults mean approved at once and both sectors. They hold for a block, and for an
        // unblock without the workflow.
        std::string Situacao = "A", Setor = "A";
        // Under the workflow just an unblock needs approval; blocking takes effect without a
        // request.
        const bool Solicitacao = vUtilizaAprovacaoWorkflow && Tipo == "D";
        // Checked before the dialog opens, so the user is not asked for a motive when the request
        // would be refused anyway. A refusal raises Abort, and the catch below still tidies up.
        if (Solicitacao) ValidaSolicitacaoDesbloqueio(static_cast<int>(Material));
        if (Dialogo->ShowModal() == mrOk) {
            if (Solicitacao) {
                // A request is stored as pending, and the sector that changed the product decides
                // who has to approve it.
                Situacao = "P";
                Setor = setorAlteracao(Material);
            }
            GravaBloqueio(Tipo, Dialogo->edtMotivo->Value(), Situacao, Setor);
        }
    } catch (...) {
        Termina();
        throw;
    }
    Termina();
}

// Writes one block, unblock or request for the current row. For a request with Situacao "P" and
// Setor "F" that is a history row and one fiscal document; with Setor "A" it is a history row and
// two documents. Errors are shown here and not passed on, so the caller learns nothing of a
// failure.
void TF_Produtos::GravaBloqueio(const std::string& Tipo, double Motivo, const std::string& Situacao,
                                const std::string& Setor) {
    const double Sequencial = Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat();
    const double Material = Q_Produto->FieldByName("CODIGO_MATERIAL")->AsFloat();
    // The history row, the revision it advances and the documents its
    // approvers read are written together: a failure anywhere leaves none
    // of them, so no request waits without its documents.
    db::TDatabase* Banco = DataModule_Library->Database1;
    try {
        // Taken first because the documents below refer to the history row by this number. A
        // sequence does not go back on a rollback, so a failed attempt leaves a gap in the
        // numbers.
        const double Id = RetornaSequencial("ZEPRA_MAT.SQ_HISTORICO_BLOQUEIO_MATERIAL");
        if (!Banco->InTransaction()) Banco->StartTransaction();
        Q_Bloquear->Close();
        Q_Bloquear->ParamByName("ID_HISTORICO_BLOQUEIO_MATERIAL")->SetAsFloat(Id);
        Q_Bloquear->ParamByName("CODIGO_MATERIAL")->SetAsFloat(Material);
        Q_Bloquear->ParamByName("TIPO")->SetAsString(Tipo);
        Q_Bloquear->ParamByName("SITUACAO_APROVACAO")->SetAsString(Situacao);
        Q_Bloquear->ParamByName("SETOR_APROVACAO")->SetAsString(Setor);
        Q_Bloquear->ParamByName("CODIGO_EMPRESA")->SetAsFloat(RetornaEmpresa().AsFloat());
        Q_Bloquear->ParamByName("ID_MOTIVO_BLOQUEIO_MATERIAL")->SetAsFloat(Motivo);
        Q_Bloquear->ExecSQL();
        // The motive may have been deactivated since the dialog checked it:
        // then the insert-select writes nothing.
        if (Q_Bloquear->RowsAffected() != 1) {
            // The message is given here; the Abort then leads to the silent catch, which undoes
            // the transaction without a second message.
            Caixa("Atenção! Motivo não localizado. Por favor verifique!", kAdvertencia, MB_ICONWARNING);
            rtl::Abort();
        }
        // False keeps the COMMIT out of the server block. With true, the history row would be
        // committed before its documents were written, and a failure in them could no longer undo
        // it.
        atualizaNumeroRevisaoFichaTecnica(Sequencial, false);
        const int Produto = static_cast<int>(Sequencial);
        // Sector "A" stands for both, so it satisfies this test and the next and stores two
        // documents; "P" or "F" stores one.
        if (Setor == "A" || Setor == "P") GravaAnexoFichaTecnica(Produto, static_cast<int>(Id), "P");
        if (Setor == "A" || Setor == "F") GravaAnexoFichaTecnica(Produto, static_cast<int>(Id), "F");
        Banco->Commit();
    } catch (const rtl::EAbort&) {
        // An Abort has already told the user the reason, so this branch only undoes the work.
        if (Banco->InTransaction()) Banco->Rollback();
    } catch (const std::exception& e) {
        if (Banco->InTransaction()) Banco->Rollback();
        Caixa(e.what(), kErro, MB_ICONERROR);
    }
    // Reached after success and failure alike, since both catches end normally. It shows the state
    // the database really has.
    ReabreProdutos();
}

void TF_Produtos::ValidaSolicitacaoDesbloqueio(int codigoMaterial) {
    // Decides by the latest request for the material. A pending one blocks a second; a rejected
    // one may be repeated only when something has changed since; any other situation passes.
    const std::string Situacao = retornaSituacaoAprovacao(codigoMaterial);
    if (Situacao == "P") {
        Caixa("OPERAÇÃO NÃO PERMITIDA! Já existe uma Solicitação de Desbloqueio aguardando Aprovação.", kErro,
              MB_ICONERROR);
        rtl::Abort();
    }
    if (Situacao != "R") return;
    // Adds up the pending fiscal changes and the pending revisions of the technical sheet: two of
    // the first and one of the second give 3. A null situation counts as approved and is left out.
    // The parameter occurs twice and is set once by name.
    auto Q = Consulta({"SELECT SUM(QTDE) QTDE_LOG ", "  FROM (SELECT 1 QTDE ",
                       "          FROM ZEPRA_VEN.LOG_PRODUTO_FISCAL L, ZEPRA_VEN.PRODUTO P ",
                       "         WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO ",
                       "           AND P.CODIGO_MATERIAL = :CODIGO_MATERIAL ",
                       "           AND NVL(L.SITUACAO_APROVACAO, 'A') = 'P' ", "        UNION ALL ",
                       "        SELECT 1 QTDE ", "          FROM ZEPRA_PCP.REVISAO_FICHA_TECNICA R, ZEPRA_VEN.PRODUTO P ",
                       "         WHERE P.SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO ",
                       "           AND P.CODIGO_MATERIAL = :CODIGO_MATERIAL ",
                       "           AND NVL(R.SITUACAO_APROVACAO, 'A') = 'P') "});
    Q->ParamByName("CODIGO_MATERIAL")->SetAsInteger(codigoMaterial);
    Q->Open();
    db::TField* Quantidade = Q->FieldByName("QTDE_LOG");
    // A SUM over no rows still returns one row, with null in it, so the empty test alone would not
    // notice that there are no changes.
    if (Q->IsEmpty() || Quantidade->IsNull() || Quantidade->AsFloat() <= 0) {
        Caixa("OPERAÇÃO NÃO PERMITIDA! A Solicitação de Desbloqueio foi reprovada e não existem novas alterações a "
              "serem aprovadas.",
              kErro, MB_ICONERROR);
        rtl::Abort();
    }
}

std::string TF_Produtos::GeraPDFAnexo(int SequencialProduto, const std::string& Setor) {
    TOwned<TF_RFichaTecnica> Ficha(Create<TF_RFichaTecnica>(this));
    // Any sector but "P" gets the fiscal layout; GravaBloqueio asks for "P" and "F" alone.
    return Ficha->gerarPDF(Variant(SequencialProduto), Setor == "P" ? ltPD : ltFiscal);
}

void TF_Produtos::GravaAnexoFichaTecnica(int SequencialProduto, int IdHistorico, const std::string& Setor) {
    const std::string Arquivo = GeraPDFAnexo(SequencialProduto, Setor);
    // Without a file name there is nothing to attach, and the operation goes on without this
    // document instead of failing.
    if (Arquivo.empty()) return;
    // The rendered file is a temporary copy: it goes once read, stored or not.
    struct TRemoveArquivo {
        std::string Nome;
        ~TRemoveArquivo() {
            std::error_code Erro;
            // The form with an error code does not throw. That matters in a destructor, which may
            // run while another exception is on its way, where a second one would end the program.
            // A file that cannot be removed is simply left.
            std::filesystem::remove(Nome, Erro);
        }
    } Remove{Arquivo};
    auto Q = Consulta({"INSERT INTO  ZEPRA_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS ",
                       "  (ID_HIST_BLOQUEIO_MAT_ANEXOS, ID_HISTORICO_BLOQUEIO_MATERIAL, SETOR_APROVACAO, ARQUIVO) ",
                       "VALUES (:ID_HIST_BLOQUEIO_MAT_ANEXOS, :ID_HISTORICO_BLOQUEIO_MATERIAL, :SETOR_APROVACAO, :ARQUIVO)"});
    Q->ParamByName("ID_HIST_BLOQUEIO_MAT_ANEXOS")->SetAsFloat(RetornaSequencial("ZEPRA_MAT.SQ_HIST_BLOQUEIO_MAT_ANEXOS"));
    Q->ParamByName("ID_HISTORICO_BLOQUEIO_MATERIAL")->SetAsFloat(IdHistorico);
    Q->ParamByName("SETOR_APROVACAO")->SetAsString(Setor);
    // The file is read here, while it still exists: the remover was declared before the query, so
    // it is destroyed after it, at the end of the function.
    Q->ParamByName("ARQUIVO")->LoadFromFile(Arquivo, db::ftBlob);
    Q->ExecSQL();
}

void TF_Produtos::Bloquear1Click(TObject*) { b_bloquear->Click(); }

void TF_Produtos::btnCopiarClick(TObject*) {
    if (!vPermissaoProdutoPD) {
        SemPermissao("Copiar Produtos");
        return;
    }
    TOwned<TF_ProdutosCopiar> Copiar(Create<TF_ProdutosCopiar>(this, "Produtos"));
    // Offers the current product as the origin of the copy.
    Copiar->edt_CodigoOrigem->SetText(MainTable->FieldByName("CODIGO_PRODUTO")->AsString());
    Copiar->ShowModal();
    // The copy may have added products, so the list is loaded again whatever the dialog's result;
    // dynamic filters stay as they were.
    CarregaProdutos(true);
}

void TF_Produtos::Copiar1Click(TObject* Sender) { btnCopiarClick(Sender); }

// ---- Approval -------------------------------------------------------------------

std::string TF_Produtos::retornaSituacaoAprovacao(int codigoMaterial) {
    // Without the workflow everything counts as approved and no query is made. The save checks and
    // the unblock check can therefore call this without testing the setting themselves.
    if (!vUtilizaAprovacaoWorkflow) return "A";
    // The latest entry is the one with the highest number, as the numbers come from a sequence. A
    // material with no history gives an empty result and counts as approved, and so does an entry
    // whose situation is null.
    auto Q = Consulta({"SELECT NVL(H.SITUACAO_APROVACAO, 'A') SITUACAO_APROVACAO ",
                       "  FROM ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL H ",
                       " WHERE H.CODIGO_MATERIAL = :CODIGO_MATERIAL ",
                       "   AND H.ID_HISTORICO_BLOQUEIO_MATERIAL = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO_MATERIAL) ",
                       "                                             FROM ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL H2 ",
                       "                                            WHERE H2.CODIGO_MATERIAL = :CODIGO_MATERIAL)"});
    Q->ParamByName("CODIGO_MATERIAL")->SetAsInteger(codigoMaterial);
    Q->Open();
    return Q->IsEmpty() ? std::string("A") : Q->Fields(0)->AsString();
}

std::string TF_Produtos::setorAlteracao(double CodigoMaterial) {
    // The database function works out which sector changed the material; null means both, "A", the
    // same value GravaBloqueio reads as two documents.
    auto Q = Consulta({"SELECT NVL(ZEPRA_MAT.PKG_WF_HISTORICO_BLOQ_PRODUTO.RETORNA_SETOR_ALTERACAO(:CODIGO_MATERIAL), 'A') "
                       "SETOR FROM DUAL"});
    Q->ParamByName("CODIGO_MATERIAL")->SetAsFloat(CodigoMaterial);
    Q->Open();
    return Q->IsEmpty() ? std::string("A") : Q->FieldByName("SETOR")->AsString();
}

// ---- The record -------------------------------------------------------------------

double TF_Produtos::GeraCodigoProduto() {
    auto Q = Consulta({"select 1 from zepra_ven.produto  ", " where codigo_produto = :codigo_produto "});
    // Codes can also be typed by hand for a new product, so a number of the sequence may already
    // be taken. The loop draws on until one is free: if 500 and 501 exist as products, 502 is
    // returned. Each number drawn is used up.
    for (;;) {
        const double Codigo = RetornaSequencial("ZEPRA_MAT.SQ_CODIGO_MATERIAL");
        // A result of zero or less is not a usable code, so the next number is drawn without
        // asking the table.
        if (Codigo <= 0) continue;
        Q->Close();
        Q->ParamByName("codigo_produto")->SetAsFloat(Codigo);
        Q->Open();
        if (Q->IsEmpty()) return Codigo;
    }
}

void TF_Produtos::Q_ProdutoAfterInsert(db::TDataSet*) {
    // Sets a field by name. The field belongs to the new row, which is still being inserted, so
    // nothing here triggers the save checks.
    auto Poe = [this](const char* Campo, const Variant& Valor) { Q_Produto->FieldByName(Campo)->SetValue(Valor); };
    // Drawn at the insert and not at the save, because code checks and child tables need the
    // product's number while it is still being edited. A cancelled insert leaves a gap.
    Poe("sequencial_produto", RetornaSequencial("ZEPRA_VEN.SQ_PRODUTO"));
    Poe("tributa_ipi", 0);
    Poe("aliquota_ipi", 0);
    Poe("quantidade_caixa", 1);
    // One number serves as product code and material code. If the user then types another product
    // code, Q_ProdutoBeforePost makes the material follow it.
    const double Codigo = GeraCodigoProduto();
    Poe("codigo_produto", Codigo);
    Poe("codigo_material", Codigo);
    struct TPadrao {
        const char* Campo;
        Variant Valor;
    };
    // These defaults satisfy the label and exit rules of Q_ProdutoBeforePost as they stand.
    // DIAS_VALIDADE has no default on purpose of that check: it must be entered and be above zero.
    // Under the workflow a new product starts as pending, so VoltaAoProduto looks for it on the
    // pending tab.
    const TPadrao Padroes[] = {
        {"substituicao_pis_cofins", 0}, {"substituicao_retencao", 0}, {"volume", 0}, {"converte_caixa", "A"},
        {"romaneio_composicao", 0}, {"metodo_conversao_unidade", "E"}, {"peso_bruto", 0}, {"peso_liquido", 0},
        {"desconta_diferenca_icms", 0}, {"credito_presumido", 0}, {"comestivel", 0}, {"embalagem_individual", 0},
        {"embalagem_coletiva", 0}, {"tipo_frete", "C"}, {"tipo_classificacao", "CSO"}, {"utiliza_pagamento_icms", 0},
        {"PERMITE_CARREGAR_PRODUCAO_DIA", 0}, {"TARA_PRODUCAO", 0}, {"PRINCIPAL", 1}, {"natureza", "P"},
        {"quantidade_minima_pecas", 1}, {"quantidade_maxima_pecas", 99}, {"DESTACA_IPI_BASE_CALCULO_ICMS", 0},
        {"RENDIMENTO_PADRAO", 0}, {"PERMITE_PESO_PADRAO", 0}, {"EMITIR_ETIQUETA", 0}, {"SEXO", "S"},
        {"PERMITE_PEDIDO_SEM_LEITOR", 1}, {"TIPO_UNIDADE_EXPEDICAO", "U"}, {"TARA_GANCHEIRA", 0}, {"TARA_CARRETILHA", 0},
        {"APURACAO_QUANTIDADE_EXPEDIDA", 0}, {"RENDIMENTO_COMPOSTO", 0}, {"FATOR_RASTREABILIDADE_DESOSSA", 0},
        {"UTILIZA_GANCHEIRA", 0}, {"VALIDA_PRODUCAO_PESO_PADRAO", 0}, {"VARIACAO_PESO_PADRAO_MINIMO", 0},
        {"VARIACAO_PESO_PADRAO_MAXIMO", 0}, {"PERCENTUAL_LIMITE_PESO", 0}, {"TIPO_PESO_PADRAO", "A"},
        {"CODIGO_BARRA", ""}, {"PERTENCE_VARIAS_FAMILIAS", 0}, {"FORMA_EXPEDICAO_PADRAO", "L"},
        {"EXIGE_EXPEDIR_TODAS_ETIQUETAS", 0}, {"MULTIPLAS_ETQ_EXPEDICAO", 0}, {"IMPRIMIR_ETIQUETA_PRODUCAO", 1},
        {"EPDV_QUANTIDADE_SECUNDARIA", 1}, {"FORMA_MOVIMENTACAO", "C"}, {"ENDERECAR_AUTOMATICAMENTE", 0}, {"TARA_VARA", 0},
        {"VALIDAR_LIMITE_PESO", 0}, {"TIPO_LIMITE_PESO", "L"}, {"UTILIZA_RECIPIENTE_INDUSTRIAL", 0},
        {"MULTIPLAS_ETQ_EXPEDICAO_IMP", 0}, {"EXIGE_ETIQUETA_INTERNA", 0}, {"VALOR_UNITARIO_RETENCAO", 0},
        {"ALIQUOTA_RETENCAO", 0}, {"PAPEL_IMUNE", 0},
        {"SITUACAO_APROVACAO_HISTORICO", vUtilizaAprovacaoWorkflow ? "P" : "A"}, {"TIPO_EMBALAGEM_PRIMARIA", "VP"},
        {"ID_TIPO_EMBALAGEM_PRIMARIA", 1}, {"TIPO_LINHA", 1}, {"FORMA_COMPRA", "PC"}, {"UTILIZA_ATUALIZACAO_ETQ_RECP", 0},
        {"MOVIMENTACAO_PRODUCAO", "A"}, {"UTILIZA_PRE_PESAGEM", 0}, {"CALCULA_VALIDADE_SOBRE", "E"},
        {"UTILIZA_ETQ_PESO_PREFIXO2", 0}, {"FORMA_RECEBIMENTO", "EI"}, {"REGRA_SAIDA", "CI"},
        {"PADRAO_CODIGO_BARRA", "UI"}, {"IMPRIMIR_ETIQUETA_PRODUTO", 0}, {"PALETIZACAO_OBRIGATORIA", 0},
        {"SUGESTAO_REGRA_SAIDA_MANUAL", 0},
    };
    for (const TPadrao& p : Padroes) Poe(p.Campo, p.Valor);
    // A new row starts with no notification due; the save marks it when one of the watched fields
    // holds a value.
    ProdutosDetalhe()->EnviaWebHooks = "N";
}

bool TF_Produtos::validaCodigoProduto(double ACodigoProduto, double ASequencialProduto) {
    // Refuses a code that belongs to another material or another product. It is the first step of
    // each save, so the later steps can take the code as belonging to this product alone.
    TF_ProdutosDetalhe* Editor = ProdutosDetalhe();
    // Puts the previous code back before the Abort, so the refused one does not stay in the row.
    // The focus goes to the code edit where that is possible.
    auto Recusa = [&](const std::string& Texto) {
        Caixa(Texto, kErro, MB_ICONERROR);
        Q_Produto->FieldByName("CODIGO_PRODUTO")->SetValue(Editor->v_codigo_produto_old);
        FocaSemErro(Editor->DBEdit1);
        rtl::Abort();
    };
    const std::string Codigo = rtl::FloatToStr(ACodigoProduto);
    // The sequence is bound too (it is a number the code holds, but the
    // condition never carries values as text). A material without a product
    // of its code has no product row in the outer join: it is refused too,
    // unless it is the stored material of this very product.
    if (!rtl::VarIsNull(RetornaValor("zepra_mat.material m, zepra_ven.produto p", "m.codigo_material", "m.codigo_material",
                                     "m.codigo_material = p.codigo_produto(+) and (p.sequencial_produto is null or "
                                     "p.sequencial_produto <> :SEQUENCIAL) and not exists (select 1 from "
                                     "zepra_ven.produto o where o.sequencial_produto = :SEQUENCIAL and "
                                     "o.codigo_material = m.codigo_material)",
                                     ACodigoProduto, {{"SEQUENCIAL", ASequencialProduto}})))
        Recusa("Operação não permitida! Já existe um material cadastrado com este código de Produto (" + Codigo + ").");
    // The product's own row is left out by its sequence number: product 10 may be saved again with
    // its code 77, whereas product 11 with the code 77 is refused.
    if (!rtl::VarIsNull(RetornaValor("zepra_ven.produto", "codigo_produto", "codigo_produto",
                                     "sequencial_produto <> :SEQUENCIAL", ACodigoProduto,
                                     {{"SEQUENCIAL", ASequencialProduto}})))
        Recusa("Operação não permitida! Já existe um produto cadastrado com este código (" + Codigo + ").");
    // The result is true whenever the function returns; a refusal leaves by Abort, so callers need
    // not test it.
    return true;
}

void TF_Produtos::validaTabelasFilhasProduto() {
    if (!ValidarTabelasFilhasProduto) return;
    TF_ProdutosDetalhe* Editor = ProdutosDetalhe();
    const Variant Sequencial = Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value();
    // Both child queries are bound to this product and read again, so the check counts its stored
    // records and not those of a product edited before.
    for (db::TQuery* Filha : {Editor->Q_Descricao, Editor->Q_EAN13}) {
        Filha->Close();
        Filha->ParamByName("SEQUENCIAL_PRODUTO")->SetValue(Sequencial);
        Filha->Open();
    }
    // A hidden tab means that its records are not asked for, so an empty query is accepted there.
    // The tab is focused just when the editor is on screen, as a save may also come from
    // elsewhere.
    auto Exige = [&](TTabSheet* Aba, db::TQuery* Filha, const char* Texto) {
        if (!Aba->TabVisible() || !Filha->IsEmpty()) return;
        Caixa(Texto, kAdvertencia, MB_ICONWARNING);
        if (Editor->Visible()) FocaSemErro(Aba);
        // On an insert the reminder is given once: after it the check is off, and the next attempt
        // can store the product without the records. For a stored product the flag stays on and
        // each save is refused until the records exist.
        if (Q_Produto->State() == TDataSetState::dsInsert) ValidarTabelasFilhasProduto = false;
        rtl::Abort();
    };
    // The first refusal aborts, so when both are lacking the user hears of the language first and
    // of the GTIN at a later attempt.
    Exige(Editor->TabIdiomas, Editor->Q_Descricao, "É obrigatório informar ao menos um Idioma para o Produto!");
    Exige(Editor->tabGtin, Editor->Q_EAN13, "É obrigatório informar ao menos registro GTIN");
}

bool TF_Produtos::validarEstoqueProduto() {
    // Looks for labels still in stock: neither cancelled nor shipped, and either of type E, or of
    // type G released for entry and not yet for exit. One row is enough, so UNION ALL spares the
    // server the removal of duplicates.
    auto Q = Consulta({"SELECT v.codigo_almoxarifado ", "  FROM zepra.v_posicao_etiqueta v ",
                       " WHERE v.sequencial_produto = :sequencial_produto ", "   AND v.cancelado = 0 ",
                       "   AND v.expedido = 0 ", "   AND v.tipo = 'E' ", "UNION ALL ", "SELECT v.codigo_almoxarifado ",
                       "  FROM zepra.v_posicao_etiqueta v ", " WHERE v.sequencial_produto = :sequencial_produto ",
                       "   AND v.cancelado = 0 ", "   AND v.expedido = 0 ", "   AND v.tipo = 'G' ",
                       "   AND v.liberado_entrada = 1 ", "   AND v.liberado_saida = 0 "});
    Q->ParamByName("sequencial_produto")->SetAsFloat(Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
    Q->Open();
    if (Q->IsEmpty()) return false;
    // Keeps the warehouse of the first label found, for the message of the caller. It is set only
    // when the answer is true, and the caller sets it back to 0.
    cod_almoxarifado = Q->Fields(0)->AsFloat();
    return true;
}

// Lets the server advance the revision number and then shows it in the list. ConfirmaSessao adds a
// COMMIT to the server block, which ends the session's whole transaction with whatever else is
// pending in it. A caller with a transaction of its own, such as GravaBloqueio, passes false and
// commits itself.
void TF_Produtos::atualizaNumeroRevisaoFichaTecnica(double SequencialProduto, bool ConfirmaSessao) {
    {
        auto Bloco = ConfirmaSessao ? Consulta({"BEGIN", "  ZEPRA_VEN.PKG_PRODUTO.ATUALIZA_NUMERO_REVISAO_FT(:SEQUENCIAL_PRODUTO);",
                                                "  COMMIT;", "END;"})
                                    : Consulta({"BEGIN", "  ZEPRA_VEN.PKG_PRODUTO.ATUALIZA_NUMERO_REVISAO_FT(:SEQUENCIAL_PRODUTO);",
                                                "END;"});
        Bloco->ParamByName("SEQUENCIAL_PRODUTO")->SetAsFloat(SequencialProduto);
        Bloco->ExecSQL();
    }
    auto Q = Consulta({"SELECT V.NUMERO_REVISAO ", "      ,V.DATA_REVISAO", "  FROM ZEPRA_VEN.V_PRODUTO V",
                       " WHERE V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"});
    Q->ParamByName("SEQUENCIAL_PRODUTO")->SetAsFloat(SequencialProduto);
    Q->Open();
    // While the row is being edited or inserted it is not re-read, as that would interfere with
    // what the user has entered. The number is already stored on the server and appears with the
    // next load.
    if (Q->IsEmpty() || MainTable->State() == TDataSetState::dsEdit || MainTable->State() == TDataSetState::dsInsert)
        return;
    // The number is the server's now: the row is re-read as it is stored,
    // not posted as an edit (which would run every save check and leave an
    // unapplied change in the cache).
    db::TDataSetNotifyEvent Verificacoes = Q_Produto->BeforePost;
    // The event must be back in place on both ways out. If it stayed empty after an error, later
    // saves would go through without a single check.
    Q_Produto->BeforePost.Clear();
    try {
        AtualizaValueFields("SEQUENCIAL_PRODUTO");
    } catch (...) {
        Q_Produto->BeforePost = Verificacoes;
        throw;
    }
    Q_Produto->BeforePost = Verificacoes;
}

// Runs before a row of the product goes into the cache. Each refusal shows its message and raises
// Abort, which leaves the row in its edit or insert state with the user's entries. Some steps
// change the row as well as check it: they fill keys from codes, trim the bar code and set the
// notification flags, so their order matters.
void TF_Produtos::Q_ProdutoBeforePost(db::TDataSet*) {
    TF_ProdutosDetalhe* Editor = ProdutosDetalhe();
    db::TQuery* P = Q_Produto;
    auto F = [P](const char* Campo) { return P->FieldByName(Campo); };
    const bool Inserindo = P->State() == TDataSetState::dsInsert;

    // 1. The code.
    validaCodigoProduto(F("CODIGO_PRODUTO")->AsFloat(), F("SEQUENCIAL_PRODUTO")->AsFloat());

    // 2. The permission checks, skipped while an approval is pending. While
    // a stock, conversion or supplier action saves a product already stored
    // they are skipped too; a product being inserted gets them all but the
    // child-table check, so no new product is stored without its fields.
    const bool Pendente = retornaSituacaoAprovacao(F("CODIGO_MATERIAL")->AsInteger()) == "P";
    const bool AlterandoEstoque = Editor->V_ALTERANDO_ESTOQUE;
    // For a stored product a stock action skips the whole block; for a new one the block runs and
    // just the child tables are left out at its end. While an approval is pending, neither kind of
    // user gets these checks. The rules after this block apply in each case.
    if (!Pendente && (!AlterandoEstoque || Inserindo)) {
        // This right is tested first, so a user who has both gets these checks and not the fiscal
        // ones.
        if (vPermissaoProdutoPD) {
            ValidaCamposObrigatorios(P,
                                     {"CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA",
                                      "CODIGO_UNIDADE_MEDIDA", "DESCRICAO_PRODUTO", "PESO_BRUTO", "PESO_LIQUIDO",
                                      "CODIGO_LINHA", "ESPECIE_VOLUME", "ID_TIPO_CONSERVACAO", "DIAS_VALIDADE",
                                      "CODIGO_BARRA"},
                                     Editor);
            // Zero is refused although it is a value, as it would mean a product without any
            // validity. An empty field also reads as 0.
            if (F("DIAS_VALIDADE")->AsFloat() <= 0) {
                Caixa("O Campo Dias Validade deve ser maior que 0 (zero)!", kAdvertencia, MB_ICONWARNING);
                FocaSemErro(Editor->cxDBSpinEdit1);
                rtl::Abort();
            }
            // Equal weights pass. Empty fields read as 0, so two empty ones pass, while a minimum
            // of 2.5 with an empty maximum compares 0 with 2.5 and is refused.
            if (F("PESO_PECA_MAXIMO")->AsFloat() < F("PESO_PECA_MINIMO")->AsFloat()) {
                Caixa("O Peso máximo da Classificação de Peso por Peça deverá ser maior que o Peso mínino!", kInformacao,
                      MB_ICONINFORMATION);
                FocaSemErro(Editor->DBEdit17);
                rtl::Abort();
            }
            // The user enters the chamber's code, but the product stores its key, so the key is
            // looked up at each save. The chamber must have an address in a warehouse where the
            // material has a stock record. Without a code nothing is checked.
            if (!F("codigo_camara")->IsNull()) {
                Variant Camara = RetornaValor(
                    "ZEPRA_MAT.CAMARA C, ZEPRA_MAT.ENDERECO_ALMOXARIFADO E", "C.ID_CAMARA", "C.CODIGO_CAMARA",
                    "E.ID_CAMARA = C.ID_CAMARA AND E.CODIGO_ALMOXARIFADO IN (SELECT ES.CODIGO_ALMOXARIFADO FROM "
                    "ZEPRA_MAT.ESTOQUE ES WHERE ES.CODIGO_MATERIAL = :CODIGO_MATERIAL)",
                    F("CODIGO_CAMARA")->Value(), {{"CODIGO_MATERIAL", F("CODIGO_MATERIAL")->Value()}});
                if (rtl::VarIsNull(Camara)) {
                    Caixa("Câmara não localizada para o almoxarifado padrão!", kAdvertencia, MB_ICONWARNING);
                    // Key and description are cleared before the Abort, so the row does not keep a
                    // key that belongs to another chamber than the code shown.
                    F("ID_CAMARA")->Clear();
                    F("descricao_camara")->Clear();
                    FocaSemErro(Editor->edtCamara);
                    rtl::Abort();
                }
                F("ID_CAMARA")->SetValue(Camara);
            }
            if (!F("ID_CATEGORIA_SIF")->IsNull() && !F("ID_CATEGORIA_SIF")->AsString().empty()) {
                Variant Categoria = RetornaValor("ZEPRA_VEN.V_CATEGORIA_SIF", "DESCRICAO", "ID_CATEGORIA_SIF", "",
                                                 F("ID_CATEGORIA_SIF")->Value());
                if (rtl::VarIsNull(Categoria)) {
                    F("DESCRICAO_CATEGORIA_SIF")->Clear();
                    // Saved from its own edit, the edit's exit check has just
                    // said so for this save, and the focus is there already
                    // (focusing it again would leave it and check it anew).
                    if (Editor->ActiveControl() != Editor->edtCategoriaSIF) {
                        Caixa("Atenção! Categoria SIF não localizada. Por favor verifique.", kErro, MB_ICONERROR);
                        FocaSemErro(Editor->edtCategoriaSIF);
                    }
                }
            }
            // Gives the row the text that the query itself computes, so the editor shows it
            // without a reload. Product code 120 with material 98 gives "Código Material
            // (Interno): 98"; with equal codes the line is empty.
            if (F("CODIGO_PRODUTO")->AsString() != F("CODIGO_MATERIAL")->AsString())
                F("DESCRICAO_CODIGO_MATERIAL")->SetValue("Código Material (Interno): " + F("CODIGO_MATERIAL")->AsString());
            else
                F("DESCRICAO_CODIGO_MATERIAL")->Clear();
            // The code is checked and stored without the blanks around it.
            const std::string CodigoBarra = rtl::Trim(F("codigo_barra")->AsString());
            if (!CodigoBarra.empty()) {
                // Written back only when trimming changed something, so an unchanged code is not
                // set again and does not put the field among the changed ones.
                if (CodigoBarra != F("codigo_barra")->AsString()) F("codigo_barra")->SetAsString(CodigoBarra);
                // The product itself is left out by its code, which works because
                // validaCodigoProduto has already made sure that no other product carries it.
                auto Q = Consulta({"SELECT 1 ", "  FROM zepra_ven.produto ", " WHERE codigo_barra   = :codigo_barra ",
                                   "   AND codigo_produto <> :codigo_produto "});
                Q->ParamByName("codigo_barra")->SetAsString(CodigoBarra);
                Q->ParamByName("codigo_produto")->SetAsString(F("codigo_produto")->AsString());
                Q->Open();
                if (!Q->IsEmpty()) {
                    Caixa("ATENÇÃO: O Código de Barras informado já foi cadastrado e não pode ser duplicado! Por favor "
                          "Verifique ",
                          kAdvertencia, MB_ICONWARNING);
                    FocaSemErro(Editor->DBEdit2);
                    rtl::Abort();
                }
            }
            // Takes material code and situation as stored now: someone may have blocked the
            // product since it was opened, and the row would otherwise show the old state. A new
            // product is not in the view yet, so its own values stay.
            try {
                auto Q = Consulta({"SELECT V.CODIGO_MATERIAL ", "      ,V.ATIVO ",
                                   "      ,DECODE(V.ATIVO, 'D', 'Desbloqueado', 'Bloqueado') DESCRICAO_SITUACAO",
                                   "  FROM ZEPRA_VEN.V_PRODUTO V ", " WHERE V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"});
                Q->ParamByName("SEQUENCIAL_PRODUTO")->SetValue(F("SEQUENCIAL_PRODUTO")->Value());
                Q->Open();
                if (!Q->IsEmpty()) {
                    F("CODIGO_MATERIAL")->SetValue(Q->FieldByName("CODIGO_MATERIAL")->Value());
                    F("ATIVO")->SetValue(Q->FieldByName("ATIVO")->Value());
                    F("DESCRICAO_SITUACAO")->SetValue(Q->FieldByName("DESCRICAO_SITUACAO")->Value());
                }
            } catch (const std::exception&) {
                // The re-read is a courtesy: its errors never stop the save.
            }
            // Placed last in this branch, so the user has completed the product's own fields
            // before being sent to another tab. A stock action on a new product does not ask for
            // these records.
            if (!AlterandoEstoque) validaTabelasFilhasProduto();
        } else if (vPermissaoProdutoFISCAL) {
            // A user with the fiscal right alone answers just for the fiscal fields and is not
            // held up by empty ones that belong to the other sector.
            ValidaCamposObrigatorios(P, {"CODIGO_TIPO_EFD", "CODIGO_GRUPO_ICMS"}, Editor);
        }
    }

    // 3. Webhook flags.
    for (const char* Campo :
         {"DESCRICAO_PRODUTO", "CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_ALMOXARIFADO", "CODIGO_UNIDADE_MEDIDA"})
        if (Diferente(F(Campo)->Value(), F(Campo)->OldValue())) {
            // One difference among the watched fields is enough, so the loop stops there. On an
            // insert the old value is null, so a filled field counts as changed. Nothing here sets
            // the flag back, so a change noted by an earlier post remains due after a later one
            // that changes none of these fields.
            Editor->Tipo_Operacao = Inserindo ? "I" : "U";
            Editor->EnviaWebHooks = "S";
            break;
        }

    // 4. A new product's material follows its code.
    if (Inserindo && Diferente(F("CODIGO_PRODUTO")->Value(), F("CODIGO_PRODUTO")->OldValue()))
        F("CODIGO_MATERIAL")->SetValue(F("CODIGO_PRODUTO")->Value());

    // 5. to 7. Label and exit rules.
    auto Inteiro = [&](const char* Campo) { return F(Campo)->IsNull() ? 0 : F(Campo)->AsInteger(); };
    // Refuses the combination of label update, automatic movement "A" and movement form "L". The
    // defaults for a new product, 0, "A" and "C", pass. A null flag counts as 0 through Inteiro.
    if (Inteiro("UTILIZA_ATUALIZACAO_ETQ_RECP") == 1 && F("MOVIMENTACAO_PRODUCAO")->AsString() == "A" &&
        F("FORMA_MOVIMENTACAO")->AsString() == "L") {
        Caixa("Só é permitido realizar Processo de Atualização Etiqueta nos Produtos com Movimentação Automática com "
              "Código de Barra!",
              kAdvertencia, MB_ICONWARNING);
        rtl::Abort();
    }
    // The prefix option needs both things: no standard weight, and form "L". With the flag at 1,
    // standard weight 0 and "L" the save passes; "C" in place of "L" is refused. Together with the
    // rule above, a product with automatic movement cannot have both options.
    if (Inteiro("UTILIZA_ETQ_PESO_PREFIXO2") == 1 &&
        (Inteiro("PERMITE_PESO_PADRAO") == 1 || F("FORMA_MOVIMENTACAO")->AsString() != "L")) {
        Caixa("Só é permitido marcar \"Utiliza etiqueta de peso (prefixo \"2\") para separar ou expedir\", caso o "
              "produto não permita \"Peso Padrão\" e for \"Etiqueta por Lote\"!",
              kAdvertencia, MB_ICONWARNING);
        rtl::Abort();
    }
    // A null key counts as 0, so an empty choice and a zero are refused alike when the exit rule
    // is by bar code.
    if (F("REGRA_SAIDA")->AsString() == "CB" && Inteiro("ID_PRODUTO_EAN") == 0) {
        Caixa("Quando é marcado a forma de expedição por código de barras nas Regras de Saída, é obrigatório informar um "
              "padrão de código de barras.",
              kAdvertencia, MB_ICONWARNING);
        rtl::Abort();
    }
    // 8. Labels in stock keep the movement form.
    if (!Inserindo && F("FORMA_MOVIMENTACAO")->AsString() == "M" &&
        Diferente(F("FORMA_MOVIMENTACAO")->Value(), F("FORMA_MOVIMENTACAO")->OldValue()) && validarEstoqueProduto()) {
        // Reached when a stored product changes to form "M" while it has labels in stock. The
        // stock query stands last in the condition, so it runs only for such a change and not at
        // each save.
        Caixa("Não foi possível alterar a Forma de Movimentação pois existem etiquetas ativas no estoque(Almoxarifado " +
                  rtl::FloatToStr(cod_almoxarifado) +
                  "). Efetue um inventário para que as etiquetas sejam canceladas e então proceda com a alteração!",
              kErro, MB_ICONERROR);
        // The outer page has to be opened before the inner one, so that the field to correct is on
        // screen when the message is gone.
        Editor->PageControl2->SetActivePage(Editor->TabFichaTecnica);
        Editor->pgFichaTecnica->SetActivePage(Editor->TabGeral);
        // Reset after the message has used it, so the warehouse of this refusal does not appear in
        // connection with another product.
        cod_almoxarifado = 0;
        rtl::Abort();
    }
    // The insert stores TIPO 'P' whatever the row holds: the row keeps it, so
    // the updates that follow while the editor stays open write it again.
    if (Inserindo) F("TIPO")->SetValue("P");
}
