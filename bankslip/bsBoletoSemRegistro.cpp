// TBoletoSemRegistro, the slip layout of unregistered collection ("CNR") of
// bank 399: a payer's receipt of its own design, and the general design for
// the other parts with the payee and payer worded "Cedente" and "Sacado", a
// "Parcela" column beside the due date and no CIP column or payee address.
#include "bankslip/bsBoleto.h"

#include "bankslip/bsBoletoDesenho.h"

#include <vector>

using namespace bsDesenho;

namespace {

// Builds the payer's receipt from two kinds of table, texts and rules, in the coordinates of the
// band. The boxes and the rules around them are not linked in code, so moving an entry in one
// table can mean moving its neighbours in the other.
void DesenharReciboSacado(report::TBand& b)
{
    struct TItem {
        const char* Nome;
        TCaixa Caixa;
        double Fonte;
        report::TAlignment Alinhamento;
        bool Negrito;
        const char* Texto;  // null: data field
    };
    // Each box is left, top, width, height. The right-hand column starts at 516, just past the
    // vertical rule at 511, and its widest captions run 190 to 706, short of the frame at 716. A
    // caption stands above its data field: lblNomeCedente at 61, txtNomeCedente at 71.
    const TItem itens[] = {
        {"QRLabel5", {225, 14, 285, 19}, 12, Dir, false, "CNR - COBRANÇA NÃO REGISTRADA"},
        {"lblReciboSacado", {406, 14, 296, 19}, 12, Dir, false, "Recibo do Sacado"},
        {"lblParcela", {516, 36, 53, 11}, 6, Esq, false, "Parcela"},
        {"lblDataVencimento", {608, 36, 53, 11}, 6, Esq, false, "Vencimento"},
        {"lblLocalPagamento", {2, 37, 510, 19}, 6, Esq, false,
         "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"},
        {"txtLocalPagamento", {8, 46, 502, 15}, 8, Esq, false, nullptr},
        {"txtParcela", {519, 46, 78, 17}, 9, Cen, true, nullptr},
        {"txtDataVencimento", {615, 46, 98, 17}, 9, Cen, true, nullptr},
        {"lblNomeCedente", {2, 61, 510, 11}, 6, Esq, false, "Cedente"},
        {"lblAgenciaCodigoCedente", {516, 61, 190, 11}, 6, Esq, false, "Agência/Código Cedente"},
        {"txtNomeCedente", {8, 71, 502, 15}, 8, Esq, false, nullptr},
        {"txtAgenciaCodigoCedente", {510, 71, 179, 15}, 8, Dir, false, nullptr},
        {"txtCedenteRuaNumeroComplementoBairro", {8, 86, 475, 15}, 8, Esq, false, nullptr},
        {"lbUsoBanco", {516, 86, 190, 13}, 6, Esq, false, "Para Uso do Banco"},
        {"txtCedenteCEPEstado", {8, 100, 475, 15}, 8, Esq, false, nullptr},
        {"lblDataDocumento", {2, 114, 129, 11}, 6, Esq, false, "Data de Emissão"},
        {"lblNumeroDocumento", {132, 114, 95, 11}, 6, Esq, false, "Número do Documento"},
        {"lblEspecieDocumento", {234, 114, 69, 11}, 6, Esq, false, "Espécie Doc."},
        {"lblAceite", {314, 114, 61, 11}, 6, Esq, false, "Aceite"},
        {"lblDataProcessamento", {386, 114, 117, 11}, 6, Esq, false, "Data do Processamento"},
        {"lblNossoNumero", {516, 114, 190, 13}, 6, Esq, false, "Nosso Número"},
        {"txtDataDocumento", {1, 126, 117, 15}, 8, Cen, false, nullptr},
        {"txtNumeroDocumento", {128, 126, 103, 15}, 8, Cen, false, nullptr},
        {"txtEspecieDocumento", {230, 126, 79, 15}, 8, Cen, false, nullptr},
        {"txtAceite", {310, 126, 71, 15}, 8, Cen, false, nullptr},
        {"txtDataProcessamento", {381, 126, 128, 15}, 8, Cen, false, nullptr},
        {"txtNossoNumero", {514, 126, 175, 15}, 8, Dir, false, nullptr},
        {"lblUsoBanco", {2, 139, 129, 11}, 6, Esq, false, "Uso do Banco"},
        {"lblCarteira", {132, 139, 45, 11}, 6, Esq, false, "Carteira"},
        {"lblEspecieMoeda", {184, 139, 47, 33}, 6, Esq, false, "Espécie"},
        {"lblValorDocumento", {516, 139, 101, 11}, 6, Esq, false, "(=) Valor do Documento"},
        {"lblQuantidadeMoeda", {233, 140, 54, 11}, 6, Esq, false, "Quantidade"},
        {"lblValorMoeda", {386, 140, 117, 13}, 6, Esq, false, "Valor"},
        {"txtValorDocumento", {512, 148, 177, 23}, 9, Dir, true, nullptr},
        {"txtUsoBanco", {8, 150, 117, 15}, 8, Cen, false, nullptr},
        {"txtCarteira", {128, 150, 53, 15}, 8, Cen, false, nullptr},
        {"txtEspecieMoeda", {179, 150, 52, 15}, 8, Cen, false, nullptr},
        {"txtQuantidadeMoeda", {230, 150, 153, 15}, 8, Cen, false, nullptr},
        {"txtValorMoeda", {381, 150, 128, 15}, 8, Cen, false, nullptr},
        {"lblInstrucoes", {2, 162, 510, 11}, 6, Esq, false,
         "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"},
        {"lblValorDescontoAbatimento", {516, 163, 190, 11}, 6, Esq, false, "(-) Desconto/Abatimento"},
        {"txtValorDescontoAbatimento", {510, 174, 179, 15}, 8, Dir, false, nullptr},
        {"QRLabel1", {516, 187, 190, 11}, 6, Esq, false, "(-) Outras Deduções"},
        {"txtValorDescontoAbatimentoB", {510, 198, 179, 15}, 8, Dir, false, nullptr},
        {"lblValorMoraMulta", {516, 211, 190, 11}, 6, Esq, false, "(+) Mora/Multa"},
        {"txtValorMoraMulta", {510, 222, 179, 15}, 8, Dir, false, nullptr},
        {"QRLabel2", {516, 236, 190, 11}, 6, Esq, false, "(+) Outros Acréscimos"},
        {"txtValorMoraMultaB", {510, 246, 179, 16}, 8, Dir, false, nullptr},
        {"lblValorCobrado", {516, 259, 190, 11}, 6, Esq, false, "(=) Valor Cobrado"},
        {"txtValorCobrado", {510, 270, 179, 15}, 8, Dir, false, nullptr},
        {"lblSacadoCPFCGC", {516, 283, 190, 11}, 6, Esq, false, "CPF/CNPJ do Sacado"},
        {"txtSacadoNome", {32, 286, 475, 15}, 8, Esq, false, nullptr},
        {"lblSacado", {2, 288, 510, 11}, 6, Esq, false, "Sacado"},
        {"txtSacadoCPFCGC", {528, 294, 181, 25}, 8, Esq, false, nullptr},
        {"txtSacadoRuaNumeroComplemento", {32, 300, 475, 15}, 8, Esq, false, nullptr},
        {"lblCodigoBaixa", {516, 313, 190, 11}, 6, Esq, false, "Código de Baixa"},
        {"txtSacadoCEPBairroCidadeEstado", {32, 314, 475, 15}, 8, Esq, false, nullptr},
        {"txtCodigoBaixa", {528, 324, 181, 16}, 8, Esq, false, nullptr},
        {"lblSacadoAvalista", {2, 328, 510, 11}, 6, Esq, false, "Sacador / Avalista "},
        {"txtSacadoAvalistaNome", {70, 328, 306, 11}, 6, Esq, true, nullptr},
        {"txtSacadoAvalistaCPFCGC", {381, 328, 121, 11}, 6, Esq, true, nullptr},
        {"lblRecebidoComCheque", {8, 340, 233, 11}, 6, Esq, false, TextoRecebidoComCheque},
        {"lblAutenticacaoMecanica", {516, 341, 190, 11}, 6, Esq, false, "Autenticação mecânica"},
        {"lblRecebidoComChequeB", {8, 349, 233, 11}, 6, Esq, false,
         "Esta quitação só terá validade após o pagamento do cheque pelo"},
        {"lblRecebidoComChequeC", {8, 358, 233, 11}, 6, Esq, false, "banco sacado."},
    };
    // A data field has no text in the table, so it starts with its own name as text: txtParcela
    // first reads "txtParcela".
    for (const TItem& i : itens)
        Rotulo(b, i.Nome, i.Caixa, i.Fonte, i.Texto ? i.Texto : i.Nome, i.Alinhamento, i.Negrito);
    CaixaNomeBanco(b, "txtNomeBanco", {0, 5, 136, 30}, 10);
    CaixaCodigoBanco(b, "txtCodigoBanco", {136, 5, 84, 30}, 18);
    Memo(b, "txtInstrucoes", {7, 174, 502, 105}, 7, false);

    // Em is the fixed coordinate of a rule, De and Ate its ends along the other axis. As a
    // horizontal, {186, 512, 717} is a line at height 186 from column 512 to 717, between the
    // discount box and the one for other deductions; as a vertical, {603, 35, 60} parts Parcela
    // from Vencimento.
    struct TRegua {
        int Em, De, Ate;
    };
    const TRegua horizontais[] = {{35, 0, 717},    {59, 0, 716},    {83, 1, 717},    {113, 1, 717},
                                  {138, 1, 717},   {162, 1, 717},   {186, 512, 717}, {210, 512, 717},
                                  {234, 512, 717}, {258, 512, 717}, {282, 1, 717},   {340, 0, 717}};
    const TRegua verticais[] = {{0, 35, 341},    {125, 114, 162}, {181, 139, 163},
                                {229, 114, 162}, {309, 114, 138}, {382, 114, 162},
                                {511, 36, 282},  {603, 35, 60},   {716, 35, 341}};
    for (const TRegua& r : horizontais) LinhaH(b, "S1", r.Em, r.De, r.Ate);
    for (const TRegua& r : verticais) LinhaV(b, "S1", r.Em, r.De, r.Ate);
    // The cut line lies below the last text, which ends at 358 + 11 = 369, and inside the band
    // height of 388 that the constructor sets.
    Corte(b, "S1", 1, 383);
}

}  // namespace

// Starts from the general design, which the base constructor has already built, and edits it in
// place: it removes items, replaces the payer's receipt and the logos, then rewords, adds, renames
// and moves. Items are addressed by name, so each step relies on the names left by the steps
// before it.
TBoletoSemRegistro::TBoletoSemRegistro()
{
    JanelaPreview.Padrao = true;
    // Clears any handler the base constructor put on this band, so none runs just before the
    // compensation slip prints.
    bandDetalhe->BeforePrint = nullptr;

    // No CIP column and no payee address line in the registration record
    // and the compensation slip (removed first: the payer's receipt below
    // reuses some of the names).
    for (const char* nome : {"QRLabel2", "QRLabel3", "txtCip2", "txtCIP3", "txtEnderecoCedente2", "txtEnderecoCedente3"})
        Remover(*this, nome);
    // The name of a rule is formed from the prefix of its part and its position, so 96 has to be
    // the column at which the general design drew the line.
    Remover(*this, NomeLinhaV("S2", 96));
    Remover(*this, NomeLinhaV("S3", 96));

    // The payer's receipt is replaced by its own design.
    std::vector<report::TPrintable*> recibo;
    // The pointers are gathered first because Remove changes the list this loop walks over. The
    // band has to be empty before DesenharReciboSacado runs, or the old receipt would print under
    // the new one.
    for (const auto& p : QRSubDetail1->Printables()) recibo.push_back(p.get());
    for (report::TPrintable* p : recibo) QRSubDetail1->Remove(*p);
    QRSubDetail1->Height = 388;
    DesenharReciboSacado(*QRSubDetail1);

    // Two logos per part, the 399 logo and the Real logo (the fill shows the
    // 399 logo above the name box).
    RemoverLogos(*this);
    struct TLogoParte {
        report::TBand* Banda;
        const char* Nome;
        const char* Banco;
        TCaixa Caixa;
    };
    // Within a part the 399 logo keeps its natural size and the other gets a fixed box around the
    // same corner. The boxes overlap, so showing both at once would print one over the other.
    const TLogoParte logos[] = {
        {QRBandComprovanteEntrega, "imgNomeBancoEntrega", "399", {17, 7, LarguraLogoNatural, AlturaLogoNatural}},
        {QRBandComprovanteEntrega, "imgNomeBancoEntregaReal", "356", {2, 3, 136, 32}},
        {QRSubDetail1, "imgNomeBanco", "399", {17, 6, LarguraLogoNatural, AlturaLogoNatural}},
        {QRSubDetail1, "imgNomeBancoReal", "356", {2, 2, 132, 32}},
        {QRFichaRegistro, "imgNomeBanco2", "399", {17, 2, LarguraLogoNatural, AlturaLogoNatural}},
        {QRFichaRegistro, "imgNomeBancoReal2", "356", {2, 0, 133, 29}},
        {bandDetalhe, "imgNomeBanco03", "399", {17, 6, LarguraLogoNatural, AlturaLogoNatural}},
        {bandDetalhe, "imgNomeBancoReal3", "356", {2, 2, 132, 32}},
    };
    for (const TLogoParte& l : logos) bsDesenho::Logo(*l.Banda, l.Nome, l.Banco, l.Caixa);
    Mover(*this, "txtNomeBancoEntrega", {2, 5, 137, 29});

    // Unqualified Rotulo is here the member that finds an existing label by name. It hides the
    // drawing function of the same name, which is why the calls that add labels write
    // bsDesenho::Rotulo. The payer's receipt is not in these lists because its own table already
    // has this wording.
    for (const char* nome : {"QRLabel8", "lblNomeCedente2", "lblNomeCedente3"}) Rotulo(nome).Caption = "Cedente";
    for (const char* nome : {"QRLabel9", "lblAgenciaCodigoCedente2", "lblAgenciaCodigoCedente3"})
        Rotulo(nome).Caption = "Agência/Código Cedente";
    for (const char* nome : {"QRLabel10", "lblSacado2", "lblSacado3"}) Rotulo(nome).Caption = "Sacado";
    for (const char* nome : {"lblSacadoCPFCGC2", "lblSacadoCPFCGC3"}) Rotulo(nome).Caption = "CPF/CNPJ do Sacado";
    for (const char* nome : {"lblDataDocumento2", "lblDataDocumento3"}) Rotulo(nome).Caption = "Data de Emissão";

    Mover(*this, "lblNomeCedente2", {3, 58, 510, 11});
    Mover(*this, "txtNomeCedente2", {8, 68, 502, 15});
    Mover(*this, "lblNomeCedente3", {2, 61, 510, 11});
    Mover(*this, "txtNomeCedente3", {6, 72, 502, 15});

    // Parcela and the due date now share one row of boxes. In the registration record txtParcela2
    // ends at 519 + 78 = 597, the new rule stands at 603 and the due date runs from 615 to 713.
    // The compensation slip uses the same columns at its own heights.
    bsDesenho::Rotulo(*QRFichaRegistro, "lblParcela2", {516, 33, 53, 11}, 6, "Parcela");
    bsDesenho::Rotulo(*QRFichaRegistro, "txtParcela2", {519, 43, 78, 18}, 9, "txtParcela2", Cen, true);
    bsDesenho::Rotulo(*bandDetalhe, "lblParcela3", {516, 37, 53, 11}, 6, "Parcela");
    bsDesenho::Rotulo(*bandDetalhe, "txtParcela3", {519, 47, 78, 16}, 9, "txtParcela3", Cen, true);
    Mover(*this, "lblDataVencimento2", {608, 33, 53, 11});
    Mover(*this, "txtDataVencimento2", {615, 43, 98, 16});
    Mover(*this, "lblDataVencimento3", {608, 37, 53, 11});
    Mover(*this, "txtDataVencimento3", {615, 47, 98, 16});
    Rotulo("txtDataVencimento2").Alignment = report::taCenter;
    Rotulo("txtDataVencimento3").Alignment = report::taCenter;
    // Each divider ends one unit past the horizontal rule drawn further down, 58 against 57 and 61
    // against 60, so that the lines meet. Moving one of those rules means changing the end here as
    // well.
    LinhaV(*QRFichaRegistro, "S2", 603, 30, 58);
    LinhaV(*bandDetalhe, "S3", 603, 37, 61);

    // This caption now spans 3 to 132 and crosses column 96, which is free only because the CIP
    // texts and the rule there were removed at the start.
    Mover(*this, "lblUsoBanco2", {3, 105, 129, 11});
    Mover(*this, "txtUsoBanco2", {8, 116, 117, 15});
    Mover(*this, "lblUsoBanco3", {2, 109, 129, 11});
    Mover(*this, "txtUsoBanco3", {8, 120, 117, 15});

    Renomear(*this, "lblOutrasDeducoes2", "QRLabel11");
    Renomear(*this, "lblOutrosAcrescimos2", "QRLabel13");
    // The name QRLabel3 is free only because the general design's item of that name was removed at
    // the start. After these renames a lookup has to use the new names.
    Renomear(*this, "lblOutrasDeducoes3", "QRLabel3");
    Renomear(*this, "lblOutrosAcrescimos3", "QRLabel4");

    Mover(*this, "lblAgenciaCodigoCedente2", {516, 59, 190, 18});
    Mover(*this, "txtAgenciaCodigoCedente2", {517, 68, 179, 15});
    MoverPara(*this, "txtLocalPagamento2", 8, 44);
    Mover(*this, "txtSacadoNome2", {32, 252, 475, 15});
    Mover(*this, "txtSacadoRuaNumeroComplemento2", {32, 265, 475, 15});
    Mover(*this, "txtSacadoCEPBairroCidadeEstado2", {31, 280, 475, 16});
    MoverPara(*this, "lblSacado2", 3, 254);
    // A rule is moved by deleting it under the name of its old height and drawing it anew. At 57
    // it runs just above the payee caption, which was moved to 58; the compensation slip's rule
    // goes from 59 to 60 in the same way, above its caption at 61.
    Remover(*this, NomeLinhaH("S2", 55));
    LinhaH(*QRFichaRegistro, "S2", 57, 0, 716);

    MoverPara(*this, "txtLocalPagamento3", 8, 48);
    MoverPara(*this, "lblSacado3", 2, 258);
    Remover(*this, NomeLinhaH("S3", 59));
    LinhaH(*bandDetalhe, "S3", 60, 0, 716);
    Mover(*this, "imgCodigoBarras3", {0, 316, 389, 49});
    Memo("txtInstrucoes3").Justify = false;

    MoverPara(*this, "QRLabel7", 223, 15);
    // The payer's name and the nosso número now start at the same height, 73: the name from column
    // 3, the number from 304 to 441.
    MoverPara(*this, "txtSacadoNomeEntrega", 3, 73);
    Mover(*this, "txtNossoNumeroEntrega", {304, 73, 137, 13});
}
