// Bank 275 (Banco Real): check digit over nosso número, branch and account
// (shared with bank 356). Its files are not available.
#include "bankslip/bsCob275.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

// Builds the check digit, bar-code free field and slip texts of one title, keeping nothing between
// calls. The digit is a free function outside the anonymous namespace because bank 356 calls it
// too, so a change to its widths alters both banks. The free field does not contain that digit;
// the slip text asks the title for it.
std::string DigitoNossoNumeroAgenciaConta(const TbsTitulo& t)
{
    return Modulo10(Z(NN(t), 15) + Z(Ag(t), 4) + Z(Conta(t), 7));
}

namespace {

class TbsBanco275 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "275"; }
    std::string GetNomeBanco() const override { return "Banco Real S.A."; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return DigitoNossoNumeroAgenciaConta(t);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        // The widths 4 + 7 + 1 + 13 fill the 25 positions of the free field. The number is 13 wide
        // here but 15 in the check digit and on the slip.
        return Z(Ag(t), 4) + Z(Conta(t), 7) + Z(DConta(t), 1) + NNCodigoBarras(t, 13);
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + Z(Conta(t), 7) + "-" + DConta(t);
        ANossoNumero = Z(NN(t), 15) + "-" + t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 1);
        AEspecieDocumento.clear();
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco275()
{
    RegistrarClasseBanco<TbsBanco275>();
}
