// Bank 422 (Banco Safra): the variant Modulo11 digit (remainder 0 gives 1,
// remainder 1 gives 0) of an eight-digit nosso número. Its files are not
// available.
#include "bankslip/bsCob422.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

namespace {

// Turns one title into its digit, free field and slip texts, with the number at eight positions in
// all three. The free field takes its digit from this class's own method, the slip text from the
// title. A change to the number's width has to be made in each of these methods together.
class TbsBanco422 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "422"; }
    std::string GetNomeBanco() const override { return "Banco Safra"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo11Variante(Z(NN(t), 8), 9);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        // The fixed "7" and "2" enclose 5 + 8 + 1 + 8 + 1 positions, 25 in all. Widening one part
        // would shift those after it.
        return "7" + Z(Ag(t), 5) + Z(Conta(t), 8) + Z(DCed(t), 1) + NNCodigoBarras(t, 8) +
               Z(CalcularDigitoNossoNumero(t), 1) + "2";
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 5) + "/" + Z(Ced(t), 8) + "-" + Z(DCed(t), 1);
        ANossoNumero = Z(NN(t), 8) + "-" + t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 2);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco422()
{
    RegistrarClasseBanco<TbsBanco422>();
}
