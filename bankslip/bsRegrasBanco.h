// Shorthand shared by the bank units (bsCob<code>.cpp): the title fields the
// bank rules read and the fittings they apply, so that each rule reads as a
// short composition of fields. Internal to the bank units.
#pragma once

#include "bankslip/bsCobranca.h"

#include <string>

namespace bsRegra {

inline const std::string& Ag(const TbsTitulo& t) { return t.Cedente.ContaBancaria.CodigoAgencia; }
inline const std::string& DAg(const TbsTitulo& t) { return t.Cedente.ContaBancaria.DigitoAgencia; }
inline const std::string& Posto(const TbsTitulo& t) { return t.Cedente.ContaBancaria.PostoAgencia; }
inline const std::string& Conta(const TbsTitulo& t) { return t.Cedente.ContaBancaria.NumeroConta; }
inline const std::string& DConta(const TbsTitulo& t) { return t.Cedente.ContaBancaria.DigitoConta; }
inline const std::string& Corresp(const TbsTitulo& t) { return t.Cedente.ContaBancaria.BancoCorrespondente; }
inline const std::string& AgCorresp(const TbsTitulo& t)
{
    return t.Cedente.ContaBancaria.CodigoAgenciaCorrespondente;
}
inline const std::string& UsoBanco(const TbsTitulo& t) { return t.Cedente.ContaBancaria.UsoBanco; }
inline const std::string& Ced(const TbsTitulo& t) { return t.Cedente.CodigoCedente; }
inline const std::string& DCed(const TbsTitulo& t) { return t.Cedente.DigitoCodigoCedente; }
inline const std::string& Conv(const TbsTitulo& t) { return t.Cedente.CodigoConvenio; }
inline const std::string& Emp(const TbsTitulo& t) { return t.Cedente.CodigoEmpresaBanco; }
inline const std::string& Cart(const TbsTitulo& t) { return t.Carteira; }
inline const std::string& NN(const TbsTitulo& t) { return t.NossoNumero; }

// X:n, the value fitted to n characters with zeros on the left.
inline std::string Z(const std::string& x, int n) { return AjustarCampo(x, n); }
// X:n with blanks on the left.
inline std::string Esp(const std::string& x, int n) { return AjustarCampo(x, n, false, ' '); }
// X:n with blanks on the right (the first n characters kept).
inline std::string EspDir(const std::string& x, int n) { return AjustarCampo(x, n, true, ' '); }

// The nosso número fitted to n with zeros on the left for the bar code:
// raises when it has more significant digits than n (a cut number would
// credit the payment to another title); leading zeros may go.
std::string NNCodigoBarras(const TbsTitulo& t, int n);

// The current year of the clock as two digits.
std::string AnoAtual();
// Length of the text in the platform's characters.
int Tamanho(const std::string& x);
// The larger of 7 and the length of the payee code as stored.
int LarguraCedente(const TbsTitulo& t);
// The bank-use field without surrounding blanks.
std::string UsoBancoAparado(const TbsTitulo& t);
// The bank-use field fitted to 7 when it holds anything but blanks; otherwise
// the caller's value stays.
void UsoBanco7SePreenchido(const TbsTitulo& t, std::string& AUsoBanco);

}  // namespace bsRegra
