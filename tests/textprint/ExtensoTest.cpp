// TExtenso: amounts from one cent to the trillions in Portuguese words,
// with the "e" joins, "de" before the currency on whole millions, rounding
// to cents, negative amounts and other currency words.
#include <gtest/gtest.h>

#include "platform/textprint/Extenso.h"

namespace textprint {
namespace {

struct Case {
    double valor;
    const char* texto;
};

// The rows sit around the points where the wording changes. After the thousands, "e" comes before
// a remainder under 100 or a whole hundred: 1100 is "mil e cem", but 1101 is "mil cento e um".
// 1000 is plain "mil", without "um". "de" appears only when no thousands or units follow the
// millions, so 1001000 goes without it, while 3000000000.01 keeps it despite the cents.
const Case kCases[] = {
    {0.01, "um centavo"},
    {0.05, "cinco centavos"},
    {0.10, "dez centavos"},
    {0.15, "quinze centavos"},
    {0.29, "vinte e nove centavos"},
    {0.99, "noventa e nove centavos"},
    {1, "um real"},
    {1.01, "um real e um centavo"},
    {2, "dois reais"},
    {3.5, "três reais e cinquenta centavos"},
    {14, "quatorze reais"},
    {16, "dezesseis reais"},
    {17, "dezessete reais"},
    {19, "dezenove reais"},
    {20, "vinte reais"},
    {21.21, "vinte e um reais e vinte e um centavos"},
    {99, "noventa e nove reais"},
    {100, "cem reais"},
    {101, "cento e um reais"},
    {110, "cento e dez reais"},
    {199.99, "cento e noventa e nove reais e noventa e nove centavos"},
    {200, "duzentos reais"},
    {345, "trezentos e quarenta e cinco reais"},
    {500, "quinhentos reais"},
    {999, "novecentos e noventa e nove reais"},
    {1000, "mil reais"},
    {1001, "mil e um reais"},
    {1015, "mil e quinze reais"},
    {1100, "mil e cem reais"},
    {1101, "mil cento e um reais"},
    {1200, "mil e duzentos reais"},
    {1234.56, "mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
    {2000, "dois mil reais"},
    {10000, "dez mil reais"},
    {21000, "vinte e um mil reais"},
    {100000, "cem mil reais"},
    {101000, "cento e um mil reais"},
    {100100, "cem mil e cem reais"},
    {999999.99, "novecentos e noventa e nove mil novecentos e noventa e nove reais e noventa e nove centavos"},
    {1000000, "um milhão de reais"},
    {1000001, "um milhão e um reais"},
    {1000100, "um milhão e cem reais"},
    {1001000, "um milhão e mil reais"},
    {1200000, "um milhão e duzentos mil reais"},
    {1234567, "um milhão, duzentos e trinta e quatro mil quinhentos e sessenta e sete reais"},
    {2000000, "dois milhões de reais"},
    {2500000.50, "dois milhões e quinhentos mil reais e cinquenta centavos"},
    {10000000, "dez milhões de reais"},
    {1000000000, "um bilhão de reais"},
    {1000000001, "um bilhão e um reais"},
    {3000500000, "três bilhões e quinhentos mil reais"},
    {3000000000.01, "três bilhões de reais e um centavo"},
    {12345678901.23,
     "doze bilhões, trezentos e quarenta e cinco milhões, seiscentos e setenta e oito mil novecentos e um reais e "
     "vinte e três centavos"},
    {1000000000000, "um trilhão de reais"},
};

TEST(ExtensoTest, AmountsInWords) {
    TExtenso extenso;
    // One object serves all the rows, so Text() must depend on the current Value and carry nothing
    // over from the row before.
    for (const Case& c : kCases) {
        extenso.Value = c.valor;
        EXPECT_EQ(extenso.Text(), c.texto) << c.valor;
    }
}

TEST(ExtensoTest, ZeroRoundingSignAndCurrencyWords) {
    TExtenso extenso;
    // No Value has been set yet, so this also fixes the starting amount at zero.
    EXPECT_EQ(extenso.Text(), "zero reais");
    extenso.Value = 0.004;  // below half a cent
    EXPECT_EQ(extenso.Text(), "zero reais");
    // Exactly half a cent rounds up.
    extenso.Value = 0.005;
    EXPECT_EQ(extenso.Text(), "um centavo");
    // Rounding comes before the split into whole units and cents: 1.999 becomes 2.00 and reads
    // "dois reais", with no hundred cents left over.
    extenso.Value = 1.999;
    EXPECT_EQ(extenso.Text(), "dois reais");
    // The sign becomes a leading "menos" and the rest is worded from the absolute amount, so 1
    // still takes the singular "real".
    extenso.Value = -1.5;
    EXPECT_EQ(extenso.Text(), "menos um real e cinquenta centavos");

    // Only the words for the whole units are replaced; the cents keep "centavo". The amount also
    // checks that "de" goes before the new plural.
    extenso.MoedaSingular = "dólar";
    extenso.MoedaPlural = "dólares";
    extenso.Value = 2000000.01;
    EXPECT_EQ(extenso.Text(), "dois milhões de dólares e um centavo");
}

}  // namespace
}  // namespace textprint
