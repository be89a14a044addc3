// Bank 409 (Unibanco): the free field carries the due date (yymmdd) and a
// second Modulo11 digit over "1", nosso número and its digit. Its files are
// not available.
#include "bankslip/bsCob409.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

#include "platform/rtl/Format.h"

using namespace bsRegra;

namespace {

// Chains two check digits: the first covers the number, and the second covers "1", the number and
// the first digit. The free field and the slip both carry the pair, so SuperDigito must receive
// the same digit that is written beside the number.
class TbsBanco409 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "409"; }
    std::string GetNomeBanco() const override { return "UNIBANCO"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo11(Z(NN(t), 10), 9);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        std::string dv = CalcularDigitoNossoNumero(t);
        // The date takes six positions, year first, and the whole comes to 25: 2 + 6 + 4 + 1 + 10
        // + 1 + 1. The first digit is computed once and used twice, which keeps the two digits
        // consistent.
        return "04" + rtl::FormatDateTime("yymmdd", t.DataVencimento) + Z(Ag(t), 4) + Z(DAg(t), 1) +
               NNCodigoBarras(t, 10) + dv + SuperDigito(t, dv);
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        std::string dv = t.CalcularDigitoNossoNumero();
        AAgenciaCodigoCedente = Esp(Ag(t), 4) + "-" + Z(DAg(t), 1) + "/" + Z(Ced(t), 6) + "-" + Z(DCed(t), 1);
        // With number 1234567890, first digit 5 and second digit 3, the slip shows
        // "1/12345678905/3".
        ANossoNumero = "1/" + Z(NN(t), 10) + dv + "/" + SuperDigito(t, dv);
        ACarteira = EspDir(Cart(t), 3);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }

private:
    // Modulo11 of "1" + nosso número:10 + its digit.
    static std::string SuperDigito(const TbsTitulo& t, const std::string& dv)
    {
        return Modulo11("1" + Z(NN(t), 10) + dv, 9);
    }
};

}  // namespace

void RegistrarTbsBanco409()
{
    RegistrarClasseBanco<TbsBanco409>();
}
