// Bank 453 (Banco Rural): the contract of the payee's account (type, number,
// digit) enters both the check digit (weights 0 1 9 7 3 ...) and the free
// field. Its files are not available.
#include "bankslip/bsCob453.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

namespace {

// Joins contract type, number and digit into ten positions that feed both the check digit and the
// free field, so both see the same contract text. The class below adds branch and number around
// it. The slip text leaves the contract out and shows the account type and account instead.
std::string Contrato(const TbsTitulo& t)
{
    const TbsContaBancaria& c = t.Cedente.ContaBancaria;
    return Z(c.TipoContrato, 2) + Z(c.NumeroContrato, 7) + Z(c.DigitoContrato, 1);
}

class TbsBanco453 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "453"; }
    std::string GetNomeBanco() const override { return "BANCO RURAL"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        // The helper returns text, and stoi throws if it does not start with a number. The value
        // is then turned into its complement to 10: 3 gives 7, while 0 stays 0 because 10 would
        // need two characters.
        int d = std::stoi(Modulo10Pesos(Z(Ag(t), 4) + Contrato(t) + Z(NN(t), 7)));
        return std::to_string(d == 0 ? 0 : 10 - d);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        // The branch has three positions here but four in the check digit; 1 + 3 + 10 + 7 + 1 + 3
        // makes 25.
        return "0" + Z(Ag(t), 3) + Contrato(t) + NNCodigoBarras(t, 7) + Z(CalcularDigitoNossoNumero(t), 1) + "000";
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        const TbsContaBancaria& c = t.Cedente.ContaBancaria;
        AAgenciaCodigoCedente = Z(Ag(t), 4) + " " + Z(c.TipoConta, 2) + "." + Z(Conta(t), 7) + "-" + DConta(t);
        ANossoNumero = Z(NN(t), 7) + "-" + t.CalcularDigitoNossoNumero();
        ACarteira = "CV";
        AEspecieDocumento = "DM";
        AUsoBanco = Z(UsoBanco(t), 10);
    }
};

}  // namespace

void RegistrarTbsBanco453()
{
    RegistrarClasseBanco<TbsBanco453>();
}
