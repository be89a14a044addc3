// Lumbrenhal's purchase-invoice form: 88 lines at 8 lines per inch, the
// issuer from the invoice's customer, up to 32 item lines a page between
// carry lines, the page header on every page, the totals, carrier and
// footer on the last page (voided with asterisks on the others).
#include "common/U_ZEPRA.h"
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Text.h"
#include "platform/textprint/TRDprint.h"
#include "platform/ui/Forms.h"

using namespace invoiceprint;
using textprint::TRDprint;

namespace {

// Goes into the company lookup, the header and item queries and the final mark, so all four must
// keep using this one constant.
const std::string Tag = "/*PRG #7955*/";

void Cabecalho(TRDprint& rd, db::TQuery& c) {
    const std::string numero = Formata(MascaraNumeroNota, Numero(c, "NOTA_ENTRADA"));
    rd.ImpF(2, 147, numero, {textprint::Negrito, textprint::Comp12});
    rd.Imp(3, 126, "XX");
    rd.ImpF(9, 1, Inicio(Texto(c, "DESCRICAO_NATUREZA_OPERACAO"), 40), {textprint::Comp17});
    rd.Imp(9, 61, Texto(c, "CODIGO_NATUREZA_OPERACAO"));
    rd.Imp(12, 1, AteOCampo(Texto(c, "RAZAO_SOCIAL_FORNECEDOR"), 12, 1, 12, 108));
    rd.Imp(12, 108, MascaraDocumento(Texto(c, "CGC_FORNECEDOR")));
    rd.Imp(12, 142, Texto(c, "DATA_EMISSAO"));
    rd.Imp(14, 1, Texto(c, "ENDERECO_FORNECEDOR"));
    rd.Imp(14, 84, Texto(c, "BAIRRO_FORNECEDOR"));
    rd.Imp(14, 120, Texto(c, "CEP_FORNECEDOR"));
    rd.Imp(14, 142, Texto(c, "DATA_ENTRADA"));
    rd.Imp(16, 1, Texto(c, "CIDADE_FORNECEDOR"));
    rd.Imp(16, 72, Texto(c, "FONE_FORNECEDOR"));
    rd.Imp(16, 101, Texto(c, "UF_FORNECEDOR"));
    rd.Imp(16, 107, Texto(c, "IE_FORNECEDOR"));
    rd.Imp(16, 142, Texto(c, "HORA_ENTRADA"));
    rd.ImpF(83, 147, numero, {textprint::Comp12});
}

// The last page's boxes voided on every other page.
void Asteriscos(TRDprint& rd) {
    const std::string oito = "********";
    for (int coluna : {17, 50, 82, 115, 150}) rd.Imp(59, coluna, oito);
    for (int coluna : {17, 50, 115, 150}) rd.Imp(61, coluna, oito);
    for (int coluna : {3, 107, 135}) rd.Imp(64, coluna, oito);
    for (int coluna : {3, 76, 135}) rd.Imp(66, coluna, oito);
    for (int coluna : {5, 27, 125, 150}) rd.Imp(68, coluna, oito);
    // Short marks for narrow boxes: eight asterisks from column 101 would end at 108, over the box
    // at 107.
    rd.Imp(64, 101, "*");
    rd.Imp(66, 129, "**");
    rd.Imp(68, 55, "*****");
    rd.Imp(68, 76, "*****");
}

const TColunasItem ColunasItem{{2, 11, 79, 86, 105, 137, 149}};
const TPosicaoTotais Totais{59, 61, {17, 45, 83, 115, 145}};
// Three lines and three rows of four columns make twelve cells, row by row: 64/3, 64/101, 64/107
// and so on.
constexpr TPosicaoTransportadora Transportadora =
    EmTresLinhas({64, 66, 68}, {{3, 101, 107, 135}, {3, 76, 129, 135}, {11, 27, 123, 149}});

void UltimaPagina(TRDprint& rd, db::TQuery& c) {
    ImprimeTotais(rd, c, Totais);
    ImprimeTransportadora(rd, c, Transportadora);
    // The limit of 60 covers the nine characters of the label too, so the text ends by column 94,
    // before the total at 100.
    rd.Imp(83, 35, Inicio("Cliente: " + Texto(c, "RAZAO_SOCIAL_FORNECEDOR"), 60));
    rd.Imp(83, 100, "Valor Total: " + Formata(MascaraValor, Numero(c, "VALOR_TOTAL")));
}

}  // namespace

ZEPRA_LAYOUT_NOTA(ImpressaoNotaEntradaLumbrenhal) {
    // The company is read only to learn whether the invoice can be read.
    try {
        (void)EmpresaDaNota(Tag, SequencialNotaEntrada);
    } catch (const std::exception&) {
        // The message does not end the print: control goes on to the header query, and its
        // emptiness test decides whether anything is printed.
        ui::Application->MessageBox("Nota Fiscal não encontrada para impressão.", ".:: Advertência ::.",
                                    ui::MB_OK | ui::MB_ICONWARNING);
    }
    TOpcoesCabecalho opcoes;
    opcoes.Tag = Tag;
    opcoes.Emitente = TEmitente::Cliente;
    TConsultaDaNota cabecalho(AOwner, SqlCabecalho(opcoes), SequencialNotaEntrada);

    TImpressao impressao(ARDprint, TConfigImpressora{textprint::S20cpp, 165, 88, textprint::Oito});
    if (cabecalho->IsEmpty()) return;
    db::TQuery& c = *cabecalho;
    Cabecalho(ARDprint, c);

    // The window count repeats the total number of items in every row, so 40 items give 40 in the
    // first row already.
    TConsultaDaNota itens(AOwner, SqlItens(Tag, ",\n       COUNT(1) OVER() QTD_ITENS"), SequencialNotaEntrada);
    ImprimeItensPaginados(ARDprint, *itens, Texto(c, "OBSERVACOES"), TPaginacaoItens{23, 32, ColunasItem, 11}, [&] {
        // The asterisks must come before the page change, or they would land on the new page.
        Asteriscos(ARDprint);
        ARDprint.NovaPagina();
        Cabecalho(ARDprint, c);
    }, SequencialNotaEntrada);
    UltimaPagina(ARDprint, c);
    // An empty header returns earlier, so such an invoice is never marked as printed.
    if (impressao.Conclui()) MarcaImpressa(Tag, SequencialNotaEntrada);
}
