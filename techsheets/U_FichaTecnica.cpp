// TF_FichaTecnica: form description, the header dataset's statements and
// events, the editor calls, the print flags, the print of the flagged
// sheets with the IN-list of their item trees, copy and mass maintenance.
#include "techsheets/U_FichaTecnica.h"

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_Base.h"
#include "forms/U_Preview.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "platform/ui/cxGrid.h"
#include "techsheets/SelecaoFichas.h"
#include "techsheets/U_FichaTecnicaCopiar.h"
#include "techsheets/U_FichaTecnicaDetalhe.h"
#include "techsheets/U_FichaTecnicaManutencao.h"

using namespace ui;

// Drives the list of technical sheets: browsing, ticking, printing, copying and mass maintenance.
// The constructor builds the queries, grid, buttons and report in code; FormCreate then creates
// the editor form, which the new, change and delete buttons call and which printing borrows for
// its item tree. Printing passes its choices through the table zepra.clausula_in: B_PrintClick
// writes the ticked sheets under key 1, and for each sheet FiltraItensTreeView writes the
// flattened item tree under key 2. The report queries join to those rows, so they must be written
// before the queries are opened.
TF_FichaTecnica* F_FichaTecnica = nullptr;

namespace {

// IMPRIMIR is a constant 0 selected beside the sheet's columns, so the ticks live only in the open
// dataset and each reopening of MainTable clears them. The outer join keeps sheets that have no
// colour.
const char* const kSqlFichas =
    "select /*PRG#7206*/ v.*, 0 imprimir from ( select F.*, decode(F.tipo, 'P', 'Produto Acabado', 'C', "
    "'Componente') descricao_tipo, C.descricao descricao_cor from zepra_pcp.cor C, zepra_pcp.ficha_tecnica F where "
    "C.id_cor (+) = F.id_cor ) v\n\n";

// Reads the sheets B_PrintClick stored under key 1. The order by code matters because the report
// groups on CODIGO_FICHA_TECNICA and starts a page at each change.
const char* const kSqlRelatorio =
    "select /*PRG#7206*/ F.id_ficha_tecnica, F.codigo_ficha_tecnica, F.codigo_ficha_tecnica || ' - ' || F.descricao "
    "descricao_ficha_tecnica from zepra_pcp.ficha_tecnica F where F.id_ficha_tecnica IN (select numero from "
    "zepra.clausula_in where chave = 1) ORDER BY F.codigo_ficha_tecnica";

const char* const kSqlRelatorioProdutos =
    "SELECT /*PRG#7206*/ P.codigo_produto, P.descricao descricao_produto FROM zepra_ven.produto P WHERE "
    "P.id_ficha_tecnica = :id_ficha_tecnica ORDER BY P.codigo_produto";

// CARACTER holds the level in its first four characters and the position in the tree after them.
// "000212" is level 2, position 12: picture at 2 * 3 = 6 mm, text at 6 + 5 = 11 mm. The position
// is sorted as a number, since as text 10 would come before 9. The outer joins are needed because
// an item refers to a component, a material or neither, according to TIPO.
const char* const kSqlRelatorioItens =
    "SELECT /*PRG#7206*/ TO_NUMBER(substr(U.caracter,1,4)) valor_level, TO_NUMBER(substr(U.caracter,1,4)) * 3 "
    "posicao_imagem, ((TO_NUMBER(substr(U.caracter,1,4)) * 3) + 5) posicao_descricao, FI.quantidade, "
    "FI.consumo_real, FI.codigo_unidade_medida, FI.tipo, decode(FI.tipo, 'C', F.codigo_ficha_tecnica || ' - ' || "
    "F.descricao, 'M', M.codigo_material || ' - ' || M.nome, FI.descricao) descricao_item, decode(FI.tipo, 'C', "
    "'Componente', 'M', 'Matéria-Prima', 'Grupo') descricao_tipo, F.descricao descricao_ficha_componente, M.nome "
    "descricao_material, C.descricao descricao_cor, P.descricao descricao_processo from zepra_pcp.ficha_tecnica F, "
    "zepra_mat.material M, zepra_pcp.cor C, zepra_pcp.processo P, zepra.clausula_in U, zepra_pcp.ficha_tecnica_item "
    "FI where F.id_ficha_tecnica (+) = FI.id_ficha_tecnica_componente and M.codigo_material (+) = FI.codigo_material "
    "and C.id_cor (+) = FI.id_cor and P.id_processo (+) = FI.id_processo and U.chave = 2 and FI.id_ficha_tecnica_item "
    "= U.numero ORDER BY TO_NUMBER( substr(U.Caracter, 5, 50) )";

db::TQuery* Consulta(TComponent* Dono, const std::string& Nome, const std::string& Sql) {
    auto* Q = new db::TQuery(Dono);
    Q->SetName(Nome);
    Q->SetDatabaseName("Data_Base");
    Q->SQL().SetText(Sql);
    return Q;
}

// The box is 30 by 5 whatever the caption's length. The label is returned so that a caller can
// place something after it, as the footer does with the issue date.
report::TLabel& Rotulo(report::TBand& b, const std::string& Nome, const std::string& Texto, double Left, double Top,
                       int Tamanho, bool Negrito = false, bool Italico = false) {
    auto& l = b.Add<report::TLabel>(Nome);
    l.Caption = Texto;
    l.SetBounds(Left, Top, 30, 5);
    l.Font.Size = Tamanho;
    l.Font.Bold = Negrito;
    l.Font.Italic = Italico;
    return l;
}

// Returns the component so that a caller can adjust it further: the group header makes it bold,
// and the item band moves and resizes it for each row.
report::TDBText& Texto(report::TBand& b, report::TPipeline* p, const std::string& Nome, const std::string& Campo,
                       double Left, double Top, double Largura, int Tamanho) {
    auto& t = b.Add<report::TDBText>(Nome);
    t.DataPipeline = p;
    t.DataField = Campo;
    t.SetBounds(Left, Top, Largura, 4);
    t.Font.Size = Tamanho;
    return t;
}

void Linha(report::TBand& b, const std::string& Nome, double Top, double Largura) {
    auto& s = b.Add<report::TShape>(Nome);
    s.Shape = report::stHorLine;
    s.SetBounds(0, Top, Largura, 1);
}

}  // namespace

TF_FichaTecnica::TF_FichaTecnica(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
    SetDesignName("F_FichaTecnica");
    SetCaption("Ficha Técnica");
    SetBounds(0, 0, 760, 480);

    MainTable->SQL().SetText(kSqlFichas);
    // OLD_ parameters carry the key as it was read, so the row is found even if the key field was
    // changed. ID_COR, DESCRICAO_TIPO and IMPRIMIR are selected but stand in none of the three
    // statements, so these statements do not save a change to them.
    UPD_MainTable->ModifySQL().SetText(
        "update /*PRG#7206*/ zepra_pcp.ficha_tecnica set TIPO = :TIPO, DESCRICAO = :DESCRICAO, "
        "CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA, FATOR = :FATOR, CODIGO_FICHA_TECNICA = "
        ":CODIGO_FICHA_TECNICA, CAMINHO_DOCUMENTO = :CAMINHO_DOCUMENTO where ID_FICHA_TECNICA = :OLD_ID_FICHA_TECNICA");
    UPD_MainTable->InsertSQL().SetText(
        "insert /*PRG#7206*/ into zepra_pcp.ficha_tecnica (ID_FICHA_TECNICA, TIPO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, "
        "FATOR, CODIGO_FICHA_TECNICA, CAMINHO_DOCUMENTO) values (:ID_FICHA_TECNICA, :TIPO, :DESCRICAO, "
        ":CODIGO_UNIDADE_MEDIDA, :FATOR, :CODIGO_FICHA_TECNICA, :CAMINHO_DOCUMENTO)");
    UPD_MainTable->DeleteSQL().SetText(
        "delete /*PRG#7206*/ from zepra_pcp.ficha_tecnica where ID_FICHA_TECNICA = :OLD_ID_FICHA_TECNICA");
    MainTable->AfterInsert = UI_METHOD(MainTableAfterInsert);
    MainTable->BeforePost = UI_METHOD(MainTableBeforePost);

    B_Novo->OnClick = UI_METHOD(B_NovoClick);
    B_Localiza->SetVisible(false);
    // The inherited search button serves as the copy button on this form; its handler opens the
    // copy dialog.
    B_Pesquisa_Principal->SetVisible(true);
    B_Pesquisa_Principal->SetCaption("&Copiar");
    B_Pesquisa_Principal->OnClick = UI_METHOD(B_Pesquisa_PrincipalClick);
    btnManutencao = CriaBotaoBarra(this, ToolBar1, "btnManutencao", "&Manutenção",
                                   "Alterar em Lote o Material ou o Componete das Fichas Técnicas Selecionadas");
    btnManutencao->OnClick = UI_METHOD(btnManutencaoClick);

    Panel6 = CriaControle<TPanel>(this, this, "Panel6", 0, 440, 760, 40);
    Panel6->SetAlign(TAlign::alBottom);
    Panel6->SetCaption("");
    ProgressBarSelecao = CriaControle<TProgressBar>(this, Panel6, "ProgressBarSelecao", 8, 12, 360, 16);
    // The buttons are 110 wide and placed 114 apart (400, 514, 628), which leaves a gap of 4; the
    // last ends at 738 of the panel's 760.
    auto Botao = [&](const std::string& Nome, const std::string& Texto, const std::string& Dica, int Left) {
        auto* b = CriaControle<TButton>(this, Panel6, Nome, Left, 8, 110, 25);
        b->SetCaption(Texto);
        b->SetHint(Dica);
        return b;
    };
    b_SelecionarTodos = Botao("b_SelecionarTodos", "Selecionar Todos", "Selecionar todas as fichas técnicas", 400);
    b_SelecionarTodos->OnClick = UI_METHOD(b_SelecionarTodosClick);
    b_DesmarcarTodos = Botao("b_DesmarcarTodos", "Desmarcar Todos", "Desmarcar todas as fichas técnicas", 514);
    b_DesmarcarTodos->OnClick = UI_METHOD(b_DesmarcarTodosClick);
    b_InverterSelecao = Botao("b_InverterSelecao", "Inverter Seleção", "Inverter a seleção das fichas técnicas", 628);
    b_InverterSelecao->OnClick = UI_METHOD(b_InverterSelecaoClick);

    cxGrid1 = CriaControle<TcxGrid>(this, this, "cxGrid1", 0, 37, 760, 403);
    cxGrid1->SetAlign(TAlign::alClient);
    // The grid before the tick buttons under it.
    cxGrid1->SetTabOrder(Panel6->TabOrder());
    cxGrid1Level1 = cxGrid1->Levels().Add();
    cxGrid1Level1->SetName("cxGrid1Level1");
    DBTVFichaTecnica = cxGrid1->CreateView<TcxGridDBTableView>();
    DBTVFichaTecnica->SetName("DBTVFichaTecnica");
    cxGrid1Level1->SetGridView(DBTVFichaTecnica);
    DBTVFichaTecnica->DataController().SetDataSource(DS_MainTable);
    DBTVFichaTecnica->OptionsView().SetGroupByBox(false);
    DBTVFichaTecnica->OptionsView().SetColumnAutoWidth(true);
    // Rows are neither added nor deleted in the grid itself; both go through the buttons, which
    // call the editor form.
    DBTVFichaTecnica->OptionsData().SetInserting(false);
    DBTVFichaTecnica->OptionsData().SetDeleting(false);
    DBTVFichaTecnica->OnDblClick = UI_METHOD(DBTVFichaTecnicaDblClick);
    auto Coluna = [&](const std::string& Campo, const std::string& Titulo, int Largura) {
        TcxGridColumn* c = DBTVFichaTecnica->CreateColumn();
        c->SetName("DBTVFichaTecnica" + Campo);
        c->DataBinding().SetFieldName(Campo);
        c->SetCaption(Titulo);
        c->SetWidth(Largura);
        // Columns are read-only unless reopened after creation, which is done below for IMPRIMIR
        // alone.
        c->Options().SetEditing(false);
        return c;
    };
    DBTVFichaTecnicaCODIGO_FICHA_TECNICA = Coluna("CODIGO_FICHA_TECNICA", "Ficha Técnica", 90);
    DBTVFichaTecnicaDESCRICAO = Coluna("DESCRICAO", "Descrição", 330);
    DBTVFichaTecnicaCODIGO_UNIDADE_MEDIDA = Coluna("CODIGO_UNIDADE_MEDIDA", "Und", 50);
    DBTVFichaTecnicaFATOR = Coluna("FATOR", "Fator", 80);
    DBTVFichaTecnicaDESCRICAO_TIPO = Coluna("DESCRICAO_TIPO", "Tipo", 120);
    DBTVFichaTecnicaIMPRIMIR = Coluna("IMPRIMIR", "Imprimir", 60);
    DBTVFichaTecnicaIMPRIMIR->Options().SetEditing(true);
    auto* Marca = DBTVFichaTecnicaIMPRIMIR->SetProperties<TcxCheckBoxProperties>();
    // The flag is compared as the text "1" by the tick handler and by B_PrintClick, so these two
    // values have to stay in step with them.
    Marca->SetValueChecked("1");
    Marca->SetValueUnchecked("0");
    Marca->OnEditValueChanged = UI_METHOD(cxGrid1DBTableView1IMPRIMIRPropertiesEditValueChanged);
    DBTVFichaTecnicaID_FICHA_TECNICA = Coluna("ID_FICHA_TECNICA", "ID", 60);
    // Hidden but needed: printing reads the sheet's ID from this column, and the inversion looks
    // it up by field name to tell rows apart.
    DBTVFichaTecnicaID_FICHA_TECNICA->SetVisible(false);

    Q_Relatorio = Consulta(this, "Q_Relatorio", kSqlRelatorio);
    Q_Relatorio->AfterOpen = UI_METHOD(Q_RelatorioAfterOpen);
    Q_RelatorioProdutos = Consulta(this, "Q_RelatorioProdutos", kSqlRelatorioProdutos);
    Q_RelatorioItens = Consulta(this, "Q_RelatorioItens", kSqlRelatorioItens);
    // Comes last because the report's pipelines wrap the three queries created just above.
    CriaRelatorio();
}

TF_FichaTecnica::~TF_FichaTecnica() = default;

// The pipeline holds a bare pointer to its row source, so the form keeps both for its own
// lifetime. Each is held through a unique_ptr, so its address stays the same when the containers
// grow.
report::TPipeline* TF_FichaTecnica::Pipe(db::TQuery* Q, const std::string& Nome) {
    fontes_.push_back(std::make_unique<TDataSetRowSource>(Q));
    pipes_.push_back(std::make_unique<report::TPipeline>(Nome, fontes_.back().get()));
    return pipes_.back().get();
}

// ppReport1: one group per flagged sheet, each on its own page, with the
// sheet's products and its item tree indented 3 mm per level.
void TF_FichaTecnica::CriaRelatorio() {
    using namespace report;
    TReport& r = ppReport1;
    r.Title = "Ficha Técnica";
    r.ReportUnits = TUnits::utMillimeters;
    r.Page.PaperSize = TPaperSize::psA4;
    r.Page.LeftMargin = 6.35;
    r.AllowPrintToFile = true;
    r.DeviceType = dtScreen;
    TPipeline* ppBDRelatorio = Pipe(Q_Relatorio, "BDRelatorio");
    TPipeline* ppBDRelatorioProdutos = Pipe(Q_RelatorioProdutos, "ppBDRelatorioProdutos");
    TPipeline* ppBDRelatorioItens = Pipe(Q_RelatorioItens, "ppBDRelatorioItens");
    r.DataPipeline = ppBDRelatorio;
    // Taken once units, paper and left margin are set; the right-hand columns are placed back from
    // this width, for instance the unit at W - 95.
    const double W = r.BandWidth();

    r.BeforePrint = [this](TCustomReport&) {
        // ppReport1BeforePrint: the company's logo once per print.
        if (ppImage2->Visible && ppImage2->Tag == 0) {
            // Set before the attempt, so a logo that cannot be read is not tried again during this
            // print; B_PrintClick puts the tag back to 0.
            ppImage2->Tag = 1;
            try {
                if (auto Logo = RetornaLogotipoEmpresa()) ppImage2->LoadFromBytes(Logo->Data());
            } catch (const std::exception&) {
                // The report prints without the logo when it cannot be read.
            }
        }
        // Reopening starts each run at the first sheet and picks up the current key 1 rows. It
        // also fires Q_RelatorioAfterOpen, which fills the products and items of that first sheet.
        Q_Relatorio->Close();
        Q_Relatorio->Open();
    };

    TBand& cab = r.AddBand(btPageHeader, 22, "ppHeaderBand1");
    Rotulo(cab, "ppLabel1", "Ficha Técnica", 0, 6, 20, true);
    Linha(cab, "ppLine1", 20, W);
    ppImage2 = &cab.Add<report::TImage>("ppImage2");
    ppImage2->SetBounds(W - 40, 1, 40, 18);
    ppImage2->Stretch = ppImage2->MaintainAspectRatio = true;

    TGroup& g = r.AddGroup("ppGroup1", "CODIGO_FICHA_TECNICA", 8, 0);
    g.NewPage = true;
    g.HeaderBand->Name = "ppGroupHeaderBand1";
    Rotulo(*g.HeaderBand, "ppLabel2", "Ficha Técnica:", 0, 1, 10, true);
    Texto(*g.HeaderBand, ppBDRelatorio, "ppDBText1", "DESCRICAO_FICHA_TECNICA", 28, 1, W - 28, 10).Font.Bold = true;

    TBand& det = r.AddBand(btDetail, 12, "ppDetailBand1");
    // The product and item queries hold one sheet at a time, so they are reopened for the current
    // sheet before its two subreports print.
    det.BeforePrint = [this](TBand&, bool&) { AbreItensRelatorio(); };

    auto& sp1 = det.Add<TSubReport>("ppSubReport1");
    sp1.SetBounds(0, 0, W, 5);
    {
        TChildReport& c = sp1.Report();
        c.DataPipeline = ppBDRelatorioProdutos;
        TBand& t = c.AddBand(btTitle, 11, "ppTitleBand1");
        Rotulo(t, "ppLabel3", "Produtos", 0, 1, 12, false, true);
        Rotulo(t, "ppLabel4", "Código", 2, 7, 8, true);
        Rotulo(t, "ppLabel5", "Descrição", 25, 7, 8, true);
        TBand& d = c.AddBand(btDetail, 4, "ppDetailBand2");
        Texto(d, ppBDRelatorioProdutos, "ppDBText2", "CODIGO_PRODUTO", 2, 0, 20, 8);
        Texto(d, ppBDRelatorioProdutos, "ppDBText3", "DESCRICAO_PRODUTO", 25, 0, W - 25, 8);
    }
    auto& sp2 = det.Add<TSubReport>("ppSubReport2");
    sp2.SetBounds(0, 7, W, 5);
    // Moves the items down by as much as the product list grows; at its fixed top of 7 mm it would
    // otherwise print over a longer list.
    sp2.ShiftRelativeTo = &sp1;
    {
        TChildReport& c = sp2.Report();
        c.DataPipeline = ppBDRelatorioItens;
        TBand& t = c.AddBand(btTitle, 12, "ppTitleBand2");
        Rotulo(t, "ppLabel6", "Itens", 0, 1, 12, false, true);
        Rotulo(t, "ppLabel7", "Descrição", 2, 7, 9, true);
        Rotulo(t, "ppLabel8", "Und", W - 95, 7, 9, true);
        Rotulo(t, "ppLabel9", "Consumo Previsto", W - 80, 7, 9, true);
        Rotulo(t, "ppLabel10", "Cor", W - 50, 7, 9, true);
        Rotulo(t, "ppLabel11", "Consumo Real", W - 25, 7, 9, true);
        TGroup& g2 = c.AddGroup("ppGroup2", "VALOR_LEVEL", 2, 0);
        g2.HeaderBand->Name = "ppGroupHeaderBand2";
        // An empty spacer: a blank line before each block of top items.
        g2.HeaderBand->BeforePrint = [ppBDRelatorioItens](TBand&, bool& Imprime) {
            // The group breaks at each change of level, but only a change to level 1 prints the
            // spacer. For levels 1, 2, 3, 1, 1 it prints before the first and fourth rows; the
            // fifth causes no break.
            Imprime = ppBDRelatorioItens->Value("VALOR_LEVEL").AsInteger() == 1;
        };
        TBand& d = c.AddBand(btDetail, 4.5, "ppDetailBand3");
        ppImage1 = &d.Add<report::TImage>("ppImage1");
        ppImage1->SetBounds(3, 0, 4, 4);
        ppImage1->Stretch = ppImage1->MaintainAspectRatio = true;
        auto& Descricao = Texto(d, ppBDRelatorioItens, "ppDBDescricao", "DESCRICAO_ITEM", 8, 0, W - 105, 8);
        auto& Und = Texto(d, ppBDRelatorioItens, "ppDBUnd", "CODIGO_UNIDADE_MEDIDA", W - 95, 0, 14, 8);
        auto& Quantidade = Texto(d, ppBDRelatorioItens, "ppDBQuantidade", "QUANTIDADE", W - 80, 0, 28, 8);
        auto& Cor = Texto(d, ppBDRelatorioItens, "ppDBCor", "DESCRICAO_COR", W - 50, 0, 24, 8);
        auto& Real = Texto(d, ppBDRelatorioItens, "ppDBConsumoReal", "CONSUMO_REAL", W - 25, 0, 25, 8);
        // ppDetailBand3BeforePrint: the type's picture, the indent by level,
        // smaller and lower text below the first level.
        d.BeforePrint = [this, ppBDRelatorioItens, &Descricao, &Und, &Quantidade, &Cor, &Real](TBand&, bool&) {
            // One image component serves all the rows, so without this a row that has no picture
            // would show the one of the row before.
            ppImage1->Clear();
            const std::string Tipo = ppBDRelatorioItens->Value("TIPO").AsString();
            // The numbers are positions in the editor's ImageList1, so reordering that list
            // changes the printed pictures. An unknown type gives -1 and prints none.
            const int Figura = Tipo == "C" ? 0 : Tipo == "G" ? 1 : Tipo == "M" ? 2 : -1;
            // The picture is optional: a missing editor, a short list or an empty image leaves the
            // space blank and the row still prints.
            TImageList* Lista = F_FichaTecnicaDetalhe ? F_FichaTecnicaDetalhe->ImageList1 : nullptr;
            if (Lista && Figura >= 0 && Figura < Lista->Count() && !Lista->Images(Figura).Data().empty())
                ppImage1->LoadFromBytes(Lista->Images(Figura).Data());
            // Both positions come from the query in millimetres. Level 1 gives 3 and 8, the same
            // as the starting layout; level 3 gives 9 and 14.
            ppImage1->Left = ppBDRelatorioItens->Value("POSICAO_IMAGEM").AsFloat();
            Descricao.Left = ppBDRelatorioItens->Value("POSICAO_DESCRICAO").AsFloat();
            const int Nivel = ppBDRelatorioItens->Value("VALOR_LEVEL").AsInteger();
            // Sizes stop shrinking at the third level: 8 points for level 1, 7 for level 2, 6 for
            // level 3 and deeper.
            const int Tamanho = Nivel <= 1 ? 8 : Nivel == 2 ? 7 : 6;
            const double Topo = Nivel <= 1 ? 0 : 1;
            for (report::TDBText* t : {&Descricao, &Und, &Quantidade, &Cor, &Real}) {
                t->Font.Size = Tamanho;
                t->Top = Topo;
            }
        };
    }

    TBand& rod = r.AddBand(btPageFooter, 12, "ppFooterBand1");
    Linha(rod, "ppLine2", 1, W);
    Rotulo(rod, "ppLabel12", "Zepra - Sistemas Corporativos - RB", 0, 4, 9);
    const report::TLabel& RotuloEmissao = Rotulo(rod, "ppLabel13", "Emissão:", W - 90, 4, 9);
    auto& Emissao = rod.Add<TSysData>("ppSystemVariable1");
    Emissao.Data = sdDateTime;
    Emissao.DisplayFormat = "dd/mm/yyyy hh:nn:ss";
    // The date starts 15 mm after its label's left edge, or further right if the caption itself
    // needs more room.
    Emissao.SetBounds(std::max(W - 75, AfterLabel(RotuloEmissao, r.Units())), 4, 35, 4);
    Emissao.Font.Size = 9;
    Rotulo(rod, "ppLabel14", "Pag.:", W - 25, 4, 9);
    auto& Pagina = rod.Add<TSysData>("ppSystemVariable2");
    Pagina.Data = sdPageNumber;
    Pagina.SetBounds(W - 15, 4, 15, 4);
    Pagina.Font.Size = 9;
}

// ---- Form ----------------------------------------------------------------------

void TF_FichaTecnica::FormCreate(TObject* Sender) {
    TF_EntryGrid5::FormCreate(Sender);
    F_FichaTecnica = this;
    // Created together with the list because the button handlers and the print use the editor
    // without checking for null.
    F_FichaTecnicaDetalhe = Create<TF_FichaTecnicaDetalhe>(this);
}

void TF_FichaTecnica::FormDestroy(TObject* Sender) {
    TF_EntryGrid5::FormDestroy(Sender);
    if (F_FichaTecnicaDetalhe) {
        TF_FichaTecnicaDetalhe* Editor = F_FichaTecnicaDetalhe;
        // The global is cleared before the editor is freed, so that code running during its
        // destruction finds null and not a half-destroyed form.
        F_FichaTecnicaDetalhe = nullptr;
        Editor->Free();
    }
    // Another instance of the form may have taken over the global since; only the instance it
    // points to clears it.
    if (F_FichaTecnica == this) F_FichaTecnica = nullptr;
}

void TF_FichaTecnica::MainTableAfterOpen(db::TDataSet* DataSet) {
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    // Affects the display only: 1234.5 shows with a thousands separator and four decimals. A
    // dataset without the field is passed over.
    if (db::TField* Fator = DataSet->FindField("FATOR")) Fator->SetDisplayFormat(",0.0000");
}

void TF_FichaTecnica::MainTableAfterInsert(db::TDataSet* DataSet) {
    // One sequence number serves as both the key and the first proposal for the visible code, so
    // key 815 starts with code 815. Type P (finished product) and factor 1 are the other defaults.
    const double Chave = RetornaSequencial("zepra_pcp.sq_ficha_tecnica");
    DataSet->FieldByName("id_ficha_tecnica")->SetAsFloat(Chave);
    DataSet->FieldByName("tipo")->SetAsString("P");
    DataSet->FieldByName("fator")->SetAsFloat(1);
    DataSet->FieldByName("codigo_ficha_tecnica")->SetAsFloat(Chave);
}

void TF_FichaTecnica::MainTableBeforePost(db::TDataSet* DataSet) {
    const std::string Tipo = DataSet->FieldByName("tipo")->AsString();
    // The description is computed by the query's decode, so after a change of type it would stay
    // stale until the next reopening. Setting it here, with the same two texts, keeps the grid
    // right; any other type leaves it as it is.
    if (Tipo == "C") DataSet->FieldByName("descricao_tipo")->SetAsString("Componente");
    else if (Tipo == "P") DataSet->FieldByName("descricao_tipo")->SetAsString("Produto Acabado");
}

// ---- Editor calls --------------------------------------------------------------

void TF_FichaTecnica::B_NovoClick(TObject*) { F_FichaTecnicaDetalhe->NovoRegistro(MainTable); }

void TF_FichaTecnica::B_AlteraClick(TObject* Sender) {
    // The inherited handler comes first, so an exception raised there keeps the editor from
    // opening.
    TF_EntryGrid5::B_AlteraClick(Sender);
    F_FichaTecnicaDetalhe->AlteraRegistro(MainTable);
}

void TF_FichaTecnica::B_ExcluiClick(TObject* Sender) {
    TF_EntryGrid5::B_ExcluiClick(Sender);
    F_FichaTecnicaDetalhe->ExcluiRegistro(MainTable, true, 0);
}

void TF_FichaTecnica::DBTVFichaTecnicaDblClick(TObject*) {
    // Goes through the button, so a double click does nothing while changing is disabled.
    if (B_Altera->Enabled()) B_Altera->Click();
}

// ---- Print flags ---------------------------------------------------------------

// The grid's click has already written the inverted flag into the row
// (0 becomes 1, anything else 0); the row is posted at once.
void TF_FichaTecnica::cxGrid1DBTableView1IMPRIMIRPropertiesEditValueChanged(TObject*) {
    db::TField* Imprimir = MainTable->FieldByName("IMPRIMIR");
    // The grid may already have put the row in edit; Edit is called only when it has not.
    if (MainTable->State() == db::TDataSetState::dsBrowse) MainTable->Edit();
    // Reduces whatever the cell wrote to the integer 1 or 0; Null and any text other than "1"
    // become 0.
    Imprimir->SetAsInteger(rtl::VarToStr(Imprimir->Value()) == "1" ? 1 : 0);
    MainTable->Post();
}

void TF_FichaTecnica::b_SelecionarTodosClick(TObject*) {
    MarcaLinhasVisao(DBTVFichaTecnica, "IMPRIMIR", 1, ProgressBarSelecao);
}

void TF_FichaTecnica::b_DesmarcarTodosClick(TObject*) {
    MarcaLinhasVisao(DBTVFichaTecnica, "IMPRIMIR", 0, ProgressBarSelecao);
}

void TF_FichaTecnica::b_InverterSelecaoClick(TObject*) {
    // The sheet ID is the comparison column because it differs from one row to the next, so the
    // rule of skipping repeated keys leaves no sheet out.
    InverteLinhasVisao(DBTVFichaTecnica, "IMPRIMIR", "ID_FICHA_TECNICA", ProgressBarSelecao);
}

// ---- Print ---------------------------------------------------------------------

void TF_FichaTecnica::B_PrintClick(TObject* Sender) {
    TF_EntryGrid5::B_PrintClick(Sender);
    // Takes the focus off the grid before the ticks are read.
    SetActiveControl(nullptr);
    int Marcadas = 0;
    // Clears the list of the previous print; rows left under key 1 would be printed along with the
    // new ones.
    ExcluiClausulaIn(1);
    TcxGridDataController& Linhas = DBTVFichaTecnica->DataController();
    for (int r = 0; r < Linhas.RowCount(); ++r) {
        if (rtl::VarToStr(DBTVFichaTecnicaIMPRIMIR->Value(r)) != "1") continue;
        ++Marcadas;
        GravaClausulaIn(1, rtl::Variant(DBTVFichaTecnicaID_FICHA_TECNICA->Value(r).AsFloat()));
    }
    if (Marcadas == 0) {
        MessageDlg("É necessário selecionar a(s) ficha(s) técnica que deseja imprimir.", TMsgDlgType::mtError, mbOK);
        FocaControle(cxGrid1);
        // Abort raises a silent exception, so nothing after it runs, here or in the callers; the
        // message and the focus therefore come before it.
        rtl::Abort();
    }
    // Closed here and opened by the report's BeforePrint, so that the query sees the key 1 rows
    // just written.
    Q_Relatorio->Close();
    // Lets the report's BeforePrint load the logo once for this print.
    ppImage2->Tag = 0;
    ppReport1.DeviceType = report::dtScreen;
    try {
        auto F_Preview = MakeOwned<TF_Preview>(this);
        F_Preview->Execute(ppReport1);
    } catch (...) {
        // The query is closed on the failure path as well, and the original exception goes on to
        // the caller.
        Q_Relatorio->Close();
        throw;
    }
    Q_Relatorio->Close();
}

// Fires for the first sheet as soon as the query opens, so the subreports' queries have data
// before the detail band's BeforePrint repeats this for each sheet.
void TF_FichaTecnica::Q_RelatorioAfterOpen(db::TDataSet*) { AbreItensRelatorio(); }

void TF_FichaTecnica::AbreItensRelatorio() {
    // With no current sheet there is no ID to pass, and the product and item queries stay as they
    // are.
    if (!Q_Relatorio->Active() || Q_Relatorio->IsEmpty()) return;
    const double Ficha = Q_Relatorio->FieldByName("ID_FICHA_TECNICA")->AsFloat();
    Q_RelatorioProdutos->Close();
    Q_RelatorioProdutos->ParamByName("id_ficha_tecnica")->SetAsFloat(Ficha);
    Q_RelatorioProdutos->Open();
    // Has to come before Q_RelatorioItens is opened, since that query joins to the key 2 rows
    // written here.
    FiltraItensTreeView(Ficha);
    Q_RelatorioItens->Close();
    Q_RelatorioItens->Open();
}

// Turns a sheet's item tree into a numbered list in clausula_in by loading it into the editor's
// tree and walking the nodes. As a side effect the editor's Q_Item and tree stay on the sheet that
// was handled last.
void TF_FichaTecnica::FiltraItensTreeView(double vIdFichaTecnica) {
    TF_FichaTecnicaDetalhe* Editor = F_FichaTecnicaDetalhe;
    // The editor's and item dialog's controls hear of the new rows once,
    // after the tree is built, not while the items are reopened and walked.
    Editor->Q_Item->DisableControls();
    try {
        Editor->Q_Item->Close();
        Editor->Q_Item->ParamByName("id_ficha_tecnica")->SetAsFloat(vIdFichaTecnica);
        Editor->Q_Item->Open();
        // The tree still holds the previous sheet; nodes left in it would be written to the list
        // below as items of this one.
        Editor->TreeList1->Items().Clear();
        Editor->create_menu();
    } catch (...) {
        // Each DisableControls needs its EnableControls on the failure path too, or the bound
        // controls would stay frozen after an error.
        Editor->Q_Item->EnableControls();
        throw;
    }
    Editor->Q_Item->EnableControls();
    // Key 2 holds one sheet at a time, so the rows of the sheet before are removed before the new
    // ones go in.
    ExcluiClausulaIn(2);
    db::TQuery Insere(nullptr);
    Insere.SetDatabaseName("Data_Base");
    Insere.SQL().SetText(
        "INSERT /*PRG#7206*/ INTO zepra.clausula_in (chave, numero, caracter) VALUES (2, :numero, :caracter)");
    int Posicao = 0;
    for (TTreeNode* No : Editor->TreeList1->Items()) {
        const TOption* Opcao = OpcaoDoNo(No);
        // A node without option data uses its own depth, which counts from 0, while the report's
        // levels start at 1.
        const double Nivel = Opcao ? Opcao->level : No->Level() + 1;
        // A node without option data is stored with item number 0 but still takes up a position.
        Insere.ParamByName("numero")->SetAsFloat(Opcao ? Opcao->IdFichaTecnicaItem : 0);
        // Level 2 at position 12 gives "0002" + "12" = "000212". The level must keep its four
        // digits, because kSqlRelatorioItens cuts the text at that point; the position needs no
        // padding, as it is sorted as a number.
        Insere.ParamByName("caracter")->SetAsString(rtl::FormatFloat("0000", Nivel) + std::to_string(Posicao));
        Insere.ExecSQL();
        ++Posicao;
    }
}

// ---- Copy and maintenance ------------------------------------------------------

void TF_FichaTecnica::B_Pesquisa_PrincipalClick(TObject*) {
    auto Copia = MakeOwned<TF_FichaTecnicaCopiar>(this);
    // The dialog starts with the current row of the list as the source sheet.
    Copia->EdFichaOrigem->SetText(MainTable->FieldByName("codigo_ficha_tecnica")->AsString());
    Copia->lbDescricaoFicha->SetCaption(MainTable->FieldByName("descricao")->AsString());
    if (Copia->ShowModal() == mrOk) {
        MessageDlg("Cópia efetuada com sucesso !", TMsgDlgType::mtInformation, mbOK);
        // Reopened only after a confirmed copy, to bring in the new sheet. This also clears the
        // print ticks, whereas a cancelled dialog keeps them.
        MainTable->Close();
        MainTable->Open();
    }
}

void TF_FichaTecnica::btnManutencaoClick(TObject*) {
    try {
        auto Manutencao = MakeOwned<TF_FichaTecnicaManutencao>(Application);
        Manutencao->ShowModal();
    } catch (...) {
        // The maintenance may have saved changes before it failed, so the list is reloaded before
        // the exception goes on.
        MainTable->Close();
        MainTable->Open();
        throw;
    }
    // Reloaded however the dialog was closed, as its result is not looked at; the print ticks go
    // back to 0 here too.
    MainTable->Close();
    MainTable->Open();
}
