// TF_FichaTecnicaDetalheProcesso: form description, the process lookup and
// the exit that fills the process's description.
#include "techsheets/U_FichaTecnicaDetalheProcesso.h"

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_Base.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "techsheets/U_FichaTecnicaDetalhe.h"

using namespace ui;

// Builds the dialog that edits one process row of a technical sheet and keeps the process
// description in step with its code. The controls are bound to the sheet editor's DS_Processo,
// while the handlers write through the inherited MainTable. A code arrives by typing or from the
// lookup opened by the button or F3; both paths end in DBEdit1Exit, which reads the description
// from the database and stores it beside the code. An editor has to exist before the dialog is
// constructed, since the data source belongs to it.
TF_FichaTecnicaDetalheProcesso* F_FichaTecnicaDetalheProcesso = nullptr;

namespace {
// An owner that is itself a sheet editor wins over the global one, so the dialog binds to the
// editor that created it. With another owner, or null, the result is the global pointer, which may
// be null too.
TF_FichaTecnicaDetalhe* EditorDe(TComponent* Owner) {
    auto* Editor = dynamic_cast<TF_FichaTecnicaDetalhe*>(Owner);
    return Editor ? Editor : F_FichaTecnicaDetalhe;
}
}  // namespace

TF_FichaTecnicaDetalheProcesso::TF_FichaTecnicaDetalheProcesso(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
    SetDesignName("F_FichaTecnicaDetalheProcesso");
    SetCaption("Detalhes Processo");
    SetBounds(0, 0, 460, 250);
    TF_FichaTecnicaDetalhe* Editor = EditorDe(AOwner);
    // Refused here because the next line dereferences the editor.
    if (!Editor) throw rtl::Exception("O diálogo de processo precisa do editor de ficha técnica.");
    db::TDataSource* DS = Editor->DS_Processo;

    Panel1 = CriaControle<TPanel>(this, this, "Panel1", 0, 52, 452, 170);
    auto* l1 = CriaControle<TLabel>(this, Panel1, "Label1", 8, 8, 60, 13);
    l1->SetCaption("Processo");
    DBEdit1 = CriaControle<TDBEdit>(this, Panel1, "DBEdit1", 80, 4, 70, 21);
    DBEdit1->SetDataSource(DS);
    DBEdit1->SetDataField("ID_PROCESSO");
    DBEdit1->SetTabOrder(0);
    DBEdit1->OnExit = UI_METHOD(DBEdit1Exit);
    DBEdit1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit1KeyDown(s, k, sh); };
    l1->SetFocusControl(DBEdit1);
    b_PesquisaProcesso = CriaControle<TSpeedButton>(this, Panel1, "b_PesquisaProcesso", 152, 3, 23, 22);
    b_PesquisaProcesso->OnClick = UI_METHOD(b_PesquisaProcessoClick);
    DBText1 = CriaControle<TDBText>(this, Panel1, "DBText1", 180, 8, 260, 13);
    DBText1->SetDataSource(DS);
    DBText1->SetDataField("DESCRICAO_PROCESSO");
    DBText1->Font().SetColor(clNavy);
    DBText1->Font().SetStyle(fsBold);
    auto* l2 = CriaControle<TLabel>(this, Panel1, "Label2", 8, 34, 60, 13);
    l2->SetCaption("Ordem");
    DBEdit2 = CriaControle<TDBEdit>(this, Panel1, "DBEdit2", 80, 30, 70, 21);
    DBEdit2->SetDataSource(DS);
    DBEdit2->SetDataField("ORDEM");
    l2->SetFocusControl(DBEdit2);
    GroupBox1 = CriaControle<TGroupBox>(this, Panel1, "GroupBox1", 8, 58, 436, 106);
    GroupBox1->SetCaption("Opções");
    int Topo = 18;
    // Topo is captured by reference, so each call places its box 21 below the last: 18, 39, 60 and
    // 81. The fourth ends at 98, inside the group's height of 106; a fifth would end at 119 and
    // need a taller group.
    auto Marca = [&](const std::string& Nome, const std::string& Caption, const std::string& Campo) {
        auto* c = CriaControle<TDBCheckBox>(this, GroupBox1, Nome, 12, Topo, 300, 17);
        c->SetCaption(Caption);
        c->SetDataSource(DS);
        c->SetDataField(Campo);
        c->SetValueChecked("1");
        c->SetValueUnchecked("0");
        Topo += 21;
        return c;
    };
    DBCheckBox1 = Marca("DBCheckBox1", "Agrupar por Ordem de Produção", "AGRUPAR_ORDEM_PRODUCAO");
    DBCheckBox2 = Marca("DBCheckBox2", "Agrupar por Componente", "AGRUPAR_COMPONENTE");
    DBCheckBox3 = Marca("DBCheckBox3", "Agrupar por Cor", "AGRUPAR_COR");
    DBCheckBox4 = Marca("DBCheckBox4", "Exibir Matéria-Prima", "EXIBIR_MATERIA_PRIMA");
    SetActiveControl(DBEdit1);
}

TF_FichaTecnicaDetalheProcesso::~TF_FichaTecnicaDetalheProcesso() {
    // Clears the global only when it points here, so destroying one instance does not drop the
    // pointer to another.
    if (F_FichaTecnicaDetalheProcesso == this) F_FichaTecnicaDetalheProcesso = nullptr;
}

void TF_FichaTecnicaDetalheProcesso::FormShow(TObject* Sender) { TF_DetailGrid5::FormShow(Sender); }

void TF_FichaTecnicaDetalheProcesso::DBEdit1KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F3 && b_PesquisaProcesso->Enabled()) b_PesquisaProcesso->Click();
}

void TF_FichaTecnicaDetalheProcesso::b_PesquisaProcessoClick(TObject*) {
    FocaControle(DBEdit1);
    const rtl::Variant Escolha = F_PesquisaGlobal5->Open(
        "select id_processo \"Código\", descricao \"Descrição\" from zepra_pcp.processo", 1, 2, 3, pgWordSearch, "");
    if (Escolha.IsNull() || Escolha.IsEmpty() || !MainTable) return;
    // A record already in edit or insert keeps its state; one in browse must be opened for editing
    // before its field can be written.
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("id_processo")->SetValue(Escolha);
    // Setting the field from code does not leave the edit, so the exit handler is called directly.
    // It relies on the edit state ensured above.
    DBEdit1Exit(DBEdit1);
}

void TF_FichaTecnicaDetalheProcesso::DBEdit1Exit(TObject*) {
    // Tabbing through the edit while the record is only being browsed must not write, as a field
    // can be set only in edit or insert state.
    if (!MainTable || (MainTable->State() != db::dsEdit && MainTable->State() != db::dsInsert)) return;
    MainTable->FieldByName("descricao_processo")
        ->SetValue(RetornaValor("zepra_pcp.processo", "descricao", "id_processo", "",
                                MainTable->FieldByName("id_processo")->Value()));
}
