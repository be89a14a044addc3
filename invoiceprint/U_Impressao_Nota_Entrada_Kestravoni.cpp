// Kestravoni's purchase-invoice form, in its two item-line variants: the
// invoice gets the company's own next number on its first print (under an
// exclusive lock on the numbering table, committed before anything
// prints), the sender block is the producer (the host form's customer) or
// the host form's rural property, and the items run over pages of 19 (18
// once a carried-over line has printed) with carry lines; the observations
// follow the items on the last page, never over them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "common/U_RotinasTexto.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/hostform/HostInvoiceForm.h"
#include "platform/textprint/TRDprint.h"

using namespace invoiceprint;
using textprint::TRDprint;

namespace {

const std::string Tag = "/*PRG# 1688*/";

// Missing district, city and state come back as the literal text 'null', which SemNull turns into
// blanks when the header prints. The state registration falls back to the producer's when it is
// null.
std::string SqlPropriedade() {
    return "select " + Tag + " endereco, \n"
           " nvl(bairro,'null') bairro, \n"
           " DECODE(INSCRICAO_ESTADUAL, NULL, INSCRICAO_PRODUTOR, INSCRICAO_ESTADUAL) INSCRICAO_PRODUTOR, \n"
           " CNPJ, \n"
           " nvl(cidade, 'null') cidade, \n"
           " cep, \n"
           " nvl(uf, 'null') uf, \n"
           " id_propriedade_rural \n"
           " from zepra_coop.propriedade_rural\n"
           " where id_propriedade_rural  = :propriedade";
}

// Both variants give the sender's address columns the same names, so the header code need not know
// where they came from. CNPJ_PROPRIEDADE is the exception: it exists only in the property variant,
// and reading it must depend on the same flag. In the customer variant, the state 'EX' blanks the
// registration, postal code and state.
std::string SqlCabecalhoKestravoni(bool comPropriedade) {
    const std::string endereco =
        comPropriedade ? "       :ENDERECO_CLIENTE ENDERECO_CLIENTE,\n"
                         "       :BAIRRO_CLIENTE BAIRRO_CLIENTE,\n"
                         "       :INSCRICAO_ESTADUAL_CLIENTE INSCRICAO_ESTADUAL_CLIENTE,\n"
                         "       :CNPJ_PROPRIEDADE CNPJ_PROPRIEDADE,\n"
                         "       :CIDADE_CLIENTE CIDADE_CLIENTE,\n"
                         "       :CEP_CLIENTE CEP_CLIENTE,\n"
                         "       :UF_CLIENTE UF_CLIENTE,\n"
                       : "       CLIENTE.ENDERECO ||' '|| CLIENTE.NUMERO ENDERECO_CLIENTE, \n"
                         "       CLIENTE.BAIRRO BAIRRO_CLIENTE, \n"
                         "       DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, \n"
                         "       CLIENTE.CIDADE CIDADE_CLIENTE, \n"
                         "       DECODE(CLIENTE.UF,'EX','',CLIENTE.CEP) CEP_CLIENTE, \n"
                         "       DECODE(CLIENTE.UF,'EX','',CLIENTE.UF) UF_CLIENTE, \n";
    // The customer is tied to the query by its parameter alone, not by a join to the invoice, so
    // the code passed in decides which customer prints. The outer joins keep an invoice that has
    // no carrier or no matching operation; a missing carrier name becomes 'O Mesmo'. The volume
    // count is the sum of the item quantities.
    return "SELECT " + Tag +
           " NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,\n"
           "       NOTA_ENTRADA.NOTA_ENTRADA,\n"
           "       NOTA_ENTRADA.CODIGO_EMPRESA,\n"
           "       NOTA_ENTRADA.DATA_EMISSAO,\n"
           "       NOTA_ENTRADA.DATA_ENTRADA,\n"
           "       NOTA_ENTRADA.TOTAL_PRODUTOS,\n"
           "       NOTA_ENTRADA.VALOR_TOTAL,\n"
           "       NOTA_ENTRADA.FRETE,\n"
           "       NOTA_ENTRADA.USO_INTERNO,\n"
           "       NOTA_ENTRADA.ESPECIE_VOLUMES,\n"
           "       NOTA_ENTRADA.PESO_BRUTO,\n"
           "       NOTA_ENTRADA.PESO_LIQUIDO,\n"
           "       NOTA_ENTRADA.OBSERVACOES observacoes_corpo,\n"
           "       DECODE(TRANSPORTADORA.RAZAO_SOCIAL,NULL,'O Mesmo', TRANSPORTADORA.RAZAO_SOCIAL) "
           "RAZAO_SOCIAL_TRANSPORTADORA,\n"
           "       TRANSPORTADORA.UF UF_TRANSPORTADORA,\n"
           "       TRANSPORTADORA.CGC CGC_TRANSPORTADORA,\n"
           "       TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA,\n"
           "       TRANSPORTADORA.ENDERECO ||' '|| TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA,\n"
           "       (SELECT SUM(IE.QUANTIDADE_UND) FROM ZEPRA_MAT.ITEM_ENTRADA IE\n"
           "         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,\n"
           "       '2' TIPO_FRETE,\n"
           "       CLIENTE.CODIGO_CLIENTE,\n"
           "       CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,\n"
           "       CLIENTE.CGC CGC_CLIENTE,\n"
           "       CLIENTE.FONE FONE_CLIENTE,\n" +
           endereco +
           "       ZEPRA_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,\n"
           "       NATUREZA_OPERACAO.NOME DESCRICAO_NATUREZA_OPERACAO,\n"
           "       ZEPRA_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS,\n"
           "       ZEPRA_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS\n"
           "  FROM ZEPRA_MAT.NOTA_ENTRADA,\n"
           "       ZEPRA_FIN.CLIENTE,\n"
           "       ZEPRA_MAT.NATUREZA_OPERACAO,\n"
           "       ZEPRA_VEN.TRANSPORTADORA\n"
           " WHERE CLIENTE.CODIGO_CLIENTE                        = :CODIGO_CLIENTE\n"
           "   AND NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO(+) = "
           "ZEPRA_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)\n"
           "   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA          = :SEQUENCIAL_NOTA_ENTRADA \n"
           "   AND NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA        = TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) ";
}

// The flag must agree with the item function used on the result: ItemKestravoniNovo reads
// ALIQUOTA_IPI and VALOR_IPI, which are selected only when it is true. Items come out ordered by
// material name, and the carry totals follow that order.
std::string SqlItensKestravoni(bool ipi) {
    return "SELECT " + Tag +
           " I.QUANTIDADE_UND,\n"
           "       I.UNIDADE_ENTRADA,\n"
           "       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,\n"
           "       I.VALOR_TOTAL,\n"
           "       M.CODIGO_MATERIAL,\n"
           "       M.NOME,\n"
           "       I.CODIGO_SITUACAO_TRIBUTARIA,\n" +
           std::string(ipi ? "       I.ICMS ALIQUOTA_ICMS,\n"
                             "       I.IPI ALIQUOTA_IPI,\n"
                             "       I.VALOR_IPI \n"
                           : "       I.ICMS ALIQUOTA_ICMS\n") +
           "  FROM ZEPRA_MAT.ITEM_ENTRADA I,\n"
           "       ZEPRA_MAT.MATERIAL M,\n"
           "       ZEPRA_FIS.CLASSIFICACAO_FISCAL C\n"
           " WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL \n"
           "   AND I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada \n"
           "   AND C.ID_CLASSIFICACAO_FISCAL (+) = M.ID_CLASSIFICACAO_FISCAL \n"
           " ORDER BY M.NOME ";
}

std::string Direita(const std::string& mascara, double valor, int largura) {
    return AlinhaDireita(Formata(mascara, valor), largura);
}

// A rate: "0%" when the item has one, "###%" of zero when it has none.
std::string Taxa(double valor, int largura) {
    return AlinhaDireita(valor != 0 ? Formata("0%", valor) : Formata("###%", 0), largura);
}

// Matches the exact lower-case text that SqlPropriedade's nvl produces; any other text passes
// through unchanged.
std::string SemNull(const std::string& texto) { return texto == "null" ? std::string() : texto; }

// Reduces a code to its digits in their original order: "12345-678" gives "12345678".
std::string SoDigitos(const std::string& texto) {
    std::string digitos;
    for (char ch : texto)
        if (ch >= '0' && ch <= '9') digitos += ch;
    return digitos;
}

// The item area: lines 19 to 38; the observations' own lines are its last three.
constexpr int UltimaLinhaItens = 38;
constexpr int LinhaObservacoes = 36;

// The observations' three pieces: characters 1-80, 81-160 and 161-240 (this
// one trimmed); the empty ones print nothing and take no line.
std::vector<std::string> PedacosKestravoni(const std::string& obs) {
    // The pagination counts these pieces and UltimaPagina prints them, so both must get them from
    // here or the reserved room would not match what is printed. A text of 200 characters gives
    // pieces of 80, 80 and up to 40. The first two are tested for emptiness without trimming, so a
    // piece made of blanks still takes a line.
    std::vector<std::string> pedacos;
    for (std::string p : {rtl::Copy(obs, 1, 80), rtl::Copy(obs, 81, 80),
                          TiraEspacos(rtl::Trim(rtl::Copy(obs, 161, 80)))})
        if (!p.empty()) pedacos.push_back(p);
    return pedacos;
}

// What both page kinds need to print. Cabecalho is a reference, so the open query must outlive
// this object. ComPropriedade has to be the flag the header SQL was built with. NumeroImpresso is
// kept apart because the header row was read before the invoice was numbered and may still hold
// the earlier number.
struct TNota {
    db::TQuery& Cabecalho;
    bool ComPropriedade;
    std::string NumeroImpresso;
};

// Printed at the top of each page; continuacao affects nothing but the way the postal code is
// written.
void CabecalhoKestravoni(TRDprint& rd, const TNota& n, bool continuacao) {
    db::TQuery& c = n.Cabecalho;
    rd.Imp(3, 112, "X");
    rd.Imp(3, 130, n.NumeroImpresso);
    rd.Imp(8, 24, Inicio(Texto(c, "DESCRICAO_NATUREZA_OPERACAO"), 25));
    rd.Imp(8, 50, Texto(c, "CODIGO_NATUREZA_OPERACAO"));
    // The name is bounded by column 101, where the document number starts on the same line; the
    // two positions must change together.
    rd.Imp(11, 24, AteOCampo(Texto(c, "CODIGO_CLIENTE") + "- " + Texto(c, "RAZAO_SOCIAL_CLIENTE"), 11, 24, 11, 101));
    // The column is looked up only in the property variant, where the query has it. A property
    // without a CNPJ falls back to the customer's CGC.
    const std::string cnpj = n.ComPropriedade ? Texto(c, "CNPJ_PROPRIEDADE") : std::string();
    rd.Imp(11, 101, !cnpj.empty() ? cnpj : Texto(c, "CGC_CLIENTE"));
    rd.Imp(11, 126, TextoDataHora(c, "DATA_EMISSAO"));
    rd.Imp(13, 24, Texto(c, "ENDERECO_CLIENTE"));
    rd.Imp(13, 81, SemNull(Texto(c, "BAIRRO_CLIENTE")));
    const std::string cep = Texto(c, "CEP_CLIENTE");
    // Stored codes may carry their hyphen already: the mask takes the digits.
    const std::string digitos = SoDigitos(cep);
    rd.Imp(13, 109, continuacao ? rtl::Copy(digitos, 1, 5) + "-" + rtl::Copy(digitos, 6, 3) : cep);
    const std::string entrada = TextoDataHora(c, "DATA_ENTRADA");
    rd.Imp(13, 126, rtl::Copy(entrada, 1, 10));
    rd.Imp(15, 24, SemNull(Texto(c, "CIDADE_CLIENTE")));
    rd.Imp(15, 75, Texto(c, "FONE_CLIENTE"));
    rd.Imp(15, 92, SemNull(Texto(c, "UF_CLIENTE")));
    rd.Imp(15, 102, Texto(c, "INSCRICAO_ESTADUAL_CLIENTE"));
    rd.Imp(15, 126, rtl::Copy(entrada, 11, 20));
}

// Returns the filled line without printing it. That lets the same function serve the check pass,
// which asks for Conflito, and the print pass, which calls Imprime. The boxes run 95 to 104, 107
// to 116 and 122 to 132, with the ICMS rate starting right after at 133.
TLinhaCampos ItemKestravoni(int linha, db::TQuery& i) {
    TLinhaCampos l(linha);
    l.Texto("CODIGO_MATERIAL", 24, Direita("######", Numero(i, "CODIGO_MATERIAL"), 7));
    l.Texto("NOME", 33, Inicio(Texto(i, "NOME"), 34));
    l.Texto("CODIGO_SITUACAO_TRIBUTARIA", 89, Texto(i, "CODIGO_SITUACAO_TRIBUTARIA"));
    l.Texto("UNIDADE_ENTRADA", 93, Texto(i, "UNIDADE_ENTRADA"));
    l.Direita("QUANTIDADE_UND", 95, 10, Formata("##0.000#", Numero(i, "QUANTIDADE_UND")));
    l.Direita("VALOR_UNITARIO", 107, 10, Formata(MascaraValor, Numero(i, "VALOR_UNITARIO")));
    l.Direita("VALOR_TOTAL", 122, 11, Formata(MascaraValor, Numero(i, "VALOR_TOTAL")));
    l.Texto("ALIQUOTA_ICMS", 133, Taxa(Numero(i, "ALIQUOTA_ICMS"), 5));
    return l;
}

// Several fields share columns (the unit at 88 and the quantity's box from
// 89, the quantity's and the unit value's boxes in 96 to 98, the IPI rate
// and the IPI value's box at 129): the right-justified ones begin with
// blanks, and only printed characters count as a field's cells.
TLinhaCampos ItemKestravoniNovo(int linha, db::TQuery& i) {
    TLinhaCampos l(linha);
    l.Texto("CODIGO_MATERIAL", 24, Direita("######", Numero(i, "CODIGO_MATERIAL"), 7));
    l.Texto("NOME", 33, Inicio(Texto(i, "NOME"), 34));
    l.Texto("CODIGO_SITUACAO_TRIBUTARIA", 80, Texto(i, "CODIGO_SITUACAO_TRIBUTARIA"));
    l.Texto("UNIDADE_ENTRADA", 88, Texto(i, "UNIDADE_ENTRADA"));
    l.Direita("QUANTIDADE_UND", 89, 10, Formata("##0.000#", Numero(i, "QUANTIDADE_UND")));
    l.Direita("VALOR_UNITARIO", 96, 10, Formata(MascaraValor, Numero(i, "VALOR_UNITARIO")));
    l.Direita("VALOR_TOTAL", 111, 11, Formata(MascaraValor, Numero(i, "VALOR_TOTAL")));
    l.Texto("ALIQUOTA_ICMS", 123, Taxa(Numero(i, "ALIQUOTA_ICMS"), 3));
    l.Texto("ALIQUOTA_IPI", 127, Taxa(Numero(i, "ALIQUOTA_IPI"), 3));
    // Nine columns from 129 end at 137, the full width configured for the page, so this box cannot
    // grow to the right.
    l.Direita("VALOR_IPI", 129, 9, Formata("###,##0.00", Numero(i, "VALOR_IPI")));
    return l;
}

// The last page's blocks; `ultimaLinha` is the line of the page's last item
// (18 without one). The observations take lines 36 to 38 when no item stands
// there, else the lines right below the last item (the pagination leaves
// room for them).
void UltimaPagina(TRDprint& rd, const TNota& n, int ultimaLinha) {
    db::TQuery& c = n.Cabecalho;
    const std::vector<std::string> pedacos = PedacosKestravoni(Texto(c, "observacoes_corpo"));
    int linha = std::max(ultimaLinha + 1, LinhaObservacoes);
    for (const std::string& p : pedacos) rd.Imp(linha++, 33, p);
    rd.Imp(41, 24, Direita(MascaraValor, Numero(c, "BASE_ICMS"), 15));
    rd.Imp(41, 41, Direita(MascaraValor, Numero(c, "IMPOSTO_ICMS"), 15));
    rd.Imp(41, 72, "0,00");
    rd.Imp(41, 94, "0,00");
    // The box covers columns 105 to 125, so the amount ends at the same column as VALOR_TOTAL two
    // lines below.
    rd.Imp(41, 105, Direita(MascaraValor, Numero(c, "TOTAL_PRODUTOS"), 21));
    rd.Imp(43, 24, Direita(MascaraValor, Numero(c, "FRETE"), 15));
    rd.Imp(43, 52, "0,00");
    rd.Imp(43, 94, "0,00");
    rd.Imp(43, 105, Direita(MascaraValor, Numero(c, "VALOR_TOTAL"), 21));
    rd.Imp(46, 24, Texto(c, "RAZAO_SOCIAL_TRANSPORTADORA"));
    rd.Imp(46, 91, Texto(c, "TIPO_FRETE"));
    rd.Imp(46, 109, Texto(c, "UF_TRANSPORTADORA"));
    rd.Imp(46, 114, Texto(c, "CGC_TRANSPORTADORA"));
    rd.Imp(48, 24, Texto(c, "ENDERECO_TRANSPORTADORA"));
    rd.Imp(48, 81, Texto(c, "CIDADE_TRANSPORTADORA"));
    rd.Imp(50, 30, Texto(c, "QUANTIDADE_VOLUMES"));
    rd.Imp(50, 46, Texto(c, "ESPECIE_VOLUMES"));
    rd.Imp(50, 102, Direita("#,##0.000", Numero(c, "PESO_BRUTO"), 9));
    rd.Imp(50, 119, Direita("#,##0.000", Numero(c, "PESO_LIQUIDO"), 9));
    rd.Imp(53, 78, "CODIGO DO POSTO FISCAL: 521-6");
    rd.Imp(64, 124, n.NumeroImpresso);
}

// Closes a page that is not the last: the amounts and carrier data are starred out, while the tax
// post line and the invoice number at the foot print just as on the last page.
void OutrasPaginas(TRDprint& rd, const TNota& n) {
    for (int coluna : {24, 52, 72, 94, 114}) rd.Imp(41, coluna, "******");
    for (int coluna : {24, 52, 94, 114}) rd.Imp(43, coluna, "******");
    rd.Imp(46, 24, "****************");
    rd.Imp(46, 109, "***");
    rd.Imp(46, 114, "********");
    rd.Imp(48, 24, "****************");
    rd.Imp(48, 81, "*******");
    rd.Imp(48, 114, "*********");
    rd.Imp(50, 30, "***");
    rd.Imp(50, 46, "*****");
    rd.Imp(50, 64, "DIVERSAS");
    rd.Imp(50, 102, "*******");
    rd.Imp(50, 119, "*******");
    rd.Imp(53, 78, "CODIGO DO POSTO FISCAL: 521-6");
    rd.Imp(64, 124, n.NumeroImpresso);
}

using TLinhaItem = TLinhaCampos (*)(int, db::TQuery&);

// The order of the steps matters: read the property and the header, check the items, number the
// invoice, and only then print. A header that finds no row or an item that is refused thus leaves
// the invoice without a new number.
void ImprimeKestravoni(ui::TComponent* AOwner, TRDprint& rd, double chave, bool ipi, TLinhaItem linhaItem) {
    hostform::THostInvoiceForm& host = FormularioNota(AOwner);
    const double idPropriedade = host.IdPropriedadeRural();
    TConsultaDaNota propriedade(AOwner, SqlPropriedade(), idPropriedade, "propriedade");
    // The sender depends on whether a row was found, not on the id itself, so an id that matches
    // no property falls back to the customer.
    const bool comPropriedade = !propriedade->IsEmpty();

    ui::TOwned<db::TQuery> cabecalho(ui::Create<db::TQuery>(AOwner));
    cabecalho->SetDatabaseName("Data_Base");
    cabecalho->SQL().SetText(SqlCabecalhoKestravoni(comPropriedade));
    cabecalho->ParamByName("CODIGO_CLIENTE")->SetAsFloat(host.NotaEntrada().FieldAsFloat("codigo_cliente"));
    cabecalho->ParamByName("SEQUENCIAL_NOTA_ENTRADA")->SetAsFloat(chave);
    // These parameters exist only in the property variant of the SQL, and they must be filled
    // before the query is opened.
    if (comPropriedade) {
        const std::pair<const char*, const char*> campos[] = {
            {"ENDERECO_CLIENTE", "endereco"}, {"BAIRRO_CLIENTE", "bairro"},
            {"INSCRICAO_ESTADUAL_CLIENTE", "INSCRICAO_PRODUTOR"}, {"CNPJ_PROPRIEDADE", "CNPJ"},
            {"CIDADE_CLIENTE", "cidade"}, {"CEP_CLIENTE", "cep"}, {"UF_CLIENTE", "uf"}};
        for (const auto& [parametro, campo] : campos)
            cabecalho->ParamByName(parametro)->SetAsString(Texto(*propriedade, campo));
    }
    cabecalho->Open();

    // At 8 lines per inch, 68 lines make an 8.5-inch page; the 137 columns are the width the newer
    // item line uses to the end.
    TConfigImpressora config{textprint::S17cpp, 137, 68, textprint::Oito};
    config.DefineGerenciador = false;
    TImpressao impressao(rd, config);
    if (cabecalho->IsEmpty()) return;
    db::TQuery& c = *cabecalho;

    // An item that cannot print whole refuses the print before the invoice is numbered.
    TConsultaDaNota itens(AOwner, SqlItensKestravoni(ipi), Numero(c, "SEQUENCIAL_NOTA_ENTRADA"),
                          "sequencial_nota_entrada");
    for (itens->First(); !itens->Eof(); itens->Next())
        if (const auto conflito = linhaItem(1, *itens).Conflito()) RecusaCampo(chave, conflito->Campo, conflito->Texto);

    double numero = Numero(c, "NOTA_ENTRADA");
    // An empty USO_INTERNO means a number still has to be drawn; otherwise the number already
    // stored is printed. Zero is passed for the property when the sender is the customer.
    if (Texto(c, "USO_INTERNO").empty())
        numero = NumeraNota(host, Tag, chave, Numero(c, "CODIGO_EMPRESA"),
                            comPropriedade ? Numero(*propriedade, "id_propriedade_rural") : 0);
    const TNota nota{c, comPropriedade, NumeroSimples(numero)};

    const int total = itens->RecordCount();
    const int paginas = (total + 19) / 20;
    const int linhasObservacao = static_cast<int>(PedacosKestravoni(Texto(c, "observacoes_corpo")).size());
    CabecalhoKestravoni(rd, nota, false);
    int linha = 18, naPagina = 0, indice = 0;
    bool transportePendente = false, transporteImpresso = false;
    double transporte = 0;
    // Must run after linha has moved to the item's line: the carry-in takes that line and pushes
    // the item down by one. On a new page it prints on 19 and the item on 20. Clearing the pending
    // flag keeps it to one line per break.
    auto deTransporte = [&] {
        if (!transportePendente || transporte == 0) return;
        rd.Imp(linha, 32, "DE TRANSPORTE .....  " + Formata(MascaraValor, transporte));
        transporteImpresso = true;
        transportePendente = false;
        ++linha;
    };
    // The carry-out line at the line given, the other pages' blocks and the
    // next page's header.
    auto quebra = [&](int linhaTransporte) {
        transportePendente = true;
        rd.Imp(linhaTransporte, 32, "A TRANSPORTAR....    " + Formata(MascaraTransporte, transporte));
        OutrasPaginas(rd, nota);
        rd.NovaPagina();
        CabecalhoKestravoni(rd, nota, true);
        linha = 18;
        naPagina = 0;
    };
    for (itens->First(); !itens->Eof(); itens->Next()) {
        ++indice;
        ++linha;
        deTransporte();
        // The observations print below the last item, never over an item:
        // when they do not fit there, the last item moves on with them.
        if (indice == total && naPagina > 0 && linha + linhasObservacao > UltimaLinhaItens) {
            quebra(linha);
            // The break has reset linha, so the loop's own advance and carry-in have to be
            // repeated here for the item that was moved.
            ++linha;
            deTransporte();
        }
        ++naPagina;
        linhaItem(linha, *itens).Imprime(rd, chave);
        // Added before the full-page test below, so a carry-out printed there includes this item.
        transporte += Numero(*itens, "VALOR_TOTAL");
        if (naPagina < (transporteImpresso ? 18 : 19)) continue;
        if (paginas <= 1) continue;
        // A full page always breaks, however many items there are.
        quebra(++linha);
    }
    // Here linha is the line of the last item, or 18 when there were no items or the last one
    // ended in a page break.
    UltimaPagina(rd, nota, linha);
    impressao.Conclui(false);
}

}  // namespace

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_kestravoni) {
    // The flag and the item function go together: without the IPI columns in the query, the older
    // line layout has to be used.
    ImprimeKestravoni(AOwner, ARDprint, SequencialNotaEntrada, false, ItemKestravoni);
}

ZEPRA_LAYOUT_NOTA(ImprimeNotaEntradaKestravoniNovo) {
    // Passes true because ItemKestravoniNovo reads the IPI columns, which the item query selects
    // only on that flag.
    ImprimeKestravoni(AOwner, ARDprint, SequencialNotaEntrada, true, ItemKestravoniNovo);
}
