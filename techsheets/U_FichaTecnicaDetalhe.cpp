// TF_FichaTecnicaDetalhe: form description, the item tree (building,
// expanding components, single-node updates after a save), the item add,
// modify, delete and move, processes, units, colours, the header unit and
// the sheet's document, and the item dataset's defaults and save checks.
#include "techsheets/U_FichaTecnicaDetalhe.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_Base.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/net/Shell.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "techsheets/U_FichaTecnicaDetalheProcesso.h"

using namespace ui;

// Edits one technical sheet: the header lives in MainTable, and the child queries for items,
// processes, units and colours are bound to its key at each show. The item tree is drawn from
// Q_Item, and a component node is expanded with the items of its own sheet, so nodes of several
// sheets share the tree; comparing a node's IdFichaTecnica with IdFicha tells which may be changed
// here. An item dialog's post sets gravou, the tree update uses it up, and LocalizaRegistro then
// rereads Q_Item. The header is saved before a child row is added.
TF_FichaTecnicaDetalhe* F_FichaTecnicaDetalhe = nullptr;

namespace {

// The caption shown while the sheet has no document. lblNomeDocumentoClick compares the label with
// this same constant to choose between adding and opening, so display and test must keep sharing
// it.
const char* const kNenhum = "Nenhum";

// The columns the item dataset writes, in the table's order.
const char* const kColunasItem =
    "ID_FICHA_TECNICA_ITEM,ID_FICHA_TECNICA,ID_FICHA_TECNICA_ITEM_PAI,TIPO,CODIGO_MATERIAL,"
    "ID_FICHA_TECNICA_COMPONENTE,DESCRICAO,CODIGO_UNIDADE_MEDIDA,ID_COR,ID_PROCESSO,QUANTIDADE,CONSUMO_REAL,"
    "TIPO_CONSUMO_PREVISTO,TIPO_CONSUMO_REAL,ESPECIE,TIPO_EMBALAGEM,FORMA_CONSUMO,ALTERACAO_PRODUCAO,"
    "GERA_ITEM_SUB_OP,SEQUENCIA";

// The item columns with their descriptions, over the items of one sheet
// (:id_ficha_tecnica); the consumption bases use the item's own sheet.
std::string ItensDaFicha(bool ComUnidades) {
    // The text ends inside the WHERE clause, so each caller appends its own "and ..." condition.
    // The (+) outer joins keep items without a material, component, colour or process; with plain
    // joins a group row would vanish and take its branch with it. f is the sheet used as component
    // and f1 the sheet the item belongs to: with factor 100 and unit PC in f1 the basis reads "100
    // PC", unless the item's consumption type selects "1 KG" or "1 PC". Oracle's decode matches
    // NULL with NULL, which is how a missing unit becomes "?".
    return std::string("SELECT fi.*, decode(fi.tipo, 'C', f.descricao, 'M', m.nome, fi.descricao) descricao_item, "
                       "decode(fi.tipo, 'C', 'Componente', 'M', 'Matéria-Prima', 'Grupo') descricao_tipo, "
                       "f.descricao descricao_ficha_componente, m.nome descricao_material, c.descricao descricao_cor, "
                       "p.descricao descricao_processo, ") +
           (ComUnidades ? "decode(fi.codigo_unidade_medida , NULL, '?', fi.codigo_unidade_medida) desc_unidade_medida, "
                          "decode(f1.codigo_unidade_medida, NULL, '?', f1.codigo_unidade_medida) "
                          "desc_unidade_medida_ficha_tec, f1.fator, "
                        : "") +
           "nvl(decode(fi.tipo_consumo_previsto, 'U', '1 KG', f1.fator||' '||f1.codigo_unidade_medida),'?') "
           "desc_consumo_previsto, nvl(decode(fi.tipo_consumo_real, 'P', '1 KG', 'U', '1 PC', "
           "f1.fator||' '||f1.codigo_unidade_medida),'?') desc_consumo_real from zepra_pcp.ficha_tecnica f, "
           "zepra_pcp.ficha_tecnica f1, zepra_mat.material m, zepra_pcp.cor c, zepra_pcp.processo p, "
           "zepra_pcp.ficha_tecnica_item fi where f.id_ficha_tecnica (+) = fi.id_ficha_tecnica_componente and "
           "f1.id_ficha_tecnica (+) = fi.id_ficha_tecnica and m.codigo_material (+) = fi.codigo_material and "
           "c.id_cor (+) = fi.id_cor and p.id_processo (+) = fi.id_processo";
}

db::TQuery* Consulta(TComponent* Owner, const std::string& Nome, const std::string& Sql) {
    // The query belongs to Owner, which frees it. It is returned closed: parameters are bound and
    // the query opened later by the code that uses it.
    auto* Q = new db::TQuery(Owner);
    Q->SetName(Nome);
    Q->SetDatabaseName("Data_Base");
    Q->SQL().SetText(Sql);
    return Q;
}

db::TDataSource* Fonte(TComponent* Owner, const std::string& Nome, db::TDataSet* DataSet) {
    auto* D = new db::TDataSource(Owner);
    D->SetName(Nome);
    // DataSet may be null. DS_Cabecalho starts that way, because the header dataset is attached in
    // FormShow and not at construction.
    D->SetDataSet(DataSet);
    return D;
}

// The insert, modify and delete statements of one sheet table by its key.
db::TUpdateSQL* Atualizacao(TComponent* Owner, db::TQuery* Q, const std::string& Nome, const std::string& Tabela,
                            const std::string& Chave, const std::string& Colunas) {
    const char* T = "/*PRG#7207*/";
    std::string Lista, Valores, Altera;
    std::vector<std::string> Nomes;
    // Splits the list at its commas. Without a further comma find returns npos, the largest value,
    // so min yields the end of the text and the last name is still taken. With "ID,FATOR" (8
    // characters) i=0, j=2 gives "ID", i=3, j=8 gives "FATOR", and i=9 ends the loop.
    for (std::size_t i = 0, j; i <= Colunas.size(); i = j + 1) {
        j = std::min(Colunas.find(',', i), Colunas.size());
        Nomes.push_back(Colunas.substr(i, j - i));
    }
    // Builds the three fragments in one pass. For "ID,FATOR" with key ID they become "ID, FATOR",
    // ":ID, :FATOR" and "FATOR = :FATOR". The key is left out of the SET list by an exact text
    // comparison, so Chave must be spelled as it is in Colunas, capitals included.
    for (const std::string& C : Nomes) {
        Lista += (Lista.empty() ? "" : ", ") + C;
        Valores += (Valores.empty() ? ":" : ", :") + C;
        if (C != Chave) Altera += (Altera.empty() ? "" : ", ") + C + " = :" + C;
    }
    auto* U = new db::TUpdateSQL(Owner);
    U->SetName(Nome);
    U->InsertSQL().SetText("INSERT " + std::string(T) + " INTO " + Tabela + " (" + Lista + ") VALUES (" + Valores +
                           ")");
    // The OLD_ prefix binds the value the field had before the edit, so the row is found by its
    // stored key.
    U->ModifySQL().SetText("UPDATE " + std::string(T) + " " + Tabela + " SET " + Altera + " WHERE " + Chave +
                           " = :OLD_" + Chave);
    U->DeleteSQL().SetText("DELETE " + std::string(T) + " FROM " + Tabela + " WHERE " + Chave + " = :OLD_" + Chave);
    // With cached updates a post or delete stays in memory until ApplyUpdates runs the statements
    // above, and CommitUpdates then clears the pending changes. Code that changes one of these
    // queries has to see that both calls are made.
    Q->SetCachedUpdates(true);
    Q->SetUpdateObject(U);
    return U;
}

bool Editando(db::TDataSet* D) {
    // A null dataset counts as not being edited, so callers can pass MainTable without testing it
    // first.
    return D && (D->State() == db::dsEdit || D->State() == db::dsInsert);
}

// A number field read as 0 when null.
double Numero(db::TDataSet* D, const std::string& Campo) {
    // The tree code relies on this 0: a null parent key reads as 0 and means an item at the top of
    // its sheet.
    db::TField* F = D->FieldByName(Campo);
    return F->IsNull() ? 0.0 : F->AsFloat();
}
std::string Texto(db::TDataSet* D, const std::string& Campo) { return D->FieldByName(Campo)->AsString(); }

void Erro(const std::string& Mensagem) { MessageDlg(Mensagem, TMsgDlgType::mtError, mbOK); }
void Aviso(const std::string& Mensagem) { MessageDlg(Mensagem, TMsgDlgType::mtWarning, mbOK); }
bool Confirma(const std::string& Pergunta) {
    return MessageDlg(Pergunta, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
}

// One statement with its bound values on the shared connection.
void Executa(const std::string& Sql, const std::vector<std::pair<std::string, rtl::Variant>>& Valores) {
    // Starts no transaction of its own. Statements that belong together are passed inside one
    // NaTransacao call.
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    Q.SQL().SetText(Sql);
    for (const auto& [Nome, Valor] : Valores) Q.ParamByName(Nome)->SetValue(Valor);
    Q.ExecSQL();
}

// The first column of the first row, Null without one.
rtl::Variant Le(const std::string& Sql, const std::vector<std::pair<std::string, rtl::Variant>>& Valores) {
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    Q.SQL().SetText(Sql);
    for (const auto& [Nome, Valor] : Valores) Q.ParamByName(Nome)->SetValue(Valor);
    Q.Open();
    // Null comes back both without a row and for a row whose first column is null. The existence
    // checks therefore select the constant 1, for which Null can mean nothing but "no row".
    return Q.IsEmpty() ? rtl::Null() : Q.Fields(0)->Value();
}

// Opens the same database name that the queries are given, so their statements fall inside the
// transactions started on it.
db::TDatabase* BaseDados() { return db::DefaultSession().OpenDatabase("Data_Base"); }

// Passos in a transaction of the shared connection: joins the open one or
// starts one, commits, and rolls back on any failure before re-raising.
template <class F>
void NaTransacao(F Passos) {
    // A joined transaction is committed here as well, so whatever the caller had pending in it is
    // ended together with Passos.
    db::TDatabase* Base = BaseDados();
    if (!Base->InTransaction()) Base->StartTransaction();
    try {
        Passos();
        // Passos may itself have ended the transaction, hence the test before the commit and again
        // before the rollback.
        if (Base->InTransaction()) Base->Commit();
    } catch (...) {
        if (Base->InTransaction()) Base->Rollback();
        throw;
    }
}


TMenuItem* ItemMenu(TComponent* Owner, TPopupMenu* Menu, const std::string& Nome, const std::string& Caption,
                    TShortCut Atalho, TButton* Botao) {
    TMenuItem* m = NewItem(Owner, Menu->Items(), Nome, Caption, Atalho);
    // The menu item goes through its button and respects the button's Enabled state, so a shortcut
    // cannot get past a permission or the rule for component nodes. The button pointer is captured
    // here, which is why the constructor creates each button before its menu.
    m->OnClick = [Botao](TObject*) {
        if (Botao->Enabled()) Botao->Click();
    };
    return m;
}

}  // namespace

// The result belongs to the node and lasts as long as the node does. A null node gives null, which
// lets callers pass the current selection directly.
TOption* OpcaoDoNo(const TTreeNode* Node) { return Node ? Node->DataAs<TOption>() : nullptr; }

// Joins seven parts with ";", the separator set on TreeList1, in the order of its seven columns.
// The third section of the number format applies to zero and prints a blank, so an item without
// consumption shows an empty cell: "Fio", 2, "KG", "100 PC", 0, "KG", "1 PC" gives "Fio;2;KG;100
// PC; ;KG;1 PC". A new column needs a new part at the same place.
std::string TextoNoFicha(const std::string& Descricao, double Quantidade, const std::string& Und_Previsto,
                         const std::string& desc_consumo_previsto, double ConsumoReal, const std::string& Und_Real,
                         const std::string& desc_consumo_real) {
    return Descricao + ";" + rtl::FormatFloat(";; ", Quantidade) + ";" + Und_Previsto + ";" + desc_consumo_previsto +
           ";" + rtl::FormatFloat(";; ", ConsumoReal) + ";" + Und_Real + ";" + desc_consumo_real;
}

// The numbers are positions in ImageList1, which the constructor fills in the order component,
// group, material. An unknown type gets -1, which is no position in that list.
int ImagemTipoItem(const std::string& Tipo) {
    if (Tipo == "C") return 0;
    if (Tipo == "G") return 1;
    if (Tipo == "M") return 2;
    return -1;
}

// Cuts at the last slash of either kind, so "C:\docs\ficha.pdf" and "docs/ficha.pdf" both give
// "ficha.pdf". A path ending in a slash gives an empty name, and "." and ".." are emptied too
// because they name folders. Callers must therefore be ready for an empty result.
std::string NomeArquivoSimples(const std::string& Caminho) {
    const auto Barra = Caminho.find_last_of("/\\");
    std::string Nome = Barra == std::string::npos ? Caminho : Caminho.substr(Barra + 1);
    if (Nome == "." || Nome == "..") Nome.clear();
    return Nome;
}

std::string NomeDocumentoFicha(const std::string& Caminho) {
    const std::string Nome = NomeArquivoSimples(rtl::Trim(Caminho));
    return Nome.empty() ? std::string(kNenhum) : Nome;
}

TF_FichaTecnicaDetalhe::TF_FichaTecnicaDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
    SetDesignName("F_FichaTecnicaDetalhe");
    SetCaption("Detalhes Ficha Técnica");
    SetBounds(0, 0, 820, 600);
    // The newest editor becomes the shared one. The destructor clears the pointer just when it
    // still refers to the editor being destroyed.
    F_FichaTecnicaDetalhe = this;

    // ---- datasets ----
    DS_Cabecalho = Fonte(this, "DS_Cabecalho", nullptr);
    // CONNECT BY walks from the items without a parent down to their children, and ordering by
    // LEVEL puts each parent before its children. create_menu depends on that order, since it
    // looks for the parent among the nodes it has already made. Within a level the rows follow the
    // type letter and then the sequence.
    Q_Item = Consulta(this, "Q_Item",
                      "SELECT /*PRG#7207*/ LEVEL, x.* FROM (" + ItensDaFicha(true) +
                          " and fi.id_ficha_tecnica = :id_ficha_tecnica ) x START WITH id_ficha_tecnica_item_pai IS NULL "
                          "CONNECT BY PRIOR id_ficha_tecnica_item = id_ficha_tecnica_item_pai ORDER BY LEVEL, tipo, "
                          "sequencia");
    DS_Item = Fonte(this, "DS_Item", Q_Item);
    // The column list holds the table's own columns and none of the joined descriptions. Those can
    // be changed in the dataset for display without reaching an UPDATE.
    UPD_Item = Atualizacao(this, Q_Item, "UPD_Item", "zepra_pcp.ficha_tecnica_item", "ID_FICHA_TECNICA_ITEM",
                           kColunasItem);
    Q_Item->AfterInsert = [this](db::TDataSet* D) { Q_ItemAfterInsert(D); };
    Q_Item->AfterEdit = [this](db::TDataSet* D) { Q_ItemAfterEdit(D); };
    Q_Item->BeforePost = [this](db::TDataSet* D) { Q_ItemBeforePost(D); };
    Q_Item->AfterPost = [this](db::TDataSet* D) { Q_ItemAfterPost(D); };
    Q_Item->AfterDelete = [this](db::TDataSet* D) { Q_ItemAfterDelete(D); };
    // FindField and the cast make this a no-op when the column is absent or has another field
    // type, instead of an error at opening.
    Q_Item->AfterOpen = [](db::TDataSet* D) {
        if (auto* F = dynamic_cast<db::TFloatField*>(D->FindField("FATOR"))) F->SetDisplayFormat(",0.0000");
    };

    // Reads the items of a component's sheet with levels that continue those of the node they will
    // hang under. Below a component at level 2, that sheet's top items have LEVEL 1 and come out
    // as LEVEL#2 = 3, their children as 4.
    Q_ItemComponente = Consulta(this, "Q_ItemComponente",
                                "select /*PRG#7207*/ (LEVEL + :parametro_level) LEVEL#2, x.* FROM (" +
                                    ItensDaFicha(false) +
                                    " and fi.id_ficha_tecnica = :id_ficha_tecnica ) x START WITH "
                                    "id_ficha_tecnica_item_pai IS NULL CONNECT BY PRIOR id_ficha_tecnica_item = "
                                    "id_ficha_tecnica_item_pai ORDER BY LEVEL, tipo");
    // Fetches one item by its key with the same description columns as the tree queries, so that
    // NoDaLinha can turn its row into a node too.
    Q_LocalizaEstrutura = Consulta(this, "Q_LocalizaEstrutura",
                                   "SELECT /*PRG#7207*/ x.* FROM (" + ItensDaFicha(false) +
                                       " and fi.id_ficha_tecnica_item = :id_ficha_tecnica_item ) x");

    // A plain join: a process row is listed when its process exists. The unit and colour queries
    // below use outer joins and keep rows whose code finds no description.
    Q_Processo = Consulta(this, "Q_Processo",
                          "select /*PRG#7207*/ v.* from ( select FP.*, P.descricao descricao_processo from "
                          "zepra_pcp.processo P, zepra_pcp.ficha_tecnica_processo FP where P.id_processo = "
                          "FP.id_processo and FP.id_ficha_tecnica = :id_ficha_tecnica ) v");
    DS_Processo = Fonte(this, "DS_Processo", Q_Processo);
    UPD_Processo = Atualizacao(this, Q_Processo, "UPD_Processo", "zepra_pcp.ficha_tecnica_processo",
                               "ID_FICHA_TECNICA_PROCESSO",
                               "ID_FICHA_TECNICA_PROCESSO,ID_FICHA_TECNICA,ID_PROCESSO,AGRUPAR_ORDEM_PRODUCAO,"
                               "AGRUPAR_COMPONENTE,AGRUPAR_COR,EXIBIR_MATERIA_PRIMA,ORDEM");
    Q_Processo->AfterInsert = [this](db::TDataSet* D) { Q_ProcessoAfterInsert(D); };

    Q_Unidade = Consulta(this, "Q_Unidade",
                         "select /*PRG#7207*/ v.* from ( select FU.*, U.descricao descricao_unidade from "
                         "zepra_mat.unidade_medida U, zepra_pcp.ficha_tecnica_unidade FU where "
                         "U.codigo_unidade_medida (+) = FU.codigo_unidade_medida and FU.id_ficha_tecnica = "
                         ":id_ficha_tecnica ) v");
    DS_Unidade = Fonte(this, "DS_Unidade", Q_Unidade);
    UPD_Unidade = Atualizacao(this, Q_Unidade, "UPD_Unidade", "zepra_pcp.ficha_tecnica_unidade",
                              "ID_FICHA_TECNICA_UNIDADE",
                              "ID_FICHA_TECNICA_UNIDADE,ID_FICHA_TECNICA,CODIGO_UNIDADE_MEDIDA,FATOR");
    // The four events carry a unit row through its life: the header is saved before the insert,
    // the keys are set after it, a row without a unit is dropped before the post, and a posted row
    // is written at once.
    Q_Unidade->BeforeInsert = [this](db::TDataSet* D) { Q_UnidadeBeforeInsert(D); };
    Q_Unidade->AfterInsert = [this](db::TDataSet* D) { Q_UnidadeAfterInsert(D); };
    Q_Unidade->BeforePost = [this](db::TDataSet* D) { Q_UnidadeBeforePost(D); };
    Q_Unidade->AfterPost = [this](db::TDataSet* D) { Q_UnidadeAfterPost(D); };
    Q_Unidade->AfterOpen = [](db::TDataSet* D) {
        if (auto* F = dynamic_cast<db::TFloatField*>(D->FindField("FATOR"))) F->SetDisplayFormat(",0.0000");
    };

    Q_Cor = Consulta(this, "Q_Cor",
                     "select /*PRG#7207*/ v.* from ( select FC.*, C.descricao descricao_cor from zepra_pcp.cor C, "
                     "zepra_pcp.ficha_tecnica_cor FC where C.id_cor (+) = FC.id_cor and FC.id_ficha_tecnica = "
                     ":id_ficha_tecnica ) v");
    DS_Cor = Fonte(this, "DS_Cor", Q_Cor);
    UPD_Cor = Atualizacao(this, Q_Cor, "UPD_Cor", "zepra_pcp.ficha_tecnica_cor", "ID_FICHA_TECNICA_COR",
                          "ID_FICHA_TECNICA_COR,ID_FICHA_TECNICA,ID_COR");
    Q_Cor->AfterInsert = [this](db::TDataSet* D) { Q_CorAfterInsert(D); };

    // ---- header ----
    Panel1 = CriaControle<TPanel>(this, this, "Panel1", 0, 52, 812, 110);
    // A label above its control, as wide as the control's column.
    auto Rotulo = [this](const std::string& Nome, const std::string& Texto, int Left, int Top, TWinControl* Foco,
                         int Width = 100) {
        auto* l = CriaControle<TLabel>(this, Panel1, Nome, Left, Top, Width, 13);
        l->SetCaption(Texto);
        if (Foco) l->SetFocusControl(Foco);
        return l;
    };
    auto Edita = [this](const std::string& Nome, const std::string& Campo, int Left, int Top, int Width) {
        auto* e = CriaControle<TDBEdit>(this, Panel1, Nome, Left, Top, Width, 21);
        // The data source has no dataset yet at this point; the edits come alive when FormShow
        // attaches MainTable.
        e->SetDataSource(DS_Cabecalho);
        e->SetDataField(Campo);
        e->SetTabStop(true);
        return e;
    };
    DBEdit4 = Edita("DBEdit4", "CODIGO_FICHA_TECNICA", 8, 20, 80);
    DBEdit4->SetTabOrder(0);
    Rotulo("Label1", "Ficha Técnica", 8, 4, DBEdit4, 84);
    AdrockDBRadioGroup12 = CriaControle<TcxDBRadioGroup>(this, Panel1, "AdrockDBRadioGroup12", 96, 4, 260, 40);
    AdrockDBRadioGroup12->SetCaption("Tipo");
    AdrockDBRadioGroup12->Properties().SetColumns(2);
    // The stored letters matter beyond this form's header: Q_ItemBeforePost accepts a sheet as
    // component of another one just when its TIPO is "C".
    AdrockDBRadioGroup12->Properties().Items().Add("Produto Acabado", "P");
    AdrockDBRadioGroup12->Properties().Items().Add("Componente", "C");
    AdrockDBRadioGroup12->DataBinding().SetDataSource(DS_Cabecalho);
    AdrockDBRadioGroup12->DataBinding().SetDataField("TIPO");
    DBEdit1 = Edita("DBEdit1", "DESCRICAO", 8, 62, 420);
    Rotulo("Label2", "Descrição", 8, 46, DBEdit1);
    DBEdit2 = Edita("DBEdit2", "CODIGO_UNIDADE_MEDIDA", 436, 62, 60);
    Rotulo("Label3", "Unidade Medida", 436, 46, DBEdit2, 90);
    DBEdit2->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit2KeyDown(s, k, sh); };
    b_PesquisaUnidade = CriaControle<TSpeedButton>(this, Panel1, "b_PesquisaUnidade", 498, 61, 23, 22);
    b_PesquisaUnidade->OnClick = UI_METHOD(b_PesquisaUnidadeClick);
    DBEdit3 = Edita("DBEdit3", "FATOR", 530, 62, 90);
    Rotulo("Label4", "Fator", 530, 46, DBEdit3, 90);
    Rotulo("Label5", "Documento", 628, 46, nullptr);
    btnAdicDocumento = CriaControle<TSpeedButton>(this, Panel1, "btnAdicDocumento", 628, 61, 23, 22);
    btnAdicDocumento->SetCaption("+");
    btnAdicDocumento->Font().SetColor(clNavy);
    btnAdicDocumento->Font().SetStyle(fsBold);
    btnAdicDocumento->OnClick = UI_METHOD(btnAdicDocumentoClick);
    btnExcDocumento = CriaControle<TSpeedButton>(this, Panel1, "btnExcDocumento", 652, 61, 23, 22);
    btnExcDocumento->SetCaption("-");
    btnExcDocumento->Font().SetColor(clRed);
    btnExcDocumento->Font().SetStyle(fsBold);
    btnExcDocumento->OnClick = UI_METHOD(btnExcDocumentoClick);
    lblNomeDocumento = CriaControle<TLabel>(this, Panel1, "lblNomeDocumento", 680, 65, 130, 13);
    lblNomeDocumento->SetCaption(kNenhum);
    lblNomeDocumento->Font().SetColor(clNavy);
    lblNomeDocumento->Font().SetStyle(fsUnderline);
    lblNomeDocumento->OnClick = UI_METHOD(lblNomeDocumentoClick);
    lblNomeDocumento->OnMouseEnter = UI_METHOD(lblNomeDocumentoMouseEnter);
    lblNomeDocumento->OnMouseLeave = UI_METHOD(lblNomeDocumentoMouseLeave);
    lblNomeDocumento->OnMouseDown = [this](TObject* s, TMouseButton, TShiftState, int, int) {
        lblNomeDocumentoMouseDown(s);
    };
    lblNomeDocumento->OnMouseUp = [this](TObject* s, TMouseButton, TShiftState, int, int) {
        lblNomeDocumentoMouseUp(s);
    };
    opdCaminhoDocumento = new TOpenDialog(this);
    opdCaminhoDocumento->SetName("opdCaminhoDocumento");
    opdCaminhoDocumento->Filter = "SomentePDF|*.pdf";
    SetActiveControl(DBEdit4);

    // ---- pages ----
    PageControl1 = CriaControle<TPageControl>(this, this, "PageControl1", 0, 162, 812, 410);
    auto Pagina = [this](const std::string& Nome, const std::string& Caption) {
        auto* t = CriaControle<TTabSheet>(this, PageControl1, Nome, 0, 0, 804, 382);
        t->SetPageControl(PageControl1);
        t->SetCaption(Caption);
        return t;
    };
    auto Botao = [this](TWinControl* Pai, const std::string& Nome, const std::string& Caption, int Left,
                        TNotifyEvent OnClick) {
        auto* b = CriaControle<TButton>(this, Pai, Nome, Left, 352, 110, 25);
        b->SetCaption(Caption);
        b->OnClick = std::move(OnClick);
        return b;
    };

    TabItens = Pagina("TabItens", "Itens");
    ImageList1 = new TImageList(this);
    ImageList1->SetName("ImageList1");
    // Component, group, material.
    for (int i = 0; i < 3; ++i) ImageList1->Add(TPicture());
    TreeList1 = CriaControle<TTreeList>(this, TabItens, "TreeList1", 4, 4, 796, 344);
    TreeList1->SetReadOnly(true);
    TreeList1->SetDragMode(TDragMode::dmAutomatic);
    TreeList1->SetImages(ImageList1);
    // Must stay the separator that TextoNoFicha writes, or a node's text no longer falls into the
    // columns.
    TreeList1->SetSeparator(";");
    TreeList1->SetItemHeight(16);
    struct TColuna {
        const char* Titulo;
        int Largura;
        TAlignment Alinhamento;
    };
    // "Consumo Previsto" needs 96 pixels in the header's font: the item's
    // column gives up the difference.
    for (const TColuna& c : {TColuna{"Item", 364, TAlignment::taLeftJustify},
                             TColuna{"Consumo Previsto", 96, TAlignment::taRightJustify},
                             TColuna{"Und", 50, TAlignment::taLeftJustify},
                             TColuna{"A cada", 65, TAlignment::taLeftJustify},
                             TColuna{"Consumo Teórico", 90, TAlignment::taRightJustify},
                             TColuna{"Und", 50, TAlignment::taLeftJustify},
                             TColuna{"A cada", 65, TAlignment::taLeftJustify}}) {
        // The columns follow the parts of TextoNoFicha one for one. Their widths add up to 780 of
        // the tree's 796 pixels, so widening one means narrowing another.
        TTreeListColumn* Coluna = TreeList1->Columns().Add();
        Coluna->SetHeader(c.Titulo);
        Coluna->SetWidth(c.Largura);
        Coluna->SetAlignment(c.Alinhamento);
        Coluna->SetHeaderAlignment(TAlignment::taCenter);
    }
    TreeList1->OnChange = [this](TObject* s, TTreeNode* n) { TreeList1Change(s, n); };
    // Calls the handler directly and not through the button, which is why b_ModificaItemClick
    // tests the button's Enabled state itself.
    TreeList1->OnDblClick = UI_METHOD(b_ModificaItemClick);
    TreeList1->OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st, bool& a) {
        TreeList1DragOver(s, src, x, y, st, a);
    };
    TreeList1->OnDragDrop = [this](TObject* s, TObject* src, int x, int y) { TreeList1DragDrop(s, src, x, y); };
    b_AdicionaItem = Botao(TabItens, "b_AdicionaItem", "Inclui Item", 4, UI_METHOD(b_AdicionaItemClick));
    b_ModificaItem = Botao(TabItens, "b_ModificaItem", "Altera Item", 118, UI_METHOD(b_ModificaItemClick));
    b_ExcluiItem = Botao(TabItens, "b_ExcluiItem", "Exclui Item", 232, UI_METHOD(b_ExcluiItemClick));
    PopupItem = new TPopupMenu(this);
    PopupItem->SetName("PopupItem");
    MenuItem1 = ItemMenu(this, PopupItem, "MenuItem1", "Adiciona", ShortCut(VK_INSERT, 0), b_AdicionaItem);
    MenuItem3 = ItemMenu(this, PopupItem, "MenuItem3", "Modifica", ShortCut(VK_RETURN, 0), b_ModificaItem);
    MenuItem4 = ItemMenu(this, PopupItem, "MenuItem4", "Exclui", ShortCut(VK_DELETE, ssCtrl), b_ExcluiItem);
    TreeList1->SetPopupMenu(PopupItem);

    TabProcesso = Pagina("TabProcesso", "Processos");
    DBGrid3 = CriaControle<TDBGrid>(this, TabProcesso, "DBGrid3", 4, 4, 796, 344);
    DBGrid3->SetDataSource(DS_Processo);
    // Processes are edited in their own dialog. The units grid further down stays writable,
    // because units are typed straight into it.
    DBGrid3->SetReadOnly(true);
    // The description takes the room the codes leave.
    for (const auto& [Campo, Titulo, Largura] : std::vector<std::tuple<const char*, const char*, int>>{
             {"ID_PROCESSO", "Processo", 80}, {"DESCRICAO_PROCESSO", "Descrição", 560}, {"ORDEM", "Ordem", 80}}) {
        TColumn* c = DBGrid3->Columns().Add();
        c->SetFieldName(Campo);
        c->Title().SetCaption(Titulo);
        c->SetWidth(Largura);
    }
    DBGrid3->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
    b_AdicionaProcesso =
        Botao(TabProcesso, "b_AdicionaProcesso", "Inclui Processo", 4, UI_METHOD(b_AdicionaProcessoClick));
    b_ModificaProcesso =
        Botao(TabProcesso, "b_ModificaProcesso", "Altera Processo", 118, UI_METHOD(b_ModificaProcessoClick));
    b_ExcluiProcesso = Botao(TabProcesso, "b_ExcluiProcesso", "Exclui Processo", 232, UI_METHOD(b_ExcluiProcessoClick));
    DBGrid3->OnDblClick = [this](TObject*) {
        if (b_ModificaProcesso->Enabled()) b_ModificaProcesso->Click();
    };
    PopupProcesso = new TPopupMenu(this);
    PopupProcesso->SetName("PopupProcesso");
    Adiciona3 = ItemMenu(this, PopupProcesso, "Adiciona3", "Adiciona", ShortCut(VK_INSERT, 0), b_AdicionaProcesso);
    Modifica2 = ItemMenu(this, PopupProcesso, "Modifica2", "Modifica", ShortCut(VK_RETURN, 0), b_ModificaProcesso);
    Exclui3 = ItemMenu(this, PopupProcesso, "Exclui3", "Exclui", ShortCut(VK_DELETE, ssCtrl), b_ExcluiProcesso);
    DBGrid3->SetPopupMenu(PopupProcesso);

    TabConversao = Pagina("TabConversao", "Conversão de Unidades");
    DBGrid2 = CriaControle<TDBGrid>(this, TabConversao, "DBGrid2", 4, 4, 796, 344);
    DBGrid2->SetDataSource(DS_Unidade);
    for (const auto& [Campo, Titulo, Largura] : std::vector<std::tuple<const char*, const char*, int>>{
             {"CODIGO_UNIDADE_MEDIDA", "Unidade", 80}, {"DESCRICAO_UNIDADE", "Descrição", 560}, {"FATOR", "Fator", 80}}) {
        // The order of these columns is part of the logic: DBGrid2KeyDown searches in column 0,
        // and DBGrid2ColExit looks up the description on leaving column 0 and writes the row on
        // leaving column 2.
        TColumn* c = DBGrid2->Columns().Add();
        c->SetFieldName(Campo);
        c->Title().SetCaption(Titulo);
        c->SetWidth(Largura);
        // The description is derived from the unit code, so it is shown but not typed.
        if (std::string(Campo) == "DESCRICAO_UNIDADE") c->SetReadOnly(true);
    }
    DBGrid2->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
    DBGrid2->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBGrid2KeyDown(s, k, sh); };
    DBGrid2->OnColExit = UI_METHOD(DBGrid2ColExit);
    b_ExcluiUnidade = Botao(TabConversao, "b_ExcluiUnidade", "Exclui Unidade", 4, UI_METHOD(b_ExcluiUnidadeClick));
    PopupUnidade = new TPopupMenu(this);
    PopupUnidade->SetName("PopupUnidade");
    // Adding a unit has no button to go through, so this item appends the row itself. Append fires
    // Q_UnidadeBeforeInsert, which saves the header first.
    Adiciona4 = NewItem(this, PopupUnidade->Items(), "Adiciona4", "Adiciona", ShortCut(VK_INSERT, 0));
    Adiciona4->OnClick = [this](TObject*) {
        Q_Unidade->Append();
        DBGrid2->FocusFirstEditableCell();
    };
    MenuItem2 = ItemMenu(this, PopupUnidade, "MenuItem2", "Exclui", ShortCut(VK_DELETE, ssCtrl), b_ExcluiUnidade);
    DBGrid2->SetPopupMenu(PopupUnidade);
    PageControl1->SetActivePage(TabItens);

    OnDestroy = UI_METHOD(FormDestroy);
}

TF_FichaTecnicaDetalhe::~TF_FichaTecnicaDetalhe() {
    if (F_FichaTecnicaDetalhe == this) F_FichaTecnicaDetalhe = nullptr;
}

// The two dialogs are created with this editor as owner and must exist before an item or process
// is added or changed, since the click handlers use them without testing for null.
void TF_FichaTecnicaDetalhe::FormCreate(TObject* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    F_FichaTecnicaDetalheProcesso = Create<TF_FichaTecnicaDetalheProcesso>(this);
    F_FichaTecnicaDetalheItem = Create<TF_FichaTecnicaDetalheItem>(this);
}

// Frees just the dialogs this editor owns; the global pointers may by then refer to those of
// another editor.
void TF_FichaTecnicaDetalhe::FormDestroy(TObject*) {
    // The dialogs are the editor's: they go with it.
    for (TForm* Dialogo : {static_cast<TForm*>(F_FichaTecnicaDetalheItem),
                           static_cast<TForm*>(F_FichaTecnicaDetalheProcesso)})
        if (Dialogo && Dialogo->Owner() == this) Dialogo->Free();
}

// ---- header -------------------------------------------------------------------------

double TF_FichaTecnicaDetalhe::IdFicha() const {
    // Gives 0 without an open header or without a key. The value both binds the child queries and
    // decides which tree nodes belong to the edited sheet.
    if (!MainTable || !MainTable->Active()) return 0;
    return Numero(MainTable, "ID_FICHA_TECNICA");
}

// Child rows carry the sheet's key, so a pending header has to be saved before one is added.
// Altera follows Grava so that the user's editing of the header can go on. With a header that is
// not being edited nothing happens.
void TF_FichaTecnicaDetalhe::GravaCabecalho() {
    if (!Editando(MainTable)) return;
    Grava();
    Altera();
}

// A changed parameter takes effect at the next opening, so each query is closed, bound to the
// current sheet and opened again. Any changes still cached in them must have been applied before.
void TF_FichaTecnicaDetalhe::AbreFilhas() {
    const double Id = IdFicha();
    for (db::TQuery* Q : {Q_Cor, Q_Unidade, Q_Processo, Q_Item}) {
        Q->Close();
        Q->ParamByName("id_ficha_tecnica")->SetAsFloat(Id);
        Q->Open();
    }
}

void TF_FichaTecnicaDetalhe::FormShow(TObject* Sender) {
    // The header is attached before the base handler runs, so that the bound controls already have
    // their dataset during it.
    DS_Cabecalho->SetDataSet(MainTable);
    TF_DetailGrid5::FormShow(Sender);
    const std::string Caminho = MainTable ? Texto(MainTable, "CAMINHO_DOCUMENTO") : std::string();
    lblNomeDocumento->SetCaption(NomeDocumentoFicha(Caminho));
    // The child queries come after the base handler and before create_menu, which reads Q_Item as
    // it stands.
    AbreFilhas();
    PageControl1->SetActivePage(TabItens);
    // create_menu just adds nodes; without this the tree of the previous show would remain and its
    // nodes could be taken for parents.
    TreeList1->Items().Clear();
    create_menu();
    // A post from an earlier show must not make the next cancelled dialog look saved.
    gravou = false;
    // The rebuilt tree has no selection: the item buttons start from the
    // user's permissions, not from the node selected in an earlier show.
    b_ExcluiItem->SetEnabled(!NO_Delete);
    b_ModificaItem->SetEnabled(!NO_Update);
}

// ---- the tree -----------------------------------------------------------------------

TTreeNode* TF_FichaTecnicaDetalhe::NoSelecionado() const { return TreeList1->Selected(); }

// Adds one node and hands it a TOption with the row's data, on which later clicks, drags and
// updates rely instead of the visible text. A null ParentNode makes a top node. The unnamed int
// and the last text are accepted but not used. The new node is left in CurrentNode.
void TF_FichaTecnicaDetalhe::create_node(TTreeList* TargetTreeView, TTreeNode* ParentNode, int, double IdFichaTecnicaItem,
                                         double level, const std::string& Descricao, const std::string& Und_Previsto,
                                         const std::string& Und_Real, const std::string& desc_consumo_previsto,
                                         const std::string& desc_consumo_real, double IdFichaTecnicaComponente,
                                         const std::string& tipo, double IdFichaTecnica, double Quantidade,
                                         double ConsumoReal, const std::string& Cor, const std::string&) {
    auto Opcao = std::make_unique<TOption>();
    Opcao->IdFichaTecnicaItem = IdFichaTecnicaItem;
    Opcao->level = level;
    Opcao->descricao = Descricao;
    Opcao->IdFichaTecnicaComponente = IdFichaTecnicaComponente;
    Opcao->Tipo = tipo;
    Opcao->IdFichaTecnica = IdFichaTecnica;
    Opcao->Quantidade = Quantidade;
    Opcao->Und_Previsto = Und_Previsto;
    Opcao->desc_consumo_previsto = desc_consumo_previsto;
    Opcao->ConsumoReal = ConsumoReal;
    Opcao->Und_Real = Und_Real;
    Opcao->desc_consumo_real = desc_consumo_real;
    Opcao->Cor = Cor;
    TTreeNode* No = TargetTreeView->Items().AddChild(
        ParentNode, TextoNoFicha(Descricao, Quantidade, Und_Previsto, desc_consumo_previsto, ConsumoReal, Und_Real,
                                 desc_consumo_real));
    // Ownership moves to the node here, so deleting the node also ends its data; Opcao must not be
    // used after this line.
    No->SetOwnedData(std::move(Opcao));
    No->SetImageIndex(ImagemTipoItem(tipo));
    No->SetSelectedIndex(ImagemTipoItem(tipo));
    CurrentNode = No;
}

namespace {

// A node for the current row of an item query (Q_Item, Q_ItemComponente or
// Q_LocalizaEstrutura) with the given level.
void NoDaLinha(TF_FichaTecnicaDetalhe& Editor, TTreeNode* Pai, db::TDataSet* Q, double Nivel) {
    // An item has a single unit column, which therefore serves both the planned and the real
    // consumption.
    const std::string Und = Texto(Q, "codigo_unidade_medida");
    Editor.create_node(Editor.TreeList1, Pai, 0, Numero(Q, "id_ficha_tecnica_item"), Nivel, Texto(Q, "descricao_item"),
                       Und, Und, Texto(Q, "desc_consumo_previsto"), Texto(Q, "desc_consumo_real"),
                       Numero(Q, "id_ficha_tecnica_componente"), Texto(Q, "tipo"), Numero(Q, "id_ficha_tecnica"),
                       Numero(Q, "quantidade"), Numero(Q, "consumo_real"), Texto(Q, "descricao_cor"), "");
}

}  // namespace

// Draws this sheet's own items in one pass over Q_Item and expands the components afterwards.
// BeginUpdate holds back repainting while nodes are added, and its matching EndUpdate is reached
// on success and on failure alike, as an unbalanced pair would leave the tree frozen.
void TF_FichaTecnicaDetalhe::create_menu() {
    TreeList1->Items().BeginUpdate();
    try {
        for (Q_Item->First(); !Q_Item->Eof(); Q_Item->Next()) {
            const double Pai = Numero(Q_Item, "id_ficha_tecnica_item_pai");
            TTreeNode* NoPai = nullptr;
            // During this loop the tree holds items of the edited sheet alone, since components
            // are not expanded yet. Searching the whole tree for the parent key is therefore
            // unambiguous.
            for (TTreeNode* n : TreeList1->Items())
                if (OpcaoDoNo(n)->IdFichaTecnicaItem == Pai) {
                    NoPai = n;
                    break;
                }
            // A row that names a parent without a node is left out, not shown at the top as if it
            // had none.
            if (Pai != 0 && !NoPai) continue;
            if (Pai == 0) NoPai = nullptr;
            NoDaLinha(*this, NoPai, Q_Item, Numero(Q_Item, "LEVEL"));
        }
        // The loop ends past the last row; the dataset goes back to a usable current row before
        // anything else reads it.
        Q_Item->First();
        GeraSubComponentes();
    } catch (...) {
        TreeList1->Items().EndUpdate();
        throw;
    }
    TreeList1->Items().EndUpdate();
}

// Expands component nodes until none is left to try, including components found inside components.
// A node qualifies when it is of type "C", has no children and has not been tried in this call. It
// works on the whole tree, so it is called again after a single node was added or changed and then
// touches just what is still unexpanded.
void TF_FichaTecnicaDetalhe::GeraSubComponentes() {
    // Component nodes already tried in this call: empty sheets and the
    // nodes the cycle guard keeps as leaves are not read again.
    std::set<const TTreeNode*> Vistos;
    // Adding nodes changes the collection the inner loop walks, so after each expansion that loop
    // is left and started again from the first node. The outer loop ends when a full pass expands
    // nothing.
    for (bool Expandiu = true; Expandiu;) {
        Expandiu = false;
        for (TTreeNode* No : TreeList1->Items()) {
            const TOption* Opcao = OpcaoDoNo(No);
            if (Opcao->Tipo != "C" || No->HasChildren() || Vistos.count(No)) continue;
            Vistos.insert(No);
            // A sheet is open on the path when the node or one of its
            // parents belongs to it; expanding it again would never end.
            bool Aberta = false;
            // Say sheet 10 uses component 20, and 20 uses 10. The node for 20 belongs to sheet 10,
            // so 20 is not on the path and gets expanded. Its child for 10 belongs to 20, but the
            // parent belongs to 10, so 10 is found on the path and the child stays a leaf.
            for (const TTreeNode* n = No; n && !Aberta; n = n->Parent())
                Aberta = OpcaoDoNo(n)->IdFichaTecnica == Opcao->IdFichaTecnicaComponente;
            if (Aberta) continue;
            Q_ItemComponente->Close();
            Q_ItemComponente->ParamByName("id_ficha_tecnica")->SetAsFloat(Opcao->IdFichaTecnicaComponente);
            Q_ItemComponente->ParamByName("parametro_level")->SetAsFloat(Opcao->level);
            Q_ItemComponente->Open();
            // An empty sheet adds nothing, so the walk goes on without restarting; Vistos keeps
            // the node from being queried again.
            if (Q_ItemComponente->IsEmpty()) continue;
            for (; !Q_ItemComponente->Eof(); Q_ItemComponente->Next()) {
                const double Pai = Numero(Q_ItemComponente, "id_ficha_tecnica_item_pai");
                // Top items of the component's sheet hang directly under the component node; the
                // others under the parent item named in their row.
                TTreeNode* NoPai = Pai == 0 ? No : nullptr;
                // The search is limited to the nodes below No. The same component may occur in
                // several branches, and its item keys then repeat in the tree, so a search of the
                // whole tree could attach the row to the wrong copy.
                if (!NoPai)
                    for (TTreeNode* n = No->GetNext(); n && n->HasAsParent(No); n = n->GetNext())
                        if (OpcaoDoNo(n)->IdFichaTecnicaItem == Pai) {
                            NoPai = n;
                            break;
                        }
                if (NoPai) NoDaLinha(*this, NoPai, Q_ItemComponente, Numero(Q_ItemComponente, "LEVEL#2"));
            }
            Expandiu = true;
            break;
        }
    }
}

// Adds the node of an item just posted; without a post gravou is false and the tree stays as it
// is. It reads the key from the current row of Q_Item, so it must run before LocalizaRegistro
// rereads that query. The row itself is fetched again to get its joined descriptions.
void TF_FichaTecnicaDetalhe::IncluiItemTreeView(TTreeNode* ParentNode) {
    if (!gravou) return;
    Q_LocalizaEstrutura->Close();
    Q_LocalizaEstrutura->ParamByName("id_ficha_tecnica_item")->SetAsFloat(Numero(Q_Item, "id_ficha_tecnica_item"));
    Q_LocalizaEstrutura->Open();
    if (!Q_LocalizaEstrutura->IsEmpty()) {
        const TOption* Pai = OpcaoDoNo(ParentNode);
        // The node's level is one below its parent's, or 1 at the top, and a component expanded
        // under it counts on from there.
        NoDaLinha(*this, ParentNode, Q_LocalizaEstrutura, Pai ? Pai->level + 1 : 1);
        if (Texto(Q_LocalizaEstrutura, "tipo") == "C") GeraSubComponentes();
    }
    gravou = false;
}

// Rewrites one node from the current row of Q_Item after a post. No query is needed for the texts,
// because Q_ItemBeforePost has already put the item description and both consumption bases into
// the row.
void TF_FichaTecnicaDetalhe::AlteraItemTreeView(TTreeNode* No) {
    if (!gravou) return;
    TOption* Opcao = OpcaoDoNo(No);
    if (Opcao) {
        const std::string Tipo = Texto(Q_Item, "tipo");
        const double Componente = Numero(Q_Item, "id_ficha_tecnica_componente");
        // The children shown under a component come from its sheet. When the item stops being a
        // component or takes another one they are stale, and GeraSubComponentes would pass over
        // the node as long as it has children. The comparison has to precede the assignments
        // below, which overwrite the old values.
        if (Opcao->Tipo == "C" && (Tipo != "C" || Componente != Opcao->IdFichaTecnicaComponente)) No->DeleteChildren();
        Opcao->descricao = Texto(Q_Item, "descricao_item");
        Opcao->IdFichaTecnicaItem = Numero(Q_Item, "id_ficha_tecnica_item");
        Opcao->Tipo = Tipo;
        Opcao->IdFichaTecnicaComponente = Componente;
        Opcao->Und_Previsto = Opcao->Und_Real = Texto(Q_Item, "codigo_unidade_medida");
        Opcao->desc_consumo_previsto = Texto(Q_Item, "desc_consumo_previsto");
        Opcao->desc_consumo_real = Texto(Q_Item, "desc_consumo_real");
        Opcao->Quantidade = Numero(Q_Item, "quantidade");
        Opcao->ConsumoReal = Numero(Q_Item, "consumo_real");
        No->SetText(TextoNoFicha(Opcao->descricao, Opcao->Quantidade, Opcao->Und_Previsto, Opcao->desc_consumo_previsto,
                                 Opcao->ConsumoReal, Opcao->Und_Real, Opcao->desc_consumo_real));
        No->SetImageIndex(ImagemTipoItem(Tipo));
        No->SetSelectedIndex(ImagemTipoItem(Tipo));
        if (Tipo == "C") GeraSubComponentes();
    }
    gravou = false;
}

// Rereads the items and returns to the row that was current. The key is taken before the close, as
// no row can be read afterwards. With a closed or empty query there is no key, and the reopened
// query stays where it opens.
void TF_FichaTecnicaDetalhe::LocalizaRegistro() {
    const rtl::Variant Chave =
        Q_Item->Active() && !Q_Item->IsEmpty() ? Q_Item->FieldByName("id_ficha_tecnica_item")->Value() : rtl::Null();
    Q_Item->Close();
    Q_Item->Open();
    if (!Chave.IsNull()) Q_Item->Locate("id_ficha_tecnica_item", Chave);
}

// Nodes drawn from a component's sheet can be looked at but not changed from here, so both buttons
// go off for them. On a node of the edited sheet they return to the user's permissions. Without a
// node the buttons keep their state.
void TF_FichaTecnicaDetalhe::TreeList1Change(TObject*, TTreeNode* Node) {
    const TOption* Opcao = OpcaoDoNo(Node);
    if (!Opcao) return;
    if (Opcao->IdFichaTecnica != IdFicha()) {
        b_ExcluiItem->SetEnabled(false);
        b_ModificaItem->SetEnabled(false);
    } else {
        b_ExcluiItem->SetEnabled(!NO_Delete);
        b_ModificaItem->SetEnabled(!NO_Update);
    }
}

// ---- items --------------------------------------------------------------------------

void TF_FichaTecnicaDetalhe::AbreItem(bool Novo, TTreeNode* No) {
    // The dialog's fields are set before the record is opened, because inserting fires
    // Q_ItemAfterInsert, which asks the dialog's Chamador where the new item belongs.
    TF_FichaTecnicaDetalheItem* Dialogo = F_FichaTecnicaDetalheItem;
    Dialogo->operacao = Novo ? "N" : "A";
    Dialogo->CurrentNode = No;
    Dialogo->Chamador = this;
    if (Novo)
        Dialogo->NovoRegistro(Q_Item);
    else
        Dialogo->AlteraRegistro(Q_Item);
}

void TF_FichaTecnicaDetalhe::b_AdicionaItemClick(TObject*) {
    // The header comes first, so that a new sheet is saved before an item refers to it.
    GravaCabecalho();
    Popup_CurrentNode = TreeList1->Selected();
    const TOption* Opcao = OpcaoDoNo(Popup_CurrentNode);
    TTreeNode* Pai = nullptr;
    novo_subgrupo = 0;
    // A selected group of the edited sheet receives the new item. With a material, a component or
    // a group from a component's sheet selected, the item goes to the top level.
    if (Opcao && Opcao->Tipo == "G" && Opcao->IdFichaTecnica == IdFicha()) {
        novo_subgrupo = 1;
        Pai = Popup_CurrentNode;
    }
    // Modifying a group that has children locks the type choice, and the dialog is reused, so the
    // lock is lifted for a new item.
    F_FichaTecnicaDetalheItem->AdrockDBRadioGroup1->Properties().SetReadOnly(false);
    AbreItem(true, Pai);
    // The node is added while Q_Item still stands on the new row; the reread follows.
    IncluiItemTreeView(Pai);
    LocalizaRegistro();
}

void TF_FichaTecnicaDetalhe::b_ModificaItemClick(TObject*) {
    // The double click arrives here without passing the button, so the button's state is tested
    // again. An empty tree has nothing to modify.
    if (!b_ModificaItem->Enabled() || TreeList1->Items().Count() == 0) return;
    GravaCabecalho();
    // Without a selection the first node is taken, which the test for an empty tree above makes
    // certain to exist.
    Popup_CurrentNode = TreeList1->Selected() ? TreeList1->Selected() : TreeList1->Items().GetFirstNode();
    novo_subgrupo = 0;
    const TOption* Opcao = OpcaoDoNo(Popup_CurrentNode);
    // Q_Item holds the items of the edited sheet alone, so the key of a node from a component's
    // sheet is not found and the action ends silently.
    if (!Q_Item->Locate("id_ficha_tecnica_item", rtl::Variant(Opcao->IdFichaTecnicaItem))) rtl::Abort();
    // A group with items below it must stay a group, since changing its type would leave those
    // items under something that cannot hold them.
    F_FichaTecnicaDetalheItem->AdrockDBRadioGroup1->Properties().SetReadOnly(Opcao->Tipo == "G" &&
                                                                             Popup_CurrentNode->HasChildren());
    AbreItem(false, Popup_CurrentNode);
    // The dialog can return with operacao changed from "A". The posted row is then not the one
    // selected here, so it gets a node of its own at the top level.
    if (F_FichaTecnicaDetalheItem->operacao == "A")
        AlteraItemTreeView(Popup_CurrentNode);
    else
        IncluiItemTreeView(nullptr);
    LocalizaRegistro();
}

void TF_FichaTecnicaDetalhe::b_ExcluiItemClick(TObject*) {
    if (!TreeList1->Selected()) {
        Erro("ATENÇÃO: Selecione o item que deseja excluir !");
        return;
    }
    DeleteOption(TreeList1->Selected());
}

// Deletes an item's rows first and its node after the commit, so a failed delete leaves the tree
// matching the database.
void TF_FichaTecnicaDetalhe::DeleteOption(TTreeNode* No) {
    if (!b_ExcluiItem->Enabled() || !No) return;
    if (!Confirma("Deseja excluir a opção selecionada?")) return;
    const TOption* Opcao = OpcaoDoNo(No);
    // Just groups are held back by their children. The nodes under a component are rows of another
    // sheet, shown here for reading, and disappear from view without being deleted.
    if (Opcao->Tipo == "G" && No->HasChildren()) {
        Aviso("Opção possui itens subordinados! Exclusão não permitida.");
        return;
    }
    // The key is copied because the node, and the data Opcao points to, are gone after the
    // deletion below.
    const rtl::Variant Chave(Opcao->IdFichaTecnicaItem);
    // Substitute items are not deleted along with the item: one existing row is enough to refuse.
    if (!Le("select 1 from zepra_pcp.ficha_tecnica_item_sub where id_ficha_tecnica_item = :id_ficha_tecnica_item",
            {{"id_ficha_tecnica_item", Chave}})
             .IsNull()) {
        Aviso("Atenção! Exclua os itens substitutos antes para proceder com a exclusão!");
        return;
    }
    // The item's colour rows go with it, in one transaction.
    NaTransacao([&] {
        // The colour rows refer to the item, so they are removed ahead of it.
        Executa("delete from zepra_pcp.ficha_tecnica_item_cor where id_ficha_tecnica_item = :id_ficha_tecnica_item",
                {{"id_ficha_tecnica_item", Chave}});
        Executa("DELETE /*PRG#7207*/ FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = "
                ":id_ficha_tecnica_item",
                {{"id_ficha_tecnica_item", Chave}});
    });
    if (Popup_CurrentNode == No) Popup_CurrentNode = nullptr;
    // CurrentNode is the last node created and may lie inside the branch being removed, for
    // instance in an expanded component. It is cleared before the delete so that no pointer to a
    // destroyed node stays behind.
    if (CurrentNode == No || (CurrentNode && CurrentNode->HasAsParent(No))) CurrentNode = nullptr;
    No->Delete();
    // The statements above bypassed Q_Item, which still holds the deleted row until it is read
    // again.
    if (Q_Item->Active()) LocalizaRegistro();
}

// ---- moving an item -----------------------------------------------------------------

namespace {
// A drop counts on the text, the icon or the indent of a node; the masks are combined, and one
// matching bit is enough.
constexpr THitTests kSobreItem = htOnItem | htOnIcon | htOnIndent;
}

// Answers while the mouse is moving, so it uses what the nodes carry and asks the database
// nothing. Both nodes must belong to the edited sheet. The costlier checks, that the target is a
// group and not inside the dragged branch, wait for the drop.
void TF_FichaTecnicaDetalhe::TreeList1DragOver(TObject*, TObject* Source, int X, int Y, TDragState, bool& Accept) {
    Accept = false;
    if (Source != TreeList1 || !TreeList1->Selected()) return;
    if (!(TreeList1->GetHitTestInfoAt(X, Y) & kSobreItem)) return;
    TTreeNode* Alvo = TreeList1->GetNodeAt(X, Y);
    if (!Alvo || Alvo == TreeList1->Selected()) return;
    const double Id = IdFicha();
    Accept = OpcaoDoNo(TreeList1->Selected())->IdFichaTecnica == Id && OpcaoDoNo(Alvo)->IdFichaTecnica == Id;
}

// Moves an item, with everything below it, into a group of the same sheet. The target is checked
// first, then the user is asked, the parent key is updated, and the node follows at the end.
void TF_FichaTecnicaDetalhe::TreeList1DragDrop(TObject*, TObject*, int X, int Y) {
    if (!(TreeList1->GetHitTestInfoAt(X, Y) & kSobreItem)) return;
    TTreeNode* Origem = TreeList1->Selected();
    TTreeNode* Destino = TreeList1->GetNodeAt(X, Y);
    if (!Origem || !Destino || Origem == Destino) return;
    const double Id = IdFicha();
    if (OpcaoDoNo(Origem)->IdFichaTecnica != Id || OpcaoDoNo(Destino)->IdFichaTecnica != Id) return;
    const rtl::Variant vOrigem(OpcaoDoNo(Origem)->IdFichaTecnicaItem), vDestino(OpcaoDoNo(Destino)->IdFichaTecnicaItem);
    // Walks down from the children of the dragged item and counts the target among them. If group
    // 5 contains group 8, dragging 5 onto 8 starts at 8 and counts 1. Accepting that would make
    // the two each other's ancestor, and the branch would no longer be reached from any top item.
    const rtl::Variant Abaixo = Le("SELECT /*PRG#7207*/ count(*) subpasta FROM zepra_pcp.ficha_tecnica_item WHERE "
                                   "id_ficha_tecnica_item = :destino CONNECT BY PRIOR id_ficha_tecnica_item = "
                                   "id_ficha_tecnica_item_pai START WITH id_ficha_tecnica_item_pai = :origem",
                                   {{"destino", vDestino}, {"origem", vOrigem}});
    if (!Abaixo.IsNull() && Abaixo.AsFloat() != 0) {
        Erro("Operação não permitida!\nO item destino é um sub-item.");
        return;
    }
    // The type is read from the table and not from the node, so the decision rests on what is
    // stored. A row that no longer exists gives Null and is refused with the same message.
    const rtl::Variant Tipo = Le("select /*PRG#7207*/ tipo from zepra_pcp.ficha_tecnica_item where "
                                 "id_ficha_tecnica_item = :destino",
                                 {{"destino", vDestino}});
    if (rtl::VarToStr(Tipo) != "G") {
        Erro("Operação não permitida! \n O item destino não é um grupo.");
        return;
    }
    if (!Confirma("Deseja mover este item?")) return;
    // The node moves only once the change is committed; a failure leaves
    // the tree and the rows as they were and is shown.
    try {
        NaTransacao([&] {
            Executa("UPDATE /*PRG#7207*/ zepra_pcp.ficha_tecnica_item SET id_ficha_tecnica_item_pai = :destino WHERE "
                    "id_ficha_tecnica_item = :origem",
                    {{"destino", vDestino}, {"origem", vOrigem}});
        });
    } catch (const rtl::EAbort&) {
        // An abort carries no message of its own, so it is passed on instead of being shown as an
        // error.
        throw;
    } catch (const std::exception& E) {
        Erro(E.what());
        return;
    }
    // Q_Item still has the old parent key after the direct UPDATE, so it is read again.
    LocalizaRegistro();
    Origem->MoveTo(Destino, TNodeAttachMode::naAddChild);
}

// ---- item dataset -------------------------------------------------------------------

void TF_FichaTecnicaDetalhe::Q_ItemAfterInsert(db::TDataSet* D) {
    D->FieldByName("id_ficha_tecnica_item")->SetAsFloat(RetornaSequencial("zepra_pcp.sq_ficha_tecnica_item"));
    D->FieldByName("id_ficha_tecnica")->SetAsFloat(IdFicha());
    D->FieldByName("tipo")->SetAsString("M");
    D->FieldByName("quantidade")->SetAsFloat(0);
    D->FieldByName("consumo_real")->SetAsFloat(0);
    D->FieldByName("tipo_consumo_real")->SetAsString("F");
    D->FieldByName("tipo_consumo_previsto")->SetAsString("F");
    // These two columns come from a join and are empty in a new row. Q_ItemBeforePost needs them
    // to write the consumption basis, so they are taken from the header.
    D->FieldByName("fator")->SetValue(MainTable->FieldByName("fator")->Value());
    D->FieldByName("desc_unidade_medida_ficha_tec")->SetValue(MainTable->FieldByName("codigo_unidade_medida")->Value());
    D->FieldByName("especie")->SetAsString("E");
    D->FieldByName("forma_consumo")->SetAsString("R");
    D->FieldByName("alteracao_producao")->SetAsFloat(0);
    D->FieldByName("GERA_ITEM_SUB_OP")->SetAsFloat(0);
    D->FieldByName("TIPO_EMBALAGEM")->SetAsString("P");
    // Under a group only while the opener offered its selected group.
    TChamadorItemFicha* Abridor = F_FichaTecnicaDetalheItem && F_FichaTecnicaDetalheItem->Chamador
                                      ? F_FichaTecnicaDetalheItem->Chamador
                                      : static_cast<TChamadorItemFicha*>(this);
    if (Abridor->NovoSubgrupo() == 1)
        if (const TOption* Grupo = OpcaoDoNo(Abridor->NoSelecionado()))
            D->FieldByName("id_ficha_tecnica_item_pai")->SetAsFloat(Grupo->IdFichaTecnicaItem);
    // The next number within the sheet: with a highest sequence of 3 it is 4, and in a sheet
    // without items it is 1. Q_ItemBeforePost clears it again for components and groups.
    D->FieldByName("sequencia")->SetValue(Le("SELECT nvl(MAX(sequencia), 0) + 1 proxima FROM "
                                             "zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica = :id_ficha_tecnica",
                                             {{"id_ficha_tecnica", rtl::Variant(IdFicha())}}));
    if (F_FichaTecnicaDetalheItem) F_FichaTecnicaDetalheItem->AbreSubstitutos();
}

// The header's factor or unit may have changed since Q_Item was opened, so both are copied again
// before the consumption basis is composed from them at the post.
void TF_FichaTecnicaDetalhe::Q_ItemAfterEdit(db::TDataSet* D) {
    if (!MainTable || !MainTable->Active()) return;
    D->FieldByName("fator")->SetValue(MainTable->FieldByName("fator")->Value());
    D->FieldByName("desc_unidade_medida_ficha_tec")->SetValue(MainTable->FieldByName("codigo_unidade_medida")->Value());
}

namespace {

// A refused item check: the message, the dialog's control focused when it
// can take the focus, and the silent abort.
[[noreturn]] void Recusa(const std::string& Mensagem, TWinControl* Foco) {
    Erro(Mensagem);
    // The control may sit on a dialog that is not showing, and then the message alone is given.
    if (Foco && Foco->CanFocus()) FocaControle(Foco);
    rtl::Abort();
}

bool NaoPositivo(db::TDataSet* D, const std::string& Campo) {
    db::TField* F = D->FieldByName(Campo);
    // A field left empty is refused in the same way as zero or a negative number.
    return F->IsNull() || F->AsFloat() <= 0;
}

}  // namespace

// Checks an item and then fills the columns derived from it. A refusal leaves through Recusa,
// which aborts the post and keeps the row in edit so the user can correct it. The dialog pointer
// may be null, in which case no control is focused.
void TF_FichaTecnicaDetalhe::Q_ItemBeforePost(db::TDataSet* D) {
    TF_FichaTecnicaDetalheItem* Dlg = F_FichaTecnicaDetalheItem;
    const std::string Tipo = Texto(D, "tipo");
    // Shared by components and materials. A group carries no consumption and is not tested.
    auto Consumos = [&] {
        if (NaoPositivo(D, "quantidade"))
            Recusa("É necessário que o consumo previsto seja maior que zero!",
                   Dlg ? static_cast<TWinControl*>(Dlg->DBEdit5) : nullptr);
        if (NaoPositivo(D, "CONSUMO_REAL"))
            Recusa("É necessário que o consumo Real seja maior que zero!",
                   Dlg ? static_cast<TWinControl*>(Dlg->DBEdit6) : nullptr);
    };
    if (Tipo == "C") {
        const rtl::Variant Componente = D->FieldByName("id_ficha_tecnica_componente")->Value();
        // A sheet cannot be its own component. A missing component passes this test and is caught
        // below, where the query finds no row for it.
        if (!Componente.IsNull() && Componente.AsFloat() == Numero(D, "id_ficha_tecnica"))
            Recusa("Componente inválido! O componente não poder ser igual à Ficha Técnica !", nullptr);
        Consumos();
        db::TQuery Q(nullptr);
        Q.SetDatabaseName("Data_Base");
        Q.SQL().SetText("select /*PRG#7207*/ codigo_unidade_medida from zepra_pcp.ficha_tecnica where "
                        "id_ficha_tecnica = :id_ficha_tecnica and tipo = 'C'");
        Q.ParamByName("id_ficha_tecnica")->SetValue(Componente);
        Q.Open();
        if (Q.IsEmpty()) Recusa("Componente inválido !", Dlg ? static_cast<TWinControl*>(Dlg->DBEdit1) : nullptr);
        const std::string Unidade = Texto(D, "codigo_unidade_medida");
        // The item may use the component's own unit or one listed among its unit conversions. With
        // a component kept in KG, an item in PC passes just when ficha_tecnica_unidade has a PC
        // row for that component.
        if (Unidade != Q.Fields(0)->AsString()) {
            // The unit is bound, never pasted into the condition.
            const rtl::Variant Conta = RetornaValor("zepra_pcp.ficha_tecnica_unidade", "count(1)", "id_ficha_tecnica",
                                                    "codigo_unidade_medida = :CODIGO_UNIDADE_MEDIDA", Componente,
                                                    {{"CODIGO_UNIDADE_MEDIDA", rtl::Variant(Unidade)}});
            if (Conta.IsNull() || Conta.AsFloat() == 0)
                Recusa("Unidade medida inválida para este componente !",
                       Dlg ? static_cast<TWinControl*>(Dlg->DBEdit2) : nullptr);
        }
    } else if (Tipo == "M") {
        if (D->FieldByName("CODIGO_MATERIAL")->IsNull())
            Recusa("É necessário informar o material!", Dlg ? static_cast<TWinControl*>(Dlg->DBEdit1) : nullptr);
        // An item's material is never one of its own substitutes.
        if (!Le("select /*PRG#7207*/ 1 from zepra_pcp.ficha_tecnica_item_sub where id_ficha_tecnica_item = "
                ":id_ficha_tecnica_item and codigo_material = :codigo_material",
                {{"id_ficha_tecnica_item", D->FieldByName("id_ficha_tecnica_item")->Value()},
                 {"codigo_material", D->FieldByName("CODIGO_MATERIAL")->Value()}})
                 .IsNull())
            Recusa("Material inválido! O material não pode ser igual a um Item Substituto do item !",
                   Dlg ? static_cast<TWinControl*>(Dlg->DBEdit1) : nullptr);
        if (D->FieldByName("codigo_unidade_medida")->IsNull())
            Recusa("É necessário informar a unidade de medida!",
                   Dlg ? static_cast<TWinControl*>(Dlg->DBEdit2) : nullptr);
        Consumos();
    }

    if (Tipo == "C") {
        // The sequence numbers material lines, so components and groups give up the one assigned
        // at the insert.
        D->FieldByName("sequencia")->Clear();
        // The item description is a joined column and is not written to the table. It is set here
        // because AlteraItemTreeView takes the node's text from this row. The material and group
        // branches do the same from their own source.
        D->FieldByName("descricao_item")->SetValue(D->FieldByName("descricao_ficha_componente")->Value());
        D->FieldByName("descricao_tipo")->SetAsString("Componente");
    } else if (Tipo == "M") {
        D->FieldByName("descricao_item")->SetValue(D->FieldByName("descricao_material")->Value());
        D->FieldByName("descricao_tipo")->SetAsString("Matéria-Prima");
    } else {
        D->FieldByName("sequencia")->Clear();
        D->FieldByName("descricao_item")->SetValue(D->FieldByName("descricao")->Value());
        D->FieldByName("descricao_tipo")->SetAsString("Grupo");
    }
    // A colour is optional, but a chosen one must be among the colours registered for the edited
    // sheet.
    const rtl::Variant Cor = D->FieldByName("id_cor")->Value();
    if (!Cor.IsNull() && Le("select /*PRG#7207*/ 1 from zepra_pcp.ficha_tecnica_cor F where F.id_ficha_tecnica = "
                            ":id_ficha_tecnica and F.id_cor = :id_cor",
                            {{"id_ficha_tecnica", rtl::Variant(IdFicha())}, {"id_cor", Cor}})
                             .IsNull())
        Recusa("Cor inválida para esta ficha técnica !", nullptr);
    // This form of consumption rules the option out, so a value set earlier is reset to 0 instead
    // of being refused.
    if (Texto(D, "FORMA_CONSUMO") == "P") D->FieldByName("GERA_ITEM_SUB_OP")->SetAsFloat(0);
    // Repeats in the row what the item query computes, so that the tree is right without a reread.
    // With factor 100 and unit PC the basis is "100 PC"; type "F" uses it, planned "U" gives "1
    // KG" and real "U" gives "1 PC".
    const std::string Base = rtl::FloatToStr(Numero(D, "Fator")) + " " + Texto(D, "desc_unidade_medida_ficha_tec");
    const std::string Previsto = Texto(D, "TIPO_CONSUMO_PREVISTO");
    if (Previsto == "F")
        D->FieldByName("desc_consumo_previsto")->SetAsString(Base);
    else if (Previsto == "U")
        D->FieldByName("desc_consumo_previsto")->SetAsString("1 KG");
    const std::string Real = Texto(D, "TIPO_CONSUMO_REAL");
    D->FieldByName("desc_consumo_real")->SetAsString(Real == "F" ? Base : Real == "U" ? "1 PC" : "1 KG");
    if (Texto(D, "ESPECIE") != "E") D->FieldByName("TIPO_EMBALAGEM")->SetAsString("P");
}

// The sole sign that the dialog saved something. The tree updates test it once the dialog has
// returned and set it back to false.
void TF_FichaTecnicaDetalhe::Q_ItemAfterPost(db::TDataSet*) { gravou = true; }

void TF_FichaTecnicaDetalhe::Q_ItemAfterDelete(db::TDataSet* D) {
    auto* Q = static_cast<db::TQuery*>(D);
    // The order matters: ApplyUpdates sends the cached delete, and CommitUpdates then clears it
    // from the cache. Called the other way round, the change would be forgotten before it was
    // sent.
    Q->ApplyUpdates();
    Q->CommitUpdates();
}

// ---- processes ----------------------------------------------------------------------

void TF_FichaTecnicaDetalhe::b_AdicionaProcessoClick(TObject*) {
    GravaCabecalho();
    F_FichaTecnicaDetalheProcesso->NovoRegistro(Q_Processo);
}

void TF_FichaTecnicaDetalhe::b_ModificaProcessoClick(TObject*) {
    if (Q_Processo->IsEmpty()) return;
    F_FichaTecnicaDetalheProcesso->AlteraRegistro(Q_Processo);
}

void TF_FichaTecnicaDetalhe::b_ExcluiProcessoClick(TObject*) {
    if (Q_Processo->IsEmpty()) return;
    F_FichaTecnicaDetalheProcesso->ExcluiRegistro(Q_Processo, true, 0);
}

void TF_FichaTecnicaDetalhe::Q_ProcessoAfterInsert(db::TDataSet* D) {
    D->FieldByName("id_ficha_tecnica_processo")->SetAsFloat(RetornaSequencial("zepra_pcp.sq_ficha_tecnica_processo"));
    D->FieldByName("id_ficha_tecnica")->SetAsFloat(IdFicha());
    // The four options are stored as numbers and start switched off, so none of them is left null.
    for (const char* Campo : {"agrupar_ordem_producao", "agrupar_componente", "agrupar_cor", "exibir_materia_prima"})
        D->FieldByName(Campo)->SetAsFloat(0);
    // The new process goes to the end: after a highest order of 2 it gets 3, and the first one
    // gets 1.
    D->FieldByName("ordem")->SetValue(Le("select /*PRG#7207*/ nvl(max(ordem),0) + 1 ordem from "
                                         "zepra_pcp.ficha_tecnica_processo where id_ficha_tecnica = :id_ficha_tecnica",
                                         {{"id_ficha_tecnica", rtl::Variant(IdFicha())}}));
}

// ---- units and colours --------------------------------------------------------------

namespace {

// One search text for the header unit and the units grid, so both offer the same list.
const char* const kPesquisaUnidade =
    "select /*PRG#7207*/ codigo_unidade_medida \"Código\", descricao \"Descrição\" from zepra_mat.unidade_medida";

rtl::Variant DescricaoUnidade(const rtl::Variant& Codigo) {
    return RetornaValor("zepra_mat.unidade_medida", "descricao", "codigo_unidade_medida", "", Codigo);
}

// The current row of a child dataset deleted after the question, in a
// transaction of its own; rolled back and re-raised on failure.
void ExcluiLinha(db::TQuery* Q) {
    if (!Q->Active() || Q->IsEmpty()) return;
    if (!Confirma("Deseja excluir registro?")) return;
    db::TDatabase* Base = BaseDados();
    if (!Base->InTransaction()) Base->StartTransaction();
    try {
        // Delete just marks the row in the cache, ApplyUpdates sends the statement, and the commit
        // makes it final. The cache is cleared after the commit, so a failure on the way leaves
        // the pending change in place.
        Q->Delete();
        Q->ApplyUpdates();
        if (Base->InTransaction()) Base->Commit();
    } catch (...) {
        if (Base->InTransaction()) Base->Rollback();
        throw;
    }
    Q->CommitUpdates();
}

}  // namespace

// Fires for a row added from the menu as well as for one the grid starts by itself, so the header
// is saved whichever way the insert begins.
void TF_FichaTecnicaDetalhe::Q_UnidadeBeforeInsert(db::TDataSet*) { GravaCabecalho(); }

void TF_FichaTecnicaDetalhe::Q_UnidadeAfterInsert(db::TDataSet* D) {
    D->FieldByName("id_ficha_tecnica_unidade")->SetAsFloat(RetornaSequencial("zepra_pcp.sq_ficha_tecnica_unidade"));
    D->FieldByName("id_ficha_tecnica")->SetAsFloat(IdFicha());
}

void TF_FichaTecnicaDetalhe::Q_UnidadeBeforePost(db::TDataSet* D) {
    // A row without a unit is discarded and not reported: Cancel drops it, and the abort stops the
    // post that is under way.
    if (rtl::Trim(Texto(D, "codigo_unidade_medida")).empty()) {
        D->Cancel();
        rtl::Abort();
    }
}

void TF_FichaTecnicaDetalhe::Q_UnidadeAfterPost(db::TDataSet* D) {
    auto* Q = static_cast<db::TQuery*>(D);
    // Unit rows are typed in the grid and have no save button, so each one is written as soon as
    // it is posted.
    Q->ApplyUpdates();
    Q->CommitUpdates();
}

void TF_FichaTecnicaDetalhe::DBGrid2KeyDown(TObject*, Word& Key, TShiftState) {
    // The search applies to the unit code in the first column; elsewhere the key keeps its usual
    // meaning.
    if (Key != VK_F3 || DBGrid2->SelectedIndex() != 0) return;
    // Fields can be set just while the row is being edited. A row already in insert or edit is
    // left as it is.
    if (Q_Unidade->State() == db::dsBrowse) Q_Unidade->Edit();
    const rtl::Variant Escolha = F_PesquisaGlobal5->Open(kPesquisaUnidade, 1, 2, 1, pgWordSearch, "");
    if (Escolha.IsNull() || Escolha.IsEmpty()) return;
    Q_Unidade->FieldByName("codigo_unidade_medida")->SetValue(Escolha);
    Q_Unidade->FieldByName("descricao_unidade")->SetValue(DescricaoUnidade(Escolha));
}

// While this event runs SelectedIndex still names the column being left. Leaving the factor ends
// the row, and leaving the code refreshes the description beside it, which the user cannot type.
void TF_FichaTecnicaDetalhe::DBGrid2ColExit(TObject*) {
    if (!Editando(Q_Unidade)) return;
    const int Coluna = DBGrid2->SelectedIndex();
    if (Coluna == 2) {
        // A row left without a unit is dropped; one with a unit is written.
        if (rtl::Trim(Texto(Q_Unidade, "codigo_unidade_medida")).empty())
            Q_Unidade->Cancel();
        else
            Q_Unidade->Post();
    } else if (Coluna == 0) {
        Q_Unidade->FieldByName("descricao_unidade")
            ->SetValue(DescricaoUnidade(Q_Unidade->FieldByName("codigo_unidade_medida")->Value()));
    }
}

void TF_FichaTecnicaDetalhe::b_ExcluiUnidadeClick(TObject*) { ExcluiLinha(Q_Unidade); }

void TF_FichaTecnicaDetalhe::Q_CorAfterInsert(db::TDataSet* D) {
    D->FieldByName("id_ficha_tecnica_cor")->SetAsFloat(RetornaSequencial("zepra_pcp.sq_ficha_tecnica_cor"));
    D->FieldByName("id_ficha_tecnica")->SetAsFloat(IdFicha());
}

void TF_FichaTecnicaDetalhe::b_ExcluiCorClick(TObject*) { ExcluiLinha(Q_Cor); }

void TF_FichaTecnicaDetalhe::b_PesquisaCorClick(TObject*) {}

// ---- header unit --------------------------------------------------------------------

void TF_FichaTecnicaDetalhe::DBEdit2KeyDown(TObject*, Word& Key, TShiftState) {
    // The test keeps F3 from opening a search that the disabled button would refuse.
    if (Key == VK_F3 && b_PesquisaUnidade->Enabled()) b_PesquisaUnidade->Click();
}

void TF_FichaTecnicaDetalhe::b_PesquisaUnidadeClick(TObject*) {
    FocaControle(DBEdit2);
    const rtl::Variant Escolha = F_PesquisaGlobal5->Open(kPesquisaUnidade, 1, 2, 3, pgWordSearch, "");
    if (Escolha.IsNull() || Escolha.IsEmpty()) return;
    // The header must be in edit before its field can be set; a header already being edited or
    // inserted is not touched.
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("codigo_unidade_medida")->SetValue(Escolha);
}

// ---- document -----------------------------------------------------------------------

void TF_FichaTecnicaDetalhe::btnAdicDocumentoClick(TObject*) {
    // The path is a header field, so a document can be added or removed just while the header is
    // being edited, and the change is stored when the header is saved.
    if (!Editando(MainTable)) return;
    opdCaminhoDocumento->Filter = "SomentePDF|*.pdf";
    if (!opdCaminhoDocumento->Execute()) return;
    const std::string Arquivo = opdCaminhoDocumento->FileName;
    std::error_code Falha;
    // With the error code passed in, a missing or unreadable path gives false instead of raising
    // an exception. A folder is refused as well.
    if (!std::filesystem::is_regular_file(Arquivo, Falha)) {
        Erro("O arquivo não foi encontrado!");
        return;
    }
    // The label shows the bare name while the field keeps the full path: "C:\docs\ficha.pdf" is
    // stored whole and shown as "ficha.pdf".
    lblNomeDocumento->SetCaption(NomeArquivoSimples(rtl::Trim(Arquivo)));
    MainTable->FieldByName("CAMINHO_DOCUMENTO")->SetAsString(Arquivo);
}

void TF_FichaTecnicaDetalhe::btnExcDocumentoClick(TObject*) {
    if (!Editando(MainTable)) return;
    lblNomeDocumento->SetCaption(kNenhum);
    MainTable->FieldByName("CAMINHO_DOCUMENTO")->Clear();
}

// The label works as a link. Without a document a click offers to add one. Otherwise the stored
// path is copied to a temporary file under the label's name, and the copy is opened if it is a
// PDF.
void TF_FichaTecnicaDetalhe::lblNomeDocumentoClick(TObject* Sender) {
    if (lblNomeDocumento->Caption() == kNenhum) {
        btnAdicDocumentoClick(Sender);
        return;
    }
    // The copy takes the bare file name of the label: no folder, no "..".
    const std::string Nome = NomeArquivoSimples(rtl::Trim(lblNomeDocumento->Caption()));
    if (Nome.empty()) {
        Erro("O nome do documento não é válido.");
        return;
    }
    const std::string Copia = net::DownloadToTemp(Texto(MainTable, "CAMINHO_DOCUMENTO"), Nome);
    // The test is made on the copy that is opened next, not on the stored path, so the file opened
    // is the one that was examined.
    if (net::DocumentKindOfFile(Copia) != net::DocumentKind::Pdf) {
        Erro("O documento não é um arquivo PDF e não foi aberto.");
        return;
    }
    net::OpenDocument(Copia, net::DocumentKind::Pdf);
}

void TF_FichaTecnicaDetalhe::lblNomeDocumentoMouseEnter(TObject*) {
    // The screen cursor applies to the whole application, so the leave handler has to set it back.
    Screen->SetCursor(crHandPoint);
    lblNomeDocumento->Font().SetStyle(fsBold | fsUnderline);
}

void TF_FichaTecnicaDetalhe::lblNomeDocumentoMouseLeave(TObject*) {
    Screen->SetCursor(crDefault);
    lblNomeDocumento->Font().SetStyle(fsUnderline);
}

// Red while the button is held and navy again on release, so the label gives the feedback of a
// pressed link.
void TF_FichaTecnicaDetalhe::lblNomeDocumentoMouseDown(TObject*) { lblNomeDocumento->Font().SetColor(clRed); }

void TF_FichaTecnicaDetalhe::lblNomeDocumentoMouseUp(TObject*) { lblNomeDocumento->Font().SetColor(clNavy); }
