// Quenvarth's one-page form (reached from the Destrovel and Pelunda forms
// for company 3): the supplier as issuer, the total in words beside the
// first two bills, items with their fiscal class, 80-character observation
// pieces, at most 20 lines of items and observations.
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "platform/db/DBTables.h"
#include "platform/textprint/TRDprint.h"

using namespace invoiceprint;
using textprint::TRDprint;

namespace {

const std::string Tag = "/*PRG#7783*/";
constexpr int LimiteLinhas = 20;
// Marks a field that this form does not have.
constexpr TCelula Nenhuma{-1, -1};

// The cells are matched to fields purely by order, so each of the sixteen places must stay filled,
// with Nenhuma where nothing is to print; dropping one would shift every cell after it.
const TPosicaoCabecalho Cabecalho{{7, 116}, {5, 116}, {12, 6}, {12, 1},   {15, 1},  {15, 96},  {15, 136}, {17, 1},
                                  Nenhuma,  {17, 112}, {17, 136}, {19, 1}, {19, 63}, {19, 89}, {19, 96},  Nenhuma};

void Item(TRDprint& rd, int linha, db::TQuery& i, double chave) {
    TLinhaCampos l(linha);
    l.Texto("CODIGO_MATERIAL", 1, Texto(i, "CODIGO_MATERIAL"));
    l.Texto("DESCRICAO", 11, Inicio(Texto(i, "DESCRICAO"), 40));
    // This column is not part of the shared item query by default; the layout below adds it
    // through the extra select text given to SqlItens.
    l.Texto("CODIGO_CLASSIFICACAO", 65, Texto(i, "CODIGO_CLASSIFICACAO"));
    l.Texto("CODIGO_SITUACAO_TRIBUTARIA", 70, Texto(i, "CODIGO_SITUACAO_TRIBUTARIA"));
    l.Texto("UNIDADE_ENTRADA", 77, Texto(i, "UNIDADE_ENTRADA"));
    l.Texto("QUANTIDADE_UND", 87, SePositivo(Numero(i, "QUANTIDADE_UND"), MascaraQuantidade));
    l.Direita("VALOR_UNITARIO", 97, 10, SePositivo(Numero(i, "VALOR_UNITARIO"), MascaraValor));
    l.Direita("VALOR_TOTAL", 119, 10, SePositivo(Numero(i, "VALOR_TOTAL"), MascaraValor));
    l.Texto("ALIQUOTA_ICMS", 131, SePositivo(Numero(i, "ALIQUOTA_ICMS"), MascaraAliquota));
    l.Imprime(rd, chave);
}

}  // namespace

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_quenvarth) {
    TOpcoesCabecalho opcoes;
    opcoes.Tag = Tag;
    opcoes.Emitente = TEmitente::Fornecedor;
    TConsultaDaNota cabecalho(AOwner, SqlCabecalho(opcoes), SequencialNotaEntrada);
    TConsultaDaNota titulos(AOwner, SqlTitulosPagar(""), SequencialNotaEntrada);
    TImpressao impressao(ARDprint, TConfigImpressora{textprint::S20cpp, 160, 86, textprint::Oito});
    if (cabecalho->IsEmpty()) return;
    db::TQuery& c = *cabecalho;
    ImprimeCabecalho(ARDprint, c, Cabecalho);
    // Every piece would land on the same cell, so this works for a single piece of words only.
    for (const std::string& palavras : ExtensoEmPedacos(Numero(c, "VALOR_TOTAL"), 80, 1)) ARDprint.Imp(22, 58, palavras);
    int linha = 22;
    for (titulos->First(); !titulos->Eof() && linha <= 23; titulos->Next(), ++linha) {
        ARDprint.Imp(linha, 1, Texto(*titulos, "NUMERO_TITULO"));
        ARDprint.Imp(linha, 22, ValorDireita(Numero(*titulos, "VALOR")));
        ARDprint.Imp(linha, 40, Texto(*titulos, "DATA_VENCIMENTO"));
    }

    TConsultaDaNota itens(AOwner, SqlItens(Tag, ",\n       C.CODIGO_CLASSIFICACAO"), SequencialNotaEntrada);
    linha = 29;
    int usadas = 0;
    for (itens->First(); !itens->Eof(); itens->Next(), ++usadas) Item(ARDprint, ++linha, *itens, SequencialNotaEntrada);
    // The pieces follow straight after the items and share their allowance: 12 items and 3 pieces
    // use 15 lines, 30 to 44.
    for (const std::string& pedaco : PedacosObservacao(Texto(c, "OBSERVACOES"), 80, 3)) {
        ARDprint.Imp(++linha, 11, pedaco);
        ++usadas;
    }
    // Tested after the lines have been placed, since the number of pieces is known only then.
    // Twenty lines pass; the twenty-first calls LimiteExcedido before the totals are printed.
    if (usadas > LimiteLinhas) LimiteExcedido();
    ImprimeTotais(ARDprint, c, TPosicaoTotais{66, 68, {19, 48, 77, 104, 133}});
    ImprimeTransportadora(ARDprint, c, EmTresLinhas({71, 73, 75}, {{2, 85, 90, 126}, {2, 90, 105, 126}, {11, 20, 106, 133}}));
    ARDprint.NovaPagina();
    // The invoice is marked as printed only when Conclui returns true.
    if (impressao.Conclui()) MarcaImpressa(Tag, SequencialNotaEntrada);
}
