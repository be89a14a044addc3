// The bank-slip service's field maps: their sizes, the order of their
// entries, what each entry names and types, and their release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/UDeDadosParaJSON.h"

namespace {

// Checks the global field maps that InicializaDeDadosParaJSON builds and FinalizaDeDadosParaJSON
// releases. The fixture brackets each test with these two calls, so a test starts with filled maps
// and may not keep a pointer into them beyond its end. Item flattens one slot of a map, its key
// string and the object attached to it, into an Entrada, and the tests compare those plain values
// by position.
struct Entrada {
    std::string Chave, Coluna, Campo;
    TJSONTipoCampo Tipo;
};

Entrada Item(const rtl::TStringList* Mapa, int i) {
    // Objects are stored under a base type, so the cast yields null both for a slot without an
    // object and for one holding another class. Either is recorded as a failure and answered with
    // an empty Entrada, which lets the calling loop go on to the next item instead of
    // dereferencing null.
    auto* o = dynamic_cast<TDeDadosParaJSON*>(Mapa->Objects(i));
    EXPECT_NE(o, nullptr) << "item " << i;
    if (!o) return {};
    return {Mapa->Strings(i), o->NomeColunaDataSet(), o->NomeColunaAPI(), o->TipoDoCampoJSON()};
}

class DeDadosParaJSONTest : public ::testing::Test {
protected:
    void SetUp() override { InicializaDeDadosParaJSON(); }
    // Also runs after a failed ASSERT, so maps left by a broken test do not reach the next one.
    void TearDown() override { FinalizaDeDadosParaJSON(); }
};

TEST_F(DeDadosParaJSONTest, MapsHaveTheirSizes) {
    // ASSERT rather than EXPECT: the next line calls Count() through this pointer, so a null map
    // has to end the test here.
    ASSERT_NE(MapaTitulo, nullptr);
    EXPECT_EQ(MapaTitulo->Count(), 58);
    EXPECT_EQ(MapaImpressao->Count(), 1);
    EXPECT_EQ(MapaCedente->Count(), 11);
    EXPECT_EQ(MapaConta->Count(), 10);
    EXPECT_EQ(MapaConvenio->Count(), 15);
}

TEST_F(DeDadosParaJSONTest, TitleEntriesStandInTheirOrder) {
    // Service fields of the title map, in order.
    const std::vector<std::string> Campos = {
        "TituloLocalPagamento", "CedenteContaNumero", "CedenteContaNumeroDV", "CedenteConvenioNumero",
        "CedenteContaCodigoBanco", "SacadoCPFCNPJ", "SacadoEmail", "SacadoEnderecoNumero", "SacadoEnderecoBairro",
        "SacadoEnderecoCep", "SacadoEnderecoCidade", "SacadoEnderecoComplemento", "SacadoEnderecoLogradouro",
        "SacadoEnderecoPais", "SacadoEnderecoUf", "SacadoNome", "SacadoTelefone", "SacadoCelular",
        "TituloDataEmissao", "TituloDataVencimento", "TituloNossoNumero", "TituloNumeroDocumento", "TituloValor",
        "TituloAceite", "TituloDocEspecie", "TituloCodDesconto", "TituloDataDesconto", "TituloValorDescontoTaxa",
        "TituloCodDesconto2", "TituloDataDesconto2", "TituloValorDescontoTaxa2", "TituloCodigoJuros",
        "TituloDataJuros", "TituloValorJuros", "TituloCodigoMulta", "TituloDataMulta", "TituloValorMultaTaxa",
        "TituloCodProtesto", "TituloPrazoProtesto", "TituloCodBaixaDevolucao", "TituloPrazoBaixa",
        "TituloSacadorAvalista", "TituloSacadorAvalistaEndereco", "TituloSacadorAvalistaCidade",
        "TituloSacadorAvalistaCEP", "TituloSacadorAvalistaUF", "TituloInscricaoSacadorAvalista",
        "TituloEmissaoBoleto", "TituloCategoria", "TituloPostagemBoleto", "TituloCodEmissaoBloqueto",
        "TituloOutrosAcrescimos", "TituloInformacoesAdicionais", "TituloInstrucoes", "TituloParcela",
        "TituloVariacaoCarteira", "TituloCodigoReferencia", "TituloTipoCobranca"};
    // The sizes must agree before the loop, because it indexes Campos by map position: a longer
    // map would read past the vector's end.
    ASSERT_EQ(MapaTitulo->Count(), static_cast<int>(Campos.size()));
    for (int i = 0; i < MapaTitulo->Count(); ++i) {
        Entrada e = Item(MapaTitulo, i);
        EXPECT_EQ(e.Campo, Campos[static_cast<size_t>(i)]) << "item " << i;
        // The key is always the dataset column (empty for service-only fields).
        EXPECT_EQ(e.Chave, e.Coluna) << "item " << i;
        // Just one of the 58 fields is money, TituloValor at position 22; dates, rates and other
        // amounts travel as text.
        EXPECT_EQ(e.Tipo, e.Campo == "TituloValor" ? tpMoney : tpString) << e.Campo;
    }
}

TEST_F(DeDadosParaJSONTest, EntriesNameWhatTheyMap) {
    struct Caso {
        // Holds the address of the global pointer, not its value, so the list is looked up when
        // the case runs.
        rtl::TStringList* const* Mapa;
        int Indice;
        Entrada Esperada;
    };
    // Cases are found by position because keys may repeat: items 25 and 57 of MapaTitulo both have
    // the empty key. The entries sampled from MapaCedente, MapaConta and MapaConvenio carry their
    // name in the key alone, with column and field empty, unlike those of MapaTitulo, whose key
    // equals the column.
    const std::vector<Caso> Casos = {
        {&MapaTitulo, 0, {"LOCAL_PAGAMENTO", "LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString}},
        {&MapaTitulo, 13, {"SacadoEnderecoPais", "SacadoEnderecoPais", "SacadoEnderecoPais", tpString}},
        {&MapaTitulo, 22, {"VALOR", "VALOR", "TituloValor", tpMoney}},
        {&MapaTitulo, 25, {"", "", "TituloCodDesconto", tpString}},
        {&MapaTitulo, 38, {"DIAS_PROTESTO", "DIAS_PROTESTO", "TituloPrazoProtesto", tpString}},
        {&MapaTitulo, 57, {"", "", "TituloTipoCobranca", tpString}},
        {&MapaImpressao, 0, {"TIPO_IMPRESSAO_PLUGBOLETO", "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger}},
        {&MapaCedente, 0, {"CedenteRazaoSocial", "", "", tpString}},
        {&MapaCedente, 10, {"CedenteEmail", "", "", tpString}},
        {&MapaConta, 7, {"ContaCodigoEmpresa", "", "", tpString}},
        {&MapaConta, 8, {"ContaValidacaoAtiva", "", "", tpBoolean}},
        {&MapaConta, 9, {"ContaImpressaoAtualizada", "", "", tpBoolean}},
        {&MapaConvenio, 5, {"ConvenioReiniciarDiariamente", "", "", tpBoolean}},
        {&MapaConvenio, 6, {"ConvenioNumeroRemessa", "", "", tpString}},
        {&MapaConvenio, 7, {"ConvenioUtilizaVan", "", "", tpBoolean}},
        {&MapaConvenio, 8, {"Conta", "", "", tpInteger}},
        {&MapaConvenio, 9, {"ConvenioDensidaDeRemessa", "", "", tpInteger}},
        {&MapaConvenio, 13, {"ConvenioEstacao", "", "", tpString}},
        {&MapaConvenio, 14, {"ConvenioNossoNumeroBanco", "", "", tpBoolean}},
    };
    for (const auto& c : Casos) {
        Entrada e = Item(*c.Mapa, c.Indice);
        // Labels the four checks below with key and field, for instance "/TituloCodDesconto" when
        // the key is empty.
        SCOPED_TRACE(c.Esperada.Chave + "/" + c.Esperada.Campo);
        EXPECT_EQ(e.Chave, c.Esperada.Chave);
        EXPECT_EQ(e.Coluna, c.Esperada.Coluna);
        EXPECT_EQ(e.Campo, c.Esperada.Campo);
        EXPECT_EQ(e.Tipo, c.Esperada.Tipo);
    }
}

TEST_F(DeDadosParaJSONTest, FinalizationClearsEveryMapAndAllowsANewStart) {
    FinalizaDeDadosParaJSON();
    EXPECT_EQ(MapaTitulo, nullptr);
    EXPECT_EQ(MapaImpressao, nullptr);
    EXPECT_EQ(MapaCedente, nullptr);
    EXPECT_EQ(MapaConta, nullptr);
    EXPECT_EQ(MapaConvenio, nullptr);
    FinalizaDeDadosParaJSON();  // a second finalisation finds nothing to free
    // Starting again after a release must rebuild from null and give the same 15 entries, not
    // leave the maps empty.
    InicializaDeDadosParaJSON();
    ASSERT_NE(MapaConvenio, nullptr);
    EXPECT_EQ(MapaConvenio->Count(), 15);
    InicializaDeDadosParaJSON();  // the maps exist: nothing is added
    // A second filling of the same list would show here as 116 entries instead of 58.
    EXPECT_EQ(MapaTitulo->Count(), 58);
}

}  // namespace
