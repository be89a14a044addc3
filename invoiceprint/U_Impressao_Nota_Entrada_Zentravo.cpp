// The Zentravo and Turvanox forms, one design on two geometries: the
// customer and, for an invoice without carrier, the carrier taken from the
// host form's invoice row; shown in the printer's preview; up to 11 / 20
// items; the stored observation lines whole after the items, as many as
// end above the totals.
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Text.h"
#include "platform/hostform/HostInvoiceForm.h"
#include "platform/textprint/TRDprint.h"

using namespace invoiceprint;
using textprint::TEstilos;
using textprint::TRDprint;

namespace {

const std::string Tag = "/*PRG #7653*/";

// The item's own DETALHES replaces the product's name when it is filled. DECODE treats two nulls
// as equal, which is why it can test for NULL here where a plain = could not.
std::string SqlItensZentravo() { return SqlItensViaProduto(Tag, "DECODE(I.DETALHES,NULL,M.NOME,I.DETALHES)", ""); }

// A text right-justified to a width, neither trimmed nor cut.
std::string PreencheEsquerda(const std::string& texto, int largura) {
    // With width 5, "123" gets two blanks in front and "123456" comes back unchanged. The test on
    // falta also keeps a negative count from becoming a huge size_t.
    const int falta = largura - rtl::Length(texto);
    return falta > 0 ? std::string(static_cast<size_t>(falta), ' ') + texto : texto;
}

// Where a text goes and how it looks. An entry written without its third value keeps Corte at 0
// and is printed whole.
struct TTexto {
    TCelula Celula;
    TEstilos Estilo;
    int Corte = 0;  // characters kept; 0: all
};

// Everything in which the two forms differ; ImprimeZentravo holds no position of its own. The
// constants below fill it by position, so a new or moved field must change in both of them at the
// same place. Linhas stands before Colunas here, the reverse of TConfigImpressora.
struct TFormaZentravo {
    int Linhas, Colunas;
    textprint::TTamanhoLPP LPP;
    textprint::TFonteTamanho Fonte;
    int Limite;
    TTexto Xis, Numero, Natureza, CodigoNatureza, Razao, Documento, Emissao, Endereco, Bairro, Cep, Entrada, Cidade,
        Fone, Uf, Inscricao;
    int PrimeiraLinhaItens;
    TEstilos EstiloItens;
    int ColunasItens[9];  // code, description, class, situation, unit, quantity, unit value, total, rate
    int CorteDescricao, CorteClasse;
    int ColunaObservacao;
    // The line of Base has a second use: it is the first line the observations may not reach.
    TCelula Base, Icms, Produtos, Frete, Zeros, Ipi, Total;
    TPosicaoTransportadora Transportadora;
    TTexto NumeroFinal;
};

// These objects must stay above the two forms: namespace-scope objects of one source are
// initialised in the order they are written, and the forms copy them.
const TEstilos Padrao{};
const TEstilos Expandido{textprint::Expandido};
const TEstilos C12{textprint::Comp12};
const TEstilos C17{textprint::Comp17};
const TEstilos C20{textprint::Comp20};
constexpr TCelula Nenhuma{-1, -1};

const TFormaZentravo Zentravo{
    72, 83, textprint::Seis, textprint::S10cpp, 11,
    {{6, 61}, Padrao}, {{6, 70}, Expandido}, {{11, 2}, C17, 40}, {{11, 28}, C20}, {{14, 2}, C17, 94}, {{14, 53}, Padrao},
    {{14, 73}, Padrao}, {{16, 2}, C17, 77}, {Nenhuma, Padrao}, {{16, 62}, Padrao}, {{16, 73}, Padrao},
    {{18, 2}, Padrao}, {{18, 38}, C17}, {{18, 49}, Padrao}, {{18, 53}, Padrao},
    25, C12, {2, 8, 36, 40, 44, 46, 57, 65, 76}, 28, 4, 8,
    {47, 3}, {47, 20}, {47, 70}, {49, 3}, {49, 36}, {49, 50}, {49, 70},
    TPosicaoTransportadora{{{52, 2}, {52, 50}, Nenhuma, {52, 65}, {54, 2}, {54, 44}, {54, 62}, {54, 66}, {56, 6},
                            {56, 19}, {56, 56}, {56, 70}}},
    {{69, 71}, Expandido}};

const TFormaZentravo Turvanox{
    96, 175, textprint::Oito, textprint::S20cpp, 20,
    {{4, 125}, Padrao}, {{4, 155}, Padrao}, {{11, 2}, Padrao, 40}, {{11, 62}, Padrao}, {{15, 2}, Padrao},
    {{15, 110}, Padrao}, {{15, 151}, Padrao}, {{17, 2}, Padrao}, {{17, 90}, Padrao}, {{17, 130}, Padrao},
    {{17, 151}, Padrao}, {{20, 2}, Padrao}, {{20, 75}, Padrao}, {{20, 103}, Padrao}, {{20, 115}, Padrao},
    32, Padrao, {1, 11, 87, 93, 100, 100, 122, 145, 160}, 28, 4, 2,
    {60, 3}, {60, 40}, {60, 145}, {63, 3}, Nenhuma, {63, 110}, {63, 145},
    TPosicaoTransportadora{{{67, 2}, {67, 89}, Nenhuma, {67, 135}, {69, 2}, {69, 75}, {69, 124}, {69, 135}, {72, 6},
                            {72, 30}, {72, 128}, {72, 150}}},
    {{90, 151}, Padrao}};

// A cell whose line is zero or less, such as Nenhuma, prints nothing, so callers pass every field
// without asking whether the form has it. The cut comes before the style is chosen; an empty style
// goes through the plain Imp.
void Imprime(TRDprint& rd, const TTexto& t, const std::string& texto) {
    if (t.Celula.Linha <= 0) return;
    const std::string cortado = t.Corte > 0 ? Inicio(texto, t.Corte) : texto;
    if (t.Estilo.Vazio()) rd.Imp(t.Celula.Linha, t.Celula.Coluna, cortado);
    else rd.ImpF(t.Celula.Linha, t.Celula.Coluna, cortado, t.Estilo);
}

// Prints one invoice on the geometry f: header, items, observations, totals, carrier, closing
// number. The running line links items and observations; the rest stands at fixed cells.
void ImprimeZentravo(ui::TComponent* AOwner, TRDprint& rd, double chave, const TFormaZentravo& f) {
    hostform::THostInvoiceForm& host = FormularioNota(AOwner);
    ui::TOwned<db::TQuery> cabecalho(ui::Create<db::TQuery>(AOwner));
    cabecalho->SetDatabaseName("Data_Base");
    cabecalho->SQL().SetText(SqlCabecalhoClienteDoFormulario(Tag));
    cabecalho->ParamByName("sequencial_nota_entrada")->SetAsFloat(chave);
    // Customer and carrier are read from the row the host form stands on, not looked up by chave,
    // so that row must be the invoice being printed.
    cabecalho->ParamByName("CODIGO_CLIENTE")->SetAsFloat(host.NotaEntrada().FieldAsFloat("codigo_cliente"));
    cabecalho->ParamByName("TRANSPORTADORA")->SetAsFloat(host.NotaEntrada().FieldAsFloat("sequencial_transportadora"));
    cabecalho->Open();

    rd.OpcoesPreview.Preview = true;  // stays on in the host's component
    // Columns go before lines here, although TFormaZentravo declares them the other way round;
    // both are plain ints and a swap would compile.
    TImpressao impressao(rd, TConfigImpressora{f.Fonte, f.Colunas, f.Linhas, f.LPP});
    if (cabecalho->IsEmpty()) return;
    db::TQuery& c = *cabecalho;
    const std::string numero = Formata(MascaraNumeroNota, Numero(c, "NOTA_ENTRADA"));
    Imprime(rd, f.Xis, "XX");
    Imprime(rd, f.Numero, numero);
    Imprime(rd, f.Natureza, Texto(c, "DESCRICAO_NATUREZA_OPERACAO"));
    Imprime(rd, f.CodigoNatureza, Texto(c, "CODIGO_NATUREZA_OPERACAO"));
    Imprime(rd, f.Razao, Texto(c, "RAZAO_SOCIAL_CLIENTE"));
    Imprime(rd, f.Documento, MascaraDocumento(Texto(c, "CGC_CLIENTE")));
    Imprime(rd, f.Emissao, TextoDataHora(c, "DATA_EMISSAO"));
    Imprime(rd, f.Endereco, Texto(c, "ENDERECO_CLIENTE"));
    Imprime(rd, f.Bairro, Texto(c, "BAIRRO_CLIENTE"));
    Imprime(rd, f.Cep, Texto(c, "CEP_CLIENTE"));
    Imprime(rd, f.Entrada, TextoDataHora(c, "DATA_ENTRADA"));
    Imprime(rd, f.Cidade, Texto(c, "CIDADE_CLIENTE"));
    Imprime(rd, f.Fone, Texto(c, "FONE_CLIENTE"));
    Imprime(rd, f.Uf, Texto(c, "UF_CLIENTE"));
    Imprime(rd, f.Inscricao, Texto(c, "IE_CLIENTE"));

    TConsultaDaNota itens(AOwner, SqlItensZentravo(), chave);
    int linha = f.PrimeiraLinhaItens, contagem = 0;
    const int* k = f.ColunasItens;
    const TEstilos e = f.EstiloItens;
    // linha and contagem advance together, so after the loop linha is the first free line, where
    // the observations continue.
    for (itens->First(); !itens->Eof(); itens->Next(), ++linha, ++contagem) {
        db::TQuery& i = *itens;
        TLinhaCampos l(linha);
        // The code is padded to 5 so that shorter codes line up at their last character.
        l.Texto("CODIGO_MATERIAL", k[0], PreencheEsquerda(Texto(i, "CODIGO_MATERIAL"), 5), e);
        l.Texto("DESCRICAO", k[1], Inicio(Texto(i, "DESCRICAO"), f.CorteDescricao), e);
        l.Texto("CODIGO_CLASSIFICACAO", k[2], Inicio(Texto(i, "CODIGO_CLASSIFICACAO"), f.CorteClasse), e);
        l.Texto("CODIGO_SITUACAO_TRIBUTARIA", k[3], Texto(i, "CODIGO_SITUACAO_TRIBUTARIA"), e);
        l.Texto("UNIDADE_ENTRADA", k[4], Texto(i, "UNIDADE_ENTRADA"), e);
        // The number after the column is the field's width: on Zentravo, 10 from column 46 ends at
        // 55, and the unit value starts at 57.
        l.Direita("QUANTIDADE_UND", k[5], 10, SePositivo(Numero(i, "QUANTIDADE_UND"), "#,##0.00"), e);
        l.Direita("VALOR_UNITARIO", k[6], 7, SePositivo(Numero(i, "VALOR_UNITARIO"), MascaraValor), e);
        l.Direita("VALOR_TOTAL", k[7], 10, SePositivo(Numero(i, "VALOR_TOTAL"), MascaraValor), e);
        l.Texto("ALIQUOTA_ICMS", k[8], SePositivo(Numero(i, "ALIQUOTA_ICMS"), "#0"), e);
        // The fields gathered in l go to the printer here, as one row.
        l.Imprime(rd, chave);
    }
    if (contagem > f.Limite) LimiteExcedido();

    // The stored lines whole, from the line after the last item; the page
    // holds as many as end above the totals.
    const std::vector<std::string> observacoes = LinhasGravadas(Texto(c, "observacoes_corpo"));
    // linha plus the number of lines is the line after the last observation, and it may equal the
    // totals' line. On Zentravo after 11 items, 36 + 11 = 47 passes and a twelfth line gives 48.
    // With fewer items there is more room.
    if (linha + static_cast<int>(observacoes.size()) > f.Base.Linha) LimiteExcedido();
    for (const std::string& observacao : observacoes) rd.Imp(linha++, f.ColunaObservacao, observacao);

    // The same rule for absent cells as in Imprime, for totals, which have neither style nor cut.
    auto imp = [&](const TCelula& celula, const std::string& texto) {
        if (celula.Linha > 0) rd.Imp(celula.Linha, celula.Coluna, texto);
    };
    imp(f.Base, Formata(MascaraValor, Numero(c, "BASE_ICMS")));
    imp(f.Icms, Formata(MascaraValor, Numero(c, "VALOR_ICMS")));
    imp(f.Produtos, ValorDireita(Numero(c, "TOTAL_PRODUTOS")));
    imp(f.Frete, Formata(MascaraValor, Numero(c, "FRETE")));
    // A fixed text, not a value of the invoice; it appears on Zentravo alone, as Turvanox has no
    // cell for it.
    imp(f.Zeros, "0,00");
    imp(f.Ipi, Formata(MascaraValor, Numero(c, "VALOR_IPI")));
    imp(f.Total, ValorDireita(Numero(c, "VALOR_TOTAL")));
    ImprimeTransportadora(rd, c, f.Transportadora);
    Imprime(rd, f.NumeroFinal, numero);
    rd.NovaPagina();
    // Reached after the whole page has been sent; the invoice is marked only if Conclui returns
    // true.
    if (impressao.Conclui()) MarcaImpressa(Tag, chave);
}

}  // namespace

// Both entry points differ in the geometry they pass and nothing else, so a change in
// ImprimeZentravo affects both forms.
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_zentravo) {
    ImprimeZentravo(AOwner, ARDprint, SequencialNotaEntrada, Zentravo);
}

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_turvanox) {
    ImprimeZentravo(AOwner, ARDprint, SequencialNotaEntrada, Turvanox);
}
