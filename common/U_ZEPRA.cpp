// The common routines of the module (see U_ZEPRA.h).
#include "common/U_ZEPRA.h"

#include "platform/rtl/Strings.h"
#include "platform/rtl/Text.h"

using namespace rtl;

const char* const NomesMeses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                    "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const TiposOperacao[3] = {"Expedição", "Receção", "Devolução"};

namespace {

int DigitoHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// ---- Text routines ----------------------------------------------------------

std::string SubstituiTexto(const std::string& Texto, const std::string& Antigo, const std::string& Novo) {
    return StringReplace(Texto, Antigo, Novo, rfReplaceAll);
}

std::string JuntaLinhas(const std::string& Texto) {
    TStringList Linhas;
    Linhas.SetText(Texto);
    std::string Resultado;
    for (int i = 0; i < Linhas.Count(); ++i) Resultado += Trim(Linhas[i]) + " ";
    return Trim(Resultado);
}

std::string StrParaHex(const std::string& Texto) {
    static const char Digitos[] = "0123456789ABCDEF";
    std::string Hex;
    for (char16_t Unidade : Utf8ToUtf16(Texto)) {
        for (unsigned Byte : {Unidade & 0xFFu, (Unidade >> 8) & 0xFFu}) {
            Hex += Digitos[Byte >> 4];
            Hex += Digitos[Byte & 0xF];
        }
    }
    return Hex;
}

std::string HexParaStr(const std::string& Hex) {
    std::u16string Texto;
    int Baixo = -1;  // the low byte of the code unit being read
    for (size_t i = 0; i + 1 < Hex.size(); i += 2) {
        int Alto = DigitoHex(Hex[i]), Segundo = DigitoHex(Hex[i + 1]);
        if (Alto < 0 || Segundo < 0) break;
        int Byte = Alto * 16 + Segundo;
        if (Baixo < 0) {
            Baixo = Byte;
        } else {
            Texto += static_cast<char16_t>(Baixo | (Byte << 8));
            Baixo = -1;
        }
    }
    return Utf16ToUtf8(Texto);
}

rtl::Variant IIf(const rtl::Variant& Condicao, const rtl::Variant& Valor1, const rtl::Variant& Valor2) {
    return Condicao.AsBoolean() ? Valor1 : Valor2;
}
