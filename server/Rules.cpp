// The database's own rules on the product registration tables, as the
// suite's triggers keep them: a product insert makes the product's material
// row and stamps its creation (and its day, which the list searches); an update stamps the alteration, logs every
// changed column in ZEPRA.PARAMETRO_LOG and keeps the material's name and
// unit in step; a new product of a company under approval starts pending; a
// delete takes the product's material along. They are SQLite triggers on the tables in the file, so they
// run for every session, whatever statement changes the row; SYSDATE and
// USER are the engine's own functions of the writing session.
#include "server/Rules.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"

namespace server {

// Columns of ZEPRA_VEN.PRODUTO whose changes are logged.
const std::vector<const char*>& ColunasLogadasProduto() {
    static const std::vector<const char*> colunas = {
        "CODIGO_PRODUTO",
        "CODIGO_MATERIAL",
        "SEQUENCIAL_LINHA",
        "CLASSIFICACAO_FISCAL",
        "CODIGO_UNIDADE_MEDIDA",
        "ALIQUOTA_ICMS",
        "PESO_BRUTO",
        "PESO_LIQUIDO",
        "ESPECIE_VOLUME",
        "MARCA",
        "DESCRICAO",
        "SEQUENCIAL_GRUPO_ICMS",
        "DESCRICAO_FATURAMENTO",
        "CODIGO_SITUACAO_TRIBUTARIA",
        "TIPO",
        "DESCRICAO_EXPORTACAO",
        "SIF",
        "QUANTIDADE_CAIXA",
        "QUANTIDADE_CAIXA_PALLET",
        "SITUACAO",
        "USUARIO_APROVACAO",
        "DIAS_VALIDADE",
        "DIAS_INCUBACAO",
        "CODIGO_ALMOXARIFADO",
        "CODIGO_UNIDADE_PESO",
        "ROMANEIO_COMPOSICAO",
        "ID_TAMANHO",
        "EMBALAGEM",
        "VOLUME",
        "CODIGO_BARRA",
        "PADRAO_CODIGO_BARRA",
        "SUBSTITUICAO_PIS_COFINS",
        "METODO_CONVERSAO_UNIDADE",
        "ID_EMBALAGEM",
        "ID_CLASSIFICACAO_FISCAL",
        "SUBSTITUICAO_RETENCAO",
        "VALOR_UNITARIO_RETENCAO",
        "ALIQUOTA_RETENCAO",
        "DESCONTA_DIFERENCA_ICMS",
        "EMBALAGEM_INDIVIDUAL",
        "EMBALAGEM_COLETIVA",
        "REGISTRO_ROTULO",
        "DESCRICAO_MINISTERIO",
        "CONVERTE_CAIXA",
        "QUANTIDADE_EMBALAGEM",
        "TEMPO_INCUBACAO",
        "DESCRICAO_CERTIFICADO",
        "NBM",
        "TIPO_FRETE",
        "COMESTIVEL",
        "CREDITO_PRESUMIDO",
        "OBSERVACAO",
        "TIPO_CLASSIFICACAO",
        "DESCRICAO_ETIQUETA",
        "UTILIZA_PAGAMENTO_ICMS",
        "ID_TIPO_CONSERVACAO",
        "SEXO",
        "PERMITE_CARREGAR_PRODUCAO_DIA",
        "REGISTRO_MINISTERIO",
        "CODIGO_TIPO_EMBALAGEM",
        "ID_GRUPO",
        "TARA_PRODUCAO",
        "PRINCIPAL",
        "QUANTIDADE_MINIMA_PECAS",
        "QUANTIDADE_MAXIMA_PECAS",
        "NATUREZA",
        "CODIGO_INAC",
        "RENDIMENTO_PADRAO",
        "PERMITE_PESO_PADRAO",
        "HAM",
        "EMITIR_ETIQUETA",
        "UNIDADE_MEDIDA_INDEA",
        "CODIGO_EMBALAGEM_INDEA",
        "ID_FICHA_TECNICA",
        "ID_INSPECAO_FEDERAL",
        "DESTACA_IPI_BASE_CALCULO_ICMS",
        "PERMITE_PEDIDO_SEM_LEITOR",
        "MOVIMENTACAO_PRODUCAO",
        "TIPO_UNIDADE_EXPEDICAO",
        "TARA_CARRETILHA",
        "TARA_GANCHEIRA",
        "APURACAO_QUANTIDADE_EXPEDIDA",
        "RENDIMENTO_COMPOSTO",
        "FATOR_RASTREABILIDADE_DESOSSA",
        "UTILIZA_GANCHEIRA",
        "VALIDA_PRODUCAO_PESO_PADRAO",
        "VARIACAO_PESO_PADRAO_MINIMO",
        "VARIACAO_PESO_PADRAO_MAXIMO",
        "PERCENTUAL_LIMITE_PESO",
        "TIPO_PESO_PADRAO",
        "CPE",
        "LIMITE_PESO_MINIMO",
        "LIMITE_PESO_MAXIMO",
        "PERTENCE_VARIAS_FAMILIAS",
        "FORMA_EXPEDICAO_PADRAO",
        "EXIGE_EXPEDIR_TODAS_ETIQUETAS",
        "MULTIPLAS_ETQ_EXPEDICAO",
        "IMPRIMIR_ETIQUETA_PRODUCAO",
        "EPDV_QUANTIDADE_SECUNDARIA",
        "ID_LAYOUT_ETQ_INTERNA",
        "FORMA_MOVIMENTACAO",
        "TIPO_PECA",
        "INF_PESO_BRUTO_FECHA_ROMANEIO",
        "ENDERECAR_AUTOMATICAMENTE",
        "ID_CAMARA",
        "ID_ENDERECO_ALMOXARIFADO",
        "TARA_VARA",
        "VALIDAR_LIMITE_PESO",
        "TIPO_LIMITE_PESO",
        "PESO_EXPED_MINIMO",
        "PESO_EXPED_MAXIMO",
        "UTILIZA_RECIPIENTE_INDUSTRIAL",
        "INGREDIENTES",
        "MULTIPLAS_ETQ_EXPEDICAO_IMP",
        "EXIGE_ETIQUETA_INTERNA",
        "CODIGO_FAMILIA",
        "CODIGO_GRUPO",
        "CODIGO_IDENTIFICACAO",
        "CODIGO_MARCA",
        "CODIGO_PRODUTO_ANP",
        "DESCRICAO_PRODUTO_ANP",
        "ANP_PERCENTUAL_MIXGN",
        "ID_TIPO_ITEM_EFD",
        "TIPO_EMBALAGEM_PRIMARIA",
        "TEMPERATURA_CONSERVACAO",
        "FORMATO_PADRAO_DATA",
        "INF_ADICIONAIS_FICHA",
        "CARACTERISTICA_PRODUTO",
        "DESCRITIVO_EMBALAGEM_PRIMARIA",
        "OBS_ADIC_EMBALAGEM_PRIMARIA",
        "DESCRITIVO_EMB_SECUNDARIA",
        "OBS_ADIC_EMB_SECUNDARIA",
        "ID_GENERO_ITEM",
        "ID_CLASSIFICACAO_ITEM_NFE",
        "CODIGO_EX_IPI",
        "CODIGO_LST",
        "ALIQUOTA_ICMS_INTERNO",
        "PAPEL_IMUNE",
        "ID_IDIOMA_ETIQUETA",
        "ID_LAYOUT_TEST_PADRAO",
        "ID_LAYOUT_TEST_SECUNDARIO",
        "ID_LAYOUT_ETQ_INTERNA_SEC",
        "ID_LAYOUT_ETQ_PALLET",
        "NUMERO_RECOPI",
        "TIPO_LINHA",
        "ID_CATEGORIA_SIF",
        "FORMA_COMPRA",
        "ID_TIPO_EMBALAGEM_PRIMARIA",
        "PESO_PECA_MINIMO",
        "PESO_PECA_MAXIMO",
        "UTILIZA_ATUALIZACAO_ETQ_RECP",
        "TARA_BALANCIM",
        "UTILIZA_PRE_PESAGEM",
        "ID_GRUPO_PICKING",
        "CALCULA_VALIDADE_SOBRE",
        "UTILIZA_ETQ_PESO_PREFIXO2",
        "FORMA_RECEBIMENTO",
        "REGRA_SAIDA",
        "IMPRIMIR_ETIQUETA_PRODUTO",
        "PALETIZACAO_OBRIGATORIA",
        "ID_PRODUTO_EAN",
        "CODIGO_ANVISA",
        "SUGESTAO_REGRA_SAIDA_MANUAL",
        "ALIQUOTA_IPI",
        "TRIBUTA_IPI",
        "PRECO_VENDA",
        "ALTERADO",
        "FORMA_EXPEDICAO",
        "CUSTO_PRECO_VENDA",
        "ALTERADO2",
        "PERMITE_QUARTEIO",
        "PERMITE_CORTE_MENOR",
        "PERMITE_TENDAL",
        "QUARTO_TRASEIRO",
        "RENDIMENTO_REPROCESSO"
    };
    return colunas;
}

namespace {

void Exec(sqlite3* handle, const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &err);
    std::string message = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    if (rc != SQLITE_OK) throw db::EDbError(0, "database rule: " + message);
}

// The changed columns of the row as (name, old text, new text) rows.
std::string Alteracoes() {
    std::string sql;
    for (const char* c : ColunasLogadasProduto()) {
        if (!sql.empty()) sql += " UNION ALL ";
        std::string col(c);
        sql += "SELECT '" + col + "' C, CAST(OLD." + col + " AS TEXT) O, CAST(NEW." + col + " AS TEXT) N";
    }
    return "SELECT C, O, N FROM (" + sql + ") WHERE O IS NOT N";
}

// In a company that puts products under approval (the session's company,
// UTILIZA_WORKFLOW_PRODUTOS = 1), a new product's material starts with a
// release request that every sector must approve: its latest history row is
// pending, so the product reads pending (and blocked) until it is approved.
void ApplyApprovalRule(sqlite3* h) {
    Exec(h,
         "CREATE TRIGGER main.ZP_PRODUTO_APROVACAO AFTER INSERT ON ZEPRA_VEN__PRODUTO "
         "WHEN NEW.CODIGO_MATERIAL IS NOT NULL BEGIN "
         "INSERT INTO ZEPRA_MAT__HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, "
         "DESCRICAO, TIPO, USUARIO, ID_MOTIVO_BLOQUEIO_MATERIAL, SITUACAO_APROVACAO, USUARIO_APROVACAO, DATA_APROVACAO, "
         "SETOR_APROVACAO, CODIGO_EMPRESA) "
         "SELECT ORA_NEXTVAL('ZEPRA_MAT.SQ_HISTORICO_BLOQUEIO_MATERIAL'), NEW.CODIGO_MATERIAL, ORA_SYSDATE(), "
         "'CADASTRO DE NOVO PRODUTO', 'D', ORA_USER(), NULL, 'P', NULL, NULL, 'A', PM.CODIGO_EMPRESA "
         "FROM ZEPRA_MAT__PARAMETRO_MATERIAIS PM "
         "WHERE PM.CODIGO_EMPRESA = ZPF_ZEPRA__PKG_ZEPRA__GET_EMPRESA() AND PM.UTILIZA_WORKFLOW_PRODUTOS = 1 "
         "AND NOT EXISTS (SELECT 1 FROM ZEPRA_MAT__HISTORICO_BLOQUEIO_MATERIAL H "
         "WHERE H.CODIGO_MATERIAL = NEW.CODIGO_MATERIAL); "
         "END");
}

// A product's delete takes its material with it (the insert made it, as a
// material of kind 'P'), when no other product stands on the same material. The references of both rows
// (see the DDL) then remove their own rows in the same statement, or refuse
// the whole delete while another record still refers to one of them.
void ApplyDeleteRule(sqlite3* h) {
    Exec(h,
         "CREATE TRIGGER main.ZP_PRODUTO_EXCLUI AFTER DELETE ON ZEPRA_VEN__PRODUTO "
         "WHEN OLD.CODIGO_MATERIAL IS NOT NULL BEGIN "
         "DELETE FROM ZEPRA_MAT__MATERIAL WHERE CODIGO_MATERIAL = OLD.CODIGO_MATERIAL AND TIPO_MATERIAL = 'P' "
         "AND NOT EXISTS (SELECT 1 FROM ZEPRA_VEN__PRODUTO P WHERE P.CODIGO_MATERIAL = OLD.CODIGO_MATERIAL); "
         "END");
}

}  // namespace

void ApplyRules(db::Connection& conn) {
    sqlite3* h = conn.Handle();
    Exec(h,
         "CREATE TRIGGER main.ZP_PRODUTO_INSERE AFTER INSERT ON ZEPRA_VEN__PRODUTO BEGIN "
         "UPDATE ZEPRA_VEN__PRODUTO SET DATA_CRIACAO = COALESCE(NEW.DATA_CRIACAO, ORA_SYSDATE()), "
         "USUARIO_CRIACAO = COALESCE(NEW.USUARIO_CRIACAO, ORA_USER()), "
         "DATA_CRIACAO_PRODUTO = CAST(COALESCE(NEW.DATA_CRIACAO, ORA_SYSDATE()) AS INTEGER), "
         "DATA_ALTERACAO_PRODUTO = CAST(NEW.DATA_ALTERACAO AS INTEGER) "
         "WHERE SEQUENCIAL_PRODUTO = NEW.SEQUENCIAL_PRODUTO; "
         "INSERT INTO ZEPRA_MAT__MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO, TIPO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
         "ID_CLASSIFICACAO_FISCAL, CODIGO_ALMOXARIFADO, CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_IDENTIFICACAO, CODIGO_MARCA, "
         "ATIVO, DATA_CRIACAO, USUARIO_CRIACAO) "
         "SELECT NEW.CODIGO_MATERIAL, NEW.DESCRICAO, NEW.DESCRICAO, 'P', NEW.CODIGO_UNIDADE_MEDIDA, "
         "NEW.ID_CLASSIFICACAO_FISCAL, NEW.CODIGO_ALMOXARIFADO, NEW.CODIGO_FAMILIA, NEW.CODIGO_GRUPO, "
         "NEW.CODIGO_IDENTIFICACAO, NEW.CODIGO_MARCA, 1, ORA_SYSDATE(), ORA_USER() "
         "WHERE NEW.CODIGO_MATERIAL IS NOT NULL "
         "AND NOT EXISTS (SELECT 1 FROM ZEPRA_MAT__MATERIAL M WHERE M.CODIGO_MATERIAL = NEW.CODIGO_MATERIAL); "
         "END");
    // The creation stamp above is itself an update: rows not yet stamped are
    // left out, and the days kept for the search are not logged columns, so
    // it is never logged as an alteration.
    Exec(h,
         "CREATE TRIGGER main.ZP_PRODUTO_ALTERA AFTER UPDATE ON ZEPRA_VEN__PRODUTO "
         "WHEN OLD.DATA_CRIACAO IS NOT NULL AND OLD.USUARIO_CRIACAO IS NOT NULL BEGIN "
         "INSERT INTO ZEPRA__PARAMETRO_LOG (ID_PARAMETRO_LOG, NOME_TABELA, NOME_CAMPO, CHAVE_TABELA, VALOR_ANTERIOR, "
         "VALOR_ATUAL, USUARIO, DATA_ALTERACAO) SELECT (SELECT IFNULL(MAX(ID_PARAMETRO_LOG), 0) FROM ZEPRA__PARAMETRO_LOG) + ROW_NUMBER() OVER (), "
         "'ZEPRA_VEN.PRODUTO', C, CAST(NEW.SEQUENCIAL_PRODUTO AS INTEGER), O, N, ORA_USER(), ORA_SYSDATE() FROM (" +
             Alteracoes() +
             "); "
             "UPDATE ZEPRA_VEN__PRODUTO SET DATA_ALTERACAO = ORA_SYSDATE(), USUARIO_ALTERACAO = ORA_USER(), "
             "DATA_ALTERACAO_PRODUTO = CAST(ORA_SYSDATE() AS INTEGER) "
             "WHERE SEQUENCIAL_PRODUTO = NEW.SEQUENCIAL_PRODUTO AND EXISTS (" +
             Alteracoes() +
             "); "
             "UPDATE ZEPRA_MAT__MATERIAL SET NOME = NEW.DESCRICAO, DESCRICAO = NEW.DESCRICAO, "
             "CODIGO_UNIDADE_MEDIDA = NEW.CODIGO_UNIDADE_MEDIDA, ID_CLASSIFICACAO_FISCAL = NEW.ID_CLASSIFICACAO_FISCAL "
             "WHERE CODIGO_MATERIAL = NEW.CODIGO_MATERIAL; "
             "END");
    ApplyApprovalRule(h);
    ApplyDeleteRule(h);
}

}  // namespace server
