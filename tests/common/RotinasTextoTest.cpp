// Text routines of the invoice layouts: right-justifying, trimming blanks,
// repeating a character and removing accents, one table of cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/U_RotinasTexto.h"

namespace {

// Runs the text routines through one table: each row holds a label, a deferred call and the text
// expected from it. The single test walks the table, makes each call and compares the results
// exactly, blanks included. The rows share no state, so their order is free.
struct Caso {
    const char* Nome;
    // A callable, since the routines take different parameters; the call happens in the loop, next
    // to its own check.
    std::function<std::string()> Chamada;
    std::string Esperado;
};

TEST(RotinasTexto, Casos) {
    // Widths count characters: "ação" has 4 characters in 6 UTF-8 bytes, so width 6 adds two
    // blanks, where counting bytes would add none. The text's own blanks count too, though they
    // are then dropped: " ab " in 6 gets 6 - 4 = 2 blanks, and the result "  ab" is only 4 long.
    // RemoveAcentos exchanges one character for one, so the 18 special characters give 18 blanks.
    const Caso casos[] = {
        {"AlinhaDireita de 12,50 em 10", [] { return AlinhaDireita("12,50", 10); }, "     12,50"},
        {"AlinhaDireita conta os brancos do texto", [] { return AlinhaDireita(" ab ", 6); }, "  ab"},
        {"AlinhaDireita de texto maior que a largura", [] { return AlinhaDireita(" 1.234.567,89 ", 5); }, "1.234.567,89"},
        {"AlinhaDireita conta caracteres, nao bytes", [] { return AlinhaDireita("ação", 6); }, "  ação"},
        {"AlinhaDireita de texto vazio", [] { return AlinhaDireita("", 3); }, "   "},
        {"TiraEspacosEsquerda", [] { return TiraEspacosEsquerda("   ab"); }, "ab"},
        {"TiraEspacosEsquerda mantem tabulacao", [] { return TiraEspacosEsquerda(" \tab"); }, "\tab"},
        {"TiraEspacosDireita", [] { return TiraEspacosDireita("ab  "); }, "ab"},
        {"TiraEspacosDireita mantem quebra de linha", [] { return TiraEspacosDireita("ab\n "); }, "ab\n"},
        {"TiraEspacos", [] { return TiraEspacos("  a b  "); }, "a b"},
        {"TiraEspacos de brancos", [] { return TiraEspacos("    "); }, ""},
        {"ReplicaCaractere", [] { return ReplicaCaractere(U'*', 4); }, "****"},
        {"ReplicaCaractere acentuado", [] { return ReplicaCaractere(U'ç', 2); }, "çç"},
        {"ReplicaCaractere com zero", [] { return ReplicaCaractere(U'*', 0); }, ""},
        {"ReplicaCaractere com -3", [] { return ReplicaCaractere(U'*', -3); }, ""},
        {"RemoveAcentos de São João", [] { return RemoveAcentos("São João"); }, "Sao Joao"},
        {"RemoveAcentos de aspas duplas", [] { return RemoveAcentos("\""); }, " "},
        {"RemoveAcentos mantem o u com trema", [] { return RemoveAcentos("Müller"); }, "Müller"},
        {"RemoveAcentos de OE e um caractere", [] { return RemoveAcentos("Œ"); }, "R"},
        {"RemoveAcentos de texto vazio", [] { return RemoveAcentos(""); }, ""},
        {"RemoveAcentos maiusculas", [] { return RemoveAcentos("ÀÁÂÃÄÅÆ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖØ ÙÚÛ Ý"); },
         "AAAAAAA C EEEE IIII N OOOOOO UUU Y"},
        {"RemoveAcentos minusculas", [] { return RemoveAcentos("àáâãäåæ ç èéêë ìíîï ñ òóôõöø ùúû ýÿ"); },
         "aaaaaaa c eeee iiii n oooooo uuu yy"},
        {"RemoveAcentos especiais",
         [] { return RemoveAcentos("\"'£¤©¬±¶¼½¾¿Þ÷þ”†‡"); }, std::string(18, ' ')},
        {"RemoveAcentos simbolos", [] { return RemoveAcentos("¦ª¢Ð¡§°ºµŸ¥ß²³œŠŽžƒ"); }, "aacDIooouYyb23SSZzf"},
        {"RemoveAcentos mantem os demais", [] { return RemoveAcentos("Üü×ðš“x€"); }, "Üü×ðš“x€"},
    };
    // EXPECT keeps the loop going after a mismatch, so one run reports each failing row by its
    // label.
    for (const Caso& caso : casos) EXPECT_EQ(caso.Chamada(), caso.Esperado) << caso.Nome;
}

}  // namespace
