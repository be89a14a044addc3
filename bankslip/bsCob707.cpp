// Bank 707 (Daycoval). Its check digit and free field (branch, portfolio,
// agreement, nosso número) are shared by several banks; it writes no files.
#include "bankslip/bsCob707.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

// Holds the digit and free-field rules as free functions, which the template TbsRegrasBanco707
// wraps for this bank and others such as 604 and 643. The template computes the digit first and
// passes it into the free field, so a change to either function reaches every bank built on it.
std::string DigitoAgenciaCarteiraNossoNumero(const TbsTitulo& t)
{
    return Modulo10(Z(Ag(t), 4) + Z(Cart(t), 3) + Z(NN(t), 10));
}

std::string CampoLivreAgenciaCarteiraConvenio(const TbsTitulo& t, const std::string& ADigito)
{
    // ADigito is appended without fitting. It must be one character for 4 + 3 + 7 + 10 + 1 to give
    // 25.
    return Z(Ag(t), 4) + Z(Cart(t), 3) + Z(Conv(t), 7) + NNCodigoBarras(t, 10) + ADigito;
}

namespace {

class TbsBanco707 : public TbsRegrasBanco707<TbsBancoSemArquivo> {
public:
    std::string CodigoBanco() const override { return "707"; }
    std::string GetNomeBanco() const override { return "DAYCOVAL"; }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "-" + DAg(t) + "/" + Z(Ced(t), 7) + "-" + DCed(t);
        ANossoNumero = Z(Ag(t), 4) + DAg(t) + "/" + Z(Cart(t), 3) + "/" + Z(NN(t), 10) + "-" +
                       t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 3);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBanco(t);
    }
};

}  // namespace

void RegistrarTbsBanco707()
{
    RegistrarClasseBanco<TbsBanco707>();
}
