// Bank 237 (Bradesco). Its rules change with the correspondent bank through
// which the title is collected (320, 422, 229 or 707); with correspondent 422
// the clock's year enters the nosso número. It writes no files.
#include "bankslip/bsCob237.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

#include "platform/rtl/Text.h"

using namespace bsRegra;

// Holds the check digit and free field rules of bank 237, in shared form for other banks and with
// the correspondent cases added in TbsBanco237. That class tests the correspondent in each method
// and falls back to TbsRegrasBanco237 when no case applies. A correspondent may change one rule
// and not another, so a new one has to be considered in the digit, the free field and the slip
// separately.
std::string DigitoResto7(const std::string& ABase)
{
    // A remainder of 4 gives "7". Remainders 0 and 1 need their own cases because 11 - r would
    // give 11 and 10, two characters where one is expected.
    int r = std::stoi(Modulo11(ABase, 7, true));
    if (r == 1) return "P";
    if (r == 0) return "0";
    return std::to_string(11 - r);
}

std::string CampoLivreAgenciaCarteira(const TbsTitulo& t, const std::string& AConta)
{
    return Z(Ag(t), 4) + Z(Cart(t), 2) + NNCodigoBarras(t, 11) + Z(AConta, 7) + "0";
}

std::string TbsRegrasBanco237::CalcularDigitoNossoNumero(const TbsTitulo& t) const
{
    return DigitoResto7(Z(Cart(t), 2) + Z(NN(t), 11));
}

std::string TbsRegrasBanco237::GetCampoLivreCodigoBarra(const TbsTitulo& t) const
{
    return CampoLivreAgenciaCarteira(t, Conta(t));
}

namespace {

// The extra digit of the 422 correspondent's nosso número.
std::string Digito422(const std::string& ANossoNumero)
{
    return Modulo11Variante(ANossoNumero, 9, false);
}

class TbsBanco237 : public TbsRegrasBanco237 {
public:
    std::string CodigoBanco() const override { return "237"; }
    std::string GetNomeBanco() const override { return "BRADESCO S.A."; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        // Correspondent 320 changes only this digit: two positions of its branch and nine of the
        // nosso número replace the usual eleven. Its free field stays the common one.
        if (Corresp(t) == "320") return DigitoResto7(Z(Cart(t), 2) + Z(AgCorresp(t), 2) + Z(NN(t), 9));
        if (Corresp(t) == "422")
            return DigitoResto7(Z(Cart(t), 2) + AnoAtual() + Z(NN(t), 8) + Digito422(Z(NN(t), 8)));
        return TbsRegrasBanco237::CalcularDigitoNossoNumero(t);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        // Correspondents 229 and 707 put the payee code where the account normally stands; their
        // check digit keeps the common rule.
        if (Corresp(t) == "229" || Corresp(t) == "707") return CampoLivreAgenciaCarteira(t, Ced(t));
        // The year is read anew on each call here, in the check digit and on the slip, so values
        // made on either side of a year's end do not match.
        if (Corresp(t) == "422")
            return Z(Ag(t), 4) + Z(Cart(t), 2) + AnoAtual() + NNCodigoBarras(t, 8) + Digito422(Z(NN(t), 8)) +
                   Z(Conta(t), 7) + "0";
        return TbsRegrasBanco237::GetCampoLivreCodigoBarra(t);
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "-" + DAg(t) + "/" + Z(Ced(t), LarguraCedente(t)) + "-" + DCed(t);
        AEspecieDocumento = "DM";
        std::string dv = t.CalcularDigitoNossoNumero();
        // This layout needs both an empty correspondent and the account's setting at 1; with a
        // correspondent the setting has no effect.
        if (Corresp(t).empty() && t.Cedente.ContaBancaria.NossoNumeroRegraPadrao == 1) {
            ANossoNumero = Z(Cart(t), 3) + "/" + Z(rtl::Copy(NN(t), 1, 4), 4) + "/" + Z(NN(t), 7) + "-" + dv;
            ACarteira = Z(Cart(t), 3);
            UsoBanco7SePreenchido(t, AUsoBanco);
        } else if (Corresp(t) == "422") {
            ANossoNumero = Z(Cart(t), 2) + "/" + AnoAtual() + Z(NN(t), 8) + Digito422(NN(t)) + "-" + dv;
            ACarteira = Z(Cart(t), 2);
            std::string uso = UsoBancoAparado(t);
            // A text set for the title wins; "CIP130" is only the default when that text is empty.
            AUsoBanco = uso.empty() ? "CIP130" : uso;
        } else {
            ANossoNumero = Z(Cart(t), 2) + "/" + Z(NN(t), 11) + "-" + dv;
            ACarteira = Z(Cart(t), 2);
            AUsoBanco = UsoBanco(t);
        }
    }
};

}  // namespace

void RegistrarTbsBanco237()
{
    RegistrarClasseBanco<TbsBanco237>();
}
