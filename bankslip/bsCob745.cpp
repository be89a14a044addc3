// Bank 745 (Citibank): the agreement code (trimmed) in the free field and the
// payee's display; the portfolio is never written on the slip. Its files are
// not available.
#include "bankslip/bsCob745.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

#include "platform/rtl/Text.h"

using namespace bsRegra;

namespace {

std::string Convenio(const TbsTitulo& t)
{
    return Z(rtl::Trim(Conv(t)), 9);
}

class TbsBanco745 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "745"; }
    std::string GetNomeBanco() const override { return "CITIBANK"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo11Base9(Z(NN(t), 11));
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return "3" + Z(Cart(t), 3) + Convenio(t) + NNCodigoBarras(t, 11) + CalcularDigitoNossoNumero(t);
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& /*ACarteira: the caller's*/,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + Convenio(t);
        ANossoNumero = Z(NN(t), 10) + "-" + t.CalcularDigitoNossoNumero();
        if (t.EspecieDocumento == edDuplicataMercantil) AEspecieDocumento = "DM";
        else if (t.EspecieDocumento == edDuplicataMercantialIndicacao) AEspecieDocumento = "DMI";
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco745()
{
    RegistrarClasseBanco<TbsBanco745>();
}
