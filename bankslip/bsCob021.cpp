// Bank 021 (Banestes): a two-digit check digit, and a free field that is the
// ASBACE key (nosso número, account, "4", "021" and two check digits), which
// the bar code also stores in the title. Its files are not available.
#include "bankslip/bsCob021.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

#include "platform/rtl/Text.h"

using namespace bsRegra;

namespace {

class TbsBanco021 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "021"; }
    std::string GetNomeBanco() const override { return "BANESTES"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        std::string d1 = Modulo11(Z(NN(t), 8), 9);
        return d1 + Modulo11(Z(NN(t), 8) + d1, 10);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        std::string chave = NNCodigoBarras(t, 8) + Z(rtl::Copy(Conta(t) + DConta(t), 1, 11), 11) + "4" + "021";
        // First digit: weights 2, 1, ... from the right, products above 9
        // less 9, which is Modulo10.
        int d1 = std::stoi(Modulo10(chave));
        // Second digit: a remainder of 1 is not allowed; raising the first
        // digit by one (9 wraps to 0) changes the remainder, so this ends
        // after at most one step.
        int r = std::stoi(Modulo11(chave + std::to_string(d1), 7, true));
        while (r == 1) {
            d1 = (d1 + 1) % 10;
            r = std::stoi(Modulo11(chave + std::to_string(d1), 7, true));
        }
        int d2 = r > 1 ? 11 - r : 0;
        return chave + std::to_string(d1) + std::to_string(d2);
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + Z(Ced(t), 11) + "-" + DCed(t);
        ANossoNumero = Z(NN(t), 8) + "-" + t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 2);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco021()
{
    RegistrarClasseBanco<TbsBanco021>();
}
