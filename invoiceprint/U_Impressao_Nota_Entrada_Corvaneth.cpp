// The Corvaneth firm's one-page forms: its own layout (with the amount in
// words), which hands the invoices of company 4 to the Pradovix plant's
// form and those of company 5 to the Ombrelsa plant's and then ends in the
// silent abort, and the two plant forms, which share one routine with
// their own positions.
#include <vector>

#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/textprint/TRDprint.h"

using namespace invoiceprint;
using textprint::TRDprint;

namespace {

constexpr int LimiteLinhas = 20;

// The invoice header with the customer as issuer, as the firm's forms read it.
TOpcoesCabecalho Cabecalho(const std::string& tag) {
    TOpcoesCabecalho opcoes;
    opcoes.Tag = tag;
    opcoes.Emitente = TEmitente::Cliente;
    return opcoes;
}

// One payable's three cells: number, due date, amount right 10.
struct TPosicaoTitulo {
    int Linha, Numero, Vencimento, Valor;
};

void ImprimeTitulos(TRDprint& rd, db::TQuery& t, const std::vector<TPosicaoTitulo>& posicoes) {
    size_t n = 0;
    for (t.First(); !t.Eof() && n < posicoes.size(); t.Next(), ++n) {
        const TPosicaoTitulo& p = posicoes[n];
        rd.Imp(p.Linha, p.Numero, Texto(t, "NUMERO_TITULO"));
        rd.Imp(p.Linha, p.Vencimento, Texto(t, "DATA_VENCIMENTO"));
        rd.Imp(p.Linha, p.Valor, ValorDireita(Numero(t, "VALOR")));
    }
}

// Items from the line after `antes`, then the observation pieces at their
// column; the item limit over both.
void ImprimeItensComLimite(TRDprint& rd, db::TQuery& i, int antes, const TColunasItem& colunas,
                           const std::string& observacoes, int largura, int colunaObservacao, int limite,
                           double chave) {
    int linha = antes;
    for (i.First(); !i.Eof(); i.Next()) ImprimeItem(rd, ++linha, i, colunas, chave);
    for (const std::string& pedaco : PedacosObservacao(observacoes, largura, 3)) rd.Imp(++linha, colunaObservacao, pedaco);
    if (linha - antes > limite) LimiteExcedido();
}

// ---- the plant forms

struct TFormaPlanta {
    std::string Tag;
    TPosicaoCabecalho Cabecalho;
    std::vector<TPosicaoTitulo> Titulos;
    int AntesDosItens;
    TColunasItem Itens;
    TPosicaoTotais Totais;
    TPosicaoTransportadora Transportadora;
    TCelula NumeroInferior;
    // The lower item list (Pradovix only): the line before it, its columns
    // of code, description, quantity, unit value, total.
    int AntesDaListaInferior;
    int ListaInferior[5];
    bool TagNosTitulos;  // the payables query carries the tag too
    // Lines of items and observations: as many as lie above the totals.
    int LimiteLinhas;
};

const TFormaPlanta Pradovix{
    "/*PRG#7783*/",
    {{3, 100}, {3, 120}, {8, 5}, {8, 48}, {11, 5}, {11, 92}, {11, 123}, {13, 5}, {-1, -1}, {13, 104}, {13, 123},
     {15, 5}, {15, 61}, {15, 83}, {15, 92}, {15, 123}},
    {{17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}, {19, 79, 104, 123}},
    21,
    {{9, 16, 82, 91, 104, 122, 134}},
    {43, 45, {21, 46, 75, 101, 126}},
    EmTresLinhas({48, 50, 52}, {{5, 89, 92, 120}, {5, 74, 102, 120}, {11, 32, 100, 120}}),
    {66, 118},
    71,
    {9, 17, 101, 108, 122},
    false,
    LimiteLinhas};

const TFormaPlanta Ombrelsa{
    "/*PRG#7921*/",
    {{2, 85}, {2, 120}, {7, 5}, {7, 47}, {10, 5}, {11, 88}, {11, 123}, {12, 5}, {13, 81}, {13, 104}, {13, 123},
     {14, 5}, {15, 61}, {15, 81}, {15, 92}, {15, 123}},
    {{17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}},
    20,
    // The quantity stands left of the unit.
    {{6, 16, 87, 72, 100, 118, 133}},
    {39, 41, {21, 46, 75, 101, 126}},
    TPosicaoTransportadora{{{44, 5}, {45, 89}, {45, 92}, {45, 118}, {46, 5}, {47, 74}, {47, 102}, {47, 120},
                            {48, 11}, {48, 32}, {49, 100}, {49, 120}}},
    {64, 118},
    0,
    {},
    true,
    // Items from line 21 and the totals on line 39: 18 lines.
    18};

void ImprimePlanta(ui::TComponent* AOwner, TRDprint& rd, double chave, const TFormaPlanta& f) {
    TConsultaDaNota cabecalho(AOwner, SqlCabecalho(Cabecalho(f.Tag)), chave);
    TConsultaDaNota titulos(AOwner, SqlTitulosPagar(f.TagNosTitulos ? f.Tag : ""), chave);
    TImpressao impressao(rd, TConfigImpressora{textprint::S20cpp, 150, 96, textprint::Oito});
    if (cabecalho->IsEmpty()) return;
    db::TQuery& c = *cabecalho;
    ImprimeCabecalho(rd, c, f.Cabecalho);
    ImprimeTitulos(rd, *titulos, f.Titulos);
    TConsultaDaNota itens(AOwner, SqlItens(f.Tag), chave);
    ImprimeItensComLimite(rd, *itens, f.AntesDosItens, f.Itens, Texto(c, "OBSERVACOES"), 122, 16, f.LimiteLinhas,
                          chave);
    ImprimeTotais(rd, c, f.Totais);
    ImprimeTransportadora(rd, c, f.Transportadora);
    rd.ImpF(f.NumeroInferior.Linha, f.NumeroInferior.Coluna, Formata(MascaraNumeroNota, Numero(c, "NOTA_ENTRADA")),
            {textprint::Expandido});
    if (f.AntesDaListaInferior > 0) {
        int linha = f.AntesDaListaInferior;
        const int* k = f.ListaInferior;
        for (itens->First(); !itens->Eof(); itens->Next()) {
            TLinhaCampos l(++linha);
            l.Texto("CODIGO_MATERIAL", k[0], Texto(*itens, "CODIGO_MATERIAL"));
            l.Texto("DESCRICAO", k[1], Inicio(Texto(*itens, "DESCRICAO"), 40));
            l.Texto("QUANTIDADE_UND", k[2], SePositivo(Numero(*itens, "QUANTIDADE_UND"), MascaraQuantidade));
            l.Direita("VALOR_UNITARIO", k[3], 10, SePositivo(Numero(*itens, "VALOR_UNITARIO"), MascaraValor));
            l.Direita("VALOR_TOTAL", k[4], 10, SePositivo(Numero(*itens, "VALOR_TOTAL"), MascaraValor));
            l.Imprime(rd, chave);
        }
    }
    rd.NovaPagina();
    if (impressao.Conclui()) MarcaImpressa(f.Tag, chave);
}

// ---- Corvaneth's own form

const std::string TagCorvaneth = "/*PRG#7783*/";

const TPosicaoCabecalho CabecalhoCorvaneth{
    {6, 116}, {4, 117}, {12, 1}, {12, 51}, {16, 1}, {16, 96}, {16, 140}, {19, 1}, {-1, -1}, {19, 112}, {19, 140},
    {21, 1}, {21, 61}, {21, 89}, {21, 96}, {21, 140}};

void ImprimeCorvaneth(ui::TComponent* AOwner, TRDprint& rd, double chave) {
    TConsultaDaNota cabecalho(AOwner, SqlCabecalho(Cabecalho(TagCorvaneth)), chave);
    TConsultaDaNota titulos(AOwner, SqlTitulosPagar(""), chave);
    TImpressao impressao(rd, TConfigImpressora{textprint::S20cpp, 160, 86, textprint::Oito});
    if (cabecalho->IsEmpty()) return;
    db::TQuery& c = *cabecalho;
    ImprimeCabecalho(rd, c, CabecalhoCorvaneth);
    // The amount in words from 27/14; the payables from its last line.
    int linha = 27;
    const std::vector<std::string> extenso = ExtensoEmPedacos(Numero(c, "VALOR_TOTAL"), 80, 3);
    for (size_t n = 0; n < extenso.size(); ++n) {
        linha = 27 + static_cast<int>(n);
        rd.Imp(linha, 14, extenso[n]);
    }
    ImprimeTitulos(rd, *titulos, {{linha, 101, 123, 145}, {linha + 1, 101, 123, 145}, {linha + 2, 101, 123, 145}});
    TConsultaDaNota itens(AOwner, SqlItens(TagCorvaneth), chave);
    ImprimeItensComLimite(rd, *itens, 32, TColunasItem{{1, 11, 84, 97, 113, 135, 149}}, Texto(c, "OBSERVACOES"), 80, 11,
                          LimiteLinhas, chave);
    ImprimeTotais(rd, c, TPosicaoTotais{56, 59, {19, 50, 85, 115, 145}});
    ImprimeTransportadora(rd, c, EmTresLinhas({63, 65, 68}, {{2, 95, 100, 126}, {2, 90, 120, 126}, {11, 20, 120, 146}}));
    rd.NovaPagina();
    if (impressao.Conclui()) MarcaImpressa(TagCorvaneth, chave);
}

}  // namespace

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth_pradovix) {
    ImprimePlanta(AOwner, ARDprint, SequencialNotaEntrada, Pradovix);
}

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth_ombrelsa) {
    ImprimePlanta(AOwner, ARDprint, SequencialNotaEntrada, Ombrelsa);
}

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth) {
    EntregaPorEmpresa(EmpresaDaNota("", SequencialNotaEntrada),
                      {{4, imprime_nota_entrada_corvaneth_pradovix}, {5, imprime_nota_entrada_corvaneth_ombrelsa}}, AOwner,
                      ARDprint, SequencialNotaEntrada);
    ImprimeCorvaneth(AOwner, ARDprint, SequencialNotaEntrada);
}
