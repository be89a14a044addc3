// Sarnovel's one-page form of 66 lines, written straight to the port: the
// supplier as issuer, the invoice's number or, before its first print, the
// number its company's next entry invoice would get (shown, never stored),
// at most 13 items, three 80-character observation pieces.
#include "common/U_RotinasTexto.h"  // TiraEspacos
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "platform/db/DBTables.h"
#include "platform/textprint/TRDprint.h"

using namespace invoiceprint;
using textprint::TRDprint;

namespace {

// An SQL comment, so it changes no result; it travels inside the statements built with it and is
// handed to MarcaImpressa too.
const std::string Tag = "/*PRG #7591*/";
constexpr int LimiteItens = 13;
constexpr TCelula Nenhuma{-1, -1};

// The highest number of the company's entry invoices (by the parameters'
// species and series when the company controls its numbering, else of
// species 'NF'; devolutions and invoices without origin left out) plus 1.
std::string SqlProximoNumero() {
    // Each inner MAX has no GROUP BY and so yields one row even when no invoice matches; nvl then
    // turns the null into 0 and the number into 1. With 120 as the highest number the result is
    // 121. Both candidates are computed and DECODE picks b when controla_numeracao_nota is 1,
    // otherwise a. The name :empresa stands in three places and takes one value.
    return " SELECT " + Tag + " DECODE(p.controla_numeracao_nota, 1, b_nota_entrada, a_nota_entrada ) nota_entrada, \n"
           "        DECODE(p.controla_numeracao_nota, 1, b_data_emissao, a_data_emissao) ultima_data_faturamento \n"
           "   FROM ( SELECT (nvl(MAX(b.nota_entrada),0) + 1 ) b_nota_entrada, \n"
           "                 (nvl(MAX(a.nota_entrada),0) + 1 ) a_nota_entrada, \n"
           "                 (NVL(MAX(b.data_emissao),TRUNC(SYSDATE))) b_data_emissao, \n"
           "                 (NVL(MAX(a.data_emissao),TRUNC(SYSDATE))) a_data_emissao \n"
           "            FROM ( \n"
           "                  SELECT MAX(ns.nota_entrada) nota_entrada, \n"
           "                         MAX(data_emissao) data_emissao \n"
           "                    FROM zepra_mat.nota_entrada ns \n"
           "                   WHERE ns.codigo_empresa = :empresa \n"
           " \t\t\t  AND ns.especie        = 'NF' \n"
           "                     AND ns.origem         <> 'D' \n"
           "                 ) a, \n"
           "                 ( \n"
           "                  SELECT MAX(nota_entrada) nota_entrada, \n"
           "                         MAX(data_emissao) data_emissao \n"
           "                    FROM zepra_mat.nota_entrada ns1, \n"
           "                         zepra_ven.parametros r \n"
           "                   WHERE r.codigo_empresa   = ns1.codigo_empresa \n"
           "                     AND ns1.codigo_empresa = :empresa \n"
           "                     AND ns1.especie        = r.especie \n"
           "                     AND ns1.serie          = r.serie \n"
           "                     AND ns1.origem         <> 'D' \n"
           "                 ) b \n"
           "        ), \n"
           "        zepra_ven.parametros p \n"
           "  WHERE p.codigo_empresa = :empresa ";
}

// Cells are line and column, matched to the fields of TPosicaoCabecalho by position alone, so an
// entry added or moved shifts the ones after it. Nenhuma holds the place of a field this form has
// no cell for.
const TPosicaoCabecalho Cabecalho{{4, 124}, Nenhuma,  {9, 2},   {9, 49},  {12, 2},  {12, 104}, {12, 148}, {14, 4},
                                  Nenhuma,  {14, 124}, {14, 148}, {16, 4}, {16, 66}, {16, 95},  {16, 106}, Nenhuma};

TPosicaoTransportadora Transportadora() {
    TPosicaoTransportadora p = EmTresLinhas({44, 46, 48}, {{2, 99, 102, 128}, {2, 82, 120, 128}, {12, 20, 116, 142}});
    p.NomeSemAcentos = true;
    return p;
}

}  // namespace

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_sarnovel) {
    TOpcoesCabecalho opcoes;
    opcoes.Tag = Tag;
    opcoes.Emitente = TEmitente::Fornecedor;
    TConsultaDaNota cabecalho(AOwner, SqlCabecalho(opcoes), SequencialNotaEntrada);
    // The order is font, columns, lines, line spacing. At six lines per inch, 66 lines make a page
    // of 11 inches.
    TImpressao impressao(ARDprint, TConfigImpressora{textprint::S20cpp, 160, 66, textprint::Seis, true, false});
    // A key without an invoice leaves here, before anything is printed and without reaching
    // MarcaImpressa.
    if (cabecalho->IsEmpty()) return;
    db::TQuery& c = *cabecalho;

    double numero = Numero(c, "NOTA_ENTRADA");
    // Any value but "I", an empty one included, replaces the stored number by the calculated one.
    // The number is not reserved, so another invoice saved in the meantime may take it.
    if (Texto(c, "USO_INTERNO") != "I") {
        TConsultaDaNota proximo(AOwner, SqlProximoNumero(), Numero(c, "CODIGO_EMPRESA"), "empresa");
        numero = Numero(*proximo, "nota_entrada");
    }
    const std::string impresso = Formata(MascaraNumeroNota, numero);
    ImprimeCabecalho(ARDprint, c, Cabecalho);
    ARDprint.ImpF(4, 144, impresso, {textprint::Comp12});

    TConsultaDaNota itens(AOwner, SqlItens(Tag), SequencialNotaEntrada);
    int linha = 19, contagem = 0;
    for (itens->First(); !itens->Eof(); itens->Next(), ++contagem)
        ImprimeItem(ARDprint, linha++, *itens, TColunasItem{{2, 12, 81, 87, 100, 120, 136}}, SequencialNotaEntrada);
    if (contagem > LimiteItens) LimiteExcedido();

    const std::vector<std::string> pedacos = PedacosObservacao(Texto(c, "OBSERVACOES"), 80, 3);
    for (size_t n = 0; n < pedacos.size(); ++n)
        ARDprint.Imp(33 + static_cast<int>(n), 7, n == 2 ? TiraEspacos(pedacos[n]) : pedacos[n]);
    // Only the products' total at 39/138 (the net total would share its cells).
    ImprimeTotais(ARDprint, c, TPosicaoTotais{39, 41, {12, 44, 80, 110, 138}});
    ImprimeTransportadora(ARDprint, c, Transportadora());
    ARDprint.ImpF(62, 144, impresso, {textprint::Comp12});
    ARDprint.NovaPagina();
    // The mark comes last and depends on Conclui, so a job that does not conclude, or an exception
    // on the way, leaves the invoice unmarked.
    if (impressao.Conclui()) MarcaImpressa(Tag, SequencialNotaEntrada);
}
