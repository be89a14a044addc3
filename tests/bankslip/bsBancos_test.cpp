// Tests of the rules of the 27 banks: registry order and names, one table of
// vectors (check digit, free field, bar code, digitable line, display values)
// covering every bank and its special cases, and the file-support matrix.
#include "bankslip/bsBancos.h"
#include "bankslip/bsCobranca.h"
#include "platform/rtl/Exceptions.h"

#include "bsTestes.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

// Exercises the bank classes through the registry and compares their results with literal text.
// The registry tests check which classes exist, in what order, and how a short code finds its
// class. The rule tests build a title from a few overridden fields, pass it through check digit,
// free field, bar code, digitable line and display values, and compare each stage, so a wrong
// early stage usually shows in the later ones too. Some rules read the current date, so those
// tests hold a fixed clock while they compute. The last test sorts the banks by how they answer
// file requests.
TEST(RegistroBancos, TheSupportedBanksInOrder)
{
    const std::vector<std::string> esperado = {
        "TbsBanco707", "TbsBanco237", "TbsBanco001", "TbsBanco004", "TbsBanco275", "TbsBanco356",
        "TbsBanco033", "TbsBanco341", "TbsBanco453", "TbsBanco422", "TbsBanco399", "TbsBanco479",
        "TbsBanco409", "TbsBanco347", "TbsBanco653", "TbsBanco745", "TbsBanco748", "TbsBanco756",
        "TbsBanco104", "TbsBanco246", "TbsBanco212", "TbsBanco643", "TbsBanco224", "TbsBanco021",
        "TbsBanco604", "TbsBanco329", "TbsBanco457"};
    std::vector<std::string> registradas = ClassesBancoRegistradas();
    // Stops the test before the resize below: on a shorter list, resize would append empty strings
    // and hide that classes are missing.
    ASSERT_GE(registradas.size(), esperado.size());
    registradas.resize(esperado.size());  // other tests may register classes of their own
    EXPECT_EQ(registradas, esperado);
    // The size is taken from the registry again, because the local copy has been cut to the
    // expected length and no longer reflects the full count.
    std::size_t antes = ClassesBancoRegistradas().size();
    RegistrarBancos();  // a second call adds nothing
    EXPECT_EQ(ClassesBancoRegistradas().size(), antes);
}

// Codes are padded with zeros to three digits before the class name is built, so "1" and "01" both
// reach TbsBanco001. An empty code pads to 000, which gives a well-formed name that has no class
// behind it.
TEST(RegistroBancos, LookupFitsTheCode)
{
    EXPECT_EQ(NomeClasseBanco("1"), "TbsBanco001");
    // Building a name doesn't check that the class exists; the lookup of this same name two lines
    // below gives null.
    EXPECT_EQ(NomeClasseBanco(""), "TbsBanco000");
    EXPECT_NE(ProcurarClasseBanco("TbsBanco001"), nullptr);
    EXPECT_EQ(ProcurarClasseBanco("TbsBanco000"), nullptr);
    EXPECT_EQ(ProcurarClasseBanco("TbsBanco229"), nullptr);
    // An assertion, not an expectation, because the next line dereferences the result of the same
    // kind of call.
    ASSERT_NE(CriarClasseBanco("1"), nullptr);
    EXPECT_EQ(CriarClasseBanco("01")->CodigoBanco(), "001");
    for (const std::string& codigo : CodigosBancos()) {
        // The lookup returns something callable that makes the object, hence the second pair of
        // parentheses. The name is put together by hand here, so the code each object reports is
        // checked against its class name without going through the padding.
        auto banco = ProcurarClasseBanco("TbsBanco" + codigo)();
        EXPECT_EQ(banco->CodigoBanco(), codigo);
        // Each class has to publish all six operations, including the two file operations that
        // many banks answer with a refusal or an error message.
        for (auto op : {opGetNomeBanco, opGetCampoLivreCodigoBarra, opCalcularDigitoNossoNumero,
                        opFormatarBoleto, opGerarRemessa, opLerRetorno})
            EXPECT_TRUE(banco->Publica(op)) << codigo << " " << op;
    }
}

// One row of the table: the fields that differ from the base title, then the expected text of each
// stage. Everything is held as text because leading zeros, blanks and letters are significant.
struct TVetor {
    // Goes into the failure trace, so it should tell apart several cases of the same bank.
    const char* Caso;
    // Overrides on the base title. A field left out keeps its base value, while "" really empties
    // it: the "341 exemplo" case clears Ced and DCed and so displays "0057/00000-".
    TCampos Campos;
    // Text, since it isn't always one digit. For bank 237 the weights 2 to 7 run from the right
    // over portfolio and number: 09 and 00012345601 sum to 166, remainder 1, which gives P;
    // 00012345606 sums to 176, remainder 0, which gives 0. Bank 021 has two digits, such as "90".
    const char* Digito;
    // The 25 digits each bank lays out its own way. For bank 021 the last two are a linked pair.
    // With number 10000043 the first comes out as 9, the second then has sum 243, remainder 1,
    // which has no single digit; so 9 is raised and wraps to 0, the sum becomes 225, remainder 5,
    // and 11 - 5 gives 6. The field ends in 06.
    const char* CampoLivre;
    // The 44 digits: bank, currency 9, check digit, four-digit due date factor, ten-digit value in
    // cents, free field. The check digit uses weights 2 to 9 from the right over the other 43
    // digits. In the last two bank 341 cases the values 0.04 and 0.08 give sums 583 and 595,
    // remainders 0 and 1; 11 minus these would be 11 and 10, and both become 1.
    const char* Codigo;
    // The same digits regrouped. For 707, "7079" and the first five free field digits "12341" form
    // the first group, closed by its own modulo 10 digit 5: 70791.23415. The next two groups hold
    // ten free field digits each plus a digit; the bar code's check digit and the factor with the
    // value follow.
    const char* Linha;
    // The order matters, as the test reads these entries by index.
    std::array<const char*, 5> Exibicao;  // branch/payee, nosso número, portfolio, kind, bank use
};

// Expected values worked out from the banks' rules over the base title of
// TituloDeTeste; the clock is in 2025 (banks 237 with correspondent 422).
const TVetor kVetores[] = {
    {"707", {{"Cart", "101"}, {"UsoBanco", " ab "}, {"Banco", "707"}},
     "4", "1234101123456700123456784",
     "70791102100001234561234101123456700123456784",
     "70791.23415 01123.456707 01234.567848 1 10210000123456",
     {"1234-5/7654321-3", "12345/101/0012345678-4", "101", "DM", " ab "}},
    {"237 sem correspondente", {{"Banco", "237"}},
     "8", "1234090001234567800678900",
     "23793102100001234561234090001234567800678900",
     "23791.23405 90001.234567 78006.789008 3 10210000123456",
     {"1234-5/7654321-3", "09/00012345678-8", "09", "DM", ""}},
    {"237 digito P", {{"NN", "12345601"}, {"Banco", "237"}},
     "P", "1234090001234560100678900",
     "23795102100001234561234090001234560100678900",
     "23791.23405 90001.234567 01006.789000 5 10210000123456",
     {"1234-5/7654321-3", "09/00012345601-P", "09", "DM", ""}},
    {"237 resto 0", {{"NN", "12345606"}, {"Banco", "237"}},
     "0", "1234090001234560600678900",
     "23796102100001234561234090001234560600678900",
     "23791.23405 90001.234567 06006.789009 6 10210000123456",
     {"1234-5/7654321-3", "09/00012345606-0", "09", "DM", ""}},
    {"237 regra padrao", {{"Ced", "123456789"}, {"NossoNumeroRegraPadrao", "1"}, {"UsoBanco", "  8650  "}, {"Banco", "237"}},
     "8", "1234090001234567800678900",
     "23793102100001234561234090001234567800678900",
     "23791.23405 90001.234567 78006.789008 3 10210000123456",
     {"1234-5/123456789-3", "009/1234/2345678-8", "009", "DM", "0008650"}},
    {"237 correspondente 320", {{"Corresp", "320"}, {"AgCorresp", "12"}, {"Banco", "237"}},
     "3", "1234090001234567800678900",
     "23793102100001234561234090001234567800678900",
     "23791.23405 90001.234567 78006.789008 3 10210000123456",
     {"1234-5/7654321-3", "09/00012345678-3", "09", "DM", ""}},
    {"237 correspondente 422", {{"Corresp", "422"}, {"Banco", "237"}},
     "1", "1234092512345678900678900",
     "23791102100001234561234092512345678900678900",
     "23791.23405 92512.345676 89006.789005 1 10210000123456",
     {"1234-5/7654321-3", "09/25123456789-1", "09", "DM", "CIP130"}},
    {"237 correspondente 422 CIP130", {{"Corresp", "422"}, {"UsoBanco", "  "}, {"Banco", "237"}},
     "1", "1234092512345678900678900",
     "23791102100001234561234092512345678900678900",
     "23791.23405 92512.345676 89006.789005 1 10210000123456",
     {"1234-5/7654321-3", "09/25123456789-1", "09", "DM", "CIP130"}},
    {"237 correspondente 229", {{"Corresp", "229"}, {"Banco", "237"}},
     "8", "1234090001234567876543210",
     "23791102100001234561234090001234567876543210",
     "23791.23405 90001.234567 78765.432105 1 10210000123456",
     {"1234-5/7654321-3", "09/00012345678-8", "09", "DM", ""}},
    {"237 correspondente 707", {{"Corresp", "707"}, {"UsoBanco", "X"}, {"Banco", "237"}},
     "8", "1234090001234567876543210",
     "23791102100001234561234090001234567876543210",
     "23791.23405 90001.234567 78765.432105 1 10210000123456",
     {"1234-5/7654321-3", "09/00012345678-8", "09", "DM", "X"}},
    {"001 convenio 7", {{"ImprimirDigitoBoleto", "1"}, {"Banco", "001"}},
     "9", "0000000000000001234567809",
     "00191102100001234560000000000000001234567809",
     "00190.00009 00000.000000 12345.678093 1 10210000123456",
     {"1234-5/07654321-3", "00000000012345678-9", "09", "DM", ""}},
    {"001 convenio 6", {{"Cart", "18"}, {"Conv", "123456"}, {"Banco", "001"}},
     "9", "0001234567812340765432118",
     "00192102100001234560001234567812340765432118",
     "00190.00124 34567.812341 07654.321186 2 10210000123456",
     {"1234-5/07654321-3", "00012345678", "18", "DM", ""}},
    {"004", {{"Cart", "21"}, {"UsoBanco", " 4 "}, {"Banco", "004"}, {"NN", "2345678"}},
     "7", "1234006789012345678721000",
     "00498102100001234561234006789012345678721000",
     "00491.23409 06789.012348 56787.210006 8 10210000123456",
     {"1234-5/7654321-3", "2345678-7", "21", "DM", "4"}},
    {"275", {{"Cart", "2"}, {"Banco", "275"}},
     "6", "1234006789010000012345678",
     "27597102100001234561234006789010000012345678",
     "27591.23405 06789.010003 00123.456782 7 10210000123456",
     {"1234/0067890-1", "000000012345678-6", "2", "", ""}},
    {"356", {{"Banco", "356"}},
     "6", "1234006789060000012345678",
     "35695102100001234561234006789060000012345678",
     "35691.23403 06789.060008 00123.456782 5 10210000123456",
     {"1234/0067890-8", "2345678", "09", "DM", ""}},
    {"033 nosso numero longo", {{"Ced", "12345678"}, {"NN", "00000001"}, {"Cart", "101"}, {"Banco", "033"}},
     "9", "9234567800000000000190101",
     "03399102100001234569234567800000000000190101",
     "03399.23450 67800.000001 00001.901016 9 10210000123456",
     {"1234/012345678", "000000000001-9", "101", "DM", ""}},
    {"033 nosso numero curto", {{"NN", "1234567"}, {"Cart", "102"}, {"Banco", "033"}},
     "9", "9765432100000123456790102",
     "03394102100001234569765432100000123456790102",
     "03399.76540 32100.000127 34567.901029 4 10210000123456",
     {"1234/7654321", "1234567-9", "102", "DM", ""}},
    {"341 exemplo", {{"Ag", "57"}, {"Conta", "12345"}, {"Ced", ""}, {"DCed", ""}, {"Cart", "109"}, {"Venc", "03/07/2000"}, {"Valor", "123.45"}, {"Banco", "341"}},
     "0", "1091234567800057123457000",
     "34192100000000123451091234567800057123457000",
     "34191.09123 34567.800056 71234.570001 2 10000000012345",
     {"0057/00000-", "109/12345678-0", "109", "DM", ""}},
    {"341", {{"Ced", "12345"}, {"DCed", "6"}, {"Cart", "175"}, {"Banco", "341"}},
     "8", "1751234567881234678900000",
     "34191102100001234561751234567881234678900000",
     "34191.75124 34567.881239 46789.000000 1 10210000123456",
     {"1234/12345-6", "175/12345678-8", "175", "DM", ""}},
    {"453", {{"TipoContrato", "12"}, {"NumeroContrato", "3456789"}, {"DigitoContrato", "0"}, {"TipoConta", "01"}, {"UsoBanco", "abc"}, {"Banco", "453"}, {"NN", "2345678"}},
     "3", "0234123456789023456783000",
     "45393102100001234560234123456789023456783000",
     "45390.23418 23456.789025 34567.830004 3 10210000123456",
     {"1234 01.0067890-1", "2345678-3", "CV", "DM", "0000000ABC"}},
    {"422", {{"DCed", "4"}, {"Banco", "422"}},
     "9", "7012340006789041234567892",
     "42296102100001234567012340006789041234567892",
     "42297.01232 40006.789040 12345.678929 6 10210000123456",
     {"01234/07654321-4", "12345678-9", "09", "DM", ""}},
    {"399 registrada", {{"DConta", "12"}, {"UsoBanco", " u "}, {"Banco", "399"}},
     "5", "0012345678512346789012001",
     "39998102100001234560012345678512346789012001",
     "39990.01237 45678.512349 67890.120016 8 10210000123456",
     {"1234/67890-12", "0012345678-5", "09", "", "u"}},
    {"399 registrada 637", {{"Conta", "123456"}, {"Corresp", "637"}, {"Banco", "399"}},
     "5", "0012345678512341234561001",
     "39993102100001234560012345678512341234561001",
     "39990.01237 45678.512349 12345.610013 3 10210000123456",
     {"1234/123456-1", "0012345678-5", "09", "", ""}},
    {"399 sem registro", {{"CobrancaRegistrada", "0"}, {"DataJuliana", "0745"}, {"Banco", "399"}},
     "9", "7654321000000001234507452",
     "39995102100001234567654321000000001234507452",
     "39997.65435 21000.000006 12345.074525 5 10210000123456",
     {"7654321", "12345678", "09", "", ""}},
    {"399 sem registro curto", {{"NN", "123"}, {"CobrancaRegistrada", "0"}, {"DataJuliana", "0745"}, {"Banco", "399"}},
     "6", "7654321000000000000007452",
     "39997102100001234567654321000000000000007452",
     "39997.65435 21000.000006 00000.074526 7 10210000123456",
     {"7654321", "123", "09", "", ""}},
    {"479", {{"Cart", "1"}, {"Banco", "479"}},
     "9", "0076543210000001234567898",
     "47998102100001234560076543210000001234567898",
     "47990.07655 43210.000006 12345.678986 8 10210000123456",
     {"1234/7654321", "      12345678-9", "1  ", "DM", ""}},
    {"409", {{"Cart", "5"}, {"Banco", "409"}},
     "9", "0425031512345001234567892",
     "40998102100001234560425031512345001234567892",
     "40990.42501 31512.345005 12345.678929 8 10210000123456",
     {"1234-5/654321-3", "1/00123456789/2", "5  ", "DM", ""}},
    {"347 duplicata", {{"Especie", "edDuplicataMercantil"}, {"Banco", "347"}},
     "6", "1234765432160000012345678",
     "34791102100001234561234765432160000012345678",
     "34791.23477 65432.160003 00123.456782 1 10210000123456",
     {"1234.7654321.6", "0000012345678", "09", "01", ""}},
    {"347 recibo", {{"Especie", "edRecibo"}, {"Banco", "347"}},
     "6", "1234765432160000012345678",
     "34791102100001234561234765432160000012345678",
     "34791.23477 65432.160003 00123.456782 1 10210000123456",
     {"1234.7654321.6", "0000012345678", "09", "05", ""}},
    {"347 outros", {{"Especie", "edCheque"}, {"Banco", "347"}},
     "6", "1234765432160000012345678",
     "34791102100001234561234765432160000012345678",
     "34791.23477 65432.160003 00123.456782 1 10210000123456",
     {"1234.7654321.6", "0000012345678", "09", "", ""}},
    {"653", {{"Cart", "112"}, {"Emp", "87654321"}, {"Banco", "653"}},
     "2", "3000012345678876543210000",
     "65399102100001234563000012345678876543210000",
     "65393.00001 12345.678879 65432.100009 9 10210000123456",
     {"1234/007654321-3", "12345678", "112", "DM", ""}},
    {"745 indicacao", {{"Cart", "100"}, {"Conv", " 123456789 "}, {"Especie", "edDuplicataMercantialIndicacao"}, {"Banco", "745"}},
     "9", "3100123456789000123456789",
     "74597102100001234563100123456789000123456789",
     "74593.10012 23456.789009 01234.567897 7 10210000123456",
     {"1234/123456789", "0012345678-9", "100", "DMI", ""}},
    {"745 recibo", {{"Cart", "100"}, {"Conv", "987654"}, {"Especie", "edRecibo"}, {"Banco", "745"}},
     "9", "3100000987654000123456789",
     "74599102100001234563100000987654000123456789",
     "74593.10004 00987.654001 01234.567897 9 10210000123456",
     {"1234/000987654", "0012345678-9", "100", "", ""}},
    {"748 registrada", {{"Ced", "12345"}, {"Cart", "1"}, {"Posto", "07"}, {"UsoBanco", "12"}, {"Banco", "748"}},
     "1", "1112345678112340712345104",
     "74894102100001234561112345678112340712345104",
     "74891.11232 45678.112348 07123.451044 4 10210000123456",
     {"1234.07.12345", "12/345678-1", "001", "DM", "0000012"}},
    {"748 cedente zeros", {{"Ced", "00000"}, {"Cart", "3"}, {"Posto", "07"}, {"CobrancaRegistrada", "0"}, {"Banco", "748"}},
     "9", "3312345678912340767890102",
     "74896102100001234563312345678912340767890102",
     "74893.31236 45678.912341 07678.901021 6 10210000123456",
     {"1234.07.00000", "12/345678-9", "003", "DM", ""}},
    {"756 parcela 1", {{"Ced", "0001234"}, {"DCed", "8"}, {"Cart", "1"}, {"Parcela", "1"}, {"ImprimirDigitoBoleto", "1"}, {"Banco", "756"}, {"NN", "2345678"}},
     "5", "1123401001234823456785100",
     "75694102100001234561123401001234823456785100",
     "75691.12340 01001.234820 34567.851000 4 10210000123456",
     {"1234/0012348", "2345678-5", "1", "DM", ""}},
    {"756 parcela 001", {{"Ced", "0001234"}, {"DCed", "8"}, {"Cart", "1"}, {"Parcela", "001"}, {"Banco", "756"}, {"NN", "2345678"}},
     "5", "1123401001234823456785001",
     "75696102100001234561123401001234823456785001",
     "75691.12340 01001.234820 34567.850010 6 10210000123456",
     {"1234/0012348", "2345678", "1", "DM", ""}},
    {"104 cedente 6", {{"Ced", "123456"}, {"DCed", "7"}, {"NN", "14000000000000123"}, {"Cart", "RG"}, {"Especie", "edDuplicataMercantil"}, {"Banco", "104"}},
     "1", "1234567000100040000001231",
     "10495102100001234561234567000100040000001231",
     "10491.23456 67000.100049 00000.012310 5 10210000123456",
     {"1234/123456-7", "14000000000000123-1", "RG", "DM", ""}},
    {"104 cedente 7", {{"Ced", "1234567"}, {"NN", "24000000000000456"}, {"Cart", "1"}, {"C7", "1"}, {"Especie", "edAluguel"}, {"Banco", "104"}},
     "5", "1234567000200040000004560",
     "10497102100001234561234567000200040000004560",
     "10491.23456 67000.200047 00000.045609 7 10210000123456",
     {"1234/1234567-3", "24000000000000456-5", "1 ", "", ""}},
    {"104 recibo", {{"NN", "1"}, {"Especie", "edRecibo"}, {"Banco", "104"}},
     "9", "6543213000000000000000010",
     "10495102100001234566543213000000000000000010",
     "10496.54328 13000.000003 00000.000109 5 10210000123456",
     {"1234/654321-3", "00000000000000001-9", "09", "RC", ""}},
    {"246", {{"Cart", "110"}, {"Banco", "246"}},
     "5", "1234110123456700123456785",
     "24698102100001234561234110123456700123456785",
     "24691.23414 10123.456708 01234.567855 8 10210000123456",
     {"01234/076543213", "12345/110/0012345678-5", "110", "DM", ""}},
    {"212", {{"Cart", "110"}, {"Banco", "212"}},
     "5", "1234110123456700123456785",
     "21293102100001234561234110123456700123456785",
     "21291.23416 10123.456708 01234.567855 3 10210000123456",
     {"01234/076543213", "12345/110/0012345678-5", "110", "DM", ""}},
    {"643", {{"Cart", "121"}, {"UsoBanco", " p "}, {"Banco", "643"}},
     "2", "1234121123456700123456782",
     "64396102100001234561234121123456700123456782",
     "64391.23412 21123.456705 01234.567822 6 10210000123456",
     {"1234/7654321", "1234/121/00123456782", "121", "DM", " p "}},
    {"224", {{"Ced", "123"}, {"Cart", "121"}, {"Banco", "224"}},
     "2", "1234121123456700123456782",
     "22494102100001234561234121123456700123456782",
     "22491.23411 21123.456705 01234.567822 4 10210000123456",
     {"1234/0000001233", "1234/121/0012345678-2", "121", "DM", ""}},
    {"021", {{"Cart", "11"}, {"Banco", "021"}},
     "90", "1234567800000678901402181",
     "02191102100001234561234567800000678901402181",
     "02191.23452 67800.000670 89014.021813 1 10210000123456",
     {"1234/00007654321-3", "12345678-90", "11", "DM", ""}},
    {"021 primeiro digito elevado", {{"NN", "10000012"}, {"Banco", "021"}},
     "61", "1000001200000678901402178",
     "02197102100001234561000001200000678901402178",
     "02191.00005 01200.000675 89014.021789 7 10210000123456",
     {"1234/00007654321-3", "10000012-61", "09", "DM", ""}},
    {"021 primeiro digito 9 vira 0", {{"NN", "10000043"}, {"Banco", "021"}},
     "68", "1000004300000678901402106",
     "02196102100001234561000004300000678901402106",
     "02191.00005 04300.000678 89014.021060 6 10210000123456",
     {"1234/00007654321-3", "10000043-68", "09", "DM", ""}},
    {"604", {{"Cart", "121"}, {"Banco", "604"}},
     "2", "1234121123456700123456782",
     "60495102100001234561234121123456700123456782",
     "60491.23414 21123.456705 01234.567822 5 10210000123456",
     {"12345/076543213", "12345/121/0012345678-2", "121", "DM", ""}},
    {"329", {{"Cart", "112"}, {"UsoBanco", "12"}, {"Banco", "329"}},
     "0", "1234120001234567800678900",
     "32995102100001234561234120001234567800678900",
     "32991.23418 20001.234564 78006.789008 5 10210000123456",
     {"1234/7654321-3", "00012345678-0", "112", "DM", "0000012"}},
    {"329 digito P", {{"NN", "12345601"}, {"Banco", "329"}},
     "P", "1234090001234560100678900",
     "32991102100001234561234090001234560100678900",
     "32991.23400 90001.234567 01006.789000 1 10210000123456",
     {"1234/7654321-3", "00012345601-P", "009", "DM", ""}},
    {"457", {{"Ced", "123456789"}, {"Cart", "112"}, {"Banco", "457"}},
     "0", "1234120001234567800678900",
     "45797102100001234561234120001234567800678900",
     "45791.23417 20001.234564 78006.789008 7 10210000123456",
     {"1234-5/123456789-3", "12/00012345678-0", "12", "DM", ""}},
    {"457 resto 0", {{"NN", "12345606"}, {"Banco", "457"}},
     "0", "1234090001234560600678900",
     "45793102100001234561234090001234560600678900",
     "45791.23409 90001.234567 06006.789009 3 10210000123456",
     {"1234-5/7654321-3", "09/00012345606-0", "09", "DM", ""}},
    {"341 digito geral resto 0", {{"Ag", "57"}, {"Conta", "12345"}, {"Cart", "109"}, {"Venc", "03/07/2000"}, {"Valor", "0.04"}, {"Banco", "341"}},
     "0", "1091234567800057123457000",
     "34191100000000000041091234567800057123457000",
     "34191.09123 34567.800056 71234.570001 1 10000000000004",
     {"0057/54321-3", "109/12345678-0", "109", "DM", ""}},
    {"341 digito geral resto 1", {{"Ag", "57"}, {"Conta", "12345"}, {"Cart", "109"}, {"Venc", "03/07/2000"}, {"Valor", "0.08"}, {"Banco", "341"}},
     "0", "1091234567800057123457000",
     "34191100000000000081091234567800057123457000",
     "34191.09123 34567.800056 71234.570001 1 10000000000008",
     {"0057/54321-3", "109/12345678-0", "109", "DM", ""}},
};

// Runs each row through the whole chain. The expectations don't stop the run, so one pass can
// report several wrong stages and several wrong banks.
TEST(RegrasBancos, Vectors)
{
    // Must stay alive for the whole loop: the bank 237 rows with correspondent 422 carry the year
    // 25 in the number, as in 25123456789, and would fail in any other year.
    TRelogioFixo relogio(rtl::EncodeDate(2025, 6, 30));
    std::set<std::string> bancos;
    for (const TVetor& v : kVetores) {
        // Adds the case name to each failure in this iteration; without it the shared expectation
        // lines wouldn't tell which row failed.
        SCOPED_TRACE(v.Caso);
        TbsTitulo t = TituloDeTeste(v.Campos);
        // Takes the code from the built title, not from the row, so it records the bank that is
        // really being tested.
        bancos.insert(t.Cedente.ContaBancaria.Banco.Codigo);
        EXPECT_EQ(t.CalcularDigitoNossoNumero(), v.Digito);
        auto banco = CriarClasseBanco(t.Cedente.ContaBancaria.Banco.Codigo);
        // A failure here leaves the whole test, so the rows after it aren't checked.
        ASSERT_NE(banco, nullptr);
        // Asks the bank class directly, so an error in the layout shows apart from errors in the
        // bar code around it. Bank 756, for instance, fills the instalment with zeros on the
        // right: Parcela "1" ends the field in 100, while "001" ends it in 001.
        EXPECT_EQ(banco->GetCampoLivreCodigoBarra(t), v.CampoLivre);
        // Kept in a variable so that the bar code and the digitable line are read from the same
        // object.
        TbsCobCodBar cb = t.CodigoBarra();
        EXPECT_EQ(cb.Codigo, v.Codigo);
        EXPECT_EQ(cb.LinhaDigitavel(), v.Linha);
        TbsValoresBoleto e = ValoresBoleto(t);
        // The displayed payee need not be what the bar code carries. In "748 cedente zeros" the
        // display shows 00000, while the free field has the account 67890 in that place.
        EXPECT_EQ(e.AgenciaCodigoCedente, v.Exibicao[0]);
        // Padding and the printed digit vary by bank and flag. Bank 001 prints "-9" in the case
        // with ImprimirDigitoBoleto set and no digit in the other; bank 356 shows 2345678 although
        // its free field holds 12345678.
        EXPECT_EQ(e.NossoNumero, v.Exibicao[1]);
        EXPECT_EQ(e.Carteira, v.Exibicao[2]);
        // The kind can change the display alone: the three bank 347 cases share one bar code and
        // show "01", "05" and an empty text.
        EXPECT_EQ(e.EspecieDocumento, v.Exibicao[3]);
        // Blanks count here. Bank 707 keeps " ab " as given, 004 trims " 4 " to "4", 329 pads "12"
        // to "0000012", and 453 pads "abc" and turns it into capitals, "0000000ABC".
        EXPECT_EQ(e.UsoBanco, v.Exibicao[4]);
    }
    // A set ignores repeated codes, so this counts distinct banks; dropping the last row of a bank
    // makes it fail.
    EXPECT_EQ(bancos.size(), 27u);  // every bank has vectors
}

// Checks only the length, but for each registered code and for two extremes, a filled title and an
// almost empty one. The bar code has a fixed room of 25 digits, so a field of another length would
// shift or break it.
TEST(RegrasBancos, FreeFieldHas25CharactersForEveryBank)
{
    for (const std::string& codigo : CodigosBancos()) {
        TbsTitulo t = TituloDeTeste({{"Banco", codigo}, {"NN", "1234567"}});  // fits every bank
        auto banco = CriarClasseBanco(codigo);
        EXPECT_EQ(banco->GetCampoLivreCodigoBarra(t).size(), 25u) << codigo;
        // Empty fields become zeros and still fit.
        TbsTitulo vazio;
        // Only the code is set, so the bank is known while its other fields stay at their
        // defaults.
        vazio.Cedente.ContaBancaria.Banco.Codigo = codigo;
        // Bank 399 has two layouts chosen by this flag, and 1 selects the registered one. The
        // unregistered layout carries DataJuliana, as the "399 sem registro" cases show. Other
        // banks keep the default.
        vazio.CobrancaRegistrada = codigo == "399" ? 1 : vazio.CobrancaRegistrada;
        EXPECT_EQ(banco->GetCampoLivreCodigoBarra(vazio).size(), 25u) << codigo;
    }
}

// Separates two sources of dates: bank 237 with correspondent 422 takes the year from the clock,
// and bank 409 takes the due date from the title.
TEST(RegrasBancos, ClockAndDueDateEnterSomeFreeFields)
{
    // Built once, before either clock is set. The two codes below can then differ only through a
    // year read when the code is computed, not one stored when the title was made.
    TbsTitulo t = TituloDeTeste({{"Banco", "237"}, {"Corresp", "422"}});
    std::string em2025, em2026;
    {
        // The inner blocks end one fixed clock before the next begins. The two dates are
        // neighbouring days, so only the change of year can explain the difference.
        TRelogioFixo relogio(rtl::EncodeDate(2025, 12, 31));
        em2025 = t.CodigoBarra().Codigo;
    }
    {
        TRelogioFixo relogio(rtl::EncodeDate(2026, 1, 1));
        em2026 = t.CodigoBarra().Codigo;
    }
    EXPECT_NE(em2025, em2026);
    // The free field starts at index 19 of the bar code, after 3 + 1 + 1 + 4 + 10 digits. Branch
    // 1234 and portfolio 09 take its first six places, so the year stands at 19 + 6 = 25.
    EXPECT_EQ(em2025.substr(25, 2), "25");
    EXPECT_EQ(em2026.substr(25, 2), "26");

    TbsTitulo u = TituloDeTeste({{"Banco", "409"}});
    auto banco = CriarClasseBanco("409");
    // Taken before the due date changes, because the same title is altered in place and computed
    // again. No clock is fixed in this part.
    std::string antes = banco->GetCampoLivreCodigoBarra(u);
    u.DataVencimento = rtl::EncodeDate(2026, 1, 2);
    // Bank 409 writes the due date as year, month and day after two leading digits: 15 March 2025
    // becomes 250315.
    EXPECT_EQ(antes.substr(2, 6), "250315");
    EXPECT_EQ(banco->GetCampoLivreCodigoBarra(u).substr(2, 6), "260102");
}

// A letter or sign in a field that enters a check digit must end in an error, not be skipped or
// counted as zero, which would give a plausible but wrong number.
TEST(RegrasBancos, NonDigitsInCheckedFieldsRaiseTheConversionError)
{
    // The branch enters the check digit of bank 341 together with account, portfolio and number,
    // so "12A4" spoils the digit as well as the bar code that contains it.
    TbsTitulo t = TituloDeTeste({{"Banco", "341"}, {"Ag", "12A4"}});
    EXPECT_THROW(t.CalcularDigitoNossoNumero(), rtl::EConvertError);
    EXPECT_THROW(t.CodigoBarra(), rtl::EConvertError);
    // Here the bad character is in the number itself, on the unregistered path of bank 399, which
    // computes its digit differently from the registered one: 9 against 5 for 12345678.
    TbsTitulo u = TituloDeTeste({{"Banco", "399"}, {"CobrancaRegistrada", "0"}, {"NN", "12-3"}});
    EXPECT_THROW(u.CalcularDigitoNossoNumero(), rtl::EConvertError);
}

// ---------------------------------------------------------------------------

TEST(ArquivosBancos, SupportMatrix)
{
    // These banks answer both file operations with false and raise no message. The three sets must
    // not overlap and together hold the 27 codes: 7 + 17 + 3.
    const std::set<std::string> recusam = {"707", "237", "748", "756", "224", "329", "457"};
    // These banks report through an error text that names the operation, the code and the bank.
    const std::set<std::string> indisponiveis = {"001", "004", "275", "356", "033", "453",
                                                 "422", "399", "479", "409", "347", "745",
                                                 "246", "212", "643", "021", "604"};
    // Banks outside the two groups above. Their file operations aren't called in this test; it
    // only makes sure that a code in neither group is one of these.
    const std::set<std::string> comArquivos = {"341", "653", "104"};
    int vistos = 0;
    for (const std::string& codigo : CodigosBancos()) {
        ++vistos;
        auto banco = CriarClasseBanco(codigo);
        TbsCobranca cobranca;
        // The collection and the list each start with one entry, so that both an addition and a
        // clearing would show in the counts checked at the end.
        cobranca.NomeArquivo = "x";
        cobranca.Titulos.Add(TbsTitulo());
        rtl::TStringList linhas;
        linhas.Add("linha");
        // The expected messages use the name the class itself gives, so this loop can't notice a
        // wrong name; the literal text at the end of the test covers that for one bank.
        std::string nomeBanco = banco->GetNomeBanco();
        if (recusam.count(codigo)) {
            EXPECT_FALSE(banco->GerarRemessa(cobranca, linhas)) << codigo;
            EXPECT_FALSE(banco->LerRetorno(cobranca, linhas)) << codigo;
        } else if (indisponiveis.count(codigo)) {
            // Inside the lambda the call's return value is dropped; only the message text is
            // compared, including accents and spacing.
            EXPECT_EQ(MensagemDe([&] { banco->GerarRemessa(cobranca, linhas); }),
                      "Geração de arquivo remessa não está disponível para o banco " + codigo + " - " + nomeBanco);
            EXPECT_EQ(MensagemDe([&] { banco->LerRetorno(cobranca, linhas); }),
                      "Processamento de arquivo retorno não está disponível para o banco " + codigo + " - " +
                          nomeBanco);
        } else {
            // A newly registered bank that is put in none of the sets fails here, with its code in
            // the output.
            EXPECT_TRUE(comArquivos.count(codigo)) << codigo;
        }
        // Nothing was touched on the way.
        EXPECT_EQ(linhas.Count(), 1) << codigo;
        EXPECT_EQ(cobranca.Titulos.Count(), 1) << codigo;
        // The test never sets this field, so tmRetorno is its initial value; a refused remittance
        // must not leave the collection marked as one.
        EXPECT_EQ(cobranca.TipoMovimento, tmRetorno) << codigo;
    }
    // Guards against a short code list, with which the loop would pass without testing all the
    // banks.
    EXPECT_EQ(vistos, 27);
    // The whole message is spelled out, with an empty collection and list, so the refusal doesn't
    // depend on having titles. The two spaces after the dash are intended to match: one belongs to
    // the separator and one begins the bank's name, so trimming the name would break this check.
    EXPECT_EQ(MensagemDe([] {
                  TbsCobranca c;
                  rtl::TStringList l;
                  CriarClasseBanco("212")->GerarRemessa(c, l);
              }),
              "Geração de arquivo remessa não está disponível para o banco 212 -  Banco Original S/A");
}

}  // namespace
