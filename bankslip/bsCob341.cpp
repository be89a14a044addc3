// Bank 341 (Itaú). Nosso número digit: Modulo10 of branch, account, portfolio
// and nosso número; the free field repeats that digit and adds the account's
// own Modulo10 digit.
#include "bankslip/bsCob341.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsCnab.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

namespace {

// Derives the digit, free field and slip texts from one title and hands the file work to routines
// that bank 653 also uses. The free field calls the digit method directly, while the slip text
// asks the title for it. The class has no fields, so its results depend on the title and the
// helpers.
class TbsBanco341 : public TbsClasseBanco {
public:
    std::string CodigoBanco() const override { return "341"; }
    std::string GetNomeBanco() const override { return "Banco Itaú S.A."; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo10(Z(Ag(t), 4) + Z(Conta(t), 5) + Z(Cart(t), 3) + Z(NN(t), 8));
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        std::string agenciaConta = Z(Ag(t), 4) + Z(Conta(t), 5);
        // The parts add up to 25: 3 + 8 + 1 + 9 + 1 + 3. The second digit is computed from branch
        // and account, so the account digit stored in the title plays no part; branch 1234 and
        // account 56789 give Modulo10 of "123456789".
        return Z(Cart(t), 3) + NNCodigoBarras(t, 8) + CalcularDigitoNossoNumero(t) + agenciaConta +
               Modulo10(agenciaConta) + "000";
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + Z(Ced(t), 5) + "-" + DCed(t);
        ANossoNumero = Z(Cart(t), 3) + "/" + Z(NN(t), 8) + "-" + t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 3);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }

    bool GerarRemessa(TbsCobranca& ACobranca, rtl::TStrings& Remessa) const override
    {
        // Passing *this lets the shared routine work with this bank's object.
        return GerarRemessaCnab400Itau(*this, ACobranca, Remessa);
    }
    bool LerRetornoPorTitulo(TbsCobranca& ACobranca, const TLinhasRetorno& Retorno,
                             const TbsReceberTitulo& ATitulo) const override
    {
        return LerRetornoCnab400Itau(*this, ACobranca, Retorno, ATitulo);
    }
};

}  // namespace

void RegistrarTbsBanco341()
{
    RegistrarClasseBanco<TbsBanco341>();
}
