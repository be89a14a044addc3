// Text routines of the purchase-invoice print layouts. Lengths count UTF-16
// code units, as the layouts' widths do; only U+0020 counts as a blank.
#include "common/U_RotinasTexto.h"

#include "platform/rtl/Text.h"

using namespace rtl;

namespace {

// Replacement of one code point, or 0 when it stays as it is.
char32_t Substituto(char32_t c) {
    // The ranges further down hold only code points absent from these cases, so the order of the
    // two does not alter a result.
    switch (c) {
        case 0x0022: case 0x0027: case 0x00A3: case 0x00A4: case 0x00A9: case 0x00AC:
        case 0x00B1: case 0x00B6: case 0x00BC: case 0x00BD: case 0x00BE: case 0x00BF:
        case 0x00DE: case 0x00F7: case 0x00FE: case 0x201D: case 0x2020: case 0x2021:
            // A sign without a matching letter becomes a blank instead of vanishing, so the text
            // keeps its number of characters and the print columns after it stay in place.
            return U' ';
        case 0x00A6: case 0x00AA: return U'a';
        case 0x00C7: return U'C';
        case 0x00A2: case 0x00E7: return U'c';
        case 0x00D0: return U'D';
        case 0x00A1: return U'I';
        case 0x00D1: return U'N';
        case 0x00F1: return U'n';
        case 0x00D8: return U'O';
        case 0x00A7: case 0x00B0: case 0x00BA: case 0x00F8: return U'o';
        case 0x00B5: return U'u';
        case 0x00DD: case 0x0178: return U'Y';
        case 0x00A5: case 0x00FD: case 0x00FF: return U'y';
        case 0x00DF: return U'b';
        case 0x00B2: return U'2';
        case 0x00B3: return U'3';
        case 0x0152: return U'R';
        case 0x0153: case 0x0160: return U'S';
        case 0x017D: return U'Z';
        case 0x017E: return U'z';
        case 0x0192: return U'f';
        default: break;
    }
    // Accented variants of one letter lie next to each other in Unicode, so a range covers them:
    // U+00C3 falls between U+00C0 and U+00C6 and gives 'A'. The ligature U+00C6 also gives a
    // single 'A', as the replacement is one character for one.
    if (c >= 0x00C0 && c <= 0x00C6) return U'A';
    if (c >= 0x00E0 && c <= 0x00E6) return U'a';
    if (c >= 0x00C8 && c <= 0x00CB) return U'E';
    if (c >= 0x00E8 && c <= 0x00EB) return U'e';
    if (c >= 0x00CC && c <= 0x00CF) return U'I';
    if (c >= 0x00EC && c <= 0x00EF) return U'i';
    if (c >= 0x00D2 && c <= 0x00D6) return U'O';
    if (c >= 0x00F2 && c <= 0x00F6) return U'o';
    if (c >= 0x00D9 && c <= 0x00DB) return U'U';
    if (c >= 0x00F9 && c <= 0x00FB) return U'u';
    return 0;
}

}  // namespace

// For a text without outer blanks, "12" in a width of 5 gets 5 - 2 = 3 blanks before it. Nothing
// here cuts a text longer than Tamanho.
std::string AlinhaDireita(const std::string& Texto, int Tamanho) {
    // The blanks come from the length as passed, before trimming.
    return ReplicaCaractere(U' ', Tamanho - Length(Texto)) + TiraEspacos(Texto);
}

std::string TiraEspacos(const std::string& Texto) {
    return TiraEspacosEsquerda(TiraEspacosDireita(Texto));
}

std::string TiraEspacosEsquerda(const std::string& Texto) {
    // Searching bytes is enough in UTF-8, because the byte of a blank does not occur inside a
    // multi-byte character. For an empty or all-blank text the result is npos, which substr would
    // reject with an exception, hence the test.
    std::string::size_type inicio = Texto.find_first_not_of(' ');
    return inicio == std::string::npos ? std::string() : Texto.substr(inicio);
}

std::string TiraEspacosDireita(const std::string& Texto) {
    std::string::size_type fim = Texto.find_last_not_of(' ');
    // fim is the index of the last character byte kept, so the length is one more: "ab  " gives
    // fim = 1 and keeps 2 bytes.
    return fim == std::string::npos ? std::string() : Texto.substr(0, fim + 1);
}

std::string ReplicaCaractere(char32_t Caractere, int Quantidade) {
    return StringOfChar(Caractere, Quantidade);
}

std::string RemoveAcentos(const std::string& Texto) {
    // Decoded first because Substituto compares whole code points, while an accented letter takes
    // two bytes in UTF-8. A separate combining accent has no replacement and stays.
    std::u32string texto = Utf8ToUtf32(Texto);
    for (char32_t& c : texto)
        if (char32_t s = Substituto(c)) c = s;
    return Utf32ToUtf8(texto);
}
