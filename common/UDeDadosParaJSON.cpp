// UDeDadosParaJSON: the five field maps of the bank-slip registration
// service, built in the order the service documents list their fields.
#include "common/UDeDadosParaJSON.h"

// Holds the five global maps that tie dataset columns to the fields of the bank-slip service, and
// builds and frees them together. Three small helpers add the entries and differ in what serves as
// the key: the column, nothing, or the service field itself. Each entry is allocated here and
// attached to its list item, so the lists must be released through LiberaMapa, which deletes the
// entries as well. Code that reads the maps has to run between InicializaDeDadosParaJSON and
// FinalizaDeDadosParaJSON, since the pointers are null outside that span.
rtl::TStringList* MapaTitulo = nullptr;
rtl::TStringList* MapaImpressao = nullptr;
rtl::TStringList* MapaCedente = nullptr;
rtl::TStringList* MapaConta = nullptr;
rtl::TStringList* MapaConvenio = nullptr;

TDeDadosParaJSON::TDeDadosParaJSON(const std::string& ANomeColunaDataSet, const std::string& ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon) {}

namespace {

// An entry whose key is the dataset column.
void Coluna(rtl::TStringList* Mapa, const std::string& Coluna, const std::string& Campo,
            TJSONTipoCampo Tipo = tpString) {
    // The column name is stored twice, as the item's key and inside the object, so a change to one
    // does not reach the other.
    Mapa->AddObject(Coluna, new TDeDadosParaJSON(Coluna, Campo, Tipo));
}

// An entry without a dataset column: an empty key and an empty column.
void SemColuna(rtl::TStringList* Mapa, const std::string& Campo) {
    // Several items of one map share the empty key, so a search by key cannot tell them apart; the
    // service field is found only in the attached object.
    Mapa->AddObject("", new TDeDadosParaJSON("", Campo, tpString));
}

// An entry keyed by the service field, whose object names nothing.
void Chave(rtl::TStringList* Mapa, const std::string& Campo, TJSONTipoCampo Tipo = tpString) {
    // Here the service field is the item's text alone. Both names in the object are empty and only
    // its type carries information, so a reader of these maps must take the field from the key.
    Mapa->AddObject(Campo, new TDeDadosParaJSON("", "", Tipo));
}

void CriaMapaTitulo() {
    MapaTitulo = new rtl::TStringList();
    auto* m = MapaTitulo;
    Coluna(m, "LOCAL_PAGAMENTO", "TituloLocalPagamento");
    Coluna(m, "CONTA_CORRENTE_DEFAULT", "CedenteContaNumero");
    Coluna(m, "DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV");
    Coluna(m, "ID_ESPECIE_COBRANCA", "CedenteConvenioNumero");
    Coluna(m, "CODIGO_BANCO", "CedenteContaCodigoBanco");
    Coluna(m, "CNPJ_CLIENTE", "SacadoCPFCNPJ");
    Coluna(m, "EMAIL_FINANCEIRO", "SacadoEmail");
    Coluna(m, "ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero");
    Coluna(m, "BAIRRO", "SacadoEnderecoBairro");
    Coluna(m, "CEP", "SacadoEnderecoCep");
    Coluna(m, "CIDADE", "SacadoEnderecoCidade");
    Coluna(m, "COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento");
    Coluna(m, "ENDERECO", "SacadoEnderecoLogradouro");
    // Where no differently named column is given, as here, the column is expected to bear the
    // service field's own name.
    Coluna(m, "SacadoEnderecoPais", "SacadoEnderecoPais");
    Coluna(m, "UF", "SacadoEnderecoUf");
    Coluna(m, "NOME_CLIENTE", "SacadoNome");
    Coluna(m, "SacadoTelefone", "SacadoTelefone");
    Coluna(m, "SacadoCelular", "SacadoCelular");
    Coluna(m, "DATA_EMISSAO", "TituloDataEmissao");
    Coluna(m, "DATA_VENCIMENTO", "TituloDataVencimento");
    Coluna(m, "NUMERO_TITULO_BANCO", "TituloNossoNumero");
    Coluna(m, "NUMERO_TITULO", "TituloNumeroDocumento");
    // The only entry of this map that is not tpString. The dates, the discount and the fine rate
    // all keep the default type.
    Coluna(m, "VALOR", "TituloValor", tpMoney);
    Coluna(m, "ACEITE_COBRANCA", "TituloAceite");
    Coluna(m, "TituloDocEspecie", "TituloDocEspecie");
    // Fields without a column keep their place among the others, so that the map still follows the
    // service's field order.
    SemColuna(m, "TituloCodDesconto");
    Coluna(m, "DATA_DESCONTO", "TituloDataDesconto");
    Coluna(m, "DESCONTO", "TituloValorDescontoTaxa");
    SemColuna(m, "TituloCodDesconto2");
    SemColuna(m, "TituloDataDesconto2");
    SemColuna(m, "TituloValorDescontoTaxa2");
    SemColuna(m, "TituloCodigoJuros");
    SemColuna(m, "TituloDataJuros");
    SemColuna(m, "TituloValorJuros");
    Coluna(m, "TituloCodigoMulta", "TituloCodigoMulta");
    Coluna(m, "TituloDataMulta", "TituloDataMulta");
    Coluna(m, "MULTA", "TituloValorMultaTaxa");
    Coluna(m, "TituloCodProtesto", "TituloCodProtesto");
    Coluna(m, "DIAS_PROTESTO", "TituloPrazoProtesto");
    // These 19 fields have no column either. With the seven added singly above, the map ends up
    // with 26 items under the empty key.
    for (const char* Campo :
         {"TituloCodBaixaDevolucao", "TituloPrazoBaixa", "TituloSacadorAvalista", "TituloSacadorAvalistaEndereco",
          "TituloSacadorAvalistaCidade", "TituloSacadorAvalistaCEP", "TituloSacadorAvalistaUF",
          "TituloInscricaoSacadorAvalista", "TituloEmissaoBoleto", "TituloCategoria", "TituloPostagemBoleto",
          "TituloCodEmissaoBloqueto", "TituloOutrosAcrescimos", "TituloInformacoesAdicionais", "TituloInstrucoes",
          "TituloParcela", "TituloVariacaoCarteira", "TituloCodigoReferencia", "TituloTipoCobranca"})
        SemColuna(m, Campo);
}

void CriaMapaImpressao() {
    MapaImpressao = new rtl::TStringList();
    Coluna(MapaImpressao, "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger);
}

// The payee, account and agreement maps are filled through Chave, unlike the title and print maps,
// which are keyed by column.
void CriaMapaCedente() {
    MapaCedente = new rtl::TStringList();
    for (const char* Campo :
         {"CedenteRazaoSocial", "CedenteNomeFantasia", "CedenteCPFCNPJ", "CedenteEnderecoLogradouro",
          "CedenteEnderecoNumero", "CedenteEnderecoComplemento", "CedenteEnderecoBairro", "CedenteEnderecoCEP",
          "CedenteEnderecoCidadeIBGE", "CedenteTelefone", "CedenteEmail"})
        Chave(MapaCedente, Campo);
}

void CriaMapaConta() {
    MapaConta = new rtl::TStringList();
    for (const char* Campo : {"ContaCodigoBanco", "ContaAgencia", "ContaAgenciaDV", "ContaNumero", "ContaNumeroDV",
                              "ContaTipo", "ContaCodigoBeneficiario", "ContaCodigoEmpresa"})
        Chave(MapaConta, Campo);
    // The two flags stand outside the loop because the loop gives each of its fields the default
    // string type.
    Chave(MapaConta, "ContaValidacaoAtiva", tpBoolean);
    Chave(MapaConta, "ContaImpressaoAtualizada", tpBoolean);
}

void CriaMapaConvenio() {
    MapaConvenio = new rtl::TStringList();
    auto* m = MapaConvenio;
    Chave(m, "ConvenioNumero");
    Chave(m, "ConvenioDescricao");
    Chave(m, "ConvenioCarteira");
    Chave(m, "ConvenioEspecie");
    Chave(m, "ConvenioPadraoCNAB");
    Chave(m, "ConvenioReiniciarDiariamente", tpBoolean);
    Chave(m, "ConvenioNumeroRemessa");
    Chave(m, "ConvenioUtilizaVan", tpBoolean);
    // Among the agreement's fields, this one and the next are integers, and three are booleans;
    // the rest stay strings, the agreement number included.
    Chave(m, "Conta", tpInteger);
    Chave(m, "ConvenioDensidaDeRemessa", tpInteger);
    Chave(m, "ConvenioApiId");
    Chave(m, "ConvenioApiKey");
    Chave(m, "ConvenioApiSecret");
    Chave(m, "ConvenioEstacao");
    Chave(m, "ConvenioNossoNumeroBanco", tpBoolean);
}

// Takes the pointer by reference so that the global itself becomes null. A null map is skipped,
// which makes a second release, or one before any map was built, do nothing.
void LiberaMapa(rtl::TStringList*& Mapa) {
    if (!Mapa) return;
    for (int i = 0; i < Mapa->Count(); ++i) {
        // The entry is deleted through the list's object pointer and the slot is cleared at once,
        // so the list never holds a pointer to a freed entry, not even while it is being
        // destroyed.
        delete Mapa->Objects(i);
        Mapa->PutObject(i, nullptr);
    }
    delete Mapa;
    Mapa = nullptr;
}

}  // namespace

void InicializaDeDadosParaJSON() {
    // The title map stands for all five: it is the first one built and the first one released.
    if (MapaTitulo) return;
    CriaMapaTitulo();
    CriaMapaImpressao();
    CriaMapaCedente();
    CriaMapaConta();
    CriaMapaConvenio();
}

// Once all five pointers are null again, a later call to InicializaDeDadosParaJSON builds fresh
// maps.
void FinalizaDeDadosParaJSON() {
    LiberaMapa(MapaTitulo);
    LiberaMapa(MapaImpressao);
    LiberaMapa(MapaCedente);
    LiberaMapa(MapaConta);
    LiberaMapa(MapaConvenio);
}
