// TF_Familia_Detalhe: form description, the code lookups and exits, and
// the family's notification to the webhook service.
#include "products/U_Familia_Detalhe.h"

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_Base.h"
#include "forms/C_PesquisaGlobal.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "products/U_Familia.h"
#include "webhooks/Webhooks.API.Familia.h"

using namespace ui;

// Builds the family editor and runs its code checks, all on the dataset of the family list. A
// lookup button or F3 opens a search, writes the chosen code and runs that edit's exit; the exit
// turns the code into a description and, for some tables, into the key kept beside it. F_Familia
// must therefore be set before the constructor runs and for as long as an exit can fire. FormShow
// installs the notification as the commit hook, which finds the editor through this pointer and
// goes by the flags Tipo_Operacao and EnviaWebHooks.
TF_Familia_Detalhe* F_Familia_Detalhe = nullptr;

namespace {

const char* const kInformacao = ".:: Informação ::.";

// Callers spell the names in either case: DBEdit5Exit asks for nome_almoxarifado while the
// constructor binds NOME_ALMOXARIFADO, and both must reach the same field.
db::TField* Campo(const std::string& Nome) { return F_Familia->Q_Familia->FieldByName(Nome); }

void Informa(const std::string& Texto) { Application->MessageBox(Texto, kInformacao, MB_OK | MB_ICONINFORMATION); }

template <class T>
T* Controle(TForm* Form, TWinControl* Parent, const std::string& Nome, int Left, int Top, int Width, int Height) {
    return CriaControle<T>(Form, Parent, Nome, Left, Top, Width, Height);
}

}  // namespace

TF_Familia_Detalhe::TF_Familia_Detalhe(TComponent* AOwner) : TF_DetailGrid2(AOwner) {
    SetDesignName("F_Familia_Detalhe");
    SetCaption("Detalhes Família");
    SetBounds(0, 0, 560, 472);
    // The controls bind to the list's data source, not to one of the editor's own, so an edit here
    // changes the current row of the list's dataset.
    db::TDataSource* DS = F_Familia->DS_Familia;

    // Builds one row of the form, a label and a bound edit. With Top 16 the label sits at 19,
    // three pixels lower, so that its text lines up with the text of the taller edit. Inside the
    // lambda the parameter Campo hides the function of that name. An empty OnExit, as for
    // LEAD_TIME, means that the value is not checked on leaving.
    auto Edita = [&](TWinControl* Parent, const std::string& Nome, const std::string& Campo, const std::string& Rotulo,
                     int Top, TNotifyEvent OnExit) {
        auto* Label = Controle<TLabel>(this, Parent, "Label_" + Nome, 8, Top + 3, 90, 13);
        Label->SetCaption(Rotulo);
        auto* Edit = Controle<TDBEdit>(this, Parent, Nome, 104, Top, 80, 21);
        Edit->SetDataSource(DS);
        Edit->SetDataField(Campo);
        Edit->SetTabStop(true);
        Edit->OnExit = OnExit;
        Label->SetFocusControl(Edit);
        return Edit;
    };
    // The edit ends at 104 + 80 = 184, so the button at 188 leaves a gap of 4; it ends at 211,
    // just before the description text at 216. Widening a code edit means moving both.
    auto Botao = [&](TWinControl* Parent, const std::string& Nome, int Top, TNotifyEvent OnClick) {
        auto* b = Controle<TSpeedButton>(this, Parent, Nome, 188, Top, 23, 22);
        b->OnClick = OnClick;
        return b;
    };
    auto Texto = [&](TWinControl* Parent, const std::string& Nome, const std::string& Campo, int Top) {
        auto* t = Controle<TDBText>(this, Parent, Nome, 216, Top + 3, 300, 13);
        t->SetDataSource(DS);
        t->SetDataField(Campo);
        return t;
    };
    // Captures only this, by value, because the handler is still called long after the
    // constructor's locals are gone. CodigoKeyDown tells the edits apart by the sender, so one
    // handler serves them all.
    auto F3 = [this](TObject* s, Word& k, TShiftState sh) { CodigoKeyDown(s, k, sh); };

    Panel1 = Controle<TPanel>(this, this, "Panel1", 0, 52, 552, 56);
    DBEdit12 = Edita(Panel1, "DBEdit12", "CODIGO_FAMILIA", "Código", 4, {});
    DBEdit12->SetTabOrder(0);
    DBEdit2 = Edita(Panel1, "DBEdit2", "NOME", "Descrição", 28, {});
    DBEdit2->SetWidth(400);
    DBEdit2->SetTabOrder(1);

    PageControl1 = Controle<TPageControl>(this, this, "PageControl1", 0, 108, 552, 364);
    tabGeral = Controle<TTabSheet>(this, PageControl1, "tabGeral", 0, 0, 544, 336);
    tabGeral->SetPageControl(PageControl1);
    tabGeral->SetCaption("Geral");
    DBCheckBox4 = Controle<TDBCheckBox>(this, tabGeral, "DBCheckBox4", 8, 8, 240, 17);
    DBCheckBox4->SetCaption("Imprimir Registro Inventário");
    DBCheckBox4->SetDataSource(DS);
    DBCheckBox4->SetDataField("IMPRIME_INVENTARIO");
    DBCheckBox5 = Controle<TDBCheckBox>(this, tabGeral, "DBCheckBox5", 8, 32, 240, 17);
    DBCheckBox5->SetCaption("Informa Lote Validade na Compra");
    DBCheckBox5->SetDataSource(DS);
    DBCheckBox5->SetDataField("LOTE_VALIDADE_COMPRA");

    tabInformacoesIniciais = Controle<TTabSheet>(this, PageControl1, "tabInformacoesIniciais", 0, 0, 544, 336);
    tabInformacoesIniciais->SetPageControl(PageControl1);
    tabInformacoesIniciais->SetCaption("Informações Iniciais");
    // The rows in tab order, top to bottom: the codes, the purchase options,
    // direct application, the EFD item type.
    GroupBox1 = Controle<TGroupBox>(this, tabInformacoesIniciais, "GroupBox1", 4, 4, 536, 232);
    GroupBox1->SetCaption("Dados Básicos");
    DBEdit4 = Edita(GroupBox1, "DBEdit4", "CODIGO_IDENTIFICACAO", "Identificação", 16, UI_METHOD(DBEdit4Exit));
    b_identificacao = Botao(GroupBox1, "b_identificacao", 16, UI_METHOD(b_identificacaoClick));
    DBText2 = Texto(GroupBox1, "DBText2", "DESCRICAO_IDENTIFICACAO", 16);
    DBEdit1 = Edita(GroupBox1, "DBEdit1", "CODIGO_MARCA", "Marca", 40, UI_METHOD(DBEdit1Exit));
    b_marca = Botao(GroupBox1, "b_marca", 40, UI_METHOD(b_marcaClick));
    DBText6 = Texto(GroupBox1, "DBText6", "DESCRICAO_MARCA", 40);
    DBEdit6 = Edita(GroupBox1, "DBEdit6", "CODIGO_UNIDADE_MEDIDA", "Unidade Medida", 64, UI_METHOD(DBEdit6Exit));
    b_unidade = Botao(GroupBox1, "b_unidade", 64, UI_METHOD(b_unidadeClick));
    DBText4 = Texto(GroupBox1, "DBText4", "DESCRICAO_UNIDADE_MEDIDA", 64);
    DBEdit5 = Edita(GroupBox1, "DBEdit5", "CODIGO_ALMOXARIFADO", "Almoxarifado", 88, UI_METHOD(DBEdit5Exit));
    b_almoxarifado = Botao(GroupBox1, "b_almoxarifado", 88, UI_METHOD(b_almoxarifadoClick));
    DBText3 = Texto(GroupBox1, "DBText3", "NOME_ALMOXARIFADO", 88);
    DBEdit10 = Edita(GroupBox1, "DBEdit10", "LEAD_TIME", "Lead Time", 112, {});
    AdrockDBRadioGroup1 = Controle<TDBRadioGroup>(this, GroupBox1, "AdrockDBRadioGroup1", 8, 136, 330, 40);
    AdrockDBRadioGroup1->SetCaption("Forma Compra");
    AdrockDBRadioGroup1->SetColumns(3);
    for (const char* i : {"Processo de Compra", "Compra Direta", "Ambos"}) AdrockDBRadioGroup1->Items().Add(i);
    // The values pair with the captions above by position: "Compra Direta" stores DI. Adding or
    // reordering an entry in one list alone would store the wrong code.
    for (const char* v : {"PC", "DI", "A"}) AdrockDBRadioGroup1->Values().Add(v);
    AdrockDBRadioGroup1->SetDataSource(DS);
    AdrockDBRadioGroup1->SetDataField("FORMA_COMPRA");
    AdrockDBRadioGroup2 = Controle<TDBRadioGroup>(this, GroupBox1, "AdrockDBRadioGroup2", 342, 136, 120, 40);
    AdrockDBRadioGroup2->SetCaption("Classificação");
    AdrockDBRadioGroup2->SetColumns(3);
    // No separate values are given, as the captions X, Y and Z are themselves the codes; a
    // data-bound radio group then works with the item text.
    for (const char* i : {"X", "Y", "Z"}) AdrockDBRadioGroup2->Items().Add(i);
    AdrockDBRadioGroup2->SetDataSource(DS);
    AdrockDBRadioGroup2->SetDataField("CLASSIFICACAO_XYZ");
    DBCheckBox1 = Controle<TDBCheckBox>(this, GroupBox1, "DBCheckBox1", 8, 182, 200, 17);
    DBCheckBox1->SetCaption("Aplicação Direta");
    DBCheckBox1->SetDataSource(DS);
    DBCheckBox1->SetDataField("APLICACAO_DIRETA");
    edtTipoEFD = Edita(GroupBox1, "edtTipoEFD", "CODIGO_TIPO_EFD", "Tipo EFD", 204, UI_METHOD(edtTipoEFDExit));
    btnTipoEFD = Botao(GroupBox1, "btnTipoEFD", 204, UI_METHOD(btnTipoEFDClick));
    txtTipoEFD = Texto(GroupBox1, "txtTipoEFD", "DESCRICAO_TIPO_ITEM_EFD", 204);
    for (TDBEdit* e : {DBEdit4, DBEdit1, DBEdit6, DBEdit5, edtTipoEFD}) e->OnKeyDown = F3;

    GroupBox2 = Controle<TGroupBox>(this, tabInformacoesIniciais, "GroupBox2", 4, 240, 536, 92);
    GroupBox2->SetCaption("Dados Básicos para Produto");
    edtLinha = Edita(GroupBox2, "edtLinha", "CODIGO_LINHA", "Linha", 16, UI_METHOD(edtLinhaExit));
    b_Linha = Botao(GroupBox2, "b_Linha", 16, UI_METHOD(b_LinhaClick));
    b_Linha->SetHint("Pesquisa Linha");
    txtLinha = Texto(GroupBox2, "txtLinha", "DESCRICAO_LINHA", 16);
    edtGrupoICMS = Edita(GroupBox2, "edtGrupoICMS", "CODIGO_GRUPO_ICMS", "Grupo ICMS", 40, UI_METHOD(edtGrupoICMSExit));
    edtGrupoICMS->OnKeyDown = F3;
    btnGrupoICMS = Botao(GroupBox2, "btnGrupoICMS", 40, UI_METHOD(btnGrupoICMSClick));
    txtGrupoICMS = Texto(GroupBox2, "txtGrupoICMS", "DESCRICAO_GRUPO_ICMS", 40);
    edtEspecieVolume = Edita(GroupBox2, "edtEspecieVolume", "ESPECIE_VOLUME", "Espécie Volume", 64, UI_METHOD(edtLinhaExit));
    for (TDBEdit* e : {edtLinha, edtEspecieVolume})
        e->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { edtLinhaKeyDown(s, k, sh); };
    PageControl1->SetActivePage(tabGeral);

    DS_Familia_Unidade_Medida = new db::TDataSource(this);
    DS_Familia_Unidade_Medida->SetName("DS_Familia_Unidade_Medida");
    Upd_Familia_Unidade_Medida = new db::TUpdateSQL(this);
    Upd_Familia_Unidade_Medida->SetName("Upd_Familia_Unidade_Medida");
    PopupMenu3 = new TPopupMenu(this);
    PopupMenu3->SetName("PopupMenu3");
    PopupMenu4 = new TPopupMenu(this);
    PopupMenu4->SetName("PopupMenu4");
}

// FirstTabField is set before the base FormShow runs, so that the base can already use it. The
// page is chosen after the base, so this choice is the one that stands.
void TF_Familia_Detalhe::FormShow(TObject* Sender) {
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow(Sender);
    // The general page can be hidden, and a hidden page must not be the active one; the
    // initial-information page takes its place then.
    PageControl1->SetActivePage(tabGeral->TabVisible() ? tabGeral : tabInformacoesIniciais);
    OnCommit = NotificaWebHooksFamilia;
}

// Both flags go back to "N" before the base closes the form. A notification that was marked but
// not sent would otherwise still be due at the first save of the next family opened in this
// editor.
void TF_Familia_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
    Tipo_Operacao = "N";
    EnviaWebHooks = "N";
    TF_DetailGrid2::FormClose(Sender, Action);
}

// ---- Lookups ------------------------------------------------------------------------

void TF_Familia_Detalhe::Pesquisa(TDBEdit* Edit, const std::string& Sql, bool WordSearch, const std::string& Nome) {
    // Moving the focus first means that the control in use until now is left, and its exit check
    // runs, before the search window opens.
    FocaControle(Edit);
    // The callers' statements list the description first and the code second, and the code is what
    // gets written back, hence the 2. A new lookup must keep that column order.
    const rtl::Variant Escolha = F_PesquisaGlobal->Open(Sql, 2, WordSearch);
    // Null means that nothing was chosen: the row, its description and its edit state stay
    // untouched.
    if (rtl::VarIsNull(Escolha)) return;
    // edtLinhaExit works from the text of the edit, so the choice has to be in the text before
    // that exit is called. The exits of the other edits look the code up by the value of the
    // field, so for them the field is set.
    if (Edit == edtLinha) {
        edtLinha->SetText(rtl::VarToStr(Escolha));
    } else {
        db::TDataSet* D = F_Familia->Q_Familia;
        // A row that is only being browsed must enter edit state before a field is set; one
        // already in insert or edit state is left as it is.
        if (D->State() == db::dsBrowse) D->Edit();
        Campo(Nome)->SetValue(Escolha);
    }
    // Setting a value from code does not leave the edit, so its exit is called by hand. A picked
    // code and a typed one thus take the same path to the description and the key.
    if (Edit->OnExit) Edit->OnExit(Edit);
}

void TF_Familia_Detalhe::b_identificacaoClick(TObject*) {
    Pesquisa(DBEdit4, "select descricao \"Descrição\", codigo_identificacao \"Código\" from zepra_mat.identificacao",
             false, "CODIGO_IDENTIFICACAO");
}
void TF_Familia_Detalhe::b_marcaClick(TObject*) {
    Pesquisa(DBEdit1, "select descricao \"Descrição\", codigo_marca \"Código\" from zepra_mat.marca", false,
             "CODIGO_MARCA");
}
void TF_Familia_Detalhe::b_unidadeClick(TObject*) {
    Pesquisa(DBEdit6, "select descricao \"Descrição\", codigo_unidade_medida \"Código\" from zepra_mat.unidade_medida",
             false, "CODIGO_UNIDADE_MEDIDA");
}
void TF_Familia_Detalhe::b_almoxarifadoClick(TObject*) {
    // This statement alone carries :wordsearch, which is why true is passed here and false by the
    // other lookups. It reads the same view as DBEdit5Exit, so a warehouse offered here is also
    // found by the check.
    Pesquisa(DBEdit5,
             "select Nome \"Nome\", codigo_almoxarifado \"Código\" from zepra_mat.v_almoxarifado"
             " WHERE Nome like :wordsearch  ",
             true, "CODIGO_ALMOXARIFADO");
}
void TF_Familia_Detalhe::btnTipoEFDClick(TObject*) {
    Pesquisa(edtTipoEFD,
             "SELECT T.DESCRICAO \"Descrição\", T.CODIGO_TIPO_EFD \"Código\" FROM ZEPRA_FIS.TIPO_ITEM_EFD T "
             "ORDER BY T.DESCRICAO ASC",
             false, "CODIGO_TIPO_EFD");
}
void TF_Familia_Detalhe::b_LinhaClick(TObject*) {
    // The field name is not used for this edit, which Pesquisa fills through its text.
    Pesquisa(edtLinha, "SELECT descricao \"Descrição\", Codigo_Linha \"Código\" FROM ZEPRA_VEN.Linha", false,
             "CODIGO_LINHA");
}
void TF_Familia_Detalhe::btnGrupoICMSClick(TObject*) {
    Pesquisa(edtGrupoICMS,
             "SELECT G.DESCRICAO \"Descrição\", G.CODIGO_GRUPO_ICMS \"Código\" FROM ZEPRA_VEN.GRUPO_ICMS G "
             "ORDER BY DESCRICAO ASC",
             false, "CODIGO_GRUPO_ICMS");
}

// Finds the button by comparing the sender with the known edits; any other sender leaves Botao
// null and the key does nothing. A new edit with a lookup needs its own line here as well as the
// OnKeyDown assignment in the constructor.
void TF_Familia_Detalhe::CodigoKeyDown(TObject* Sender, Word& Key, TShiftState) {
    if (Key != VK_F3) return;
    TSpeedButton* Botao = nullptr;
    if (Sender == DBEdit4) Botao = b_identificacao;
    else if (Sender == DBEdit1) Botao = b_marca;
    else if (Sender == DBEdit6) Botao = b_unidade;
    else if (Sender == DBEdit5) Botao = b_almoxarifado;
    else if (Sender == edtTipoEFD) Botao = btnTipoEFD;
    else if (Sender == edtGrupoICMS) Botao = btnGrupoICMS;
    if (Botao && Botao->Enabled()) Botao->Click();
}

void TF_Familia_Detalhe::edtLinhaKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F3) b_LinhaClick(b_Linha);
}

// ---- Code checks ----------------------------------------------------------------------

void TF_Familia_Detalhe::DBEdit4Exit(TObject*) {
    // An unknown code is not refused here: RetornaValor gives null when there is no match, and the
    // description simply becomes empty. The warehouse, EFD and ICMS exits below do refuse one.
    Campo("DESCRICAO_IDENTIFICACAO")->SetValue(
        RetornaValor("Zepra_Mat.Identificacao", "descricao", "codigo_identificacao", "", Campo("CODIGO_IDENTIFICACAO")->Value()));
}

void TF_Familia_Detalhe::DBEdit1Exit(TObject*) {
    Campo("DESCRICAO_MARCA")->SetValue(
        RetornaValor("Zepra_Mat.Marca", "descricao", "codigo_marca", "", Campo("CODIGO_MARCA")->Value()));
}

void TF_Familia_Detalhe::DBEdit6Exit(TObject*) {
    // The unit code is passed as a string whatever the field's type, whereas the two exits above
    // pass the field's own value.
    Campo("DESCRICAO_UNIDADE_MEDIDA")->SetValue(RetornaValor("Zepra_Mat.Unidade_Medida", "descricao",
                                                             "codigo_unidade_medida", "",
                                                             rtl::Variant(Campo("CODIGO_UNIDADE_MEDIDA")->AsString())));
}

void TF_Familia_Detalhe::DBEdit5Exit(TObject*) {
    // An empty field reads as 0, so leaving the edit without a warehouse passes with no message
    // and no query.
    if (Campo("CODIGO_ALMOXARIFADO")->AsFloat() == 0) return;
    const rtl::Variant Nome =
        RetornaValor("Zepra_Mat.v_Almoxarifado", "nome", "codigo_almoxarifado", "", Campo("CODIGO_ALMOXARIFADO")->Value());
    // Both fields are cleared before the Abort, so the refused code cannot stay in the row. Abort
    // raises a silent exception: the user sees just the message, and whatever caused the exit
    // stops there.
    if (rtl::VarIsNull(Nome)) {
        Informa("Almoxarifado não cadastrado ou inativo no Sistema!");
        Campo("nome_almoxarifado")->Clear();
        Campo("codigo_almoxarifado")->Clear();
        rtl::Abort();
    }
    Campo("nome_almoxarifado")->SetValue(Nome);
}

namespace {

// An exit that turns a code into a key and a description of its table:
// not found is refused on the edit.
void ChecaCodigo(TDBEdit* Edit, const std::string& Tabela, const std::string& Chave, const std::string& CampoCodigo,
                 const std::string& CampoDescricao, const std::string& Mensagem) {
    if (Edit->Text().empty()) {
        Campo(CampoDescricao)->Clear();
        return;
    }
    // Key and description come from one read, so they belong to the same record. For the ICMS
    // group this reads SEQUENCIAL_GRUPO_ICMS and DESCRICAO from ZEPRA_VEN.GRUPO_ICMS where
    // CODIGO_GRUPO_ICMS equals the field's value.
    auto Registro = RetornaRegistro(Tabela, Chave + ", DESCRICAO", CampoCodigo, "", Campo(CampoCodigo)->Value());
    if (!Registro || Registro->Count() == 0) {
        Informa(Mensagem);
        Campo(Chave)->Clear();
        Campo(CampoDescricao)->Clear();
        // The edit is the one being left: focusing its page again would leave it twice.
        if (Edit->CanFocus()) Edit->SetFocus();
        rtl::Abort();
    }
    // Chave names both the column of the looked-up table and the field of the family. The two must
    // carry the same name for a table to be checked through this function.
    Campo(Chave)->SetValue(Registro->ParamByName(Chave)->Value());
    Campo(CampoDescricao)->SetValue(Registro->ParamByName("DESCRICAO")->Value());
}

}  // namespace

void TF_Familia_Detalhe::edtTipoEFDExit(TObject*) {
    ChecaCodigo(edtTipoEFD, "ZEPRA_FIS.TIPO_ITEM_EFD", "ID_TIPO_ITEM_EFD", "CODIGO_TIPO_EFD", "DESCRICAO_TIPO_ITEM_EFD",
                "Tipo EFD não localizado!");
}

void TF_Familia_Detalhe::edtGrupoICMSExit(TObject*) {
    ChecaCodigo(edtGrupoICMS, "ZEPRA_VEN.GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS", "CODIGO_GRUPO_ICMS",
                "DESCRICAO_GRUPO_ICMS", "Grupo ICMS não localizado!");
}

void TF_Familia_Detalhe::edtLinhaExit(TObject*) {
    const std::string Codigo = edtLinha->Text();
    // The description is looked up by the text of the edit; VarToStr turns the null of an unknown
    // line into an empty string.
    Campo("DESCRICAO_LINHA")->SetAsString(
        rtl::VarToStr(RetornaValor("ZEPRA_VEN.Linha", "Descricao", "Codigo_Linha", "", rtl::Variant(Codigo))));
    if (Codigo.empty()) {
        Campo("CODIGO_LINHA")->Clear();
        Campo("DESCRICAO_LINHA")->Clear();
        return;
    }
    auto Q = MakeOwned<db::TQuery>(nullptr);
    Q->SetDatabaseName("Data_Base");
    Q->SQL().SetText("SELECT SEQUENCIAL_LINHA FROM ZEPRA_VEN.LINHA WHERE CODIGO_LINHA = :CODIGO_LINHA");
    Q->ParamByName("CODIGO_LINHA")->SetAsString(Codigo);
    Q->Open();
    // An unknown line is not refused: its key becomes 0, so a reader of SEQUENCIAL_LINHA must take
    // 0 as no line found.
    Campo("SEQUENCIAL_LINHA")->SetAsFloat(Q->IsEmpty() ? 0 : Q->Fields(0)->AsFloat());
}

// ---- Notification ---------------------------------------------------------------------

void NotificaWebHooksFamilia(bool Exclusao) {
    TF_Familia_Detalhe* Editor = F_Familia_Detalhe;
    // Deletions are not notified, and neither is anything when the resource is not enabled. Both
    // tests come before the flags are read.
    if (Exclusao || !RecursoApiHabilitado("TorvanelWebhooks", "Familia")) return;
    if (Editor->Tipo_Operacao != "I" && Editor->Tipo_Operacao != "U") return;
    // Both conditions are needed: the operation says what to report, this flag says that a report
    // is still due.
    if (Editor->EnviaWebHooks != "S") return;
    try {
        auto Familia = MakeOwned<TFamilia>(nullptr);
        const std::string Resultado = Familia->Post_Familia(
            Editor->MainTable->FieldByName("codigo_familia")->AsString(), Editor->Tipo_Operacao, "N");
        // An answer other than "OK" becomes an exception, so a refused message and a failed call
        // leave through the same catch and reach the caller with the same prefix.
        if (Resultado != "OK") throw rtl::Exception(Resultado);
        // Cleared after success only. When the call fails the flag stays "S", so saving again
        // tries the notification again.
        Editor->EnviaWebHooks = "N";
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Erro ao comunicar com o WebHooks ") + "\r" + e.what());
    }
}
