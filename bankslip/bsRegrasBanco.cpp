// Shorthand of the bank units that needs more than a field access: the
// clock's two-digit year, lengths as the platform counts them and the two
// common forms of the bank-use field.
#include "bankslip/bsRegrasBanco.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <algorithm>

namespace bsRegra {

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
