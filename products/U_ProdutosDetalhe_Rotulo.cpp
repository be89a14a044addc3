// The label-registration dialog: the company check on leaving its code,
// the lookup of the companies still free for the product, and the save
// checks (company, text, one registration per company).
#include "products/U_ProdutosDetalhe_Rotulo.h"

#include "common/U_ZEPRA.h"
#include "forms/C_Base.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Text.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalhe.h"

using namespace ui;

namespace {

// Shared by the two missing-value checks in B_GravaClick. It only shows the message: moving the
// focus and stopping the save are left to the caller.
void Aviso(const std::string& Texto) {
    Application->MessageBox(Texto, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
}

}  // namespace

// Each row of the table gives a control's kind, name, bound field and caption. The base class gets
// the table first, so the body can then look the controls up by name. A control renamed in the
// table must be renamed in its Achado call too.
TF_ProdutosDetalhe_Rotulo::TF_ProdutosDetalhe_Rotulo(TComponent* AOwner, TF_ProdutosDetalhe* E)
    : TF_ProdutosDetalheFilho(AOwner, E, "F_ProdutosDetalhe_Rotulo", "Detalhes Registro Rótulo", "DS_Registro_Rotulo",
                              {{TTipo::Edit, "edtEmpresa", "CODIGO_EMPRESA", "Empresa"},
                               {TTipo::Botao, "btnEmpresa", "", ""},
                               {TTipo::Texto, "txtEmpresa", "RAZAO_SOCIAL", ""},
                               {TTipo::Edit, "edtRotulo", "REGISTRO_ROTULO", "Registro Rótulo"}}) {
    edtEmpresa = Achado<TDBEdit>(this, "edtEmpresa");
    btnEmpresa = Achado<TSpeedButton>(this, "btnEmpresa");
    edtRotulo = Achado<TDBEdit>(this, "edtRotulo");
    edtEmpresa->OnExit = UI_METHOD(edtEmpresaExit);
    edtEmpresa->OnKeyDown = UI_METHOD(edtEmpresaKeyDown);
    btnEmpresa->OnClick = UI_METHOD(btnEmpresaClick);
}

// The first field is set before the inherited handler runs, so that handler already finds it in
// place.
void TF_ProdutosDetalhe_Rotulo::FormShow(TObject* Sender) {
    FirstTabField = edtEmpresa;
    TF_ProdutosDetalheFilho::FormShow(Sender);
}

// F3 in the company code does the same as the lookup button. Other keys pass through untouched.
void TF_ProdutosDetalhe_Rotulo::edtEmpresaKeyDown(TObject* Sender, Word& Key, TShiftState) {
    if (Key == VK_F3) btnEmpresaClick(Sender);
}

void TF_ProdutosDetalhe_Rotulo::btnEmpresaClick(TObject*) {
    FocaControle(edtEmpresa);
    // The product number comes from the product list's query, not from the label row. If the
    // product has stored labels for companies 1 and 3, only company 2 of 1 to 3 is listed, so a
    // row being edited doesn't get its own stored company offered either.
    const rtl::Variant Escolha = F_PesquisaGlobal2->Open(
        "SELECT E.CODIGO_EMPRESA \"Código\", E.RAZAO_SOCIAL \"Razão Social\" FROM ZEPRA_FIS.EMPRESA E WHERE NOT EXISTS "
        "(SELECT 1 FROM ZEPRA_VEN.PRODUTO_REGISTRO_ROTULO P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND "
        "P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)",
        1, 2, 1, pgWordSearch,
        {{"SEQUENCIAL_PRODUTO", Editor()->Lista()->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value()}});
    // A null result means nothing was chosen, and the row keeps the company it had.
    if (rtl::VarIsNull(Escolha)) return;
    MainTable->FieldByName("CODIGO_EMPRESA")->SetAsFloat(Escolha.AsFloat());
    // Writing the field from code doesn't fire OnExit, so the handler is called by hand to fill in
    // the company name.
    edtEmpresaExit(edtEmpresa);
}

void TF_ProdutosDetalhe_Rotulo::edtEmpresaExit(TObject*) {
    // A blank code may be left here, so the user can move around the dialog. B_GravaClick is what
    // refuses a row without a company.
    if (rtl::Trim(edtEmpresa->Text()).empty()) return;
    const rtl::Variant Nome = RetornaValor("ZEPRA_FIS.Empresa", "Razao_Social", "Codigo_empresa", "",
                                           MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    if (rtl::VarIsNull(Nome)) {
        Application->MessageBox("Código Empresa não encontrado!", ".:: Erro ::.", MB_OK | MB_ICONERROR);
        // Code and name are cleared together, so the row never pairs a rejected code with the
        // previous company's name. Abort then leaves the handler by a silent exception, and the
        // name assignment below is not reached.
        MainTable->FieldByName("CODIGO_EMPRESA")->Clear();
        MainTable->FieldByName("RAZAO_SOCIAL")->Clear();
        rtl::Abort();
    }
    MainTable->FieldByName("RAZAO_SOCIAL")->SetValue(Nome);
}

// Looks only at rows already stored in the database, through a query of its own, so MainTable and
// its current edit are not disturbed. It returns quietly when the company is free and aborts the
// caller otherwise. It doesn't exclude the row being edited, so B_GravaClick decides when it may
// run.
void TF_ProdutosDetalhe_Rotulo::validaEmpresaRegistroRotulo() {
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    Q.SQL().SetText("SELECT 1 FROM ZEPRA_VEN.PRODUTO_REGISTRO_ROTULO P\n WHERE P.SEQUENCIAL_PRODUTO = "
                    ":SEQUENCIAL_PRODUTO\n   AND P.CODIGO_EMPRESA = :EMPRESA");
    Q.ParamByName("SEQUENCIAL_PRODUTO")->SetValue(MainTable->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    Q.ParamByName("EMPRESA")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    Q.Open();
    if (Q.IsEmpty()) return;
    Application->MessageBox("Já existe empresa cadastrada para esse produto. Por Favor, verifique!", ".:: Erro ::.",
                            MB_OK | MB_ICONERROR);
    FocaControle(edtEmpresa);
    rtl::Abort();
}

void TF_ProdutosDetalhe_Rotulo::B_GravaClick(TObject*) {
    ExecutaOnExit();
    db::TField* Empresa = MainTable->FieldByName("CODIGO_EMPRESA");
    if (Empresa->IsNull()) {
        Aviso("Código Empresa não encontrado. Por favor, verifique!");
        FocaControle(edtEmpresa);
        rtl::Abort();
    }
    if (rtl::Trim(edtRotulo->Text()).empty()) {
        Aviso("Registro Rótulo não encontrado. Por favor, verifique!");
        FocaControle(edtRotulo);
        rtl::Abort();
    }
    // The stored-row check would find the edited row itself if its company had not changed.
    // Correcting only the text of company 3's label compares 3 with 3 and skips the check, while
    // changing 3 to 5 runs it. A new row has a null old value and is checked, and so is any row
    // while the product itself is being inserted.
    const rtl::Variant Antes = Empresa->OldValue();
    if (rtl::VarIsNull(Antes) || Antes.AsFloat() != Empresa->AsFloat() ||
        Editor()->Lista()->Q_Produto->State() == db::TDataSetState::dsInsert)
        validaEmpresaRegistroRotulo();
    // Reached only when no check has aborted, so a refused save leaves the dialog open with the
    // edit intact.
    Grava();
    Close();
    // The grid shows the rows as stored, with their company names.
    MainTable->Close();
    MainTable->Open();
}
