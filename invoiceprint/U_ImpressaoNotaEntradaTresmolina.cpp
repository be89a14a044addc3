// Tresmolina's purchase-invoice form: one page of 66 lines at 6 lines per
// inch, the issuer from the invoice's supplier, the payables as a running
// line of texts over lines 18 to 21 and at most 13 item and observation lines.
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Text.h"
#include "platform/textprint/TRDprint.h"

using namespace invoiceprint;

namespace {

const std::string Tag = "/*PRG#7783*/";
constexpr int LimiteLinhas = 13;

// The payables' area: lines 18 to 21 up to column 146, on line 21 only
// before the state registration's box at column 96; the items begin on 22.
constexpr int UltimaLinhaTitulos = 21;
constexpr int ColunaInscricao = 96;

void Cabecalho(textprint::TRDprint& rd, db::TQuery& c) {
    rd.Imp(4, 111, "XX");
    rd.ImpF(4, 128, Formata(MascaraNumeroNota, Numero(c, "NOTA_ENTRADA")), {textprint::Expandido});
    rd.Imp(9, 1, Inicio(Texto(c, "DESCRICAO_NATUREZA_OPERACAO"), 40));
    rd.Imp(9, 52, Texto(c, "CODIGO_NATUREZA_OPERACAO"));
    rd.Imp(12, 1, AteOCampo(Texto(c, "RAZAO_SOCIAL_FORNECEDOR"), 12, 1, 12, 96));
    rd.Imp(12, 96, MascaraDocumento(Texto(c, "CGC_FORNECEDOR")));
    rd.Imp(12, 138, Texto(c, "DATA_EMISSAO"));
    rd.Imp(14, 1, Texto(c, "ENDERECO_FORNECEDOR"));
    rd.Imp(14, 83, Texto(c, "BAIRRO_FORNECEDOR"));
    rd.Imp(14, 111, Texto(c, "CEP_FORNECEDOR"));
    rd.Imp(14, 138, Texto(c, "DATA_ENTRADA"));
    rd.Imp(16, 1, Texto(c, "CIDADE_FORNECEDOR"));
    rd.Imp(16, 68, Texto(c, "FONE_FORNECEDOR"));
    rd.Imp(16, 89, Texto(c, "UF_FORNECEDOR"));
    rd.Imp(UltimaLinhaTitulos, ColunaInscricao, Texto(c, "IE_FORNECEDOR"));
}

// One running text per payable from 18/1, ten blanks apart, a new line when
// a text would pass column 146. Every payable prints: when one does not fit
// in the area, the print stops as the item limit does, with a message of
// its own.
void TitulosPagar(textprint::TRDprint& rd, db::TQuery& t) {
    int linha = 18, coluna = 1;
    for (t.First(); !t.Eof(); t.Next()) {
        const std::string texto = Texto(t, "NUMERO_TITULO") + "  " + Texto(t, "DATA_VENCIMENTO") + "  " +
                                  Formata(MascaraValor, Numero(t, "VALOR"));
        const int tamanho = rtl::Length(texto);
        if (coluna + tamanho > 146) {
            ++linha;
            coluna = 1;
        }
        const bool cabe = linha < UltimaLinhaTitulos ||
                          (linha == UltimaLinhaTitulos && coluna + tamanho <= ColunaInscricao);
        if (!cabe) LimiteExcedido("A nota possui mais títulos a pagar que o permitido!");
        rd.Imp(linha, coluna, texto);
        coluna += tamanho + 10;
    }
}

// Items from line 22, then the observations; the lines they took.
int Itens(textprint::TRDprint& rd, db::TQuery& i, const std::string& observacoes, double chave) {
    int linha = 21;
    for (i.First(); !i.Eof(); i.Next()) {
        ImprimeItem(rd, ++linha, i, TColunasItem{{1, 9, 93, 97, 108, 127, 145}}, chave);
    }
    for (const std::string& pedaco : PedacosObservacao(observacoes, 80, 3)) rd.Imp(++linha, 9, pedaco);
    return linha - 21;
}

const TPosicaoTotais Totais{41, 43, {19, 50, 85, 115, 140}};
constexpr TPosicaoTransportadora Transportadora =
    EmTresLinhas({46, 48, 50}, {{2, 73, 79, 105}, {2, 70, 97, 105}, {11, 20, 105, 138}});

}  // namespace

ZEPRA_LAYOUT_NOTA(ImpressaoNotaEntradaTresmolina) {
    TOpcoesCabecalho opcoes;
    opcoes.Tag = Tag;
    opcoes.Emitente = TEmitente::Fornecedor;
    opcoes.HoraEntrada = false;
    TConsultaDaNota cabecalho(AOwner, SqlCabecalho(opcoes), SequencialNotaEntrada);
    TConsultaDaNota titulos(AOwner, SqlTitulosPagar(""), SequencialNotaEntrada);

    TImpressao impressao(ARDprint, TConfigImpressora{textprint::S20cpp, 160, 66, textprint::Seis});
    if (cabecalho->IsEmpty()) return;  // nothing to print: the report is abandoned

    Cabecalho(ARDprint, *cabecalho);
    TitulosPagar(ARDprint, *titulos);
    TConsultaDaNota itens(AOwner, SqlItens(Tag), SequencialNotaEntrada);
    if (Itens(ARDprint, *itens, Texto(*cabecalho, "OBSERVACOES"), SequencialNotaEntrada) > LimiteLinhas) LimiteExcedido();
    ImprimeTotais(ARDprint, *cabecalho, Totais);
    ImprimeTransportadora(ARDprint, *cabecalho, Transportadora);

    ARDprint.NovaPagina();
    if (impressao.Conclui()) MarcaImpressa(Tag, SequencialNotaEntrada);
}
