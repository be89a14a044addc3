// The product editor's technical data: the lookups and code checks of the
// "Geral" panel and of the pages Taras, Peças/Embalagem, Peso, Etiquetas,
// Estocagem and Rendimento, the tare, weight, stock-counting, storage and
// composite-yield rules, and the label registrations per company. Every
// value these pages write goes into the product record while it is being
// edited; the numbers that restrict a lookup or a check are bound.
#include "products/U_ProdutosDetalhe.h"

#include <tuple>

#include "common/U_ZEPRA.h"
#include "forms/C_Base.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Text.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxGrid.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalhe_Rotulo.h"

using namespace ui;
using db::TDataSetState;

namespace {

void Aviso(const std::string& Texto) {
    Application->MessageBox(Texto, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
}
void Erro(const std::string& Texto) { Application->MessageBox(Texto, ".:: Erro ::.", MB_OK | MB_ICONERROR); }
void Informacao(const std::string& Texto) {
    Application->MessageBox(Texto, ".:: Informação ::.", MB_OK | MB_ICONINFORMATION);
}

// A code that reads as absent: null, empty or 0.
bool Vazio(const db::TField* Campo) { return Campo->IsNull() || rtl::Trim(Campo->AsString()).empty() || Campo->AsFloat() == 0; }

// The stock warehouses of the material: the lists and checks of chambers
// and addresses are restricted to them.
const char* const kAlmoxarifadosDoMaterial =
    "SELECT S.CODIGO_ALMOXARIFADO FROM ZEPRA_MAT.ESTOQUE S WHERE S.CODIGO_MATERIAL = :CODIGO_MATERIAL";

// The lookup of a code edit: the dialog, its source and where its result
// goes.
enum class TDialogo { Global, Global2 };
struct TPesquisa {
    const char* Botao;
    const char* Edit;
    const char* Campo;
    bool FocaAntes;
    TDialogo Dialogo;
    // F_PesquisaGlobal: ResultField and WordSearch; F_PesquisaGlobal2:
    // result, default field and default operator.
    int Resultado, Padrao, Operador;
    // The result is written as a number, else as it comes.
    bool Numero;
    const char* Sql;
};

const TPesquisa kPesquisas[] = {
    {"btnGrupoSIF", "DBEdit25", "codigo_inspecao", false, TDialogo::Global2, 1, 2, 1, true,
     "SELECT /*PRG# 1737*/ codigo_inspecao \"Código\", descricao \"Descrição\" FROM zepra_pec.inspecao_federal"},
    {"btnCategoriaSIF", "edtCategoriaSIF", "ID_CATEGORIA_SIF", false, TDialogo::Global2, 1, 2, 1, true,
     "SELECT ID_CATEGORIA_SIF \"código\", DESCRICAO \"Descrição\" FROM ZEPRA_VEN.V_CATEGORIA_SIF ORDER BY "
     "ID_CATEGORIA_SIF ASC"},
    {"b_embalagem", "DBEdit7", "ID_EMBALAGEM", true, TDialogo::Global, 2, 0, 0, true,
     "SELECT /*PRG# 1737*/ DESCRICAO \"Descrição\", ID_EMBALAGEM \"Código\" FROM ZEPRA_VEN.EMBALAGEM"},
    {"SpeedButton12", "DBEdit37", "CODIGO_GRUPO_RENDIMENTO", true, TDialogo::Global, 2, 1, 0, false,
     "SELECT /*PRG# 1737*/ descricao \"Descrição\", codigo_grupo \"Código\", DECODE(ativo, 1, 'Sim', 'Não') "
     "\"Ativo\" FROM ZEPRA_pcp.grupo WHERE Descricao LIKE :wordsearch AND ativo = 1"},
    {"BtnLAYOUT_ETQ_INTERNA", "EdtID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", true, TDialogo::Global2, 1, 2, 1,
     true, nullptr},
    {"btnTesteira", "edtTesteiraPadrao", "ID_LAYOUT_TEST_PADRAO", true, TDialogo::Global2, 1, 2, 1, true, nullptr},
    {"btnTesteiraSegundaria", "edtTesteiraSecundaria", "ID_LAYOUT_TEST_SECUNDARIO", true, TDialogo::Global2, 1, 2, 1,
     true, nullptr},
    {"btnInternaSecundaria", "edtInternaSecundaria", "ID_LAYOUT_ETQ_INTERNA_SEC", true, TDialogo::Global2, 1, 2, 1,
     true, nullptr},
    {"btnEtiquetaPallet", "edtEtiquetaPallet", "ID_LAYOUT_ETQ_PALLET", true, TDialogo::Global2, 1, 2, 1, true, nullptr},
    {"btnIdioma", "edtIdioma", "ID_IDIOMA_ETIQUETA", true, TDialogo::Global2, 1, 2, 1, true,
     "SELECT ID_IDIOMA \"Código\", DESCRICAO \"Descrição\" FROM ZEPRA_PCP.IDIOMA"},
    {"btnCamara", "edtCamara", "codigo_camara", true, TDialogo::Global2, 1, 2, 3, true, nullptr},
    {"btnEnderecoAlmoxarifado", "edtEnderecoAlmoxarifado", "CODIGO_ENDERECO", true, TDialogo::Global2, 1, 2, 3, false,
     nullptr},
};

const char* const kSqlLayouts =
    "SELECT /*PRG# 1737*/ id_layout_exp \"Código\", descricao \"Descrição\" FROM zepra_ven.layout_exp WHERE ativo = 1";

const TPesquisa* PesquisaDoBotao(const std::string& Botao) {
    for (const TPesquisa& p : kPesquisas)
        if (Botao == p.Botao) return &p;
    return nullptr;
}

const TPesquisa* PesquisaDoEdit(const std::string& Edit) {
    for (const TPesquisa& p : kPesquisas)
        if (Edit == p.Edit) return &p;
    return nullptr;
}

// The code edits looked up in a table: label layouts (active ones) and the
// label language; 0 or empty clears the description, a code not found is
// refused.
struct TCodigoTabela {
    const char* Edit;
    const char* Tabela;
    const char* Chave;
    const char* Condicao;
    const char* Descricao;
    const char* Mensagem;
};
const TCodigoTabela kCodigosTabela[] = {
    {"EdtID_LAYOUT_ETQ_INTERNA", "ZEPRA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "ATIVO = 1", "Descricao_Layout_Etq_Interna",
     "Layout de Etiqueta Interna não encontrado no Sistema!"},
    {"edtTesteiraPadrao", "ZEPRA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "ATIVO = 1", "DESCRICAO_TESTEIRA_PADRAO",
     "Layout de Etiqueta não encontrado no Sistema!"},
    {"edtTesteiraSecundaria", "ZEPRA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "ATIVO = 1", "DESCRICAO_TESTEIRA_SECUND",
     "Layout de Etiqueta não encontrado no Sistema!"},
    {"edtInternaSecundaria", "ZEPRA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "ATIVO = 1", "DESCRICAO_TESTEIRA_INTERNA",
     "Layout de Etiqueta não encontrado no Sistema!"},
    {"edtEtiquetaPallet", "ZEPRA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "ATIVO = 1", "DESCRICAO_TESTEIRA_PALLET",
     "Layout de Etiqueta não encontrado no Sistema!"},
    {"edtIdioma", "ZEPRA_PCP.IDIOMA", "ID_IDIOMA", "", "DESCRICAO_IDIOMA", "Idioma não cadastrado no Sistema!"},
};

}  // namespace

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaTecnico() {
    DBEdit25 = Achado<TDBEdit>(this, "DBEdit25");
    btnGrupoSIF = Achado<TSpeedButton>(this, "btnGrupoSIF");
    btnCategoriaSIF = Achado<TSpeedButton>(this, "btnCategoriaSIF");
    DBLookupComboBoxtipolinha = Achado<TDBLookupComboBox>(this, "DBLookupComboBoxtipolinha");
    DBCheckBox13 = Achado<TDBCheckBox>(this, "DBCheckBox13");
    chkUtilizaRecipienteIndustrial = Achado<TDBCheckBox>(this, "chkUtilizaRecipienteIndustrial");
    cmbTipoEmbalagem = Achado<TDBLookupComboBox>(this, "cmbTipoEmbalagem");
    DBEdit15 = Achado<TDBEdit>(this, "DBEdit15");
    cbxPesoPadrao = Achado<TDBCheckBox>(this, "cbxPesoPadrao");
    cxgTipoPeso = Achado<TcxDBRadioGroup>(this, "cxgTipoPeso");
    dbeVariacaoMin = Achado<TDBEdit>(this, "dbeVariacaoMin");
    dbeVariacaoMax = Achado<TDBEdit>(this, "dbeVariacaoMax");
    EdtID_LAYOUT_ETQ_INTERNA = Achado<TDBEdit>(this, "EdtID_LAYOUT_ETQ_INTERNA");
    edtTesteiraPadrao = Achado<TDBEdit>(this, "edtTesteiraPadrao");
    edtTesteiraSecundaria = Achado<TDBEdit>(this, "edtTesteiraSecundaria");
    edtInternaSecundaria = Achado<TDBEdit>(this, "edtInternaSecundaria");
    edtEtiquetaPallet = Achado<TDBEdit>(this, "edtEtiquetaPallet");
    edtIdioma = Achado<TDBEdit>(this, "edtIdioma");
    chkEnderecar = Achado<TDBCheckBox>(this, "chkEnderecar");
    btnCamara = Achado<TSpeedButton>(this, "btnCamara");
    edtEnderecoAlmoxarifado = Achado<TDBEdit>(this, "edtEnderecoAlmoxarifado");
    btnEnderecoAlmoxarifado = Achado<TSpeedButton>(this, "btnEnderecoAlmoxarifado");
    DBEdit37 = Achado<TDBEdit>(this, "DBEdit37");
    SpeedButton12 = Achado<TSpeedButton>(this, "SpeedButton12");
    dbCkRendComposto = Achado<TDBCheckBox>(this, "dbCkRendComposto");
    DBEdit4 = Achado<TDBEdit>(this, "DBEdit4");
    cxgRegistroRotulo = Achado<TcxGrid>(this, "cxgRegistroRotulo");
    pbtNovoRotulo = Achado<TSpeedButton>(this, "pbtNovoRotulo");
    sbtnAlteraRotulo = Achado<TSpeedButton>(this, "sbtnAlteraRotulo");
    sbtnExcluiRotulo = Achado<TSpeedButton>(this, "sbtnExcluiRotulo");
    DS_Registro_Rotulo = Achado<db::TDataSource>(this, "DS_Registro_Rotulo");

    // Lists of the lookup combos.
    DBLookupComboBoxtipolinha->SetListSource(Achado<db::TDataSource>(this, "DS_Tipolinha"));
    DBLookupComboBoxtipolinha->SetKeyField("CODIGO");
    DBLookupComboBoxtipolinha->SetListField("DESCRICAO");
    cmbTipoEmbalagem->SetListSource(Achado<db::TDataSource>(this, "DS_TipoEmbalagem"));
    cmbTipoEmbalagem->SetKeyField("ID_TIPO_EMBALAGEM");
    cmbTipoEmbalagem->SetListField("DESCRICAO");

    // Code edits and their lookup buttons.
    for (const TPesquisa& p : kPesquisas) {
        auto* Edit = Achado<TDBEdit>(this, p.Edit);
        Edit->OnExit = [this, Edit](TObject*) { verificaCodigo(Edit); };
        Edit->OnKeyDown = UI_METHOD(codigoKeyDown);
        Achado<TSpeedButton>(this, p.Botao)->OnClick = UI_METHOD(pesquisaCodigo);
    }

    // Rules.
    chkEnderecar->OnClick = UI_METHOD(chkEnderecarClick);
    for (TDBCheckBox* c : {dbCkGancheira, chkUtilizaRecipienteIndustrial, DBCheckBox13})
        c->OnClick = UI_METHOD(dbCkGancheiraClick);
    DBEdit15->OnExit = UI_METHOD(DBEdit15Exit);
    DBEdit17->OnExit = UI_METHOD(DBEdit17Exit);
    cbxPesoPadrao->OnClick = UI_METHOD(cbxPesoPadraoClick);
    cxgTipoPeso->OnClick = UI_METHOD(cxgTipoPesoClick);
    rgApuracaoExpedicao->OnClick = UI_METHOD(rgApuracaoExpedicaoClick);
    for (TDBCheckBox* c : {dbCkRendComposto, cbCompletarDadosEtqAposRecepcao})
        c->OnClick = UI_METHOD(dbCkRendCompostoClick);

    // Label registrations.
    cxgRegistroRotuloDBTableView1 = cxgRegistroRotulo->CreateView<TcxGridDBTableView>();
    cxgRegistroRotuloDBTableView1->SetName("cxgRegistroRotuloDBTableView1");
    cxgRegistroRotulo->Levels().Add()->SetGridView(cxgRegistroRotuloDBTableView1);
    cxgRegistroRotuloDBTableView1->DataController().SetDataSource(DS_Registro_Rotulo);
    cxgRegistroRotuloDBTableView1->OptionsData().SetEditing(false);
    for (const auto& [Campo, Caption, Largura] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"CODIGO_EMPRESA", "Empresa", 60}, {"RAZAO_SOCIAL", "Razão Social", 320}, {"REGISTRO_ROTULO", "Registro Rótulo", 200}}) {
        auto* Coluna = static_cast<TcxGridDBColumn*>(cxgRegistroRotuloDBTableView1->CreateColumn());
        Coluna->SetName(std::string("cxgRegistroRotuloDBTableView1") + Campo);
        Coluna->SetCaption(Caption);
        Coluna->DataBinding().SetFieldName(Campo);
        Coluna->SetWidth(Largura);
    }
    cxgRegistroRotuloDBTableView1->OnCellDblClick = [this](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*,
                                                           TMouseButton, TShiftState, bool&) {
        sbtnAlteraRotulo->Click();
    };
    pbtNovoRotulo->OnClick = UI_METHOD(pbtNovoRotuloClick);
    sbtnAlteraRotulo->OnClick = UI_METHOD(sbtnAlteraRotuloClick);
    sbtnExcluiRotulo->OnClick = UI_METHOD(sbtnExcluiRotuloClick);
    Q_RegistroRotulo->BeforeOpen = UI_METHOD(Q_RegistroRotuloBeforeOpen);
    Q_RegistroRotulo->AfterInsert = UI_METHOD(Q_RegistroRotuloAfterInsert);
}

// ---- Lookups and code checks --------------------------------------------------------

void TF_ProdutosDetalhe::codigoKeyDown(TObject* Sender, Word& Key, TShiftState) {
    if (Key != VK_F3) return;
    const TPesquisa* p = PesquisaDoEdit(static_cast<TComponent*>(Sender)->Name());
    if (!p) return;
    auto* Botao = Achado<TSpeedButton>(this, p->Botao);
    const bool SoHabilitado = Botao == b_embalagem || Botao == btnCamara || Botao == btnEnderecoAlmoxarifado;
    if (SoHabilitado && !Botao->Enabled()) return;
    Botao->Click();
}

void TF_ProdutosDetalhe::pesquisaCodigo(TObject* Sender) {
    const TPesquisa* p = PesquisaDoBotao(static_cast<TComponent*>(Sender)->Name());
    if (!p) return;
    db::TQuery* P = lista_->Q_Produto;
    auto* Edit = Achado<TDBEdit>(this, p->Edit);
    std::string Sql = p->Sql ? p->Sql : kSqlLayouts;
    ValoresCondicao Valores;
    if (Sender == btnCamara) {
        if (P->FieldByName("CODIGO_ALMOXARIFADO")->AsString().empty()) {
            Aviso("É necessário informar o Almoxarifado Padrâo!");
            rtl::Abort();
        }
        Sql = "SELECT DISTINCT c.codigo_camara \"Código\", c.descricao \"Descrição\" FROM zepra_mat.camara c, "
              "zepra_mat.endereco_almoxarifado e WHERE e.id_camara = c.id_camara AND e.codigo_almoxarifado IN (" +
              std::string(kAlmoxarifadosDoMaterial) + ") ORDER BY c.codigo_camara";
        Valores = {{"CODIGO_MATERIAL", P->FieldByName("CODIGO_MATERIAL")->Value()}};
    } else if (Sender == btnEnderecoAlmoxarifado) {
        if (P->FieldByName("codigo_camara")->IsNull()) {
            Erro("Atenção! Informe uma Câmara!");
            FocaControle(edtCamara);
            rtl::Abort();
        }
        Sql = "SELECT e.busca \"Código\", e.descricao \"Descrição\" FROM zepra_mat.endereco_almoxarifado e, "
              "zepra_mat.camara c WHERE c.id_camara = e.id_camara AND e.ativo = 1 AND e.codigo_almoxarifado IN (" +
              std::string(kAlmoxarifadosDoMaterial) + ") AND c.codigo_camara = :CODIGO_CAMARA";
        Valores = {{"CODIGO_MATERIAL", P->FieldByName("CODIGO_MATERIAL")->Value()},
                   {"CODIGO_CAMARA", P->FieldByName("CODIGO_CAMARA")->Value()}};
    }
    if (p->FocaAntes && (Sender != btnCamara || Edit->Enabled())) FocaControle(Edit);
    rtl::Variant Escolha;
    if (p->Dialogo == TDialogo::Global) {
        Escolha = F_PesquisaGlobal->Open(Sql, p->Resultado, p->Padrao != 0);
    } else {
        Escolha = F_PesquisaGlobal2->Open(Sql, p->Resultado, p->Padrao, p->Operador, pgWordSearch, Valores);
    }
    if (rtl::VarIsNull(Escolha) || !editando()) return;
    db::TField* Campo = P->FieldByName(p->Campo);
    if (p->Numero)
        Campo->SetAsFloat(Escolha.AsFloat());
    else
        Campo->SetValue(Escolha);
    verificaCodigo(Edit);
}

void TF_ProdutosDetalhe::verificaCodigo(TDBEdit* Edit) {
    // Only a row being edited has anything to check; the exits that a
    // check causes itself check nothing.
    if (verificando_ || !editando()) return;
    verificando_ = true;
    struct TFim {
        bool& b;
        ~TFim() { b = false; }
    } Fim{verificando_};
    db::TQuery* P = lista_->Q_Produto;
    auto F = [P](const char* Nome) { return P->FieldByName(Nome); };
    const rtl::Variant Material = F("CODIGO_MATERIAL")->Value();
    const std::string Nome = Edit->Name();

    if (Edit == DBEdit25) {
        const rtl::Variant Codigo = F("CODIGO_INSPECAO")->Value();
        F("descricao_certificado_inspecao")
            ->SetValue(RetornaValor("zepra_pec.inspecao_federal", "Descricao", "codigo_inspecao", "", Codigo));
        F("id_inspecao_federal")
            ->SetValue(RetornaValor("zepra_pec.inspecao_federal", "id_inspecao_federal", "codigo_inspecao", "", Codigo));
        return;
    }
    if (Edit == edtCategoriaSIF) {
        if (rtl::Trim(Edit->Text()).empty()) {
            F("DESCRICAO_CATEGORIA_SIF")->Clear();
            return;
        }
        const rtl::Variant Descricao =
            RetornaValor("ZEPRA_VEN.V_CATEGORIA_SIF", "DESCRICAO", "ID_CATEGORIA_SIF", "", F("ID_CATEGORIA_SIF")->Value());
        F("DESCRICAO_CATEGORIA_SIF")->SetValue(Descricao);
        // The code stays and the person goes on.
        if (rtl::VarIsNull(Descricao)) Erro("Atenção! Categoria SIF não localizada. Por favor verifique.");
        return;
    }
    if (Edit == DBEdit7) {
        F("DESCRICAO_PESO_EMBALAGEM")
            ->SetValue(RetornaValor("ZEPRA_VEN.EMBALAGEM",
                                    "TO_CHAR(EMBALAGEM.PESO, '0.000')||' ('||EMBALAGEM.DESCRICAO||')'", "ID_EMBALAGEM",
                                    "", F("ID_EMBALAGEM")->Value()));
        return;
    }
    if (Edit == DBEdit37) {
        db::TField* Codigo = F("CODIGO_GRUPO_RENDIMENTO");
        if (Codigo->IsNull()) {
            F("ID_GRUPO")->Clear();
            F("DESCRICAO_GRUPO_RENDIMENTO")->Clear();
            return;
        }
        const rtl::Variant Ativo = RetornaValor("ZEPRA_PCP.GRUPO", "ATIVO", "CODIGO_GRUPO", "", Codigo->Value());
        if (rtl::VarIsNull(Ativo) || Ativo.AsFloat() != 1) {
            F("ID_GRUPO")->Clear();
            F("DESCRICAO_GRUPO_RENDIMENTO")->Clear();
            Codigo->Clear();
            Aviso("Atenção! Família Rendimento Inativa no sistema!");
            rtl::Abort();
        }
        F("ID_GRUPO")->SetValue(RetornaValor("ZEPRA_PCP.GRUPO", "ID_GRUPO", "CODIGO_GRUPO", "", Codigo->Value()));
        F("DESCRICAO_GRUPO_RENDIMENTO")
            ->SetValue(RetornaValor("ZEPRA_PCP.GRUPO", "Descricao", "CODIGO_GRUPO", "", Codigo->Value()));
        return;
    }
    for (const TCodigoTabela& t : kCodigosTabela) {
        if (Nome != t.Edit) continue;
        db::TField* Codigo = P->FieldByName(PesquisaDoEdit(t.Edit)->Campo);
        if (Vazio(Codigo)) {
            F(t.Descricao)->Clear();
            return;
        }
        const rtl::Variant Descricao = RetornaValor(t.Tabela, "DESCRICAO", t.Chave, t.Condicao, Codigo->Value());
        if (rtl::VarIsNull(Descricao)) {
            Aviso(t.Mensagem);
            rtl::Abort();
        }
        F(t.Descricao)->SetValue(Descricao);
        return;
    }
    if (Edit == edtCamara) {
        db::TField* Codigo = F("codigo_camara");
        if (Codigo->IsNull()) {
            F("descricao_camara")->Clear();
            return;
        }
        const rtl::Variant Descricao = RetornaValor(
            "ZEPRA_MAT.CAMARA C, ZEPRA_MAT.ENDERECO_ALMOXARIFADO E", "C.DESCRICAO", "C.CODIGO_CAMARA",
            "E.ID_CAMARA = C.ID_CAMARA AND E.CODIGO_ALMOXARIFADO IN (" + std::string(kAlmoxarifadosDoMaterial) + ")",
            Codigo->Value(), {{"CODIGO_MATERIAL", Material}});
        if (rtl::VarIsNull(Descricao)) {
            Aviso("Câmara não localizada para o almoxarifado padrão!");
            Codigo->Clear();
            F("descricao_camara")->Clear();
            rtl::Abort();
        }
        F("descricao_camara")->SetValue(Descricao);
        return;
    }
    if (Edit == edtEnderecoAlmoxarifado) {
        db::TField* Codigo = F("CODIGO_ENDERECO");
        if (Codigo->IsNull()) {
            F("DESCRICAO_ENDERECO")->Clear();
            return;
        }
        if (F("codigo_Camara")->IsNull()) {
            Erro("Atenção! É necessário informar a Câmara!");
            FocaControle(edtCamara);
            return;
        }
        db::TQuery Q(nullptr);
        Q.SetDatabaseName("Data_Base");
        Q.SQL().SetText(
            "SELECT /*PRG# 1737*/ e.descricao, e.id_endereco_almoxarifado\n  FROM zepra_mat.endereco_almoxarifado e, "
            "zepra_mat.camara c\n WHERE c.id_camara = e.id_camara\n   AND e.BUSCA = :CODIGO_ENDERECO\n   AND "
            "e.codigo_almoxarifado IN (SELECT s.codigo_almoxarifado FROM ZEPRA_MAT.ESTOQUE s WHERE s.CODIGO_MATERIAL = "
            ":CODIGO_MATERIAL)\n   AND e.ativo = 1\n   AND c.codigo_camara = :codigo_camara");
        Q.ParamByName("CODIGO_ENDERECO")->SetValue(Codigo->Value());
        Q.ParamByName("CODIGO_MATERIAL")->SetAsFloat(F("CODIGO_MATERIAL")->AsFloat());
        Q.ParamByName("codigo_camara")->SetAsFloat(F("CODIGO_CAMARA")->AsFloat());
        Q.Open();
        if (Q.IsEmpty()) {
            Erro("Endereço não cadastrado no Sistema ou não pertence ao Almoxarifado cadastrado no Material, ou não está "
                 "ativo! Verifique!");
            F("ID_ENDERECO_ALMOXARIFADO")->Clear();
            F("DESCRICAO_ENDERECO")->Clear();
            Codigo->Clear();
            FocaControle(edtEnderecoAlmoxarifado);
            return;
        }
        F("descricao_endereco")->SetValue(Q.FieldByName("descricao")->Value());
        F("id_endereco_almoxarifado")->SetValue(Q.FieldByName("id_endereco_almoxarifado")->Value());
    }
}

// ---- Storage, tares, weights ------------------------------------------------------

void TF_ProdutosDetalhe::chkEnderecarClick(TObject*) {
    const bool Marcado = chkEnderecar->Checked();
    for (TControl* c : std::initializer_list<TControl*>{edtCamara, btnCamara, edtEnderecoAlmoxarifado,
                                                         btnEnderecoAlmoxarifado})
        c->SetEnabled(Marcado);
    for (TDBEdit* e : {edtCamara, edtEnderecoAlmoxarifado}) e->SetColor(Marcado ? clWindow : clBtnFace);
    // Showing the editor never changes the row.
    if (Marcado || exibindo_ || !lista_->Q_Produto->Active() || !editando()) return;
    for (const char* Campo : {"CODIGO_CAMARA", "DESCRICAO_CAMARA", "ID_ENDERECO_ALMOXARIFADO", "DESCRICAO_ENDERECO",
                              "CODIGO_ENDERECO"})
        lista_->Q_Produto->FieldByName(Campo)->Clear();
}

void TF_ProdutosDetalhe::dbCkGancheiraClick(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (!P->Active()) return;
    if (editando() && !exibindo_) {
        db::TField* Usa = P->FieldByName("utiliza_gancheira");
        const std::string Valor = dbCkGancheira->Checked() ? "1" : "0";
        if (Usa->AsString() != Valor) Usa->SetAsString(Valor);
    }
    habilitaTaraGancheira();
}

void TF_ProdutosDetalhe::habilitaTaraGancheira() {
    dbTaraGancheira->SetEnabled(lista_->Q_Produto->FieldByName("utiliza_gancheira")->AsInteger() == 1);
}

void TF_ProdutosDetalhe::DBEdit15Exit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    db::TField* Maximo = P->FieldByName("PESO_PECA_MAXIMO");
    if (Maximo->IsNull() || Maximo->AsFloat() >= P->FieldByName("PESO_PECA_MINIMO")->AsFloat()) return;
    Informacao("O Peso mínimo deverá ser menor que o Peso máximo!");
    rtl::Abort();
}

void TF_ProdutosDetalhe::DBEdit17Exit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    // An empty maximum reads as 0.
    if (P->FieldByName("PESO_PECA_MAXIMO")->AsFloat() >= P->FieldByName("PESO_PECA_MINIMO")->AsFloat()) return;
    Informacao("O Peso máximo deverá ser maior que o Peso mínino!");
    rtl::Abort();
}

void TF_ProdutosDetalhe::cbxPesoPadraoClick(TObject*) {
    if (cbxPesoPadrao->Checked()) {
        cxgTipoPeso->SetEnabled(true);
        cxgTipoPesoClick(cxgTipoPeso);
        return;
    }
    for (TControl* c : std::initializer_list<TControl*>{cxgTipoPeso, dbeVariacaoMin, dbeVariacaoMax})
        c->SetEnabled(false);
}

void TF_ProdutosDetalhe::cxgTipoPesoClick(TObject*) {
    const bool Variavel = cxgTipoPeso->ItemIndex() == 1;
    dbeVariacaoMin->SetEnabled(Variavel);
    dbeVariacaoMax->SetEnabled(Variavel);
}

// ---- Stock counting and composite yield --------------------------------------------

namespace {
double Conta(const std::string& Sql, const rtl::Variant& Sequencial) {
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    Q.SQL().SetText(Sql);
    Q.ParamByName("SEQUENCIAL_PRODUTO")->SetValue(Sequencial);
    Q.Open();
    return Q.Fields(0)->AsFloat();
}
}  // namespace

void TF_ProdutosDetalhe::rgApuracaoExpedicaoClick(TObject*) {
    // The list closing or reopening its record moves the group too.
    if (!lista_->Q_Produto->Active()) return;
    db::TField* Apuracao = lista_->Q_Produto->FieldByName("APURACAO_QUANTIDADE_EXPEDIDA");
    // The group showing the row's own value is no choice.
    const int Escolhido = rgApuracaoExpedicao->ItemIndex();
    const int DaLinha = rgApuracaoExpedicao->Properties().Items().IndexOfValue(Apuracao->AsString());
    if (Escolhido == DaLinha || Escolhido != 0) return;
    const double Composicoes =
        Conta("SELECT /*PRG# 1737*/ count(1) qtd_composicao\n  FROM zepra_ven.composicao c\n WHERE "
              "c.sequencial_produto = :SEQUENCIAL_PRODUTO\n    OR c.sequencial_produto_filho = :SEQUENCIAL_PRODUTO",
              lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    if (Composicoes <= 0) return;
    // The column keeps its value, and the group shows it again.
    rgApuracaoExpedicao->SetItemIndex(DaLinha);
    throw rtl::Exception(
        "Este Produto possui \"Composição Produto\" cadastrada. Para Apurar Expedição \"Por etiquetas\" lidas o produto "
        "não deve fazer parte de nenhuma composição.");
}

void TF_ProdutosDetalhe::dbCkRendCompostoClick(TObject*) {
    if (!Visible() || alterandoRendimentoComposicao) return;
    alterandoRendimentoComposicao = true;
    struct TFim {
        bool& b;
        ~TFim() { b = false; }
    } Fim{alterandoRendimentoComposicao};
    db::TQuery* P = lista_->Q_Produto;
    const double Familias = Conta("select /*PRG# 1737*/ count(1) qtd_composicao\n  from "
                                  "zepra_pcp.familia_composicao_produto f\n where f.sequencial_produto = "
                                  ":SEQUENCIAL_PRODUTO",
                                  P->FieldByName("sequencial_produto")->Value());
    if (Familias <= 0 || dbCkRendComposto->Checked()) return;
    if (!editando()) P->Edit();
    dbCkRendComposto->SetChecked(true);
    P->FieldByName("rendimento_composto")->SetAsInteger(1);
    throw rtl::Exception("Este Produto possui \"Rendimento Composto\" cadastrado nos parâmetros de Rendimentos.\r"
                         "Exclua a composição de rendimento para poder desmarcá-lo!");
}

// ---- Label registrations ------------------------------------------------------------

void TF_ProdutosDetalhe::Q_RegistroRotuloBeforeOpen(db::TDataSet*) {
    Q_RegistroRotulo->ParamByName("SEQUENCIAL_PRODUTO")
        ->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
}

void TF_ProdutosDetalhe::Q_RegistroRotuloAfterInsert(db::TDataSet*) {
    Q_RegistroRotulo->FieldByName("ID_REGISTRO_ROTULO")->SetAsFloat(RetornaSequencial("ZEPRA_VEN.SQ_REGISTRO_ROTULO"));
    Q_RegistroRotulo->FieldByName("SEQUENCIAL_PRODUTO")
        ->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
}

// The product is saved first, as for every child row: a registration never
// refers to a product that is not stored.
void TF_ProdutosDetalhe::registroRotulo(const std::function<void(TF_ProdutosDetalhe_Rotulo&)>& Chamada) {
    gravaProdutoAntes();
    auto Dialogo = MakeOwned<TF_ProdutosDetalhe_Rotulo>(this, this);
    const double Sequencial = lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat();
    // The revision goes up whatever came of the dialog, also when it failed.
    try {
        Chamada(*Dialogo);
    } catch (...) {
        lista_->atualizaNumeroRevisaoFichaTecnica(Sequencial);
        throw;
    }
    lista_->atualizaNumeroRevisaoFichaTecnica(Sequencial);
}

void TF_ProdutosDetalhe::pbtNovoRotuloClick(TObject*) {
    registroRotulo([this](TF_ProdutosDetalhe_Rotulo& d) { d.NovoRegistro(Q_RegistroRotulo); });
}

void TF_ProdutosDetalhe::sbtnAlteraRotuloClick(TObject*) {
    // Nothing to alter or delete without a registration.
    if (Q_RegistroRotulo->IsEmpty()) return;
    registroRotulo([this](TF_ProdutosDetalhe_Rotulo& d) { d.AlteraRegistro(Q_RegistroRotulo); });
}

void TF_ProdutosDetalhe::sbtnExcluiRotuloClick(TObject*) {
    if (Q_RegistroRotulo->IsEmpty()) return;
    registroRotulo([this](TF_ProdutosDetalhe_Rotulo& d) {
        d.ExcluiRegistro(Q_RegistroRotulo);
        Q_RegistroRotulo->Close();
        Q_RegistroRotulo->Open();
    });
}
