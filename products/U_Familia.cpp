// TF_Familia: form description, the family record's statements and
// events, and the completion of an incomplete family.
#include "products/U_Familia.h"

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_Base.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "products/U_Familia_Detalhe.h"

using namespace ui;

// Lists product families in a grid and passes inserting, changing and deleting to a separate
// editor form working on the same query. The constructor builds the query, its update statements
// and the grid; FormCreate then saves the query text and creates the editor, which the button
// handlers and dataset events rely on. One table of required fields serves both the check before a
// post and the search for incomplete families. F_Familia and F_Familia_Detalhe are shared pointers
// that FormDestroy clears.
TF_Familia* F_Familia = nullptr;

namespace {

// The (+) marks are outer joins: a family with no brand or line still appears, with those joined
// columns null. The required-field checks depend on this, since a missing reference shows up as a
// null code. Joined names and descriptions have aliases such as NOME_ALMOXARIFADO to keep them
// apart from the family's own NOME.
const char* const kSqlFamilia =
    "SELECT F.*, A.NOME NOME_ALMOXARIFADO, I.DESCRICAO DESCRICAO_IDENTIFICACAO,\n"
    "       U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA, M.DESCRICAO DESCRICAO_MARCA,\n"
    "       L.CODIGO_LINHA, L.DESCRICAO DESCRICAO_LINHA,\n"
    "       G.CODIGO_GRUPO_ICMS, G.DESCRICAO DESCRICAO_GRUPO_ICMS,\n"
    "       T.CODIGO_TIPO_EFD, T.DESCRICAO DESCRICAO_TIPO_ITEM_EFD\n"
    "  FROM ZEPRA_MAT.FAMILIA F, ZEPRA_MAT.ALMOXARIFADO A, ZEPRA_MAT.IDENTIFICACAO I,\n"
    "       ZEPRA_MAT.UNIDADE_MEDIDA U, ZEPRA_MAT.MARCA M, ZEPRA_VEN.LINHA L,\n"
    "       ZEPRA_VEN.GRUPO_ICMS G, ZEPRA_FIS.TIPO_ITEM_EFD T\n"
    " WHERE T.ID_TIPO_ITEM_EFD(+) = F.ID_TIPO_ITEM_EFD\n"
    "   AND G.SEQUENCIAL_GRUPO_ICMS(+) = F.SEQUENCIAL_GRUPO_ICMS\n"
    "   AND A.CODIGO_ALMOXARIFADO(+) = F.CODIGO_ALMOXARIFADO\n"
    "   AND I.CODIGO_IDENTIFICACAO(+) = F.CODIGO_IDENTIFICACAO\n"
    "   AND U.CODIGO_UNIDADE_MEDIDA(+) = F.CODIGO_UNIDADE_MEDIDA\n"
    "   AND M.CODIGO_MARCA(+) = F.CODIGO_MARCA\n"
    "   AND L.SEQUENCIAL_LINHA(+) = F.SEQUENCIAL_LINHA\n"
    " ORDER BY L.CODIGO_LINHA";

// The stored columns of a family, the key first.
const char* const kColunas[] = {
    "CODIGO_FAMILIA",        "NOME",           "CODIGO_ALMOXARIFADO",      "CLASSIFICACAO_XYZ",
    "CODIGO_IDENTIFICACAO",  "APLICACAO_DIRETA", "LEAD_TIME",              "CODIGO_UNIDADE_MEDIDA",
    "FORMA_COMPRA",          "CODIGO_MARCA",   "TIPO_PRODUTO",             "UTILIZA_PRODUTO",
    "SEQUENCIAL_LINHA",      "MARGEM_VENDA",   "METODO_CONVERSAO_UNIDADE", "OBRIGATORIO_CONTROLE_COTA",
    "IMPRIME_INVENTARIO",    "LOTE_VALIDADE_COMPRA", "SEQUENCIAL_GRUPO_ICMS", "ESPECIE_VOLUME",
    "ID_TIPO_ITEM_EFD",
};

// Each column is named twice, once plain and once as a parameter, so the two lists stay in step:
// "CODIGO_FAMILIA, NOME" goes with ":CODIGO_FAMILIA, :NOME". The first column gets no comma
// because the string is still empty.
std::string InsertFamilia() {
    std::string Colunas, Valores;
    for (const char* c : kColunas) {
        Colunas += std::string(Colunas.empty() ? "" : ", ") + c;
        Valores += std::string(Valores.empty() ? ":" : ", :") + c;
    }
    return "insert into ZEPRA_MAT.FAMILIA\n  (" + Colunas + ")\nvalues\n  (" + Valores + ")";
}

std::string ModifyFamilia() {
    std::string Atribuicoes;
    for (const char* c : kColunas) {
        // The key is not assigned, only used to find the row. The OLD_ prefix in the where clause
        // asks for the value the field had before the edit.
        if (std::string(c) == "CODIGO_FAMILIA") continue;
        Atribuicoes += std::string(Atribuicoes.empty() ? "  " : ",\n  ") + c + " = :" + c;
    }
    return "update ZEPRA_MAT.FAMILIA\nset\n" + Atribuicoes + "\nwhere\n  CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA";
}

// The values a new product takes from its family, in the order they are
// checked, with the edit that takes each and its message.
struct TObrigatorio {
    // Looked up in the query's result, so it may be a joined column such as CODIGO_LINHA that is
    // not stored in the family.
    const char* Campo;
    // A pointer to member, not to a control: the table exists before any editor does, and the edit
    // is found on the current editor when it is needed.
    TDBEdit* TF_Familia_Detalhe::*Edit;
    const char* Mensagem;
};
// The order decides which message comes first. With brand and line both missing, only the brand is
// reported, and the line comes up on the next attempt.
const TObrigatorio kObrigatorios[] = {
    {"CODIGO_IDENTIFICACAO", &TF_Familia_Detalhe::DBEdit4,
     "Atenção! É Obrigatório informar a Identificação. Por favor verifique!"},
    {"CODIGO_MARCA", &TF_Familia_Detalhe::DBEdit1, "Atenção! É Obrigatório informar a Marca. Por favor verifique!"},
    {"CODIGO_UNIDADE_MEDIDA", &TF_Familia_Detalhe::DBEdit6,
     "Atenção! É Obrigatório informar a Unidade Medida. Por favor verifique!"},
    {"CODIGO_ALMOXARIFADO", &TF_Familia_Detalhe::DBEdit5,
     "Atenção! É Obrigatório informar o Almoxarifado. Por favor verifique!"},
    {"CODIGO_TIPO_EFD", &TF_Familia_Detalhe::edtTipoEFD,
     "Atenção! É Obrigatório informar o Tipo EFD. Por favor verifique!"},
    {"CODIGO_LINHA", &TF_Familia_Detalhe::edtLinha, "Atenção! É Obrigatório informar a Linha Por favor verifique!"},
    {"CODIGO_GRUPO_ICMS", &TF_Familia_Detalhe::edtGrupoICMS,
     "Atenção! É Obrigatório informar o Grupo ICMS. Por favor verifique!"},
    {"ESPECIE_VOLUME", &TF_Familia_Detalhe::edtEspecieVolume,
     "Atenção! É Obrigatório informar a Espécie Volume. Por favor verifique!"},
};

}  // namespace

TF_Familia::TF_Familia(TComponent* AOwner) : TF_EntryGrid2(AOwner) {
    SetDesignName("F_Familia");
    SetCaption("Famílias");
    SetBounds(0, 0, 640, 420);
    B_Novo->OnClick = UI_METHOD(B_NovoClick);
    B_Print->SetEnabled(true);

    Q_Familia = new db::TQuery(this);
    Q_Familia->SetName("Q_Familia");
    Q_Familia->SetDatabaseName("Data_Base");
    Q_Familia->SQL().SetText(kSqlFamilia);
    // With cached updates a post stays in the dataset until the updates are applied. The joined
    // query cannot say which table to write, so the update object supplies the statements for
    // FAMILIA alone.
    Q_Familia->SetCachedUpdates(true);
    Upd_Familia = new db::TUpdateSQL(this);
    Upd_Familia->SetName("Upd_Familia");
    Upd_Familia->InsertSQL().SetText(InsertFamilia());
    Upd_Familia->ModifySQL().SetText(ModifyFamilia());
    Upd_Familia->DeleteSQL().SetText("delete from ZEPRA_MAT.FAMILIA\nwhere\n  CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA");
    Q_Familia->SetUpdateObject(Upd_Familia);
    Q_Familia->AfterInsert = [this](db::TDataSet* d) { Q_FamiliaAfterInsert(d); };
    Q_Familia->BeforePost = [this](db::TDataSet* d) { Q_FamiliaBeforePost(d); };
    DS_Familia = new db::TDataSource(this);
    DS_Familia->SetName("DS_Familia");
    DS_Familia->SetDataSet(Q_Familia);

    DBGrid1 = CriaControle<TDBGrid>(this, this, "DBGrid1", 0, 52, 632, 340);
    DBGrid1->SetAlign(TAlign::alClient);
    // Rows are not edited in place; a double click opens the editor instead.
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DS_Familia);
    for (auto [Campo, Titulo, Largura] : {std::tuple{"CODIGO_FAMILIA", "Código", 90}, {"NOME", "Nome", 508}}) {
        TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(Campo);
        c->Title().SetCaption(Titulo);
        c->Title().SetAlignment(TAlignment::taCenter);
        c->SetWidth(Largura);
    }
    DBGrid1->OnDblClick = UI_METHOD(DBGrid1DblClick);
    DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
}

void TF_Familia::FormCreate(TObject* Sender) {
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = Q_Familia;
    // Saved while the text is still the full list, because ValidarAbrirModoEdicao replaces the
    // query's SQL and builds its filter around this copy.
    SQLFamilia = Q_Familia->SQL().Text();
    F_Familia = this;
    // Application owns the editor, not this form, so FormDestroy has to free it explicitly.
    F_Familia_Detalhe = Create<TF_Familia_Detalhe>(Application);
}

void TF_Familia::FormDestroy(TObject* Sender) {
    TF_EntryGrid2::FormDestroy(Sender);
    if (F_Familia_Detalhe) {
        TF_Familia_Detalhe* Editor = F_Familia_Detalhe;
        // The global is cleared before Free, so code that runs during the editor's destruction
        // finds no pointer to it.
        F_Familia_Detalhe = nullptr;
        Editor->Free();
    }
    // Cleared only if it still names this form; a form created later keeps its own entry.
    if (F_Familia == this) F_Familia = nullptr;
}

void TF_Familia::B_NovoClick(TObject*) {
    F_Familia_Detalhe->Tipo_Operacao = "I";
    F_Familia_Detalhe->NovoRegistro(Q_Familia);
}

void TF_Familia::B_AlteraClick(TObject* Sender) {
    // If the inherited handler raises an exception, the editor is not reached and the record stays
    // as it was.
    TF_EntryGrid2::B_AlteraClick(Sender);
    F_Familia_Detalhe->Tipo_Operacao = "U";
    F_Familia_Detalhe->AlteraRegistro(Q_Familia);
}

void TF_Familia::B_ExcluiClick(TObject* Sender) {
    TF_EntryGrid2::B_ExcluiClick(Sender);
    F_Familia_Detalhe->ExcluiRegistro(Q_Familia);
}

void TF_Familia::B_PrintClick(TObject* Sender) {
    // Set before the inherited handler runs, so that it finds this form's grid.
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

// Goes through the button, so a double click follows the same path as pressing it.
void TF_Familia::DBGrid1DblClick(TObject*) { B_Altera->Click(); }

void TF_Familia::DBGrid1TitleClick(TColumn* Column) { OrdenaGridPorColuna(DBGrid1, Column); }

void TF_Familia::Q_FamiliaAfterInsert(db::TDataSet* DataSet) {
    // The key is drawn as soon as the insert begins, so the new record has its code before it is
    // posted. Fields not listed here get no default from this handler.
    DataSet->FieldByName("codigo_familia")->SetAsFloat(RetornaSequencial("zepra_mat.sq_familia"));
    DataSet->FieldByName("classificacao_xyz")->SetAsString("X");
    DataSet->FieldByName("aplicacao_direta")->SetAsInteger(0);
    DataSet->FieldByName("forma_compra")->SetAsString("PC");
    DataSet->FieldByName("lead_time")->SetAsInteger(0);
    DataSet->FieldByName("metodo_conversao_unidade")->SetAsString("E");
    DataSet->FieldByName("utiliza_produto")->SetAsInteger(0);
    DataSet->FieldByName("obrigatorio_controle_cota")->SetAsInteger(0);
    DataSet->FieldByName("imprime_inventario")->SetAsInteger(1);
    DataSet->FieldByName("lote_validade_compra")->SetAsInteger(0);
    F_Familia_Detalhe->EnviaWebHooks = "S";
}

void TF_Familia::Q_FamiliaBeforePost(db::TDataSet* DataSet) {
    // The required fields are enforced only when this setting reads "1"; with other values a
    // family can be saved incomplete. The name comparison below runs either way.
    if (rtl::VarToStr(RetornaConfiguracao("ATIVA_CAD_PRODUTO_SUPRIMENTO")) == "1") {
        for (const TObrigatorio& o : kObrigatorios) {
            if (!DataSet->FieldByName(o.Campo)->IsNull()) continue;
            Application->MessageBox(o.Mensagem, ".:: Informação ::.", MB_OK | MB_ICONINFORMATION);
            TDBEdit* Edit = F_Familia_Detalhe->*o.Edit;
            // A control that is hidden or disabled cannot take the focus, so this is asked first;
            // the post is refused in both cases.
            if (Edit->CanFocus()) FocaControle(Edit);
            // Abort raises the silent exception, which stops the post without a second message.
            // The record stays in edit state for the user to complete.
            rtl::Abort();
        }
    }
    db::TField* Nome = DataSet->FieldByName("NOME");
    const rtl::Variant Antigo = Nome->OldValue();
    // Null and empty text both become "" as strings, so nullness is compared separately: a name
    // going from null to "" counts as a change. The flag is only ever raised here, so an unchanged
    // name leaves an earlier "S" standing.
    if (rtl::VarIsNull(Antigo) != Nome->IsNull() || rtl::VarToStr(Antigo) != Nome->AsString())
        F_Familia_Detalhe->EnviaWebHooks = "S";
}

// Loads one family and opens the editor only if a required value is missing. Unlike the check
// before posting, it does not consult the setting. An unknown code or a complete family ends
// quietly, and the caller gets no result to test.
void TF_Familia::ValidarAbrirModoEdicao(double codigoFamilia) {
    try {
        MainTable->Close();
        // The saved text already ends in ORDER BY, so a condition cannot simply be appended;
        // wrapping it as a subquery lets the filter use the result's CODIGO_FAMILIA.
        MainTable->SQL().SetText("SELECT * FROM (" + SQLFamilia + ") WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA");
        MainTable->ParamByName("CODIGO_FAMILIA")->SetAsFloat(codigoFamilia);
        MainTable->Open();
        if (MainTable->IsEmpty()) return;
        // One null among the required fields is enough: a family with everything but
        // ESPECIE_VOLUME still opens the editor.
        bool Completa = true;
        for (const TObrigatorio& o : kObrigatorios)
            if (MainTable->FieldByName(o.Campo)->IsNull()) Completa = false;
        if (Completa) return;
        TF_Familia_Detalhe* Editor = F_Familia_Detalhe;
        Editor->B_Novo->SetEnabled(false);
        Editor->B_Novo->SetVisible(false);
        // These two edits are made read-only and take the button-face colour, so they look locked
        // as well.
        for (TDBEdit* Edit : {Editor->DBEdit12, Editor->DBEdit2}) {
            Edit->SetReadOnly(true);
            Edit->SetColor(clBtnFace);
        }
        Editor->tabGeral->SetTabVisible(false);
        // The general tab is hidden first, then the initial-information page is chosen, so the
        // editor opens on a visible page.
        Editor->PageControl1->SetActivePage(Editor->tabInformacoesIniciais);
        Editor->AlteraRegistro(MainTable);
    } catch (...) {
        // The product editor that asked goes on whatever happened here.
    }
}
