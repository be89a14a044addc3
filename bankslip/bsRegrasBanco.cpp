// Shorthand of the bank units that needs more than a field access: the
// clock's two-digit year, lengths as the platform counts them and the two
// common forms of the bank-use field.
#include "bankslip/bsRegrasBanco.h"

#include "bankslip/bsArquivoRemessa.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <algorithm>

namespace bsRegra {

std::string NNCodigoBarras(const TbsTitulo& t, int n)
{
    if (Tamanho(NossoNumeroSignificativo(NN(t))) > n)
        throw rtl::Exception(rtl::Format("O nosso número %s tem mais de %d dígitos e não cabe no código de barras "
                                         "do banco %s",
                                         NN(t), n, t.Cedente.ContaBancaria.Banco.Codigo));
    return Z(NN(t), n);
}

std::string AnoAtual()
{
    return rtl::FormatDateTime("yy", rtl::Date());
}

int Tamanho(const std::string& x)
{
    return rtl::Length(x);
}

int LarguraCedente(const TbsTitulo& t)
{
    return std::max(7, Tamanho(Ced(t)));
}

std::string UsoBancoAparado(const TbsTitulo& t)
{
    return rtl::Trim(UsoBanco(t));
}

void UsoBanco7SePreenchido(const TbsTitulo& t, std::string& AUsoBanco)
{
    if (!UsoBancoAparado(t).empty()) AUsoBanco = Z(UsoBanco(t), 7);
}

}  // namespace bsRegra
