// Tests of the bank-slip model: fitting, masks and check-digit routines, the
// normalising properties, the bank's digit and name, title defaults, Assign
// and the owning list of titles.
#include "bankslip/bsBancos.h"
#include "bankslip/bsCobranca.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include "bsTestes.h"

#include <gtest/gtest.h>

#include <type_traits>

using rtl::Currency;

namespace {

// ---------------------------------------------------------------------------

struct TCasoAjuste {
    const char* Texto;
    // The width counts characters, not bytes: "ação" fitted to 6 gets two blanks. Zero or a
    // negative width yields an empty text rather than an error.
    int Tamanho;
    // True pads on the right and cuts there too; false pads and cuts on the left, as numeric
    // fields need: "12" in 5 places gives "00012".
    bool Direita;
    char Preenchimento;
    const char* Esperado;
};

// The rows also pin the order of the steps. "  x1 " in 3 places gives "0X1", so trimming comes
// before the cut; otherwise the trailing blank would take one of the three places. "ÅÆØß" gives
// four blanks even though the fill is '0', so blanks that stand in for characters without a
// replacement are neither trimmed away nor refilled.
TEST(AjustarCampo, CleansAndFitsTheText)
{
    const TCasoAjuste casos[] = {
        {"12", 5, false, '0', "00012"},
        {"1234567", 4, false, '0', "4567"},       // keeps the rightmost characters
        {"1234567", 4, true, '0', "1234"},        // keeps the leftmost characters
        {"ação", 6, true, ' ', "ACAO  "},
        {"abc", 0, false, '0', ""},
        {"abc", -3, true, '0', ""},
        {"12", 4, false, '*', "  12"},            // a fill that is no digit or letter pads with blanks
        {"1", 3, false, 'a', "AA1"},              // the fill is upper-cased with the result
        {"  x1 ", 3, false, '0', "0X1"},          // trimmed and upper-cased
        {"a?b", 3, true, ' ', "A B"},
        {"x\ty", 3, true, ' ', "X Y"},            // a control character inside becomes a blank
        {"Çéñü", 4, true, ' ', "CENU"},
        {"ÅÆØß", 4, true, '0', "    "},           // 197, 198, 216 and 223 have no replacement
        {"ÿ–€", 3, true, '0', "   "},
        {"`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>", 31, true, ' ', "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>"},
        {"", 3, false, '0', "000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AjustarCampo(c.Texto, c.Tamanho, c.Direita, c.Preenchimento), c.Esperado)
            << c.Texto << " / " << c.Tamanho;
}

// A mask has three parts split by semicolons: the picture, a flag telling whether literals belong
// to the text (0 means they do not), and the character shown in places left empty. A backslash
// makes the next character a literal, and a leading "!" fills the places from the right.
TEST(AplicarMascara, FormatsPostalCodesAndTaxpayerNumbers)
{
    const char* cep = "00000-000;0; ";
    const char* cpf = "!000\\.000\\.000\\-00;0; ";
    const char* cnpj = "!00\\.000\\.000\\/0000\\-00;0; ";
    // The alignment also decides where surplus characters go. The postal code mask fills from the
    // left, so a ninth digit lands at the end; the "!" mask for 11 digits fills from the right, so
    // a twelfth goes in front, as in "1234.567.890-12".
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {cep, "12345678", "12345-678"},
        {cep, "1234", "1234 -   "},           // missing places are blanks after the text
        {cep, "123456789", "12345-6789"},     // characters beyond the places follow
        {cep, "", "     -   "},
        {cpf, "12345678901", "123.456.789-01"},
        {cpf, "123", "   .   .  1-23"},       // right-aligned: blanks on the left
        {cpf, "123456789012", "1234.567.890-12"},
        {cnpj, "12345678000199", "12.345.678/0001-99"},
        {cnpj, "", "  .   .   /    -  "},
        {"00/00;1;_", "12/3", "12/3_"},        // literals stored with the text
        {">LL;0;_", "ab", "AB"},
    };
    for (const auto& [mascara, texto, esperado] : casos)
        EXPECT_EQ(AplicarMascara(mascara, texto), esperado) << mascara << " / " << texto;
}

// Only zeros at the very start are dropped, so "-05" keeps its zero behind the sign. A text of
// zeros alone ends up empty, and callers that need a digit must allow for that.
TEST(RemoverZerosEsquerda, DropsLeadingZeros)
{
    EXPECT_EQ(RemoverZerosEsquerda("000123"), "123");
    EXPECT_EQ(RemoverZerosEsquerda("0000"), "");
    EXPECT_EQ(RemoverZerosEsquerda("-05"), "-05");
    EXPECT_EQ(RemoverZerosEsquerda(""), "");
    EXPECT_EQ(RemoverZerosEsquerda("00A7"), "7");
}

// ---------------------------------------------------------------------------

struct TCasoModulo {
    const char* Numero;
    // The highest weight. Weights run from 2 at the rightmost digit up to this value and then
    // start again at 2.
    int Base;
    // True asks for the remainder r itself, false for the check digit 11 - r.
    bool Resto;
    const char* Modulo11;
    // Differs from Modulo11 only at r = 0 with the flag false: 11 - 0 has two digits, and Modulo11
    // turns it into "0" but the variant into "1". At r = 1 the result 10 becomes "0" in both.
    const char* Variante;
};

// The bank code rows can be checked by hand. For "237" the sum is 7*2 + 3*3 + 2*4 = 31, r = 9, and
// the digit is 11 - 9 = 2. An empty number sums to 0 and therefore behaves like "0".
TEST(Modulo, Modulo11AndItsVariantByRemainder)
{
    const TCasoModulo casos[] = {
        // number, weight, remainder flag, Modulo11, Modulo11Variante
        {"0", 9, false, "0", "1"},     // r = 0
        {"6", 9, false, "0", "0"},     // r = 1 (12 mod 11)
        {"5", 9, false, "1", "1"},     // r = 10
        {"5", 9, true, "10", "10"},    // the remainder itself, two characters
        {"0", 9, true, "0", "0"},
        {"1", 9, false, "9", "9"},
        {"001", 9, false, "9", "9"},   // bank codes and their digits
        {"104", 9, false, "0", "0"},
        {"237", 9, false, "2", "2"},
        {"341", 9, false, "7", "7"},
        // weights 2..7 restart: 1*2 + 1*3 + ... + 1*7 + 1*2 = 29, r = 7
        {"1111111", 7, true, "7", "7"},
        {"1111111", 7, false, "4", "4"},
        {"", 9, false, "0", "1"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Modulo11(c.Numero, c.Base, c.Resto), c.Modulo11) << c.Numero;
        EXPECT_EQ(Modulo11Variante(c.Numero, c.Base, c.Resto), c.Variante) << c.Numero;
        // Modulo11Base9 takes no weight or flag, so its result is comparable only with the rows
        // that use weight 9 and ask for the digit.
        if (c.Base == 9 && !c.Resto) {
            EXPECT_EQ(Modulo11Base9(c.Numero), c.Modulo11) << c.Numero;
        }
    }
}

// Weights alternate 2, 1, 2 from the rightmost digit, and a two-digit product counts as the sum of
// its digits. For "341910912" the parts from the right are 4, 1, 9, 0, 2, 9, 2, 4 and 6, which
// make 37; the digit is what is missing to the next ten, 3. A sum that is already a multiple of
// ten gives "0", not "10".
TEST(Modulo, Modulo10)
{
    const std::pair<const char*, const char*> casos[] = {
        {"0", "0"}, {"1", "8"}, {"", "0"},
        {"341910912", "3"},       // first group of the digitable line of a bank-341 slip
        {"5", "9"},               // 5 * 2 = 10 counts as 1 + 0
        {"00571234510912345678", "0"},  // branch, account, portfolio, nosso número of bank 341
        {"005712345", "7"},
    };
    for (const auto& [numero, digito] : casos) EXPECT_EQ(Modulo10(numero), digito) << numero;
}

// The result is the last digit of the weighted sum, not its complement to ten: a 2 in the last
// place gives 2 * 3 = 6. A single 1 in an otherwise zero number therefore shows the weight of its
// position, here 0, 1, 9 and 7 for the first four.
TEST(Modulo, Modulo10PesosWeighsFromTheLeft)
{
    EXPECT_EQ(Modulo10Pesos("100000000000000000000"), "0");  // first weight 0
    EXPECT_EQ(Modulo10Pesos("010000000000000000000"), "1");
    EXPECT_EQ(Modulo10Pesos("001000000000000000000"), "9");
    EXPECT_EQ(Modulo10Pesos("000100000000000000000"), "7");
    EXPECT_EQ(Modulo10Pesos("000000000000000000002"), "6");  // last weight 3
    // The number must have the full length; a shorter one is refused instead of being padded.
    EXPECT_THROW(Modulo10Pesos("123"), rtl::Exception);
    // The weight text is repeated along the number: 2*3 + 2*1 + 2*3 + 2*1 = 16.
    EXPECT_EQ(SomaPesos("2222", "31"), 16);
}

TEST(Modulo, NonDigitsRaiseTheConversionError)
{
    EXPECT_THROW(Modulo10("12a"), rtl::EConvertError);
    // Blanks are not trimmed here, unlike in AjustarCampo, so callers must pass digits only.
    EXPECT_THROW(Modulo11(" 12"), rtl::EConvertError);
    EXPECT_THROW(Modulo11Variante("1-2"), rtl::EConvertError);
    // The text has the full 21 characters, so the length check passes and the final letter is what
    // raises the error.
    EXPECT_THROW(Modulo10Pesos("01973197319731973197P"), rtl::EConvertError);
    EXPECT_EQ(MensagemDe([] { Modulo10("12a"); }), "'a' is not a valid integer value");
    // The message must quote the whole character. "é" takes two bytes in UTF-8, and quoting one
    // byte would give a broken text.
    EXPECT_EQ(MensagemDe([] { Modulo11("1é"); }), "'é' is not a valid integer value");
}

// ---------------------------------------------------------------------------

TEST(TbsBanco, CodigoIsNormalisedWhenWritten)
{
    // A code is trimmed, upper-cased and fitted to three places from the right, so "1" becomes
    // "001" and "1234" loses its first digit. A code of zeros alone is stored as empty, which
    // makes "0" and "" the same state: no bank.
    const std::pair<const char*, const char*> casos[] = {
        {"1", "001"}, {"01", "001"}, {"001", "001"}, {"0", ""}, {"00", ""}, {"000", ""},
        {"", ""}, {"1234", "234"}, {"3a1", "3A1"}, {" 341 ", "341"},
    };
    for (const auto& [escrito, guardado] : casos) {
        TbsBanco b;
        b.Codigo = escrito;
        EXPECT_EQ(b.Codigo.Texto(), guardado) << escrito;
    }
}

TEST(TbsBanco, DigitoAndNome)
{
    // One object serves all the rows, so the digit and the name must follow the current Codigo and
    // not a value kept from an earlier one.
    TbsBanco b;
    // Without a code Digito returns an empty text, while Nome raises an error and shows the empty
    // code as 000.
    EXPECT_EQ(b.Digito(), "");
    EXPECT_EQ(MensagemDe([&] { b.Nome(); }), "O banco 000 não está disponível");
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"001", "9", "Banco do Brasil SA"},
        {"104", "0", "Caixa Econ. Federal"},
        {"237", "2", "BRADESCO S.A."},
        {"341", "7", "Banco Itaú S.A."},
        {"212", "7", " Banco Original S/A"},  // the name keeps its leading blank
    };
    for (const auto& [codigo, digito, nome] : casos) {
        b.Codigo = codigo;
        EXPECT_EQ(b.Digito(), digito) << codigo;
        EXPECT_EQ(b.Nome(), nome) << codigo;
    }
    b.Codigo = "999";
    EXPECT_EQ(MensagemDe([&] { b.Nome(); }), "O banco 999 não está disponível");
}

TEST(TbsEndereco, StateAndPostalCodeKeepTheirWidths)
{
    TbsEndereco e;
    // These widths keep the leftmost characters, whereas the bank code keeps the rightmost.
    e.Estado = "SPX";
    e.CEP = "123456789";
    EXPECT_EQ(e.Estado.Texto(), "SP");
    EXPECT_EQ(e.CEP.Texto(), "12345678");
    // "Ã" alone takes two bytes in UTF-8, so a cut by bytes would lose the "o". The accent and the
    // lower case also stay, since this property does not go through the clean-up of AjustarCampo.
    e.Estado = "Ão";  // characters, not bytes
    EXPECT_EQ(e.Estado.Texto(), "Ão");
    TbsEndereco copia;
    copia.Assign(e);
    EXPECT_EQ(copia.Estado.Texto(), "Ão");
}

// ---------------------------------------------------------------------------

TEST(TbsTitulo, NewTitleDefaults)
{
    TbsTitulo t;
    EXPECT_EQ(t.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
    EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    EXPECT_EQ(t.CobrancaRegistrada, 1);
    EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(t.GeraObsevacaoPadraoVariaveis, 0);
    EXPECT_EQ(t.DataVencimento, 0);
    EXPECT_EQ(t.ValorDocumento, Currency(0));
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaFisica);
    EXPECT_FALSE(t.Cedente.Cedente7posicoes);
    EXPECT_TRUE(t.Cedente.ContaBancaria.Banco.Codigo.IsEmpty());
    EXPECT_EQ(t.Instrucoes.Count(), 0);

    TbsCobranca c;
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.TipoMovimento, tmRetorno);
    EXPECT_EQ(c.Titulos.Count(), 0);
}

TEST(TbsTitulo, EnumerationOrdinalsAndNames)
{
    // The ordinals are pinned as numbers because inserting or reordering an enumerator would shift
    // those after it without any compile error.
    EXPECT_EQ(edDuplicataMercantil, 9);
    EXPECT_EQ(edDuplicataMercantialIndicacao, 10);
    EXPECT_EQ(edNotaSeguro, 24);
    EXPECT_EQ(edRecibo, 27);
    EXPECT_EQ(edWarrant, 30);
    EXPECT_EQ(toRetornoRegistroConfirmado, 14);
    EXPECT_EQ(toRetornoOutrasOcorrencias, 70);
    EXPECT_EQ(NomeValor(toRetornoLiquidadoParcialmente), "toRetornoLiquidadoParcialmente");
    // Starts from another value so that the successful lookup is seen to change it. The failed
    // lookup further down must leave the variable as it was.
    TEspecieDocumento e = edAluguel;
    EXPECT_TRUE(ValorPorNome("edWarrant", e));
    EXPECT_EQ(e, edWarrant);
    EXPECT_FALSE(ValorPorNome("edNada", e));
    EXPECT_EQ(e, edWarrant);
}

// Gives every published property of a title a value of its own.
void PreencherTudo(TbsTitulo& t)
{
    int n = 1;
    // The visitor is instantiated once for each property type. The branches need "if constexpr"
    // because an assignment such as a text to a bool must not even be compiled for the other
    // types.
    PercorrerPropriedades(t, [&n](const std::string& caminho, auto& valor) {
        using V = std::remove_cvref_t<decltype(valor)>;
        // Incremented before use, so the first property gets 2: an int becomes 1002 and a Currency
        // 0.02. Enumerations take n modulo their number of values to stay in range, and bank codes
        // start above 100 so that normalising leaves three digits unchanged.
        ++n;
        if constexpr (std::is_same_v<V, bool>) valor = true;
        else if constexpr (std::is_same_v<V, int>) valor = 1000 + n;
        else if constexpr (std::is_same_v<V, double>) valor = 40000 + n;
        else if constexpr (std::is_same_v<V, Currency>) valor = Currency(n) / Currency(100);
        else if constexpr (std::is_enum_v<V>) valor = static_cast<V>(n % ValoresEnumeracao<V>().size());
        else if constexpr (std::is_same_v<V, TbsLinhas>) valor.SetText("linha " + caminho + "\nsegunda");
        else if constexpr (std::is_same_v<V, TCodigoBanco>) valor = std::to_string(100 + n);
        else valor = "V" + std::to_string(n);  // texts, including the fixed-width ones
    });
}

// Every published property as "path=value".
std::vector<std::string> Propriedades(const TbsTitulo& t)
{
    // The order is that of the walk, so two lists can be compared element by element, and a
    // difference shows the path of the property concerned.
    std::vector<std::string> r;
    PercorrerPropriedades(t, [&r](const std::string& caminho, const auto& valor) {
        using V = std::remove_cvref_t<decltype(valor)>;
        // Types that hold a text, such as the bank code and the fixed-width fields, reach the last
        // branch and are read through their conversion to std::string, that is, as stored after
        // normalising or cutting.
        std::string texto;
        if constexpr (std::is_same_v<V, Currency>) texto = valor.ToString();
        else if constexpr (std::is_enum_v<V>) texto = NomeValor(valor);
        else if constexpr (std::is_same_v<V, TbsLinhas>) texto = valor.Text();
        else if constexpr (std::is_arithmetic_v<V>) texto = std::to_string(valor);
        else texto = static_cast<const std::string&>(valor);
        r.push_back(caminho + "=" + texto);
    });
    return r;
}

TEST(TbsTitulo, AssignCopiesEveryProperty)
{
    TbsTitulo origem;
    PreencherTudo(origem);
    TbsTitulo destino;
    destino.Assign(origem);
    // A snapshot in plain texts, taken before the source is changed, so it can serve again for the
    // independence check at the end.
    std::vector<std::string> esperadas = Propriedades(origem);
    EXPECT_EQ(Propriedades(destino), esperadas);
    // The walk reaches the nested objects and the properties that a partial
    // copy would lose.
    auto tem = [&](const std::string& p) {
        // A search anchored at position 0 makes this a prefix test, and the added "=" keeps a path
        // from matching a longer one that begins the same way.
        return std::any_of(esperadas.begin(), esperadas.end(),
                           [&](const std::string& s) { return s.rfind(p + "=", 0) == 0; });
    };
    // The comparison above cannot notice a property that the walk itself skips, since it would be
    // missing from both lists. These paths are therefore checked by name.
    for (const char* p : {"Cedente.ContaBancaria.BancoCorrespondente", "Cedente.ContaBancaria.CIP",
                          "Cedente.IdentificacaoEmpresa", "Cedente.CodigoEmpresaBanco",
                          "Sacado.Endereco.CEP", "SacadoAvalista.ContaBancaria.Banco.Codigo",
                          "DataJuliana", "ChaveASBACE", "Instrucoes"})
        EXPECT_TRUE(tem(p)) << p;

    // The copy is independent of its source.
    origem.Instrucoes.Add("mais uma");
    origem.Cedente.Endereco.Rua = "outra";
    // Storage shared between the two titles would show up here as the added line or the changed
    // street.
    EXPECT_EQ(Propriedades(destino), esperadas);
}

TEST(TbsTitulo, PersonAssignLeavesThePayeeCodesAlone)
{
    TbsCedente cedente;
    cedente.CodigoCedente = "123";
    TbsPessoa pessoa;
    pessoa.Nome = "Fulano";
    pessoa.ContaBancaria.Banco.Codigo = "1";
    // The source is a TbsPessoa, not another TbsCedente: the person's data is replaced, including
    // the nested bank account, and the payee's own code stays.
    cedente.Assign(pessoa);
    EXPECT_EQ(cedente.Nome, "Fulano");
    EXPECT_EQ(cedente.ContaBancaria.Banco.Codigo.Texto(), "001");
    EXPECT_EQ(cedente.CodigoCedente, "123");
}

TEST(TbsTitulo, ModuloHsbcAddsDecimalTexts)
{
    TbsTitulo t;
    // The comma is the decimal separator in both the arguments and the result: 1,5 + 2 + 0,25 =
    // 3,75.
    EXPECT_EQ(t.ModuloHsbc("1,5", "2", "0,25"), "3,75");
    EXPECT_THROW(t.ModuloHsbc("1,5", "x", "0"), rtl::EConvertError);
}

// ---------------------------------------------------------------------------

class TTituloEspecial : public TbsTitulo {};

TEST(TbsTituloList, AddStoresACopy)
{
    TbsTituloList lista;
    TbsTitulo t;
    t.NossoNumero = "1";
    t.Cedente.ContaBancaria.CIP = "cip";
    EXPECT_EQ(lista.Add(t), 0);
    EXPECT_EQ(lista.Add(t), 1);
    t.NossoNumero = "2";
    EXPECT_EQ(lista[0].NossoNumero, "1");
    EXPECT_EQ(lista[0].Cedente.ContaBancaria.CIP, "cip");
    EXPECT_NE(&lista[0], &t);
    // Lookup goes by address, not by content, so the original is not found although its copies are
    // in the list. Remove reports this with -1 and raises nothing.
    EXPECT_EQ(lista.IndexOf(&t), -1);
    EXPECT_EQ(lista.Remove(&t), -1);
}

TEST(TbsTituloList, InsertAndItemsTakeTheObjectItself)
{
    TbsTituloList lista;
    auto proprio = std::make_unique<TbsTitulo>();
    // Kept because the unique_ptr is empty after the move. The list then owns the title, and this
    // pointer is valid only until the title is replaced.
    TbsTitulo* p = proprio.get();
    lista.Insert(0, std::move(proprio));
    EXPECT_EQ(&lista.Items(0), p);
    EXPECT_EQ(lista.IndexOf(p), 0);

    auto outro = std::make_unique<TTituloEspecial>();
    TbsTitulo* q = outro.get();
    lista.SetItems(0, std::move(outro));  // frees the title stored before
    EXPECT_EQ(&lista[0], q);
    EXPECT_EQ(lista.Count(), 1);

    // Remove returns the index the title had, not the title, so q must not be dereferenced
    // afterwards.
    EXPECT_EQ(lista.Remove(q), 0);
    EXPECT_EQ(lista.Count(), 0);
}

TEST(TbsTituloList, IndexErrors)
{
    TbsTituloList lista;
    lista.Add(TbsTitulo());
    EXPECT_EQ(MensagemDe([&] { lista.Items(5); }), "List index out of bounds (5)");
    EXPECT_EQ(MensagemDe([&] { lista.Items(-1); }), "List index out of bounds (-1)");
    // With one title stored, Insert accepts 0 and 1, because the position just past the end
    // appends, while SetItems accepts only 0, because it needs an existing title to replace.
    EXPECT_THROW(lista.Insert(3, std::make_unique<TbsTitulo>()), rtl::EListError);
    EXPECT_THROW(lista.SetItems(1, std::make_unique<TbsTitulo>()), rtl::EListError);
    EXPECT_NO_THROW(lista.Insert(1, std::make_unique<TbsTitulo>()));  // at the end
}

TEST(TbsTituloList, FindInstanceOf)
{
    TbsTituloList lista;
    lista.Add(TbsTitulo());
    // Insert keeps the object itself, so its derived class can still be recognised. The list now
    // holds a base title, a derived one and a base one at 0, 1 and 2.
    lista.Insert(1, std::make_unique<TTituloEspecial>());
    lista.Add(TbsTitulo());
    // The flag asks for an exact class match, and the number is the index where the search starts,
    // itself included.
    EXPECT_EQ(lista.FindInstanceOf<TbsTitulo>(true, 0), 0);
    EXPECT_EQ(lista.FindInstanceOf<TbsTitulo>(true, 1), 2);      // exact class only
    EXPECT_EQ(lista.FindInstanceOf<TbsTitulo>(false, 1), 1);     // or derived
    EXPECT_EQ(lista.FindInstanceOf<TTituloEspecial>(true, 0), 1);
    // Only a base title remains from index 2 on, and a base object never counts as an instance of
    // the derived class.
    EXPECT_EQ(lista.FindInstanceOf<TTituloEspecial>(false, 2), -1);
    EXPECT_EQ(lista.FindInstanceOf<TbsTitulo>(false, 7), -1);    // beyond the last index
}

}  // namespace
