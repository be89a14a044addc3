// Spells an amount in Portuguese words by groups of three digits: hundreds,
// tens and units joined by "e", the groups by "e" before a last group below
// one hundred or of whole hundreds, otherwise by a blank after "mil" and a
// comma after the larger scales; "de" before the currency on whole millions.
#include "platform/textprint/Extenso.h"

#include <cstdint>
#include <vector>

namespace textprint {

namespace {

const char* const kUnidades[] = {"",      "um",       "dois",      "três",      "quatro",
                                 "cinco", "seis",     "sete",      "oito",      "nove",
                                 "dez",   "onze",     "doze",      "treze",     "quatorze",
                                 "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kDezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta",
                                "sessenta", "setenta", "oitenta", "noventa"};
const char* const kCentenas[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos",
                                 "seiscentos", "setecentos", "oitocentos", "novecentos"};

struct TEscala {
    const char* Singular;
    const char* Plural;
};
const TEscala kEscalas[] = {{"", ""}, {"mil", "mil"}, {"milhão", "milhões"}, {"bilhão", "bilhões"},
                            {"trilhão", "trilhões"}, {"quatrilhão", "quatrilhões"}};

// 1..999 in words.
std::string Grupo(int n) {
    if (n == 100) return "cem";
    std::string texto;
    auto junta = [&](const std::string& parte) {
        if (!texto.empty()) texto += " e ";
        texto += parte;
    };
    if (n >= 100) junta(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        junta(kDezenas[resto / 10]);
        if (resto % 10) junta(kUnidades[resto % 10]);
    } else if (resto > 0) {
        junta(kUnidades[resto]);
    }
    return texto;
}

// A whole number from 1 in words.
std::string Numero(std::uint64_t n) {
    std::vector<int> grupos;  // from the units up
    for (; n > 0; n /= 1000) grupos.push_back(static_cast<int>(n % 1000));
    int ultimo = 0;  // lowest non-zero group
    while (grupos[static_cast<std::size_t>(ultimo)] == 0) ++ultimo;

    std::string texto;
    int anterior = -1;
    for (int i = static_cast<int>(grupos.size()) - 1; i >= 0; --i) {
        const int g = grupos[static_cast<std::size_t>(i)];
        if (g == 0) continue;
        std::string parte;
        if (i == 1 && g == 1) {
            parte = "mil";  // not "um mil"
        } else {
            parte = Grupo(g);
            if (i > 0) parte += std::string(" ") + (g == 1 ? kEscalas[i].Singular : kEscalas[i].Plural);
        }
        if (anterior >= 0) {
            if (i == ultimo && (g < 100 || g % 100 == 0)) texto += " e ";
            else if (anterior == 1) texto += " ";
            else texto += ", ";
        }
        texto += parte;
        anterior = i;
    }
    return texto;
}

}  // namespace

std::string TExtenso::Text() const {
    std::int64_t centavosTotal = Value.Round(2).Raw() / (rtl::Currency::Scale / 100);
    const bool negativo = centavosTotal < 0;
    const std::uint64_t absoluto = negativo ? 0 - static_cast<std::uint64_t>(centavosTotal)
                                            : static_cast<std::uint64_t>(centavosTotal);
    const std::uint64_t inteiro = absoluto / 100;
    const int centavos = static_cast<int>(absoluto % 100);
    if (absoluto == 0) return "zero " + MoedaPlural;

    std::string texto;
    if (inteiro > 0) {
        texto = Numero(inteiro) + " ";
        if (inteiro == 1) texto += MoedaSingular;
        else if (inteiro % 1000000 == 0) texto += "de " + MoedaPlural;
        else texto += MoedaPlural;
    }
    if (centavos > 0) {
        if (!texto.empty()) texto += " e ";
        texto += Grupo(centavos) + " " + (centavos == 1 ? CentavoSingular : CentavoPlural);
    }
    return negativo ? "menos " + texto : texto;
}

}  // namespace textprint
