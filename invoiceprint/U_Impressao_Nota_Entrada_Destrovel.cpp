// The Destrovel and Pelunda forms, one design on two page lengths: invoices
// of company 3 go to the Quenvarth form (then the silent abort); the others
// print on one page with the supplier as issuer, up to 20 lines of items
// and observations (three pieces of 133 characters, one line below the
// items), the totals, the carrier and the volumes.
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "platform/db/DBTables.h"
#include "platform/textprint/TRDprint.h"

using namespace invoiceprint;
using textprint::TRDprint;

namespace {

const std::string TagCabecalho = "/*PRG#7873*/";
const std::string TagItens = "/*PRG#7783*/";
constexpr int LimiteLinhas = 20;

struct TFormaDestrovel {
    int Linhas;
    TPosicaoCabecalho Cabecalho;
    int AntesDosItens;
    TColunasItem Itens;
    TPosicaoTotais Totais;
    TPosicaoTransportadora Transportadora;
};

constexpr TCelula Nenhuma{-1, -1};

const TFormaDestrovel Destrovel{
    86,
    {Nenhuma, {6, 113}, {14, 12}, {14, 56}, {18, 12}, {18, 101}, {18, 140}, {20, 12}, Nenhuma, {20, 112}, {20, 140},
     {23, 12}, {23, 65}, {23, 91}, {23, 98}, Nenhuma},
    28,
    {{12, 22, 91, 96, 109, 133, 147}},
    {57, 59, {23, 52, 83, 111, 141}},
    EmTresLinhas({63, 65, 68}, {{12, 93, 100, 126}, {12, 85, 118, 124}, {15, 38, 120, 141}})};

const TFormaDestrovel Pelunda{
    100,
    {Nenhuma, {1, 127}, {11, 12}, {11, 59}, {15, 12}, {15, 114}, {15, 149}, {17, 12}, {17, 89}, {17, 121}, {17, 149},
     {20, 12}, {20, 66}, {20, 98}, {20, 106}, Nenhuma},
    25,
    {{11, 21, 99, 109, 124, 145, 157}},
    {58, 61, {23, 52, 83, 111, 141}},
    EmTresLinhas({65, 67, 70}, {{12, 102, 107, 133}, {12, 87, 128, 133}, {15, 28, 120, 145}})};

void ImprimeDestrovel(ui::TComponent* AOwner, TRDprint& rd, double chave, const TFormaDestrovel& f) {
    // No handler of its own: a failing company query reaches the caller.
    EntregaPorEmpresa(EmpresaDaNota("", chave), {{3, imprime_nota_entrada_quenvarth}}, AOwner, rd, chave);

    TOpcoesCabecalho opcoes;
    opcoes.Tag = TagCabecalho;
    opcoes.Emitente = TEmitente::Fornecedor;
    TConsultaDaNota cabecalho(AOwner, SqlCabecalho(opcoes), chave);
    TImpressao impressao(rd, TConfigImpressora{textprint::S20cpp, 160, f.Linhas, textprint::Oito});
    if (cabecalho->IsEmpty()) return;
    db::TQuery& c = *cabecalho;
    ImprimeCabecalho(rd, c, f.Cabecalho);

    TConsultaDaNota itens(AOwner, SqlItens(TagItens), chave);
    int linha = f.AntesDosItens, usadas = 0;
    for (itens->First(); !itens->Eof(); itens->Next()) {
        ++usadas;
        ImprimeItem(rd, ++linha, *itens, f.Itens, chave);
    }
    linha += 2;  // one blank line after the items
    for (const std::string& pedaco : PedacosObservacao(Texto(c, "OBSERVACOES"), 133, 3)) {
        rd.Imp(linha++, 22, pedaco);
        ++usadas;
    }
    if (usadas > LimiteLinhas) LimiteExcedido();
    ImprimeTotais(rd, c, f.Totais);
    ImprimeTransportadora(rd, c, f.Transportadora);
    rd.NovaPagina();
    if (impressao.Conclui()) MarcaImpressa(TagCabecalho, chave);
}

}  // namespace

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_destrovel) {
    ImprimeDestrovel(AOwner, ARDprint, SequencialNotaEntrada, Destrovel);
}

ZEPRA_LAYOUT_NOTA(ImprimeNotaEntradaPelunda) {
    ImprimeDestrovel(AOwner, ARDprint, SequencialNotaEntrada, Pelunda);
}
