// Bank 756 (Sicoob): check digit with the weights 3 1 9 7 over branch, payee
// code and nosso número; the free field ends with the instalment padded on
// the right. It writes no files.
#include "bankslip/bsCob756.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

namespace {

// The payee code without its leading zeros, fitted to 6.
std::string CedenteSemZeros(const TbsTitulo& t)
{
    return Z(RemoverZerosEsquerda(Ced(t)), 6);
}

class TbsBanco756 : public TbsBancoSemArquivo {
public:
    std::string CodigoBanco() const override { return "756"; }
    std::string GetNomeBanco() const override { return "SICOOB"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        std::string numero = Z(Ag(t), 4) + Z(Z(Ced(t), 9) + Z(DCed(t), 1), 10) + Z(NN(t), 7);
        int r = SomaPesos(numero, "3197") % 11;
        return std::to_string(r > 1 ? 11 - r : 0);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return Z(Cart(t), 1) + Z(Ag(t), 4) + Z(Cart(t), 2) + CedenteSemZeros(t) + Z(DCed(t), 1) +
               NNCodigoBarras(t, 7) + Z(CalcularDigitoNossoNumero(t), 1) + AjustarCampo(t.Parcela, 3, true, '0');
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + CedenteSemZeros(t) + DCed(t);
        ANossoNumero = Z(NN(t), 7);
        if (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1)
            ANossoNumero += "-" + t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 1);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco756()
{
    RegistrarClasseBanco<TbsBanco756>();
}
