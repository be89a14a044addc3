// The Corvaneth firm's multi-page continuous forms (continuous, Sarquendo,
// Vorundale): invoices of companies 4 and 5 go to the plants' forms, the
// others print over as many pages as their items need, with the carried
// total at the foot of a full page and at the head of the next. One routine
// with each form's geometry.
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"
#include "platform/textprint/TRDprint.h"
#include "platform/ui/Forms.h"

using namespace invoiceprint;
using textprint::TRDprint;

namespace {

// Used for this routine's own queries and mark; the Pradovix and Ombrelsa forms bring tags of
// their own.
const std::string Tag = "/*PRG #7955*/";

// The three constants below fill this by position, so a field inserted or moved here must be
// inserted or moved in each of them. A cell is given as line, then column.
struct TFormaContinua {
    int Colunas;
    bool UsaGerenciadorImpr;
    int LinhaInicial;
    int ItensPorPagina;
    TCelula Xis, NumeroTopo, NumeroRodape, Natureza;
    bool Natureza20cpi;
    TCelula CodigoNatureza, Razao, Documento, Emissao;
    // The columns follow the order of the field names listed in `ImprimeCabecalho`, not a lookup
    // by name; the same holds for the city line.
    int LinhaEndereco, ColunasEndereco[3];  // address, postal code, entry date
    int LinhaCidade, ColunasCidade[5];      // city, phone, state, registration, time
    TColunasItem Itens;
    int ColunaObservacao;
    TPosicaoTotais Totais;
    TPosicaoTransportadora Transportadora;
    TCelula NumeroFinal;  // -1: none
    // Asterisks: the two totals lines (5 cells), the carrier line, the
    // address line, the volumes line (4 cells each; "*" at the carrier
    // line's second cell, "**" at the address line's third).
    int LinhasAsteriscos[5];
    // The first two entries of `LinhasAsteriscos` pair with these rows, the last three with the
    // rows of `ColunasAsteriscos`.
    int ColunasTotaisAsteriscos[2][5];
    int ColunasAsteriscos[3][4];
};

const TFormaContinua Continuo{
    160, true, 27, 25, {3, 122}, {4, 147}, {84, 147}, {10, 2}, false, {10, 55}, {13, 2}, {13, 104}, {13, 150},
    15, {2, 119, 150}, 17, {2, 64, 93, 103, 150},
    {{2, 14, 89, 100, 120, 140, 153}}, 11,
    {57, 59, {17, 50, 85, 115, 145}},
    EmTresLinhas({63, 65, 67}, {{3, 99, 107, 133}, {2, 96, 126, 133}, {11, 23, 125, 149}}),
    {-1, -1},
    {57, 59, 63, 65, 67}, {{17, 50, 85, 115, 145}, {17, 50, 85, 115, 145}},
    {{2, 99, 107, 133}, {2, 96, 126, 133}, {5, 23, 126, 151}}};

const TFormaContinua Sarquendo{
    165, true, 27, 24, {3, 122}, {1, 147}, {81, 147}, {9, 2}, true, {9, 48}, {13, 3}, {13, 104}, {13, 150},
    16, {3, 119, 150}, 19, {3, 66, 95, 103, 150},
    {{1, 10, 75, 79, 88, 110, 132}}, 10,
    {53, 56, {18, 45, 80, 110, 145}, {19, 45, 80, 110, 145}},
    EmTresLinhas({60, 62, 65}, {{3, 92, 98, 135}, {3, 80, 119, 133}, {11, 23, 117, 145}}),
    {-1, -1},
    {53, 56, 60, 62, 65}, {{18, 45, 80, 110, 145}, {19, 45, 80, 110, 145}},
    {{2, 92, 98, 133}, {3, 80, 119, 133}, {5, 23, 117, 145}}};

// Item columns are listed by field, not from left to right: the fourth, 61, stands left of the
// third, 89. This is the one form with a final number cell, at 69/108.
const TFormaContinua Vorundale{
    165, false, 25, 25, {2, 122}, {3, 147}, {83, 147}, {9, 3}, false, {9, 55}, {12, 3}, {12, 108}, {12, 150},
    14, {3, 119, 150}, 16, {3, 64, 93, 103, 150},
    {{2, 14, 89, 61, 120, 140, 153}}, 11,
    {52, 54, {19, 50, 85, 115, 145}},
    EmTresLinhas({58, 60, 62}, {{3, 99, 107, 133}, {2, 100, 132, 138}, {11, 23, 125, 149}}),
    {69, 108},
    {52, 54, 58, 60, 62}, {{19, 50, 85, 115, 145}, {19, 50, 85, 115, 145}},
    {{2, 99, 107, 133}, {2, 96, 126, 133}, {5, 23, 125, 149}}};

// Overloads the shared `ImprimeCabecalho`, and the type of the third argument picks between them.
// It is called for every page, and prints the foot number together with the top one, so output
// goes by position and not in line order.
void ImprimeCabecalho(TRDprint& rd, db::TQuery& c, const TFormaContinua& f) {
    const std::string numero = Formata(MascaraNumeroNota, Numero(c, "NOTA_ENTRADA"));
    rd.Imp(f.Xis.Linha, f.Xis.Coluna, "XX");
    rd.ImpF(f.NumeroTopo.Linha, f.NumeroTopo.Coluna, numero, {textprint::Expandido});
    rd.ImpF(f.NumeroRodape.Linha, f.NumeroRodape.Coluna, numero, {textprint::Expandido});
    const std::string natureza = Inicio(Texto(c, "DESCRICAO_NATUREZA_OPERACAO"), 40);
    if (f.Natureza20cpi) rd.ImpF(f.Natureza.Linha, f.Natureza.Coluna, natureza, {textprint::Comp20});
    else rd.Imp(f.Natureza.Linha, f.Natureza.Coluna, natureza);
    rd.Imp(f.CodigoNatureza.Linha, f.CodigoNatureza.Coluna, Texto(c, "CODIGO_NATUREZA_OPERACAO"));
    // The name is bounded by the document's cell on the same line: in Continuo it starts at column
    // 2 and the document at 104, which leaves 102 columns.
    rd.Imp(f.Razao.Linha, f.Razao.Coluna,
           AteOCampo(Texto(c, "RAZAO_SOCIAL_FORNECEDOR"), f.Razao.Linha, f.Razao.Coluna, f.Documento.Linha,
                     f.Documento.Coluna));
    rd.Imp(f.Documento.Linha, f.Documento.Coluna, MascaraDocumento(Texto(c, "CGC_FORNECEDOR")));
    rd.Imp(f.Emissao.Linha, f.Emissao.Coluna, Texto(c, "DATA_EMISSAO"));
    const char* endereco[] = {"ENDERECO_FORNECEDOR", "CEP_FORNECEDOR", "DATA_ENTRADA"};
    for (int k = 0; k < 3; ++k) rd.Imp(f.LinhaEndereco, f.ColunasEndereco[k], Texto(c, endereco[k]));
    const char* cidade[] = {"CIDADE_FORNECEDOR", "FONE_FORNECEDOR", "UF_FORNECEDOR", "IE_FORNECEDOR", "HORA_ENTRADA"};
    for (int k = 0; k < 5; ++k) rd.Imp(f.LinhaCidade, f.ColunasCidade[k], Texto(c, cidade[k]));
}

void PreencheRodapeAsteriscos(TRDprint& rd, const TFormaContinua& f) {
    const std::string oito = "********";
    for (int l = 0; l < 2; ++l)
        for (int coluna : f.ColunasTotaisAsteriscos[l]) rd.Imp(f.LinhasAsteriscos[l], coluna, oito);
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 4; ++k) {
            // Narrow boxes get fewer asterisks. In Sarquendo eight from column 92 would end at 99,
            // over the box at 98; in Continuo eight from 126 would end at 133, where the next box
            // starts.
            const std::string texto = l == 0 && k == 1 ? "*" : l == 1 && k == 2 ? "**" : oito;
            rd.Imp(f.LinhasAsteriscos[l + 2], f.ColunasAsteriscos[l][k], texto);
        }
}

void ImprimeContinuo(ui::TComponent* AOwner, TRDprint& rd, double chave, const TFormaContinua& f) {
    // Zero matches neither company in the hand-off table. When the lookup fails, the message is
    // shown, no plant form is chosen and the header query below settles whether there is an
    // invoice.
    double empresa = 0;
    try {
        empresa = EmpresaDaNota(Tag, chave);
    } catch (const std::exception&) {
        ui::Application->MessageBox("Nota Fiscal não encontrada para impressão.", ".:: Advertência ::.",
                                    ui::MB_OK | ui::MB_ICONWARNING);
    }
    // Must come before the header query and the report are opened, because for companies 4 and 5
    // the plant's form does the whole print and the rest of this routine is not meant to run.
    EntregaPorEmpresa(empresa, {{4, imprime_nota_entrada_corvaneth_pradovix}, {5, imprime_nota_entrada_corvaneth_ombrelsa}},
                      AOwner, rd, chave);

    TOpcoesCabecalho opcoes;
    opcoes.Tag = Tag;
    opcoes.Emitente = TEmitente::Cliente;
    TConsultaDaNota cabecalho(AOwner, SqlCabecalho(opcoes), chave);
    TImpressao impressao(rd, TConfigImpressora{textprint::S20cpp, f.Colunas, 88, textprint::Oito, true,
                                               f.UsaGerenciadorImpr});
    if (cabecalho->IsEmpty()) {
        // No such invoice: the set-up step and an empty report closed, as after a print.
        impressao.Conclui();
        // The result of the closing step is dropped, since there is no invoice to mark as printed.
        return;
    }
    db::TQuery& c = *cabecalho;
    ImprimeCabecalho(rd, c, f);

    // Adds the total number of items to every row, so it can be read from the first row without a
    // second query.
    TConsultaDaNota itens(AOwner, SqlItens(Tag, ",\n       COUNT(1) OVER() QTD_ITENS"), chave);
    ImprimeItensPaginados(rd, *itens, Texto(c, "OBSERVACOES"),
                          TPaginacaoItens{f.LinhaInicial, f.ItensPorPagina, f.Itens, f.ColunaObservacao}, [&] {
                              // The order matters: the asterisks void the boxes of the page being
                              // left, and only then does the new page start and get its header.
                              // The callback reads `c` by reference, so the header query must stay
                              // open until the items are done.
                              PreencheRodapeAsteriscos(rd, f);
                              rd.NovaPagina();
                              ImprimeCabecalho(rd, c, f);
                          }, chave);
    // Reached after the last item, so the totals and the carrier land on the final page, where no
    // asterisks were printed.
    ImprimeTotais(rd, c, f.Totais);
    ImprimeTransportadora(rd, c, f.Transportadora);
    // A line of -1 switches the cell off; only the line is tested, not the column.
    if (f.NumeroFinal.Linha > 0)
        rd.Imp(f.NumeroFinal.Linha, f.NumeroFinal.Coluna, Formata(MascaraNumeroNota, Numero(c, "NOTA_ENTRADA")));
    // The mark depends on the closing step returning true; otherwise the invoice stays unmarked.
    if (impressao.Conclui()) MarcaImpressa(Tag, chave);
}

}  // namespace

// The three entry points differ only in the geometry they pass, so a change in `ImprimeContinuo`
// reaches all of them.
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth_continuo) {
    ImprimeContinuo(AOwner, ARDprint, SequencialNotaEntrada, Continuo);
}

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth_sarquendo) {
    ImprimeContinuo(AOwner, ARDprint, SequencialNotaEntrada, Sarquendo);
}

// The one entry whose geometry turns `UsaGerenciadorImpr` off.
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth_vorundale) {
    ImprimeContinuo(AOwner, ARDprint, SequencialNotaEntrada, Vorundale);
}
