// Quimbaral's form: 66 lines at 12 cpi; the set-up dialog on every print
// (cancelled: the silent abort, nothing numbered); the invoice gets its
// company's next number on its first print (committed before anything
// prints; the number itself is not printed); the customer and carrier by
// the host form's row; 14 items on the first page, 13 once a carried-over
// line has printed; observations that would reach the totals carried to a
// following page; no printed mark after the print.
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"
#include "common/U_RotinasTexto.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/hostform/HostInvoiceForm.h"
#include "platform/textprint/TRDprint.h"

using namespace invoiceprint;
using textprint::TRDprint;

namespace {

// Its statements carry no program tag.
const std::string Tag;
// The first line of the totals block.
constexpr int LinhaTotais = 42;

std::string SqlItensQuimbaral() {
    return "SELECT I.QUANTIDADE_UND,\n I.UNIDADE_ENTRADA,\n I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,\n I.VALOR_TOTAL,\n"
           " M.CODIGO_MATERIAL,\n M.NOME,\n C.CODIGO_NCM,\n I.CODIGO_SITUACAO_TRIBUTARIA,\n 0 DESCONTO,\n"
           " I.ICMS ALIQUOTA_ICMS\n FROM ZEPRA_MAT.ITEM_ENTRADA I,\n ZEPRA_MAT.MATERIAL M,\n ZEPRA_MAT.ESTADO ES,\n"
           " ZEPRA_FIS.CLASSIFICACAO_FISCAL C\n WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
           " AND I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n AND ES.UF (+) = :UF\n"
           " AND C.ID_CLASSIFICACAO_FISCAL (+) = M.ID_CLASSIFICACAO_FISCAL\n ORDER BY M.NOME";
}

std::string Direita(const std::string& mascara, double valor, int largura) {
    return AlinhaDireita(Formata(mascara, valor), largura);
}

void Cabecalho(TRDprint& rd, db::TQuery& c) {
    rd.Imp(2, 75, "XX");
    rd.Imp(7, 1, Inicio(Texto(c, "descricao_natureza_operacao"), 25));
    rd.Imp(7, 33, Texto(c, "codigo_natureza_operacao"));
    rd.Imp(10, 2, AteOCampo(Texto(c, "razao_social_cliente"), 10, 2, 10, 63));
    rd.Imp(10, 63, Texto(c, "cgc_cliente"));
    rd.Imp(10, 86, TextoDataHora(c, "data_emissao"));
    rd.Imp(12, 2, Texto(c, "endereco_cliente"));
    rd.Imp(12, 48, Texto(c, "bairro_cliente"));
    rd.Imp(12, 73, Texto(c, "cep_cliente"));
    rd.Imp(12, 86, Inicio(TextoDataHora(c, "data_entrada"), 10));
    rd.Imp(14, 2, Texto(c, "cidade_cliente"));
    rd.Imp(14, 45, Texto(c, "fone_cliente"));
    rd.Imp(14, 59, Texto(c, "uf_cliente"));
    rd.Imp(14, 63, Texto(c, "inscricao_estadual_cliente"));
}

TLinhaCampos Item(int linha, db::TQuery& i) {
    TLinhaCampos l(linha);
    l.Texto("CODIGO_MATERIAL", 1, AlinhaDireita(Texto(i, "codigo_material"), 5));
    l.Texto("NOME", 7, Inicio(Texto(i, "nome"), 35));
    l.Texto("CODIGO_SITUACAO_TRIBUTARIA", 48, Texto(i, "codigo_situacao_tributaria"));
    l.Texto("UNIDADE_ENTRADA", 52, Texto(i, "unidade_entrada"));
    l.Direita("QUANTIDADE_UND", 55, 6, Formata(MascaraQuantidade, Numero(i, "quantidade_und")));
    l.Direita("VALOR_UNITARIO", 65, 10, Formata(",##0.0000", Numero(i, "valor_unitario")));
    l.Direita("VALOR_TOTAL", 79, 11, Formata(",##0.00", Numero(i, "valor_total")));
    const double aliquota = Numero(i, "aliquota_icms");
    l.Direita("ALIQUOTA_ICMS", 91, 6, aliquota != 0 ? Formata("0%", aliquota) : Formata("#0%", 0));
    return l;
}

void Asteriscos(TRDprint& rd) {
    for (int linha : {42, 44})
        for (int coluna : {8, 24, 50, 70, 82}) rd.Imp(linha, coluna, "******");
    rd.Imp(47, 4, "****************");
    rd.Imp(47, 58, "***");
    rd.Imp(47, 60, "********");
    rd.Imp(47, 75, "***");
    rd.Imp(49, 4, "****************");
    rd.Imp(49, 48, "****************");
    rd.Imp(49, 71, "***");
    rd.Imp(49, 75, "*********");
    rd.Imp(51, 10, "***");
    rd.Imp(51, 20, "*****");
    rd.Imp(51, 72, "*******");
    rd.Imp(51, 85, "*******");
}

void Totais(TRDprint& rd, db::TQuery& c) {
    rd.Imp(42, 8, Direita(MascaraValor, Numero(c, "base_icms"), 12));
    rd.Imp(42, 24, Direita(MascaraValor, Numero(c, "imposto_icms"), 11));
    rd.Imp(42, 50, "0,00");
    rd.Imp(42, 70, "0,00");
    rd.Imp(42, 80, Direita(MascaraValor, Numero(c, "total_produtos"), 16));
    rd.Imp(44, 8, Direita(MascaraValor, Numero(c, "frete"), 12));
    rd.Imp(44, 24, "0,00");
    rd.Imp(44, 50, "0,00");
    rd.Imp(44, 70, "0,00");
    rd.Imp(44, 80, Direita(MascaraValor, Numero(c, "valor_total"), 16));
    rd.Imp(47, 4, Texto(c, "razao_social_transportadora"));
    rd.Imp(47, 58, Texto(c, "tipo_frete"));
    rd.Imp(47, 75, Texto(c, "cgc_transportadora"));
    rd.Imp(49, 4, Texto(c, "endereco_transportadora"));
    rd.Imp(49, 48, Texto(c, "cidade_transportadora"));
    rd.Imp(49, 71, Texto(c, "uf_transportadora"));
    rd.Imp(49, 75, Texto(c, "inscricao_estadual_transp"));
    rd.Imp(51, 10, Texto(c, "quantidade_volumes"));
    rd.Imp(51, 20, Texto(c, "especie_volumes"));
    rd.Imp(51, 72, Direita("#,##0.000", Numero(c, "Peso_Bruto"), 11));
    rd.Imp(51, 85, Direita("#,##0.000", Numero(c, "Peso_Liquido"), 11));
}

}  // namespace

ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_quimbaral) {
    hostform::THostInvoiceForm& host = FormularioNota(AOwner);
    ui::TOwned<db::TQuery> cabecalho(ui::Create<db::TQuery>(AOwner));
    cabecalho->SetDatabaseName("Data_Base");
    cabecalho->SQL().SetText(SqlCabecalhoClienteDoFormulario(""));
    cabecalho->ParamByName("sequencial_nota_entrada")->SetAsFloat(SequencialNotaEntrada);
    cabecalho->ParamByName("CODIGO_CLIENTE")->SetAsFloat(host.NotaEntrada().FieldAsFloat("codigo_cliente"));
    cabecalho->ParamByName("TRANSPORTADORA")->SetAsFloat(host.NotaEntrada().FieldAsFloat("sequencial_transportadora"));
    cabecalho->Open();

    TImpressao impressao(ARDprint, TConfigImpressora{textprint::S12cpp, 166, 66, textprint::Seis});
    // On every print; cancelled: nothing is numbered or printed.
    if (!ARDprint.Setup()) rtl::Abort();
    if (cabecalho->IsEmpty()) {
        impressao.Conclui(false);
        return;
    }
    db::TQuery& c = *cabecalho;
    ui::TOwned<db::TQuery> itens(ui::Create<db::TQuery>(AOwner));
    itens->SetDatabaseName("Data_Base");
    itens->SQL().SetText(SqlItensQuimbaral());
    itens->ParamByName("sequencial_nota_entrada")->SetAsFloat(Numero(c, "SEQUENCIAL_NOTA_ENTRADA"));
    itens->ParamByName("UF")->SetAsString(Texto(c, "uf_cliente"));
    itens->Open();
    // An item that cannot print whole refuses the print before the invoice is numbered.
    for (itens->First(); !itens->Eof(); itens->Next())
        if (const auto conflito = Item(1, *itens).Conflito())
            RecusaCampo(SequencialNotaEntrada, conflito->Campo, conflito->Texto);
    if (Texto(c, "USO_INTERNO").empty())
        NumeraNota(host, Tag, SequencialNotaEntrada, Numero(c, "CODIGO_EMPRESA"), 0);

    const int total = itens->RecordCount();
    const int paginas = (total + 13) / 14;
    Cabecalho(ARDprint, c);
    int linha = 21, naPagina = 0;
    bool transporteImpresso = false, transportePendente = false;
    double transporte = 0;
    for (itens->First(); !itens->Eof(); itens->Next()) {
        ++linha;
        if (transportePendente && transporte != 0) {
            ARDprint.Imp(linha, 1, "DE TRANSPORTE .....  " + Formata(MascaraValor, transporte));
            transporteImpresso = true;
            transportePendente = false;
            ++linha;
        }
        ++naPagina;
        Item(linha, *itens).Imprime(ARDprint, SequencialNotaEntrada);
        transporte += Numero(*itens, "valor_total");
        if (naPagina >= 14 - (transporteImpresso ? 1 : 0) && paginas > 1) {
            transportePendente = true;
            ARDprint.Imp(++linha, 28, "A TRANSPORTAR....    " + Formata(MascaraTransporte, transporte));
            // A full page always breaks, however many items there are.
            Asteriscos(ARDprint);
            ARDprint.NovaPagina();
            Cabecalho(ARDprint, c);
            linha = 22;
            naPagina = 0;
        }
    }
    // The observations at line 27 + P, or below the last item when the
    // items reach that far.
    // Lines that would reach the totals go on to a following page (the
    // boxes voided, the header again), from the first item line.
    int linhaObservacao = 27 + paginas;
    if (naPagina > 0 && linha + 1 > linhaObservacao) linhaObservacao = linha + 1;
    for (const std::string& observacao : LinhasGravadas(Texto(c, "observacoes_corpo"))) {
        if (linhaObservacao >= LinhaTotais) {
            Asteriscos(ARDprint);
            ARDprint.NovaPagina();
            Cabecalho(ARDprint, c);
            linhaObservacao = 22;
        }
        ARDprint.Imp(linhaObservacao++, 20, observacao);
    }
    Totais(ARDprint, c);
    impressao.Conclui(false);
}
