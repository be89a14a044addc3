// Fenwoldix's purchase-invoice form: 88 lines at 8 lines per inch, shown in
// the printer's preview; two item areas on every page, the goods (material
// types P and M) from line 26 and the services (type S) from line 42, each
// with its running total and carry lines; the services total and ISS, the
// invoice totals and the carrier on the last page.
#include "common/U_RotinasTexto.h"
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "platform/db/DBTables.h"
#include "platform/textprint/TRDprint.h"

using namespace invoiceprint;
using textprint::TRDprint;

namespace {

// Goes right after SELECT in the two sums below and is handed to the shared query builders and to
// MarcaImpressa.
const std::string Tag = "/*PRG #8153*/";
// The page loop's limits of 10 and 13 lines depend on these starts. Ten goods lines fill 26 to 35
// and leave 36 for the carry-out; thirteen service lines fill 42 to 54 and leave 55, ahead of the
// totals at 58. Moving either start means checking those limits too.
constexpr int LinhaMercadorias = 26, LinhaServicos = 42;

// Splits the invoice's items into two result sets by material type, so each area can be paged with
// its own cursor. Goods prefer the item's own DETALHES and fall back to the material's name when
// it is null; services take the material's name.
std::string SqlItensFenwoldix(bool servicos) {
    return servicos ? SqlItensViaProduto(Tag, "M.NOME", "M.TIPO_MATERIAL               = 'S'")
                    : SqlItensViaProduto(Tag, "DECODE(I.DETALHES,NULL,M.NOME,I.DETALHES)",
                                         "M.TIPO_MATERIAL               IN ('P','M')");
}

// Hands the text to AlinhaDireita, whatever its own name suggests; both the goods code and the
// amounts at the foot go through it.
std::string Esquerda(const std::string& texto, int largura) { return AlinhaDireita(texto, largura); }

// An amount right-justified in its box, kept off the other fields of its line.
void Valor(TLinhaCampos& l, const char* campo, int coluna, double valor, const std::string& mascara, int largura) {
    l.Direita(campo, coluna, largura, SePositivo(valor, mascara));
}

// Runs for the first page and again from the page break, so it must depend on nothing but the
// current header row.
void Cabecalho(TRDprint& rd, db::TQuery& c) {
    rd.Imp(3, 86, Formata(MascaraNumeroNota, Numero(c, "NOTA_ENTRADA")));
    rd.Imp(4, 74, "XX");
    rd.Imp(11, 1, Inicio(Texto(c, "DESCRICAO_NATUREZA_OPERACAO"), 40));
    rd.Imp(11, 33, Texto(c, "CODIGO_NATUREZA_OPERACAO"));
    // The second pair of coordinates is where the supplier's document number starts on the same
    // line. If that field moves from column 63, this bound has to move with it.
    rd.Imp(14, 2, AteOCampo(Texto(c, "RAZAO_SOCIAL_FORNECEDOR"), 14, 2, 14, 63));
    rd.Imp(14, 63, MascaraDocumento(Texto(c, "CGC_FORNECEDOR")));
    rd.Imp(14, 86, Texto(c, "DATA_EMISSAO"));
    rd.Imp(16, 2, Texto(c, "ENDERECO_FORNECEDOR"));
    rd.Imp(16, 49, Texto(c, "BAIRRO_FORNECEDOR"));
    rd.Imp(16, 73, Texto(c, "CEP_FORNECEDOR"));
    rd.Imp(16, 86, Texto(c, "DATA_ENTRADA"));
    rd.Imp(18, 2, Texto(c, "CIDADE_FORNECEDOR"));
    rd.Imp(18, 45, Texto(c, "FONE_FORNECEDOR"));
    rd.Imp(18, 59, Texto(c, "UF_FORNECEDOR"));
    rd.Imp(18, 63, Texto(c, "IE_FORNECEDOR"));
}

// Collects the row's fields in one TLinhaCampos and prints them together at the end. The boxes are
// start plus width: quantity 65 to 71, unit value 74 to 80, total 84 to 93, which leaves column 94
// free before the ICMS rate.
void Mercadoria(TRDprint& rd, int linha, db::TQuery& m, double chave) {
    TLinhaCampos l(linha);
    l.Texto("CODIGO_MATERIAL", 1, Esquerda(Texto(m, "CODIGO_MATERIAL"), 5));
    l.Texto("DESCRICAO", 11, Inicio(Texto(m, "DESCRICAO"), 28));
    l.Texto("CODIGO_SITUACAO_TRIBUTARIA", 57, Texto(m, "CODIGO_SITUACAO_TRIBUTARIA"));
    l.Texto("UNIDADE_ENTRADA", 62, Texto(m, "UNIDADE_ENTRADA"));
    Valor(l, "QUANTIDADE_UND", 65, Numero(m, "QUANTIDADE_UND"), "#,##0.00", 7);
    Valor(l, "VALOR_UNITARIO", 74, Numero(m, "VALOR_UNITARIO"), MascaraValor, 7);
    Valor(l, "VALOR_TOTAL", 84, Numero(m, "VALOR_TOTAL"), MascaraValor, 10);
    l.Texto("ALIQUOTA_ICMS", 95, SePositivo(Numero(m, "ALIQUOTA_ICMS"), "#0"));
    l.Imprime(rd, chave);
}

void Servico(TRDprint& rd, int linha, db::TQuery& s, double chave) {
    TLinhaCampos l(linha);
    l.Texto("DESCRICAO", 5, Inicio(Texto(s, "DESCRICAO"), 28));
    Valor(l, "QUANTIDADE_UND", 50, Numero(s, "QUANTIDADE_UND"), "#,##0.00", 7);
    Valor(l, "VALOR_UNITARIO", 65, Numero(s, "VALOR_UNITARIO"), MascaraValor, 7);
    Valor(l, "VALOR_TOTAL", 74, Numero(s, "VALOR_TOTAL"), MascaraValor, 10);
    l.Imprime(rd, chave);
}

// Fills the totals and carrier boxes of a page that is not the last. The positions largely mirror
// those of UltimaPagina, so a box moved there has to be moved here as well.
void Asteriscos(TRDprint& rd) {
    for (int linha : {58, 60})
        for (int coluna : {8, 24, 50, 70, 82}) rd.Imp(linha, coluna, "******");
    rd.Imp(63, 4, "****************");
    rd.Imp(63, 56, "*");
    rd.Imp(63, 60, "********");
    rd.Imp(63, 75, "********");
    rd.Imp(65, 4, "****************");
    rd.Imp(65, 48, "****************");
    rd.Imp(65, 70, "**");
    rd.Imp(65, 75, "*********");
    rd.Imp(67, 10, "***");
    rd.Imp(67, 20, "*****");
    rd.Imp(67, 72, "*******");
    rd.Imp(67, 85, "*******");
}

// Reads the first column by position, so each caller can give its sum the alias it likes. A SUM
// without GROUP BY yields one row even when nothing matches.
double Soma(const std::string& sql, double chave) {
    TConsultaDaNota q(nullptr, sql, chave);
    return Numero(*q, q->Fields(0)->FieldName());
}

void UltimaPagina(TRDprint& rd, db::TQuery& c, bool temServicos) {
    const double chave = Numero(c, "SEQUENCIAL_NOTA_ENTRADA");
    if (temServicos) {
        // The services total is summed again by the database instead of being taken from the page
        // loop's running total. Its type filter must stay the same as that of the services item
        // query.
        const double servicos = Soma("SELECT " + Tag + " SUM(I.VALOR_TOTAL) TOTAL_SERVICO\n"
                                     "  FROM ZEPRA_MAT.ITEM_ENTRADA I, ZEPRA_MAT.MATERIAL M\n"
                                     " WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                                     "   AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                                     "   AND M.TIPO_MATERIAL = 'S' ",
                                     chave);
        // SUM skips nulls on its own, so the NVL matters when every matching row holds a null: the
        // result is then 0 and not null.
        const double iss = Soma("SELECT " + Tag + " SUM(NVL(T.IMPOSTO_CREDITADO,0)) VALOR_ISS \n"
                                "  FROM ZEPRA_MAT.TRIBUTACAO_ENTRADA T \n"
                                " WHERE T.CODIGO_TIPO_IMPOSTO = 11 \n"
                                "   AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                                chave);
        rd.Imp(48, 84, Esquerda(Formata(MascaraValor, iss), 10));
        rd.Imp(53, 84, Esquerda(Formata(MascaraValor, servicos), 10));
    }
    rd.Imp(58, 8, Formata(MascaraValor, Numero(c, "BASE_CALCULO_ICMS")));
    rd.Imp(58, 24, Formata(MascaraValor, Numero(c, "VALOR_ICMS")));
    rd.Imp(58, 50, "0,00");
    rd.Imp(58, 70, "0,00");
    rd.Imp(58, 82, ValorDireita(Numero(c, "TOTAL_PRODUTOS")));
    rd.Imp(60, 8, Formata(MascaraValor, Numero(c, "FRETE")));
    rd.Imp(60, 24, "0,00");
    rd.Imp(60, 70, Formata(MascaraValor, Numero(c, "VALOR_IPI")));
    rd.Imp(60, 82, ValorDireita(Numero(c, "VALOR_TOTAL")));
    // No plate on this form.
    ImprimeTransportadora(rd, c,
                          TPosicaoTransportadora{{{63, 4}, {63, 56}, {-1, -1}, {63, 75}, {65, 4}, {65, 48}, {65, 70},
                                                  {65, 75}, {67, 10}, {67, 20}, {67, 72}, {67, 85}}});
    rd.Imp(84, 87, Formata(MascaraNumeroNota, Numero(c, "NOTA_ENTRADA")));
}

}  // namespace

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_fenwoldix) {
    TOpcoesCabecalho opcoes;
    opcoes.Tag = Tag;
    opcoes.Emitente = TEmitente::Fornecedor;
    opcoes.HoraEntrada = false;
    TConsultaDaNota cabecalho(AOwner, SqlCabecalho(opcoes), SequencialNotaEntrada);

    ARDprint.OpcoesPreview.Preview = true;  // stays on in the host's component
    // At 8 lines per inch, 88 lines make an 11-inch page.
    TImpressao impressao(ARDprint, TConfigImpressora{textprint::S12cpp, 166, 88, textprint::Oito});
    // Without a header row nothing is printed and the invoice is not marked.
    if (cabecalho->IsEmpty()) return;
    db::TQuery& c = *cabecalho;
    Cabecalho(ARDprint, c);

    TConsultaDaNota mercadorias(AOwner, SqlItensFenwoldix(false), SequencialNotaEntrada);
    TConsultaDaNota servicos(AOwner, SqlItensFenwoldix(true), SequencialNotaEntrada);
    const bool temServicos = !servicos->IsEmpty();
    // These count the rows still to print and drive the loop in place of Eof, because the decision
    // to hold a row back needs to know how many are left.
    int restamM = mercadorias->RecordCount(), restamS = servicos->RecordCount();
    // The boxes of the last page voided, the number at the foot, the next page's header.
    auto quebra = [&] {
        // The ISS and services boxes are voided on an invoice that has services, matching the
        // condition under which UltimaPagina fills them.
        if (temServicos) {
            ARDprint.Imp(53, 86, "******");
            ARDprint.Imp(48, 86, "******");
        }
        Asteriscos(ARDprint);
        ARDprint.Imp(84, 87, NumeroSimples(Numero(c, "NOTA_ENTRADA")));
        ARDprint.NovaPagina();
        Cabecalho(ARDprint, c);
    };
    mercadorias->First();
    servicos->First();
    // linhaM and linhaS are the next free line of each area. naPaginaM and naPaginaS count the
    // lines used on the page, a carry-in line included.
    int linhaM = LinhaMercadorias, linhaS = LinhaServicos, naPaginaM = 0, naPaginaS = 0;
    double totalM = 0, totalS = 0;

    while (restamM > 0 || restamS > 0) {
        bool maisPaginas = false;
        // The last goods row waits for the page where the remaining services fit.
        const bool retida = restamM == 1 && restamS > 12;
        // Each pass prints at most one goods row. The limit of 12 is what the services area holds
        // beneath a carry-in line. With 1 goods row and 20 services, page one takes 13 services
        // and no goods; page two takes the goods row and the other 7.
        if (restamM > 0 && !retida) {
            Mercadoria(ARDprint, linhaM++, *mercadorias, SequencialNotaEntrada);
            totalM += Numero(*mercadorias, "VALOR_TOTAL");
            mercadorias->Next();
            ++naPaginaM;
            --restamM;
        }
        // A held-back goods row lets the services fill the page, so the run
        // always goes on.
        if (restamM == 0 || naPaginaM >= 10 || retida) {
            // The last service row is likewise held while goods remain, so the final page has
            // something for both areas. With 12 goods and 1 service, page one prints 10 goods and
            // page two prints 2 goods and the service.
            while (restamS > 0 && naPaginaS < 13 && !(restamS == 1 && restamM > 0)) {
                Servico(ARDprint, linhaS++, *servicos, SequencialNotaEntrada);
                totalS += Numero(*servicos, "VALOR_TOTAL");
                servicos->Next();
                ++naPaginaS;
                --restamS;
            }
            maisPaginas = restamM > 0 || restamS > 0;
        }
        // Still false while the goods area is filling, and also when both lists have run out; in
        // either case no page break is due.
        if (!maisPaginas) continue;

        // The totals run over the whole invoice and are not reset at a break. An area whose rows
        // have finished therefore still shows its carry lines on the pages that follow.
        if (totalM > 0) ARDprint.Imp(linhaM, 28, "A TRANSPORTAR....    " + Formata(MascaraTransporte, totalM));
        if (totalS > 0) ARDprint.Imp(linhaS, 28, "A TRANSPORTAR....    " + Formata(MascaraTransporte, totalS));
        quebra();
        // Each area starts again: with its carry line when its total is not
        // zero, empty otherwise.
        linhaM = LinhaMercadorias;
        linhaS = LinhaServicos;
        naPaginaM = naPaginaS = 0;
        if (totalM > 0) {
            ARDprint.Imp(LinhaMercadorias, 2, "DE TRANSPORTE ..... " + Formata(MascaraValor, totalM));
            // The carry-in line uses up one of the area's lines, so later pages hold one row
            // fewer: 25 goods with a positive running total print as 10, 9 and 6.
            naPaginaM = 1;
            linhaM = LinhaMercadorias + 1;
        }
        if (totalS > 0) {
            ARDprint.Imp(LinhaServicos, 2, "DE TRANSPORTE ..... " + Formata(MascaraValor, totalS));
            naPaginaS = 1;
            linhaS = LinhaServicos + 1;
        }
    }

    // The observations in the goods area below the last goods row; lines
    // that would reach the services area go on to a following page.
    int linha = LinhaMercadorias + naPaginaM;
    for (const std::string& observacao : LinhasGravadas(Texto(c, "OBSERVACOES"))) {
        // After 6 goods lines the text starts at 32 and ten lines fit, 32 to 41; the eleventh
        // breaks the page and restarts at 26. No carry lines are printed at these breaks, as the
        // items are already complete.
        if (linha >= LinhaServicos) {
            quebra();
            linha = LinhaMercadorias;
        }
        ARDprint.Imp(linha++, 2, observacao);
    }
    UltimaPagina(ARDprint, c, temServicos);
    // Marked only when printed from the preview.
    if (impressao.Conclui(false)) MarcaImpressa(Tag, SequencialNotaEntrada);
}
