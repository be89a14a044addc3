// The text routines of U_ZEPRA: replacing, joining lines, the hexadecimal
// form of descriptions in languages marked Unicode, and IIf.
#include <gtest/gtest.h>

#include "common/U_ZEPRA.h"
#include "platform/rtl/Exceptions.h"

namespace {

TEST(ZEPRATexto, SubstituiTexto) {
    struct Caso {
        const char *Texto, *Antigo, *Novo, *Esperado;
    } casos[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"aaa", "a", "aa", "aaaaaa"},              // replaced text is not scanned again
        {"abab", "aba", "x", "xb"},                // scan continues after the match
        {"Abc abc", "abc", "X", "Abc X"},          // case-sensitive
        {"abc", "", "X", "abc"},                   // empty old part
        {"/* Clausula WHERE */", "/* Clausula WHERE */", "WHERE A = 1", "WHERE A = 1"},
        {"ação ação", "ção", "cao", "acao acao"},
    };
    for (const auto& c : casos) EXPECT_EQ(SubstituiTexto(c.Texto, c.Antigo, c.Novo), c.Esperado) << c.Texto;
}

TEST(ZEPRATexto, JuntaLinhas) {
    struct Caso {
        const char *Texto, *Esperado;
    } casos[] = {
        {"  a \n\n b ", "a  b"},  // an empty line leaves two blanks
        {"  a \r\n\r\n b ", "a  b"},
        {"linha1\nlinha2\n", "linha1 linha2"},
        {"\tum\t\r\ndois", "um dois"},
        {"", ""},
        {"\n\n", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(JuntaLinhas(c.Texto), c.Esperado) << c.Texto;
}

TEST(ZEPRATexto, HexadecimalDeTextoUnicode) {
    struct Caso {
        const char *Texto, *Hex;
    } casos[] = {
        {"", ""},
        {"A", "4100"},
        {"Aé", "4100E900"},
        {"牛肉", "5B728980"},
        {"😀", "3DD800DE"},  // a surrogate pair: two code units
    };
    for (const auto& c : casos) {
        EXPECT_EQ(StrParaHex(c.Texto), c.Hex) << c.Texto;
        EXPECT_EQ(HexParaStr(c.Hex), c.Texto) << c.Hex;
    }
    EXPECT_EQ(HexParaStr("4100e900"), "Aé");     // lower-case digits
    EXPECT_EQ(HexParaStr("4100E9"), "A");        // a final odd byte is ignored
    EXPECT_EQ(HexParaStr("41004"), "A");         // a final odd digit too
    EXPECT_EQ(HexParaStr("4100ZZ004200"), "A");  // decoding stops at what is not hexadecimal
}

TEST(ZEPRATexto, IIf) {
    EXPECT_EQ(IIf(true, 1, "b").AsInteger(), 1);
    EXPECT_EQ(IIf(0, 1, "b").AsString(), "b");
    EXPECT_EQ(IIf("True", rtl::Variant::Null(), 2).VarType(), rtl::varNull);
    EXPECT_THROW(IIf(rtl::Variant::Null(), 1, 2), rtl::EVariantError);
}

TEST(ZEPRATexto, Constantes) {
    EXPECT_STREQ(NomesMeses[0], "Janeiro");
    EXPECT_STREQ(NomesMeses[2], "Março");
    EXPECT_STREQ(NomesMeses[11], "Dezembro");
    EXPECT_STREQ(TiposOperacao[1], "Receção");
}

}  // namespace
