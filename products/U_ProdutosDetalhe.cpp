// TF_ProdutosDetalhe: the part of the form description that the product
// list and the record's checks reach.
#include "products/U_ProdutosDetalhe.h"

#include "forms/C_Base.h"
#include "platform/db/DBTables.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "products/U_Produtos.h"

using namespace ui;

namespace {

TTabSheet* Aba(TF_ProdutosDetalhe* Form, TPageControl* Paginas, const std::string& Nome, const std::string& Caption) {
    auto* Pagina = new TTabSheet(Form);
    Pagina->SetName(Nome);
    Pagina->SetCaption(Caption);
    Pagina->SetPageControl(Paginas);
    return Pagina;
}

db::TQuery* Filha(TF_ProdutosDetalhe* Form, const std::string& Nome, const std::string& Sql, db::TDataSource*& Fonte,
                  const std::string& NomeFonte) {
    auto* Q = new db::TQuery(Form);
    Q->SetName(Nome);
    Q->SetDatabaseName("Data_Base");
    Q->SQL().SetText(Sql);
    Q->SetCachedUpdates(true);
    Fonte = new db::TDataSource(Form);
    Fonte->SetName(NomeFonte);
    Fonte->SetDataSet(Q);
    return Q;
}

}  // namespace

TF_ProdutosDetalhe::TF_ProdutosDetalhe(TComponent* AOwner, TF_Produtos* Lista) : TF_DetailGrid2(AOwner), lista_(Lista) {
    SetDesignName("F_ProdutosDetalhe");
    SetCaption("Detalhes Produto");
    SetBounds(0, 0, 1000, 680);

    PageControl1 = CriaControle<TPageControl>(this, this, "PageControl1", 0, 52, 992, 600);
    TabInformacoesBasica = Aba(this, PageControl1, "TabInformacoesBasica", "Informações Básicas");
    TabFichaTecnica = Aba(this, PageControl1, "TabFichaTecnica", "Ficha Técnica");
    TabComercial = Aba(this, PageControl1, "TabComercial", "Comercial");
    tabFiscal = Aba(this, PageControl1, "tabFiscal", "Fiscal");
    tabHistoricoAlteracao = Aba(this, PageControl1, "tabHistoricoAlteracao", "Histórico Alteração");
    tabHistoricoBloqueio = Aba(this, PageControl1, "tabHistoricoBloqueio", "Histórico Bloqueio");
    PageControl1->SetActivePage(TabInformacoesBasica);
    PageControl2 = CriaControle<TPageControl>(this, TabFichaTecnica, "PageControl2", 0, 0, 984, 570);
    TabGeral = Aba(this, PageControl2, "TabGeral", "Geral");
    TabIdiomas = Aba(this, PageControl2, "TabIdiomas", "Idiomas");
    PageControl2->SetActivePage(TabGeral);
    PageControl3 = CriaControle<TPageControl>(this, TabComercial, "PageControl3", 0, 0, 984, 570);
    tabGtin = Aba(this, PageControl3, "tabGtin", "GTIN");
    PageControl3->SetActivePage(tabGtin);

    // The product's edits, with the labels the required-field check names.
    struct TCampo {
        const char* Nome;
        const char* Rotulo;
        const char* Campo;
        TWinControl* Pagina;
    };
    const TCampo Campos[] = {
        {"DBEdit1", "Código", "CODIGO_PRODUTO", TabInformacoesBasica},
        {"edtDescricao", "Descrição", "DESCRICAO_PRODUTO", TabInformacoesBasica},
        {"edtFamilia", "Família", "CODIGO_FAMILIA", TabInformacoesBasica},
        {"edtGrupo", "Grupo", "CODIGO_GRUPO", TabInformacoesBasica},
        {"edtIdentificacao", "Identificação", "CODIGO_IDENTIFICACAO", TabInformacoesBasica},
        {"edtMarca", "Marca", "CODIGO_MARCA", TabInformacoesBasica},
        {"edtUnidade", "Unidade", "CODIGO_UNIDADE_MEDIDA", TabInformacoesBasica},
        {"edtLinha", "Linha", "CODIGO_LINHA", TabInformacoesBasica},
        {"edtPesoBruto", "Peso Bruto", "PESO_BRUTO", TabGeral},
        {"edtPesoLiquido", "Peso Líquido", "PESO_LIQUIDO", TabGeral},
        {"edtEspecie", "Espécie Volume", "ESPECIE_VOLUME", TabGeral},
        {"edtConservacao", "Tipo Conservação", "ID_TIPO_CONSERVACAO", TabGeral},
        {"DBEdit17", "Peso Máximo", "PESO_PECA_MAXIMO", TabGeral},
        {"edtCamara", "Câmara", "CODIGO_CAMARA", TabGeral},
        {"edtCategoriaSIF", "Categoria SIF", "ID_CATEGORIA_SIF", TabGeral},
        {"DBEdit2", "Código de Barras", "CODIGO_BARRA", TabComercial},
    };
    int Linha[3] = {0, 0, 0};
    for (const TCampo& c : Campos) {
        int& n = Linha[c.Pagina == TabInformacoesBasica ? 0 : c.Pagina == TabGeral ? 1 : 2];
        auto* Rotulo = CriaControle<TLabel>(this, c.Pagina, std::string("lbl") + c.Nome, 8, 8 + n * 40, 160, 13);
        Rotulo->SetCaption(c.Rotulo);
        auto* Edit = CriaControle<TDBEdit>(this, c.Pagina, c.Nome, 8, 22 + n * 40, 200, 21);
        Edit->SetDataSource(Lista->DSQ_Produto);
        Edit->SetDataField(c.Campo);
        Rotulo->SetFocusControl(Edit);
        ++n;
    }
    DBEdit1 = static_cast<TDBEdit*>(FindComponent("DBEdit1"));
    DBEdit2 = static_cast<TDBEdit*>(FindComponent("DBEdit2"));
    DBEdit17 = static_cast<TDBEdit*>(FindComponent("DBEdit17"));
    edtCamara = static_cast<TDBEdit*>(FindComponent("edtCamara"));
    edtCategoriaSIF = static_cast<TDBEdit*>(FindComponent("edtCategoriaSIF"));
    auto* RotuloDias = CriaControle<TLabel>(this, TabGeral, "lblcxDBSpinEdit1", 240, 8, 160, 13);
    RotuloDias->SetCaption("Dias Validade");
    cxDBSpinEdit1 = CriaControle<TcxDBSpinEdit>(this, TabGeral, "cxDBSpinEdit1", 240, 22, 80, 21);
    cxDBSpinEdit1->SetDataSource(Lista->DSQ_Produto);
    cxDBSpinEdit1->SetDataField("DIAS_VALIDADE");
    RotuloDias->SetFocusControl(cxDBSpinEdit1);
    FirstTabField = DBEdit1;

    Q_Descricao = Filha(this, "Q_Descricao",
                        "SELECT /*PRG# 1737*/ PP.ID_PRODUTO_PCP, PP.ID_IDIOMA, PP.SEQUENCIAL_PRODUTO, PP.DESCRICAO, "
                        "PP.DESCRICAO_MINISTERIO, I.DESCRICAO DESCRICAO_IDIOMA, I.UNICODE FROM ZEPRA_VEN.PRODUTO_PCP PP, "
                        "ZEPRA_PCP.IDIOMA I WHERE I.ID_IDIOMA(+) = PP.ID_IDIOMA AND PP.SEQUENCIAL_PRODUTO = "
                        ":SEQUENCIAL_PRODUTO ORDER BY PP.ID_PRODUTO_PCP",
                        DS_Descricao, "DS_Descricao");
    Q_EAN13 = Filha(this, "Q_EAN13",
                    "SELECT /*PRG# 1737*/ E.ID_PRODUTO_EAN, E.SEQUENCIAL_PRODUTO, E.CODIGO_EAN, E.PADRAO, E.DESCRICAO, "
                    "E.QUANTIDADE, E.CODIGO_EMPRESA, E.ATIVO FROM ZEPRA_VEN.PRODUTO_EAN E WHERE E.SEQUENCIAL_PRODUTO = "
                    ":SEQUENCIAL_PRODUTO ORDER BY E.ID_PRODUTO_EAN",
                    DS_EAN13, "DS_EAN13");
}

void TF_ProdutosDetalhe::FormShow(TObject* Sender) {
    v_codigo_produto_old = lista_->Q_Produto->FieldByName("CODIGO_PRODUTO")->AsFloat();
    TF_DetailGrid2::FormShow(Sender);
}
