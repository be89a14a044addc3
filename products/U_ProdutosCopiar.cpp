// TF_ProdutosCopiar: form description, the drawing of the new keys, the
// twelve copy blocks in one transaction and the notification of the new
// product before the commit.
#include "products/U_ProdutosCopiar.h"

#include <vector>

#include "common/U_Datamodule_Library.h"
#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/NumEdit.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "webhooks/Webhooks.API.Produtos.h"

using namespace ui;

namespace {

// The columns of PRODUTO that a copy carries over. TextoBloco uses this one list both for the
// INSERT and for the SELECT, so the two sides stay aligned by construction. A column left out of
// it is not copied from the origin, so a new column of the table has to be added here if copies
// should keep its value. Names are parted by commas; the spaces around them are trimmed by Separa.
const char* const kColunasProduto =
    "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, SEQUENCIAL_LINHA, CLASSIFICACAO_FISCAL, CODIGO_UNIDADE_MEDIDA, "
    "ALIQUOTA_ICMS, ALIQUOTA_IPI, PESO_BRUTO, PESO_LIQUIDO, ESPECIE_VOLUME, MARCA, DESCRICAO, SEQUENCIAL_GRUPO_ICMS, "
    "TRIBUTA_IPI, DESCRICAO_FATURAMENTO, CODIGO_SITUACAO_TRIBUTARIA, TIPO, DESCRICAO_EXPORTACAO, SIF, QUANTIDADE_CAIXA, "
    "SITUACAO, USUARIO_APROVACAO, DIAS_VALIDADE, DIAS_INCUBACAO, CODIGO_ALMOXARIFADO, PRECO_VENDA, CODIGO_BARRA, ALTERADO, "
    "CODIGO_UNIDADE_PESO, FORMA_EXPEDICAO, CUSTO_PRECO_VENDA, ID_TAMANHO, EMBALAGEM, VOLUME, ROMANEIO_COMPOSICAO, "
    "SUBSTITUICAO_PIS_COFINS, METODO_CONVERSAO_UNIDADE, ID_EMBALAGEM, ID_CLASSIFICACAO_FISCAL, SUBSTITUICAO_RETENCAO, "
    "VALOR_UNITARIO_RETENCAO, ALIQUOTA_RETENCAO, DESCONTA_DIFERENCA_ICMS, EMBALAGEM_INDIVIDUAL, EMBALAGEM_COLETIVA, "
    "REGISTRO_ROTULO, DESCRICAO_MINISTERIO, ALTERADO2, QUANTIDADE_EMBALAGEM, CONVERTE_CAIXA, DESCRICAO_CERTIFICADO, NBM, "
    "TIPO_FRETE, CREDITO_PRESUMIDO, COMESTIVEL, OBSERVACAO, TIPO_CLASSIFICACAO, QUANTIDADE_CAIXA_PALLET, "
    "DESCRICAO_ETIQUETA, SEXO, UTILIZA_PAGAMENTO_ICMS, ID_TIPO_CONSERVACAO, PERMITE_CARREGAR_PRODUCAO_DIA, "
    "REGISTRO_MINISTERIO, CODIGO_TIPO_EMBALAGEM, RENDIMENTO_PADRAO, ID_GRUPO, TARA_PRODUCAO, PRINCIPAL, "
    "QUANTIDADE_MINIMA_PECAS, QUANTIDADE_MAXIMA_PECAS, NATUREZA, DESTACA_IPI_BASE_CALCULO_ICMS, CODIGO_INAC, "
    "TEMPO_INCUBACAO, PERMITE_PESO_PADRAO, HAM, EMITIR_ETIQUETA, UNIDADE_MEDIDA_INDEA, CODIGO_EMBALAGEM_INDEA, "
    "ID_FICHA_TECNICA, ID_INSPECAO_FEDERAL, PERMITE_PEDIDO_SEM_LEITOR, MOVIMENTACAO_PRODUCAO, TIPO_UNIDADE_EXPEDICAO, "
    "PERMITE_QUARTEIO, PERMITE_CORTE_MENOR, PERMITE_TENDAL, TARA_CARRETILHA, TARA_GANCHEIRA, "
    "APURACAO_QUANTIDADE_EXPEDIDA, RENDIMENTO_COMPOSTO, FATOR_RASTREABILIDADE_DESOSSA, UTILIZA_GANCHEIRA, "
    "VALIDA_PRODUCAO_PESO_PADRAO, VARIACAO_PESO_PADRAO_MINIMO, VARIACAO_PESO_PADRAO_MAXIMO, PERCENTUAL_LIMITE_PESO, "
    "TIPO_PESO_PADRAO, CPE, QUARTO_TRASEIRO, LIMITE_PESO_MINIMO, LIMITE_PESO_MAXIMO, FORMA_EXPEDICAO_PADRAO, "
    "ENDERECAR_AUTOMATICAMENTE, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, INGREDIENTES, EXIGE_ETIQUETA_INTERNA, "
    "CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_IDENTIFICACAO, CODIGO_MARCA, CODIGO_PRODUTO_ANP, DESCRICAO_PRODUTO_ANP, "
    "ANP_PERCENTUAL_MIXGN, ID_TIPO_ITEM_EFD, ID_GENERO_ITEM, ID_CLASSIFICACAO_ITEM_NFE, PAPEL_IMUNE, CODIGO_EX_IPI, "
    "CODIGO_LST, ALIQUOTA_ICMS_INTERNO, NUMERO_RECOPI, TIPO_EMBALAGEM_PRIMARIA, TEMPERATURA_CONSERVACAO, "
    "FORMATO_PADRAO_DATA, INF_ADICIONAIS_FICHA, CARACTERISTICA_PRODUTO, DESCRITIVO_EMBALAGEM_PRIMARIA, "
    "OBS_ADIC_EMBALAGEM_PRIMARIA, DESCRITIVO_EMB_SECUNDARIA, OBS_ADIC_EMB_SECUNDARIA, ID_IDIOMA_ETIQUETA, "
    "ID_LAYOUT_TEST_PADRAO, ID_LAYOUT_TEST_SECUNDARIO, ID_LAYOUT_ETQ_INTERNA_SEC, ID_LAYOUT_ETQ_PALLET, "
    "ID_LAYOUT_ETQ_INTERNA, ID_TIPO_EMBALAGEM_PRIMARIA, FORMA_COMPRA, PESO_PECA_MINIMO, PESO_PECA_MAXIMO, "
    "ID_CATEGORIA_SIF, UTILIZA_ATUALIZACAO_ETQ_RECP, TARA_BALANCIM, UTILIZA_PRE_PESAGEM, CALCULA_VALIDADE_SOBRE";

// One copy block: the table's rows of the origin inserted again with the
// named columns given new values.
struct TBloco {
    // Becomes the component name of the query that the constructor makes for this block.
    const char* Nome;
    const char* Tabela;
    // Comma-separated column list, inserted in this order. Columns without an entry in Novos are
    // taken from the origin row unchanged.
    const char* Colunas;
    // Pairs of column name and SQL expression. The expression goes into the statement text as it
    // is, so it is a bind such as :CODIGO_MATERIAL_NOVO or a sequence's NEXTVAL, not a plain
    // value. The name must be spelled exactly as in Colunas; a name that is not found there has no
    // effect.
    std::vector<std::pair<const char*, const char*>> Novos;
    // Condition that picks the origin's rows, written against the alias X that TextoBloco gives
    // the table.
    const char* Filtro;
    // Text added straight after Filtro, so it has to bring its own leading AND. Blocks that need
    // no further condition leave it empty.
    const char* Extra = "";
};

// Splits at each comma and trims spaces, so "A, B" gives "A" and "B". The trimming matters because
// TextoBloco compares the names exactly. An empty list gives no items, and a comma at the very end
// adds no empty item, since the loop stops once the position reaches the length.
std::vector<std::string> Separa(const std::string& Lista) {
    std::vector<std::string> r;
    size_t i = 0;
    while (i < Lista.size()) {
        size_t j = Lista.find(',', i);
        if (j == std::string::npos) j = Lista.size();
        std::string c = Lista.substr(i, j - i);
        c.erase(0, c.find_first_not_of(' '));
        c.erase(c.find_last_not_of(' ') + 1);
        r.push_back(c);
        i = j + 1;
    }
    return r;
}

// Builds an INSERT ... SELECT that reads and writes the same table. Each column becomes "X." plus
// its name, unless Novos gives an expression for it. For the columns "CODIGO_MATERIAL,
// FATOR_CONVERSAO" with a new value for the first, the SELECT list is ":CODIGO_MATERIAL_NOVO,
// X.FATOR_CONVERSAO". An origin without rows in the table inserts nothing and raises no error, so
// products lacking, say, a composition copy just as well.
std::string TextoBloco(const TBloco& b) {
    std::string Select;
    for (const std::string& c : Separa(b.Colunas)) {
        std::string v = "X." + c;
        for (auto [Coluna, Valor] : b.Novos)
            if (c == Coluna) v = Valor;
        Select += (Select.empty() ? "" : ", ") + v;
    }
    // The BEGIN and END make the statement an anonymous PL/SQL block, which is why both the INSERT
    // and the END carry a semicolon.
    return std::string("BEGIN\n  INSERT INTO ") + b.Tabela + " (" + b.Colunas + ")\n  SELECT " + Select + "\n    FROM " +
           b.Tabela + " X\n   WHERE " + b.Filtro + b.Extra + ";\nEND;";
}

// The binds without the _NOVO ending hold the origin's keys and those with it hold the copy's
// keys. Mixing them up would select or write the wrong product's rows.
const char* const kPorProduto = "X.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO";
// Used for the tables that hang on the material instead of the product; Copia binds the origin's
// CODIGO_MATERIAL here.
const char* const kPorMaterial = "X.CODIGO_MATERIAL = :CODIGO_MATERIAL";

// The copy blocks in a fixed order. The constructor assigns them by position to its Destinos
// array, so adding, removing or moving a block here needs the same change there, and a new block
// must also join the list that Copia runs.
std::vector<TBloco> Blocos() {
    // For tables with a key of their own that point to the product: the key comes from the
    // sequence, which gives a fresh number for each inserted row, and SEQUENCIAL_PRODUTO becomes
    // the copy's. Columns such as SEQUENCIAL_PRODUTO_FILHO are not replaced, so the copy refers to
    // the same child products as the origin.
    auto Id = [](const char* Coluna, const char* Sequencia) {
        return std::vector<std::pair<const char*, const char*>>{{Coluna, Sequencia},
                                                                {"SEQUENCIAL_PRODUTO", ":SEQUENCIAL_PRODUTO_NOVO"}};
    };
    // The last three blocks go by material. The supplier rows also receive the new material code
    // as CODIGO_MATERIAL_FORNECEDOR instead of the origin's. The unit conversions skip units that
    // the new material already has: if it already holds KG and the origin has KG and CX, only CX
    // is inserted.
    return {
        {"Q_InsereProduto", "ZEPRA_VEN.PRODUTO", kColunasProduto,
         {{"SEQUENCIAL_PRODUTO", ":SEQUENCIAL_PRODUTO_NOVO"}, {"CODIGO_PRODUTO", ":CODIGO_PRODUTO_NOVO"},
          {"CODIGO_MATERIAL", ":CODIGO_MATERIAL_NOVO"}, {"CODIGO_BARRA", ":CODIGO_BARRA_NOVO"}},
         kPorProduto},
        {"Q_InsereComposicao", "ZEPRA_VEN.COMPOSICAO",
         "SEQUENCIAL_COMPOSICAO, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE, "
         "BAIXA_ESTOQUE, BONIFICADO, PERCENTUAL_FINANCEIRO, PERCENTUAL_PESO",
         Id("SEQUENCIAL_COMPOSICAO", "ZEPRA_VEN.SQ_COMPOSICAO.NEXTVAL"), kPorProduto},
        {"Q_InsereComposicaoRastreabilidade", "ZEPRA_VEN.COMPOSICAO_RASTREABILIDADE",
         "ID_COMPOSICAO_RASTREABILIDADE, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO",
         Id("ID_COMPOSICAO_RASTREABILIDADE", "ZEPRA_VEN.SQ_COMPOSICAO_RASTREABILIDADE.NEXTVAL"), kPorProduto},
        {"Q_InsereGrupoProdutos", "ZEPRA_VEN.GRUPO_PRODUTO", "ID_GRUPO_PRODUTO, SEQUENCIAL_PRODUTO, PRODUTO_SUBSTITUIDO",
         Id("ID_GRUPO_PRODUTO", "ZEPRA_VEN.SQ_GRUPO_PRODUTO.NEXTVAL"), kPorProduto},
        {"Q_InsereProdutoPCP", "ZEPRA_VEN.PRODUTO_PCP",
         "ID_PRODUTO_PCP, ID_IDIOMA, SEQUENCIAL_PRODUTO, DESCRICAO, DESCRICAO_MINISTERIO",
         Id("ID_PRODUTO_PCP", "ZEPRA_VEN.SQ_PRODUTO_PCP.NEXTVAL"), kPorProduto},
        {"Q_InsereComposicaoCertificado", "ZEPRA_VEN.COMPOSICAO_CERTIFICADO",
         "ID_COMPOSICAO_CERTIFICADO, SEQUENCIAL_PRODUTO, DESCRICAO, QUANTIDADE, PERCENTUAL",
         Id("ID_COMPOSICAO_CERTIFICADO", "ZEPRA_VEN.SQ_COMPOSICAO_CERTIFICADO.NEXTVAL"), kPorProduto},
        {"Q_InsereTabelaNutricional", "ZEPRA_VEN.TABELA_NUTRICIONAL",
         "ID_TABELA_NUTRICIONAL, SEQUENCIAL_PRODUTO, DESCRICAO, QUANTIDADE, PERCENTUAL_DIARIO, CODIGO",
         Id("ID_TABELA_NUTRICIONAL", "ZEPRA_VEN.SQ_TABELA_NUTRICIONAL.NEXTVAL"), kPorProduto},
        {"Q_InsereProdSimilarPallet", "ZEPRA_VEN.PRODUTO_SIMILAR_PALLET",
         "ID_PRODUTO_SIMILAR_PALLET, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO",
         Id("ID_PRODUTO_SIMILAR_PALLET", "ZEPRA_VEN.SQ_PRODUTO_SIMILAR_PALLET.NEXTVAL"), kPorProduto},
        {"Q_InsereCotaVendaProduto", "ZEPRA_VEN.COTA_VENDA_PRODUTO", "ID_COTA_VENDA_PRODUTO, ID_COTA_VENDA, SEQUENCIAL_PRODUTO",
         Id("ID_COTA_VENDA_PRODUTO", "ZEPRA_VEN.SQ_COTA_VENDA_PRODUTO.NEXTVAL"), kPorProduto},
        {"Q_InsereMaterialFornecedor", "ZEPRA_MAT.MATERIAL_FORNECEDOR",
         "SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA, "
         "CODIGO_MATERIAL_FORNECEDOR, CATEGORIA, SUBCATEGORIA, GRUPO, SUBGRUPO",
         {{"SEQUENCIAL_MATERIAL_FORNECEDOR", "ZEPRA_MAT.SQ_MATERIAL_FORNECEDOR.NEXTVAL"},
          {"CODIGO_MATERIAL", ":CODIGO_MATERIAL_NOVO"},
          {"CODIGO_MATERIAL_FORNECEDOR", ":CODIGO_MATERIAL_NOVO"}},
         kPorMaterial},
        {"Q_InsereMaterialEstoque", "ZEPRA_MAT.ESTOQUE",
         "CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ID_ENDERECO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA, ESTOQUE_MINIMO, "
         "ESTOQUE_MAXIMO, ATIVO, CODIGO_IDENTIFICACAO, XYZ",
         {{"CODIGO_MATERIAL", ":CODIGO_MATERIAL_NOVO"}}, kPorMaterial},
        {"Q_InsereMaterialUnidadeConversao", "ZEPRA_MAT.CONVERSAO_UNIDADE",
         "CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT",
         {{"CODIGO_MATERIAL", ":CODIGO_MATERIAL_NOVO"}}, kPorMaterial,
         "\n     AND NOT EXISTS (SELECT 1 FROM ZEPRA_MAT.CONVERSAO_UNIDADE N"
         " WHERE N.CODIGO_MATERIAL = :CODIGO_MATERIAL_NOVO AND N.UNIDADE_MEDIDA_CONVERSAO = X.UNIDADE_MEDIDA_CONVERSAO)"},
    };
}

// The query belongs to Owner, so callers do not delete it. With no Sql the statement is left
// unset.
db::TQuery* NovaQuery(TComponent* Owner, const std::string& Nome, const std::string& Sql = "") {
    auto* q = new db::TQuery(Owner);
    q->SetName(Nome);
    q->SetDatabaseName("Data_Base");
    if (!Sql.empty()) q->SQL().SetText(Sql);
    return q;
}

// A statement made for one question, with its values bound.
bool Existe(const std::string& Sql, const std::string& Parametro, const rtl::Variant& Valor) {
    // Made without an owner and released on return, so each question starts with a fresh statement
    // and leaves no open cursor behind.
    auto q = MakeOwned<db::TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(Sql);
    q->ParamByName(Parametro)->SetValue(Valor);
    q->Open();
    // A COUNT always returns one row, so IsEmpty alone would not tell; the first field has to be
    // greater than 0. The statement passed in must therefore have a number as its first column.
    return !q->IsEmpty() && q->Fields(0)->AsFloat() > 0;
}

// Writes a key held as a double without decimals or separators: 1234.0 gives "1234". The bar code,
// the messages and the notification rely on this form.
std::string Numero(double Valor) { return rtl::FormatFloat("0", Valor); }

}  // namespace

// The form takes the name of the screen it copies for, shown in the caption and in the message
// about an invalid origin, and refuses an empty one before building anything. It then makes the
// queries first and the controls after them, as the description text binds to a data source
// created here.
TF_ProdutosCopiar::TF_ProdutosCopiar(TComponent* AOwner, const std::string& vNomeTela) : TFilter5(AOwner) {
    if (vNomeTela.empty()) throw rtl::Exception("vNomeTela: Parâmetro deve ser informado.");
    NomeTela = vNomeTela;
    SetDesignName("F_ProdutosCopiar");
    SetCaption("Copiar " + vNomeTela);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 460, 150);
    // Makes the first exit from the origin edit draw the new keys.
    geraNumero = true;

    Q_DescricaoMaterial = NovaQuery(this, "Q_DescricaoMaterial",
                                    "SELECT P.CODIGO_PRODUTO, P.DESCRICAO FROM ZEPRA_VEN.PRODUTO P WHERE P.CODIGO_PRODUTO = "
                                    ":CODIGO_PRODUTO");
    ds_DescricaoMaterial = new db::TDataSource(this);
    ds_DescricaoMaterial->SetName("ds_DescricaoMaterial");
    ds_DescricaoMaterial->SetDataSet(Q_DescricaoMaterial);
    Q_Layout = NovaQuery(this, "Q_Layout",
                         "SELECT M.ID_LAYOUT_EXP, L.ATIVO FROM ZEPRA_VEN.PRODUTO P, ZEPRA_MAT.MATERIAL M, "
                         "ZEPRA_VEN.LAYOUT_EXP L WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND M.ID_LAYOUT_EXP = "
                         "L.ID_LAYOUT_EXP AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    // Addresses of the query members, in exactly the order of Blocos. The loop below pairs them by
    // index, so a swapped entry would leave a member holding another table's statement.
    db::TQuery** Destinos[] = {&Q_InsereProduto,           &Q_InsereComposicao,         &Q_InsereComposicaoRastreabilidade,
                               &Q_InsereGrupoProdutos,     &Q_InsereProdutoPCP,         &Q_InsereComposicaoCertificado,
                               &Q_InsereTabelaNutricional, &Q_InsereProdSimilarPallet,  &Q_InsereCotaVendaProduto,
                               &Q_InsereMaterialFornecedor, &Q_InsereMaterialEstoque,   &Q_InsereMaterialUnidadeConversao};
    const std::vector<TBloco> Lista = Blocos();
    for (size_t i = 0; i < Lista.size(); ++i) *Destinos[i] = NovaQuery(this, Lista[i].Nome, TextoBloco(Lista[i]));
    Q_InsereMaterial = NovaQuery(this, "Q_InsereMaterial");
    Q_InsereUnidadeEquivalente = NovaQuery(this, "Q_InsereUnidadeEquivalente");
    Q_InsereEstoque = NovaQuery(this, "Q_InsereEstoque");
    Q_InsereObsMaterial = NovaQuery(this, "Q_InsereObsMaterial");

    // Both code edits take whole numbers only, as codes have no decimals.
    auto Numerico = [this](const std::string& Nome, int Top) {
        auto* e = CriaControle<TNumEdit>(this, this, Nome, 100, Top, 100, 21);
        e->SetDecimals(0);
        e->SetShowSeparator(true);
        e->SetAlignment(TAlignment::taRightJustify);
        e->SetTabStop(true);
        return e;
    };
    Label1 = CriaControle<TLabel>(this, this, "Label1", 8, 63, 80, 13);
    Label1->SetCaption("Código Origem");
    edt_CodigoOrigem = Numerico("edt_CodigoOrigem", 60);
    edt_CodigoOrigem->OnExit = UI_METHOD(edt_CodigoOrigemExit);
    edt_CodigoOrigem->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { edt_CodigoOrigemKeyDown(s, k, sh); };
    b_CodigoOrigem = CriaControle<TSpeedButton>(this, this, "b_CodigoOrigem", 204, 60, 23, 22);
    b_CodigoOrigem->OnClick = UI_METHOD(b_CodigoOrigemClick);
    txt_DescricaoOrigem = CriaControle<TDBText>(this, this, "txt_DescricaoOrigem", 232, 63, 220, 13);
    txt_DescricaoOrigem->SetDataSource(ds_DescricaoMaterial);
    txt_DescricaoOrigem->SetDataField("DESCRICAO");
    Label2 = CriaControle<TLabel>(this, this, "Label2", 8, 91, 80, 13);
    Label2->SetCaption("Novo Código");
    edt_NovoCodigo = Numerico("edt_NovoCodigo", 88);
    edt_NovoCodigo->OnExit = UI_METHOD(edt_NovoCodigoExit);
}

// Opens the product search and puts the chosen code into the origin edit. A null result keeps the
// code that was there, while an empty text sets it to 0.
void TF_ProdutosCopiar::b_CodigoOrigemClick(TObject*) {
    FocaControle(edt_CodigoOrigem);
    const rtl::Variant Escolha = F_PesquisaGlobal5->Open(
        "SELECT * FROM (SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\", P.CODIGO_UNIDADE_MEDIDA "
        "\"Unidade\" FROM ZEPRA_VEN.PRODUTO P) X",
        1, 2, 2, pgWordSearch, "");
    if (!rtl::VarIsNull(Escolha)) edt_CodigoOrigem->SetValue(rtl::VarToStr(Escolha).empty() ? 0 : Escolha.AsFloat());
    // The focus is still on the edit, so its exit handler is called directly to load the
    // description and draw the keys for the chosen code.
    edt_CodigoOrigemExit(edt_CodigoOrigem);
}

void TF_ProdutosCopiar::edt_CodigoOrigemKeyDown(TObject* Sender, Word& Key, TShiftState) {
    if (Key == VK_F3) b_CodigoOrigemClick(Sender);
}

// Shows the description of the typed origin and, when needed, draws the keys of the copy. A code
// greater than 0 that has no product stops with a message; 0 passes silently, so the edit can be
// left empty.
void TF_ProdutosCopiar::edt_CodigoOrigemExit(TObject*) {
    Q_DescricaoMaterial->Close();
    Q_DescricaoMaterial->ParamByName("CODIGO_PRODUTO")->SetAsFloat(edt_CodigoOrigem->Value());
    Q_DescricaoMaterial->Open();
    if (Q_DescricaoMaterial->IsEmpty() && edt_CodigoOrigem->Value() > 0) {
        Application->MessageBox("Produto não cadastrado.", ".:: Informação ::.", MB_OK | MB_ICONINFORMATION);
        rtl::Abort();
    }
    // Keys are drawn once per copy, not at each exit. If code 500 was drawn for one origin and the
    // user then corrects the origin, 500 stays. While geraNumero is set, a code already typed in
    // the new-code edit is replaced by the drawn one.
    if (edt_NovoCodigo->Value() <= 0 || geraNumero) {
        // Repeats while the drawn code already belongs to a product, which can happen because
        // codes may also be typed by hand. Each pass takes a new number from both sequences, so
        // gaps in them are normal.
        do {
            vSQ_Produto = RetornaSequencial("ZEPRA_VEN.SQ_PRODUTO");
            vCOD_Produto = RetornaSequencial("ZEPRA_MAT.SQ_CODIGO_MATERIAL");
            // Product and material start with the same code. Copia later compares the edit with
            // this value to notice a code typed by the user.
            vCOD_Material = vCOD_Produto;
        } while (Existe("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO", "CODIGO_PRODUTO",
                        rtl::Variant(vCOD_Produto)));
        edt_NovoCodigo->SetValue(vCOD_Produto);
        geraNumero = false;
    }
}

// Only the product code follows the edit here. vCOD_Material keeps its earlier value until Copia
// compares the two and looks the new code up among the materials.
void TF_ProdutosCopiar::edt_NovoCodigoExit(TObject*) { vCOD_Produto = edt_NovoCodigo->Value(); }

// Checks both codes, then runs Copia inside a transaction. Nothing is written before the checks
// have passed, and a failure in Copia is rolled back and reported here, leaving the form open with
// its values for another try.
void TF_ProdutosCopiar::SpeedButton2Click(TObject*) {
    // A speed button takes no focus, so clicking it does not make the current edit exit. Moving
    // the focus on runs the exit handlers, which bring vCOD_Produto and the drawn keys up to date
    // before they are used.
    if (ActiveControl()) SelectNext(ActiveControl(), true, true);
    if (edt_CodigoOrigem->Value() <= 0) {
        Application->MessageBox("Operação não realizada!\rCadastro de origem deve ser informado.", ".:: Adivertência ::.",
                                MB_OK | MB_ICONWARNING);
        rtl::Abort();
    }
    // Product and material codes are drawn greater than 0; a typed one is held to the same.
    if (edt_NovoCodigo->Value() <= 0) {
        Application->MessageBox("Operação não realizada!\rNovo Código deve ser maior que 0 (zero).", ".:: Advertência ::.",
                                MB_OK | MB_ICONWARNING);
        rtl::Abort();
    }
    // Repeated here although the drawing loop tests the same, because the code may have been
    // typed, or taken by another user since it was drawn.
    if (Existe("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO", "CODIGO_PRODUTO",
               rtl::Variant(edt_NovoCodigo->Value())))
        throw rtl::Exception("Código digitado já existe.");
    // Copia reads the origin's keys without testing for an empty result, so it depends on this
    // check.
    if (!Existe("SELECT COUNT(1) REGISTROS FROM ZEPRA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO",
                "CODIGO_PRODUTO", rtl::Variant(edt_CodigoOrigem->Value()))) {
        Application->MessageBox("O código de origem informado não é " + NomeTela + " válido.", ".:: Informação ::.",
                                MB_OK | MB_ICONINFORMATION);
        rtl::Abort();
    }
    db::TDatabase* Banco = DataModule_Library->Database1;
    try {
        // A transaction that is already open is joined, not nested. The commit in Copia and the
        // rollback below then apply to the earlier work in it as well.
        if (!Banco->InTransaction()) Banco->StartTransaction();
        Copia();
    } catch (const std::exception& e) {
        if (Banco->InTransaction()) Banco->Rollback();
        Application->MessageBox(std::string("Problemas ao Copiar Produto\r") + e.what(), ".:: Erro ::.",
                                MB_OK | MB_ICONERROR);
        // Leaves before the success question, which must only appear after a finished copy.
        return;
    }
    // Answering yes leaves the form as it is. Copia has set geraNumero again, so the next exit
    // from the origin edit draws keys for the next copy.
    if (Application->MessageBox("Operação concluída com sucesso! \rNovo Produto cadastrado.\rDeseja realizar uma nova cópia?",
                                ".:: Informação ::.", MB_YESNO | MB_ICONINFORMATION) == IDNO)
        SpeedButton1->Click();
}

// Does the copy in this order: layout check, origin's keys, bar code, material code, the twelve
// blocks, notification, commit. It expects SpeedButton2Click to have checked the codes and opened
// the transaction, and it reports failure by throwing, which leads to the rollback there.
void TF_ProdutosCopiar::Copia() {
    Q_Layout->Close();
    Q_Layout->ParamByName("CODIGO_PRODUTO")->SetAsFloat(edt_CodigoOrigem->Value());
    Q_Layout->Open();
    // The query joins the material to its layout, so an origin without a layout gives no rows and
    // passes. A layout whose ATIVO is "0" stops the copy before anything is inserted.
    for (Q_Layout->First(); !Q_Layout->Eof(); Q_Layout->Next()) {
        if (Q_Layout->FieldByName("ATIVO")->AsString() != "0") continue;
        const std::string Texto = "ATENÇÃO: O Layout (" + Q_Layout->FieldByName("ID_LAYOUT_EXP")->AsString() +
                                  ") parametrizado nos Parâmetros Materiais, encontra-se \"Inativo\", alterar o Layout no "
                                  "cadastro de Parâmetros! ";
        Application->MessageBox(Texto, ".:: Erro ::.", MB_OK | MB_ICONERROR);
        if (edt_CodigoOrigem->CanFocus()) FocaControle(edt_CodigoOrigem);
        throw rtl::EAbort(Texto);
    }
    // The user enters CODIGO_PRODUTO, but the blocks select by SEQUENCIAL_PRODUTO and
    // CODIGO_MATERIAL, so both are looked up first.
    auto Origem = MakeOwned<db::TQuery>(nullptr);
    Origem->SetDatabaseName("Data_Base");
    Origem->SQL().SetText(
        "SELECT SEQUENCIAL_PRODUTO, CODIGO_MATERIAL FROM ZEPRA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");
    Origem->ParamByName("CODIGO_PRODUTO")->SetAsFloat(edt_CodigoOrigem->Value());
    Origem->Open();
    const double SequencialOrigem = Origem->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat();
    const double MaterialOrigem = Origem->FieldByName("CODIGO_MATERIAL")->AsFloat();

    // The bar code starts as the new product's sequence number and gets zeros in front until no
    // product has it: "123", then "0123", then "00123". It is kept and bound as text, since a
    // number would lose those zeros.
    std::string CodigoBarra = Numero(vSQ_Produto);
    while (Existe("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO WHERE CODIGO_BARRA = :CODIGO_BARRA", "CODIGO_BARRA",
                  rtl::Variant(CodigoBarra)))
        CodigoBarra = "0" + CodigoBarra;

    // A difference means the user typed over the drawn code. With 500 drawn and 700 typed, 700
    // becomes the material code too, after a lookup in MATERIAL, because the earlier check covered
    // only the products.
    if (edt_NovoCodigo->Value() != vCOD_Material) {
        vCOD_Material = edt_NovoCodigo->Value();
        if (Existe("SELECT COUNT(1) FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL", "CODIGO_MATERIAL",
                   rtl::Variant(vCOD_Material))) {
            const std::string Texto =
                "Já existe um Material com este Código Informado " + Numero(vCOD_Material) + " informe outro Código";
            Application->MessageBox(Texto, ".:: Erro ::.", MB_OK | MB_ICONERROR);
            throw rtl::EAbort(Texto);
        }
    }

    // One list serves all the blocks. Its names must match the binds in the statements of Blocos,
    // as a bind with no entry here would get no value from the loop below.
    const std::vector<std::pair<const char*, rtl::Variant>> Valores = {
        {"SEQUENCIAL_PRODUTO_NOVO", rtl::Variant(vSQ_Produto)}, {"CODIGO_PRODUTO_NOVO", rtl::Variant(vCOD_Produto)},
        {"CODIGO_MATERIAL_NOVO", rtl::Variant(vCOD_Material)},  {"CODIGO_BARRA_NOVO", rtl::Variant(CodigoBarra)},
        {"SEQUENCIAL_PRODUTO", rtl::Variant(SequencialOrigem)}, {"CODIGO_MATERIAL", rtl::Variant(MaterialOrigem)},
    };
    // The product goes first because the rows of the following blocks carry its new key. An error
    // in any block leaves the loop, and the caller's rollback removes what the earlier ones
    // inserted.
    for (db::TQuery* Bloco :
         {Q_InsereProduto, Q_InsereComposicao, Q_InsereComposicaoRastreabilidade, Q_InsereGrupoProdutos,
          Q_InsereProdutoPCP, Q_InsereComposicaoCertificado, Q_InsereTabelaNutricional, Q_InsereProdSimilarPallet,
          Q_InsereCotaVendaProduto, Q_InsereMaterialFornecedor, Q_InsereMaterialEstoque,
          Q_InsereMaterialUnidadeConversao}) {
        // Each statement has only some of these binds; FindParam gives null for the others and
        // they are skipped. The unit conversion block, for example, takes just the old and the new
        // material code.
        for (const auto& [Nome, Valor] : Valores)
            if (db::TParam* p = Bloco->Params().FindParam(Nome)) p->SetValue(Valor);
        Bloco->ExecSQL();
    }
    // Reached only after all the blocks have run, so a failed block keeps the drawn keys for a
    // retry. It is set before the notification, so after a failed notification the next exit from
    // the origin edit draws new ones.
    geraNumero = true;
    db::TDatabase* Banco = DataModule_Library->Database1;
    if (Banco->InTransaction()) {
        // Has to come before the commit: an error in the notification throws, Commit is not
        // reached and the caller undoes the copy.
        NotificaWebHooksCopia(Numero(vSQ_Produto));
        Banco->Commit();
    }
}

// Announces the new product to the webhooks. With the resource switched off it returns at once and
// the copy is committed without a notification.
void TF_ProdutosCopiar::NotificaWebHooksCopia(const std::string& SequencialProduto) {
    if (!RecursoApiHabilitado("TorvanelWebhooks", "Produtos")) return;
    try {
        auto Produto = MakeOwned<TProdutos>(nullptr);
        const std::string Resultado = Produto->Post_Produto_Novo(SequencialProduto, "I", "N");
        // Any answer other than "OK" counts as a failure. It is thrown inside the try so that it
        // gets the same message prefix as an error raised by the call itself.
        if (Resultado != "OK") throw rtl::Exception(Resultado);
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Erro ao comunicar com o WebHooks ") + "\r" + e.what());
    }
}
