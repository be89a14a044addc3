// The nine query texts of the meat-traceability integration, in the order
// in which the unit declares them, and its one text variable.
#include "services/meattraceability/ConsultasSafeTrace.h"

namespace services::meattraceability::texts {

// Holds the SQL texts of the meat-traceability integration as constant views of string literals,
// plus one changeable string that starts empty. The texts are linked by their bind parameters:
// SEQUENCIAL_ROMANEIO picks a load list in texts 3 and 4, SEQUENCIAL_PEDIDO an order in 4, 5 and
// 9, and ID_LOTE_ENTRADA a batch entry in 7. Text 4 yields order numbers that fit 5 and 9, and
// text 5 yields the batch entries that fit 7. Startup.cpp calls Initialize at load, after the
// contract's own, and Finalize in reverse order at unload.
std::string ConsultaSafeTrace;

// Text n stands at index n - 1, so text 4 is ConsultasSafeTrace[3], and an inserted entry shifts
// those after it. In text 3, a list leaving on the 10th whose latest sent record is of the 7th
// gives 7th to 9th; without such a record, 9th to 9th. DECODE on a null date keeps a lone " UTC"
// out of texts 5 and 7. In text 6, BANDA 1 takes PESO1 and anything else PESO2, and (+) keeps
// sides without a quality row. The halves of text 7 exclude each other, as a null ID_ITEM_RECEPCAO
// equals nothing.
const std::array<std::string_view, 9> ConsultasSafeTrace = {
    // 1: empty.
    "",

    // 2: the integration's settings for one company.
    "SELECT P.INTEGRA_SAFE_TRACE,\n"
    "       P.HOST_SAFE_TRACE,\n"
    "       P.URL_SAFE_TRACE,\n"
    "       P.USUARIO_SAFE_TRACE,\n"
    "       P.SENHA_SAFE_TRACE,\n"
    "       P.DESTINATARIO_SAFE_TRACE,\n"
    "       P.ID_AUTO_TEXTO_SAFE_TRACE\n"
    "  FROM ZEPRA_VEN.PARAMETROS P\n"
    " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA",

    // 3: the period of a load list: from the latest day on which a record of
    // another list of the company was sent (or, without one, the same day as
    // the end), to the day before the list left.
    "SELECT R.CODIGO_EMPRESA,\n"
    "       NVL((SELECT MAX(TRUNC(S.DATA_GERACAO))\n"
    "              FROM ZEPRA_VEN.SAFETRACE S,\n"
    "                   ZEPRA_VEN.ROMANEIO R2\n"
    "             WHERE S.SITUACAO = 'E'\n"
    "               AND R2.SEQUENCIAL_ROMANEIO = S.SEQUENCIAL_ROMANEIO\n"
    "               AND R2.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
    "               AND R2.SEQUENCIAL_ROMANEIO <> R.SEQUENCIAL_ROMANEIO),\n"
    "           R.DATA_SAIDA - 1) DATA_INICIAL,\n"
    "       R.DATA_SAIDA - 1 DATA_FINAL\n"
    "  FROM ZEPRA_VEN.ROMANEIO R\n"
    " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",

    // 4: the orders of a load list that take part (:SEQUENCIAL_PEDIDO = 0:
    // every order of the list): the customer is active itself, or another
    // customer of the same head-office CNPJ is (a customer without a CNPJ
    // has no such others).
    "SELECT PD.SEQUENCIAL_PEDIDO,\n"
    "       PR.DESTINATARIO_SAFE_TRACE,\n"
    "       EM.SIF,\n"
    "       COUNT(1) OVER() QTDE_REG\n"
    "  FROM ZEPRA_VEN.PEDIDO PD,\n"
    "       ZEPRA_FIN.CLIENTE CL,\n"
    "       ZEPRA_VEN.PARAMETROS PR,\n"
    "       ZEPRA_FIS.EMPRESA EM\n"
    " WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
    "   AND (:SEQUENCIAL_PEDIDO = 0 OR PD.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)\n"
    "   AND CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE\n"
    "   AND PR.CODIGO_EMPRESA = PD.CODIGO_EMPRESA\n"
    "   AND EM.CODIGO_EMPRESA = PD.CODIGO_EMPRESA\n"
    "   AND NVL(PR.INTEGRA_SAFE_TRACE, 0) = 1\n"
    "   AND (CL.ATIVO_SAFE_TRACE = 1\n"
    "        OR EXISTS (SELECT 1\n"
    "                     FROM ZEPRA_FIN.CLIENTE C2\n"
    "                    WHERE NVL(C2.CGC_MATRIZ, C2.CGC) = NVL(CL.CGC_MATRIZ, CL.CGC)\n"
    "                      AND C2.ATIVO_SAFE_TRACE = 1))",

    // 5: the rows of file 2, one per box shipped with an order, for
    // customers active as in text 4.
    "SELECT 2 CODIGO_ARQUIVO,\n"
    "       SUBSTR(PD.SEQUENCIAL_PEDIDO, 1, 10) NUMERO_PEDIDO,\n"
    "       SUBSTR(NVL((SELECT MAX(PE.CODIGO_EAN)\n"
    "                     FROM ZEPRA_VEN.PRODUTO_EAN PE\n"
    "                    WHERE PE.CODIGO_PRODUTO = PR.CODIGO_PRODUTO\n"
    "                      AND PE.CODIGO_EMPRESA = PD.CODIGO_EMPRESA\n"
    "                      AND PE.PADRAO = '13'), PR.CODIGO_BARRA), 1, 13) CODIGO_PRODUTO,\n"
    "       SUBSTR(PR.DESCRICAO, 1, 25) NOME_PRODUTO,\n"
    "       TRIM(TO_CHAR(L.PESO, '999,999,990.000')) PESO_LIQUIDO_PRODUTO,\n"
    "       SUBSTR(L.NUMERO_CAIXA, 1, 15) ID_CAIXA,\n"
    "       TO_CHAR(L.DATA_PRODUCAO, 'YYYY-MM-DD HH24:MI:SS') || ' UTC' DATA_DESOSSA,\n"
    "       L.ID_TABELA_PCP LOTE_DESOSSA,\n"
    "       L.ID_LOTE_ENTRADA,\n"
    "       DECODE(L.DATA_ABATE, NULL, '', TO_CHAR(L.DATA_ABATE, 'YYYY-MM-DD') || ' UTC') INT,\n"
    "       EM.SIF SIF_FRIGORIFICO,\n"
    "       NS.NOTA_SAIDA NUMERO_NOTA,\n"
    "       L.PALETE_EXPEDICAO PALETE,\n"
    "       ZEPRA.SO_NUMERO(CL.CGC) CNPJ_DESTINO,\n"
    "       L.ID_TABELA_PCP,\n"
    "       COUNT(1) OVER() QTDE_REG,\n"
    "       L.NUMERO_CAIXA,\n"
    "       IP.SEQUENCIAL_ITEM_PEDIDO,\n"
    "       PR.CODIGO_PRODUTO\n"
    "  FROM ZEPRA_VEN.PEDIDO PD,\n"
    "       ZEPRA_VEN.ITEM_PEDIDO IP,\n"
    "       ZEPRA_VEN.ITEM_PEDIDO_LOTE IPL,\n"
    "       ZEPRA_PCP.LOTE_ENTRADA L,\n"
    "       ZEPRA_VEN.PRODUTO PR,\n"
    "       ZEPRA_FIN.CLIENTE CL,\n"
    "       ZEPRA_MAT.NOTA_SAIDA NS,\n"
    "       ZEPRA_FIS.EMPRESA EM\n"
    " WHERE PD.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    "   AND IP.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO\n"
    "   AND IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    "   AND L.ID_LOTE_ENTRADA = IPL.ID_LOTE_ENTRADA\n"
    "   AND PR.CODIGO_PRODUTO = IP.CODIGO_PRODUTO\n"
    "   AND CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE\n"
    "   AND NS.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO\n"
    "   AND EM.CODIGO_EMPRESA = PD.CODIGO_EMPRESA\n"
    "   AND (CL.ATIVO_SAFE_TRACE = 1\n"
    "        OR EXISTS (SELECT 1\n"
    "                     FROM ZEPRA_FIN.CLIENTE C2\n"
    "                    WHERE NVL(C2.CGC_MATRIZ, C2.CGC) = NVL(CL.CGC_MATRIZ, CL.CGC)\n"
    "                      AND C2.ATIVO_SAFE_TRACE = 1))",

    // 6: the rows of file 1, one per distinct slaughtered side behind boned
    // cuts (boning weighings without a slaughter record of their own).
    "SELECT DISTINCT 1 CODIGO_ARQUIVO,\n"
    "       OP.ID_TABELA_PCP NUMERO_PEDIDO,\n"
    "       TO_CHAR(RA.DATA_ABATE, 'YYYY-MM-DD HH24:MI:SS') || ' UTC' DATA_ABATE,\n"
    "       LA.LOTE_ABATE,\n"
    "       RA.SEQUENCIAL_ABATE_LOTE,\n"
    "       RA.SEXO,\n"
    "       Q.BANDA,\n"
    "       RA.QTDE_DENTES,\n"
    "       QC.ACABAMENTO,\n"
    "       TRIM(TO_CHAR(DECODE(Q.BANDA, 1, CP.PESO1, CP.PESO2), '999,999,990.000')) PESO_CARCACA_QUENTE,\n"
    "       TO_CHAR(PD.DATA_PESAGEM, 'YYYY-MM-DD HH24:MI:SS') || ' UTC' DATA_DESOSSA,\n"
    "       PD.ID_TABELA_PCP LOTE_DESOSSA,\n"
    "       FA.DESCRICAO NOME_QUARTO,\n"
    "       EM.SIF,\n"
    "       EM.RAZAO_SOCIAL NOME_EMPRESA,\n"
    "       ZEPRA.SO_NUMERO(EM.CGC) CNPJ_EMPRESA,\n"
    "       CE.UF UF_EMPRESA,\n"
    "       CE.NOME CIDADE_EMPRESA,\n"
    "       PRR.DESCRICAO NOME_PROPRIEDADE,\n"
    "       DECODE(PRR.CGC, NULL, EN.NOME, PRR.DESCRICAO) NOME_PROPRIETARIO,\n"
    "       ZEPRA.SO_NUMERO(NVL(PRR.CGC, EN.CPF_CGC)) CPF_CNPJ_PROPRIETARIO,\n"
    "       CP2.UF UF_PROPRIEDADE,\n"
    "       PRR.NIRF,\n"
    "       CP2.NOME CIDADE_PROPRIEDADE,\n"
    "       CP2.LATITUDE,\n"
    "       CP2.LONGITUDE,\n"
    "       PRR.NUMERO_CAR,\n"
    "       PRR.ID_PROPRIEDADE_RURAL,\n"
    "       (SELECT MAX(OC2.NF_PROPRIEDADE) FROM ZEPRA_PEC.ORDEM_COMPRA_GADO OC2\n"
    "         WHERE OC2.SEQUENCIAL_ORDEM_COMPRA = OC.SEQUENCIAL_ORDEM_COMPRA) NF_PROPRIEDADE,\n"
    "       (SELECT MAX(OC2.GTA) FROM ZEPRA_PEC.ORDEM_COMPRA_GADO OC2\n"
    "         WHERE OC2.SEQUENCIAL_ORDEM_COMPRA = OC.SEQUENCIAL_ORDEM_COMPRA) GTA,\n"
    "       EM.SIF SIF_DESOSSA,\n"
    "       (SELECT MAX(FE.DESCRICAO) FROM ZEPRA_VEN.PRODUTO PE, ZEPRA_PCP.FAMILIA FE\n"
    "         WHERE PE.CODIGO_PRODUTO = LA.CODIGO_PRODUTO\n"
    "           AND FE.CODIGO_FAMILIA = PE.CODIGO_FAMILIA) TIPO_PROTEINA,\n"
    "       L.ID_ITEM_RECEPCAO\n"
    "  FROM ZEPRA_PEC.PESAGEM_DESOSSA PD,\n"
    "       ZEPRA_PCP.LOTE_ENTRADA L,\n"
    "       ZEPRA_PCP.ORDEM_PRODUCAO OP,\n"
    "       ZEPRA_PCP.TABELA_PCP TP,\n"
    "       ZEPRA_PCP.QUARTEIO Q,\n"
    "       ZEPRA_PCP.FAMILIA FA,\n"
    "       ZEPRA_VEN.PRODUTO P,\n"
    "       ZEPRA_PEC.REGISTRO_ABATE RA,\n"
    "       ZEPRA_PEC.LOTE_ABATE LA,\n"
    "       ZEPRA_PEC.CARCACA_PESAGEM CP,\n"
    "       ZEPRA_PEC.QUALIDADE_CARCACA QC,\n"
    "       ZEPRA_PEC.ORDEM_COMPRA_GADO OC,\n"
    "       ZEPRA_PEC.PROPRIEDADE_RURAL PRR,\n"
    "       ZEPRA_VEN.ENTIDADE EN,\n"
    "       ZEPRA_FIS.EMPRESA EM,\n"
    "       ZEPRA_FIN.CEP CEE,\n"
    "       ZEPRA_FIN.CIDADE CE,\n"
    "       ZEPRA_FIN.CIDADE CP2\n"
    " WHERE L.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA\n"
    "   AND OP.SEQUENCIAL_ORDEM_PRODUCAO = L.SEQUENCIAL_ORDEM_PRODUCAO\n"
    "   AND TP.ID_TABELA_PCP = OP.ID_TABELA_PCP\n"
    "   AND Q.ID_QUARTEIO = PD.ID_QUARTEIO\n"
    "   AND P.CODIGO_PRODUTO = Q.CODIGO_PRODUTO\n"
    "   AND FA.CODIGO_FAMILIA = P.CODIGO_FAMILIA\n"
    "   AND RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE\n"
    "   AND LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE\n"
    "   AND CP.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE\n"
    "   AND QC.ID_REGISTRO_ABATE(+) = RA.ID_REGISTRO_ABATE\n"
    "   AND OC.SEQUENCIAL_ORDEM_COMPRA = LA.SEQUENCIAL_ORDEM_COMPRA\n"
    "   AND PRR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL\n"
    "   AND EN.CODIGO_ENTIDADE = PRR.CODIGO_ENTIDADE\n"
    "   AND EM.CODIGO_EMPRESA = LA.CODIGO_EMPRESA\n"
    "   AND CEE.CEP = EM.CEP\n"
    "   AND CE.CODIGO_CIDADE = CEE.CODIGO_CIDADE\n"
    "   AND CP2.CODIGO_CIDADE = PRR.CODIGO_CIDADE\n"
    "   AND PD.ID_REGISTRO_ABATE IS NULL",

    // 7: slaughter date and SIF of the raw material of a batch entry, made
    // in the plant or received from another.
    "SELECT DECODE(NVL(L.DATA_ABATE, OP.DATA_ABATE), NULL, '',\n"
    "              TO_CHAR(NVL(L.DATA_ABATE, OP.DATA_ABATE), 'YYYY-MM-DD') || ' UTC') INT_MATERIA_PRIMA,\n"
    "       OP.SIF\n"
    "  FROM ZEPRA_PCP.LOTE_ENTRADA L,\n"
    "       ZEPRA_PCP.ORDEM_PRODUCAO OP\n"
    " WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA\n"
    "   AND L.ID_ITEM_RECEPCAO IS NULL\n"
    "   AND OP.SEQUENCIAL_ORDEM_PRODUCAO = L.SEQUENCIAL_ORDEM_PRODUCAO\n"
    "UNION\n"
    "SELECT DECODE(NVL(L.DATA_ABATE, IRP.DATA_ABATE), NULL, '',\n"
    "              TO_CHAR(NVL(L.DATA_ABATE, IRP.DATA_ABATE), 'YYYY-MM-DD') || ' UTC') INT_MATERIA_PRIMA,\n"
    "       IRP.SIF\n"
    "  FROM ZEPRA_PCP.LOTE_ENTRADA L,\n"
    "       ZEPRA_VEN.ITEM_RECEPCAO_PRODUTO IRP\n"
    " WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA\n"
    "   AND IRP.ID_ITEM_RECEPCAO = L.ID_ITEM_RECEPCAO",

    // 8: the count of slaughter records.
    " SELECT COUNT(1)QTDE FROM ZEPRA_PEC.REGISTRO_ABATE ",

    // 9: the database links of the plants the raw material of an order's
    // boxes came from, over boning weighings without and with a slaughter
    // record.
    "SELECT DISTINCT U.DBLINK\n"
    "  FROM ZEPRA.UNIDADE U\n"
    " WHERE U.DBLINK IS NOT NULL\n"
    "   AND U.CODIGO_EMPRESA IN\n"
    "       (SELECT CIR.CODIGO_EMPRESA_ORIGEM\n"
    "          FROM ZEPRA_VEN.ITEM_PEDIDO IP,\n"
    "               ZEPRA_VEN.ITEM_PEDIDO_LOTE IPL,\n"
    "               ZEPRA_PCP.LOTE_ENTRADA L,\n"
    "               ZEPRA_PEC.PESAGEM_DESOSSA PD,\n"
    "               ZEPRA_PCP.LOTE_ENTRADA LC,\n"
    "               ZEPRA_VEN.CONSISTENCIA_ITEM_RECEPCAO CIR\n"
    "         WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    "           AND IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    "           AND L.ID_LOTE_ENTRADA = IPL.ID_LOTE_ENTRADA\n"
    "           AND PD.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA\n"
    "           AND PD.ID_REGISTRO_ABATE IS NULL\n"
    "           AND LC.SEQUENCIAL_ORDEM_PRODUCAO = L.SEQUENCIAL_ORDEM_PRODUCAO\n"
    "           AND CIR.ID_ITEM_RECEPCAO = LC.ID_ITEM_RECEPCAO\n"
    "        UNION\n"
    "        SELECT CIR.CODIGO_EMPRESA_ORIGEM\n"
    "          FROM ZEPRA_VEN.ITEM_PEDIDO IP,\n"
    "               ZEPRA_VEN.ITEM_PEDIDO_LOTE IPL,\n"
    "               ZEPRA_PEC.PESAGEM_DESOSSA PD,\n"
    "               ZEPRA_PCP.QUARTEIO Q,\n"
    "               ZEPRA_PEC.REGISTRO_ABATE RA,\n"
    "               ZEPRA_VEN.CONSISTENCIA_ITEM_RECEPCAO CIR\n"
    "         WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    "           AND IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    "           AND PD.ID_LOTE_ENTRADA = IPL.ID_LOTE_ENTRADA\n"
    "           AND PD.ID_REGISTRO_ABATE IS NOT NULL\n"
    "           AND Q.ID_QUARTEIO = PD.ID_QUARTEIO\n"
    "           AND RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE\n"
    "           AND CIR.ID_ITEM_RECEPCAO = RA.ID_ITEM_RECEPCAO)",
};

// Has nothing to do because the variable is constructed empty and the array is filled from
// literals before this is called. It must exist all the same: the macros in Startup.cpp declare
// Initialize and Finalize for each listed namespace and take their addresses, so removing either
// one breaks the link.
void Initialize() {}

// Runs before the Finalize of the contract itself, since Startup.cpp walks its module table
// backwards and lists the texts after the contract. The query texts need no step here, as the
// views own no memory. A second call finds an empty string and changes nothing.
void Finalize() {
    // This sets the length to 0 but leaves the capacity alone: a text of 3000 characters would
    // still hold its buffer after this line.
    ConsultaSafeTrace.clear();
    // Has to follow clear, because shrink_to_fit trims the capacity to the current length; called
    // first, it would keep the buffer of the full text. The standard makes it a request the
    // library may decline, and the string is valid and empty either way.
    ConsultaSafeTrace.shrink_to_fit();
}

}  // namespace services::meattraceability::texts
