// TBoleto104, the slip layout of bank 104: the general design with the
// bank's logo in every part, no CIP column, narrower date and moved number
// and portfolio columns, its own captions, the digitable line at the top of
// the payer's receipt and the bank's customer-service contacts under it.
#include "bankslip/bsBoleto.h"

#include "bankslip/bsBoletoDesenho.h"

using namespace bsDesenho;

// The base constructor has already built the general design, so the body only edits it. Inside
// this class the members Rotulo, Memo and Logo hide the bsDesenho functions of the same names in
// spite of the using directive: the building blocks must be called qualified, while an unqualified
// call fetches an existing component and raises an error if there is none.
TBoleto104::TBoleto104()
{
    QRSubDetail1->Height = 390;
    bandDetalhe->Height = 380;

    // Must run before the new logos are added, because it removes every logo the layout holds at
    // that moment.
    RemoverLogos(*this);
    // The logo is tied above the name box because the box is painted white. In S1, with the logo
    // at top 2 and the box moved to top 10, drawing by tops alone would paint the box last, over
    // the logo.
    LogoSobreNome(bsDesenho::Logo(*QRBandComprovanteEntrega, "imgNomeBancoEntrega", "104", {3, 3, 136, 32}),
                  &Rotulo("txtNomeBancoEntrega"));
    LogoSobreNome(bsDesenho::Logo(*QRSubDetail1, "imgNomeBanco", "104", {1, 2, 134, 32}), &Rotulo("txtNomeBanco"));
    LogoSobreNome(bsDesenho::Logo(*QRFichaRegistro, "imgNomeBanco2", "104", {1, -1, 132, 32}), &Rotulo("txtNomeBanco2"));
    LogoSobreNome(bsDesenho::Logo(*bandDetalhe, "imgNomeBanco3", "104", {1, 2, 132, 32}), &Rotulo("txtNomeBanco3"));
    Mover(*this, "txtNomeBanco", {0, 10, 136, 19});
    Mover(*this, "txtNomeBanco3", {0, 10, 136, 19});

    // The fill writes the CIP only for the general layout and bank 021, so it does not look these
    // labels up here.
    for (const char* nome : {"QRLabel1", "QRLabel2", "QRLabel3", "txtCIP", "txtCip2", "txtCIP3"}) Remover(*this, nome);
    for (const char* parte : {"S1", "S2", "S3"}) Remover(*this, NomeLinhaV(parte, 96));

    struct TMovimento {
        const char* Nome;
        TCaixa Caixa;
    };
    const TMovimento colunas[] = {
        {"lblDataDocumento", {2, 84, 99, 11}},       {"lblDataDocumento2", {3, 81, 107, 11}},
        {"lblDataDocumento3", {2, 85, 106, 11}},     {"txtDataDocumento", {1, 96, 100, 15}},
        {"txtDataDocumento2", {8, 92, 100, 15}},     {"txtDataDocumento3", {8, 96, 100, 15}},
        {"lblNumeroDocumento", {113, 84, 95, 11}},   {"lblNumeroDocumento2", {113, 81, 95, 11}},
        {"lblNumeroDocumento3", {113, 85, 95, 11}},  {"txtNumeroDocumento", {113, 96, 103, 15}},
        {"txtNumeroDocumento2", {113, 92, 103, 15}}, {"txtNumeroDocumento3", {113, 96, 103, 15}},
        {"lblCarteira", {114, 109, 45, 11}},         {"lblCarteira2", {114, 105, 45, 11}},
        {"lblCarteira3", {116, 109, 46, 11}},        {"txtCarteira", {113, 120, 53, 15}},
        {"txtCarteira2", {113, 116, 53, 15}},        {"txtCarteira3", {113, 120, 53, 15}},
        {"lblEspecieMoeda", {172, 109, 55, 33}},     {"lblEspecieMoeda2", {172, 105, 55, 11}},
        {"lblEspecieMoeda3", {172, 109, 55, 11}},    {"txtEspecieMoeda", {172, 120, 55, 15}},
        {"txtEspecieMoeda2", {172, 116, 55, 15}},    {"txtEspecieMoeda3", {172, 120, 55, 15}},
        {"lblQuantidadeMoeda", {233, 110, 68, 11}},  {"txtAceite", {310, 96, 71, 15}},
    };
    // The boxes fit between the rules drawn below: txtDataDocumento2 ends at 8 + 100 = 108, before
    // the rule at 110, and txtCarteira at 113 + 53 = 166, before the rule at 168.
    for (const TMovimento& m : colunas) Mover(*this, m.Nome, m.Caixa);

    // A rule's name is made from its part and x, so moving one means removing the old name and
    // drawing a new rule. The disabled rule of S2 is found under its own suffix.
    Remover(*this, NomeLinhaV("S1", 125));
    Remover(*this, NomeLinhaV("S2", 126));
    Remover(*this, NomeLinhaV("S2", 125) + "_desabilitada");
    Remover(*this, NomeLinhaV("S3", 125));
    LinhaV(*QRSubDetail1, "S1", 110, 84, 132);
    LinhaV(*QRFichaRegistro, "S2", 110, 81, 129);
    LinhaV(*QRFichaRegistro, "S2", 110, 81, 129, false);
    LinhaV(*bandDetalhe, "S3", 110, 85, 133);
    for (const char* parte : {"S1", "S2", "S3"}) Remover(*this, NomeLinhaV(parte, 180));
    LinhaV(*QRSubDetail1, "S1", 168, 109, 133);
    LinhaV(*QRFichaRegistro, "S2", 168, 105, 129);
    LinhaV(*bandDetalhe, "S3", 168, 109, 133);

    for (const char* sufixo : {"", "2", "3"}) {
        const std::string s = sufixo;
        Rotulo("lblLocalPagamento" + s).Caption = "Local de Pagamento";
        Rotulo("lblEspecieMoeda" + s).Caption = "Espécie Moeda";
        Rotulo("lblQuantidadeMoeda" + s).Caption = "Quantidade Moeda ";
        Rotulo("lblValorMoeda" + s).Caption = "xValor";
        Rotulo("lblValorDescontoAbatimento" + s).Caption = "(-) Desconto";
        Rotulo("lblOutrasDeducoes" + s).Caption = "(-) Outras Deduções/Abatimentos";
        // The caption of S1 has a different base name from those of S2 and S3, so the suffix alone
        // cannot build it.
        Rotulo(s.empty() ? "lblValorMoraMulta" : "lblMoraMulta" + s).Caption = "(+) Mora/Multa/Juros";
        report::TMemo& memo = Memo("txtInstrucoes" + s);
        memo.Width = 500;
        memo.Font.Size = 6;
        memo.Justify = false;
    }

    Remover(*this, "lblReciboPagador");
    Remover(*this, "txtLinhaDigitavel");
    // Takes the place of the removed line label. FichaCompensacao writes the same digitable line
    // here and into txtLinhaDigitavel3; until then the label shows its own name.
    bsDesenho::Rotulo(*QRSubDetail1, "txtLinhaDigitavel4", {224, 16, 481, 19}, 12, "txtLinhaDigitavel4", Cen);
    Mover(*this, "lblReciboSacado", {581, 1, 125, 19});
    Rotulo("lblReciboSacado").Font.Size = 9;
    report::TMemo& contatos = bsDesenho::Memo(*QRSubDetail1, "QRMemo1", {43, 343, 633, 36}, 7, false, Cen);
    contatos.Lines.Add("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)");
    contatos.Lines.Add("Para pessoas com deficiência auditiva ou de fala: 0800 726 2492");
    contatos.Lines.Add("Ouvidoria: 0800 725 7474 - www.caixa.gov.br");
    // The cut line clears the contacts, which end at 343 + 36 = 379, and stays inside the band
    // height of 390.
    MoverPara(*this, NomeCorte("S1"), 1, 380);

    Mover(*this, "lblFichaCaixa", {222, 11, 483, 19});
    Mover(*this, "txtLinhaDigitavel3", {224, 17, 481, 19});
    Mover(*this, "imgCodigoBarras3", {21, 316, 413, 50});
    Mover(*this, "txtSacadoNomeEntrega", {3, 73, 291, 15});
}
