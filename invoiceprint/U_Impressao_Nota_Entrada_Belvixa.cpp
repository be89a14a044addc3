// Belvixa's one-page form: the supplier as issuer, the "XX" box by the
// company's sales parameters, the payables as one running text, up to 13
// items printed whatever their values, the stored observations in three
// 80-character pieces; the set-up dialog once, at the start of every print.
#include "common/U_RotinasTexto.h"
#include "common/U_ZEPRA.h"
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Text.h"
#include "platform/textprint/TRDprint.h"

using namespace invoiceprint;
using textprint::TRDprint;

namespace {

constexpr int LimiteItens = 13;
constexpr TCelula Nenhuma{-1, -1};

const TPosicaoCabecalho Cabecalho{Nenhuma,  Nenhuma,   {14, 8},   {14, 52}, {17, 9},  {17, 115}, {17, 150}, {19, 9},
                                  Nenhuma,  {19, 128}, {19, 150}, {21, 9},  {21, 70}, {21, 98},  {21, 120}, Nenhuma};

void Item(TRDprint& rd, int linha, db::TQuery& i, double chave) {
    TLinhaCampos l(linha);
    l.Texto("CODIGO_MATERIAL", 6, Texto(i, "CODIGO_MATERIAL"));
    l.Texto("DESCRICAO", 18, Inicio(Texto(i, "DESCRICAO"), 40));
    l.Texto("CODIGO_SITUACAO_TRIBUTARIA", 91, Texto(i, "CODIGO_SITUACAO_TRIBUTARIA"));
    l.Texto("UNIDADE_ENTRADA", 99, Texto(i, "UNIDADE_ENTRADA"));
    l.Texto("QUANTIDADE_UND", 110, Formata(MascaraQuantidade, Numero(i, "QUANTIDADE_UND")));
    l.Direita("VALOR_UNITARIO", 122, 10, Formata(MascaraValor, Numero(i, "VALOR_UNITARIO")));
    l.Direita("VALOR_TOTAL", 148, 10, Formata(MascaraValor, Numero(i, "VALOR_TOTAL")));
    l.Texto("ALIQUOTA_ICMS", 159, Formata("##0.00", Numero(i, "ALIQUOTA_ICMS")));
    l.Imprime(rd, chave);
}

}  // namespace

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_belvixa) {
    TOpcoesCabecalho opcoes;
    opcoes.Emitente = TEmitente::Fornecedor;
    TConsultaDaNota cabecalho(AOwner, SqlCabecalho(opcoes), SequencialNotaEntrada);
    TConsultaDaNota titulos(AOwner, SqlTitulosPagar(""), SequencialNotaEntrada);
    TConsultaDaNota parametros(AOwner, "SELECT * FROM ZEPRA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                               Numero(*cabecalho, "CODIGO_EMPRESA"), "CODIGO_EMPRESA");

    TConfigImpressora config{textprint::S20cpp, 170, 72, textprint::Seis};
    config.DefineGerenciador = false;
    TImpressao impressao(ARDprint, config);
    // The set-up dialog on every print, whatever Tag holds; it counts as the
    // component's set-up, so the closing step does not show it again.
    ARDprint.Setup();
    ARDprint.Tag = 1;
    if (cabecalho->IsEmpty()) return;
    db::TQuery& c = *cabecalho;

    const double tipoNota = Numero(*parametros, "IMPRIME_TIPO_NOTA");
    if (tipoNota == 2 || tipoNota == 3) ARDprint.Imp(8, 119, "XX");
    ARDprint.ImpF(7, 150, Formata(MascaraNumeroNota, Numero(c, "NOTA_ENTRADA")), {textprint::Comp12});
    ImprimeCabecalho(ARDprint, c, Cabecalho);
    std::string textoTitulos;
    for (titulos->First(); !titulos->Eof(); titulos->Next())
        textoTitulos += Texto(*titulos, "NUMERO_TITULO") + " - " + Texto(*titulos, "DATA_VENCIMENTO") + " - " +
                        Formata(MascaraValor, Numero(*titulos, "VALOR"));
    ARDprint.Imp(24, 9, textoTitulos);

    // The item's own unit value, not the entry's.
    const std::string sqlItens =
        SubstituiTexto(SqlItens(""), "I.VALOR_UNITARIO_ITEM VALOR_UNITARIO", "I.VALOR_UNITARIO VALOR_UNITARIO");
    TConsultaDaNota itens(AOwner, sqlItens, SequencialNotaEntrada);
    int linha = 28, contagem = 0;
    for (itens->First(); !itens->Eof(); itens->Next(), ++contagem) Item(ARDprint, linha++, *itens, SequencialNotaEntrada);
    if (contagem > LimiteItens) LimiteExcedido();

    const std::string observacoes = Texto(c, "OBSERVACOES");
    ARDprint.Imp(41, 7, rtl::Copy(observacoes, 1, 80));
    ARDprint.Imp(42, 7, rtl::Copy(observacoes, 81, 80));
    ARDprint.Imp(43, 7, TiraEspacos(rtl::Trim(rtl::Copy(observacoes, 161, 80))));
    ImprimeTotais(ARDprint, c, TPosicaoTotais{45, 47, {26, 60, 90, 120, 148}});
    ImprimeTransportadora(ARDprint, c, EmTresLinhas({50, 52, 54}, {{9, 92, 103, 138}, {9, 79, 122, 138}, {20, 34, 130, 152}}));
    ARDprint.ImpF(68, 107, Formata(MascaraNumeroNota, Numero(c, "NOTA_ENTRADA")), {textprint::Comp12});
    ARDprint.NovaPagina();
    if (impressao.Conclui()) MarcaImpressa("", SequencialNotaEntrada);
}
