// The technical-sheet list, copy and mass maintenance through the form model:
// the print flags and their buttons, the print refused without flags, the
// IN-list rows of the flagged sheets and of a sheet's item tree, the copy's
// refusals and a confirmed copy, and the replacement of a component or
// material (all or nothing, never a sheet as its own component).
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

#include "FichasFixture.h"
#include "../report/ReportTestSupport.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/NumEdit.h"
#include "forms/U_Erro.h"
#include "platform/db/Connection.h"
#include "platform/db/Fields.h"
#include "platform/report/Render.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"
#include "techsheets/U_FichaTecnica.h"
#include "techsheets/U_FichaTecnicaCopiar.h"
#include "techsheets/U_FichaTecnicaDetalhe.h"
#include "techsheets/U_FichaTecnicaManutencao.h"

using namespace fichastest;

namespace {

// The rows of a query, each row's columns joined by "|".
std::vector<std::string> Linhas(const std::string& Sql) {
    // An empty result gives an empty vector, which the delete test relies on to show that the row
    // is gone.
    db::TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(Sql);
    q.Open();
    std::vector<std::string> r;
    for (; !q.Eof(); q.Next()) {
        std::string l;
        // The separator goes before each column but the first, so item 4 at position "00010" reads
        // "4|00010". AsString writes fractions with a decimal comma here: a quantity of 0.05 comes
        // back as "0,05".
        for (int i = 0; i < q.FieldCount(); ++i) l += (i ? "|" : "") + q.Fields(i)->AsString();
        r.push_back(l);
    }
    return r;
}

// The list created as the product editor creates it (its FormCreate makes
// the sheet editor) and shown, so its MainTable is open.
class TLista : public TFichas {
protected:
    // Show is needed as well as creation: the tests read MainTable and the grid straight away, and
    // a list that is only created leaves MainTable closed.
    TLista() {
        Lista = ui::MakeOwned<TF_FichaTecnica>(nullptr);
        Lista->Show();
    }
    // The form is released before the base fixture is destroyed. The first test has already reset
    // the owner by then, so this also runs on an empty one.
    ~TLista() override { Lista.reset(); }
    // Reads the flags from the grid column, not from the dataset, so index i here is the same row
    // that ClickCell takes as i. "1" is flagged and "0" is not.
    std::vector<std::string> Marcas() {
        std::vector<std::string> r;
        for (int i = 0; i < Lista->DBTVFichaTecnica->DataController().RowCount(); ++i)
            r.push_back(rtl::VarToStr(Lista->DBTVFichaTecnicaIMPRIMIR->Value(i)));
        return r;
    }
    ui::TOwned<TF_FichaTecnica> Lista;
};

}  // namespace

TEST_F(TLista, CreatesTheEditorAndAnewSheetTakesItsKeyAsCode) {
    EXPECT_EQ(F_FichaTecnica, Lista.get());
    ASSERT_NE(F_FichaTecnicaDetalhe, nullptr);
    EXPECT_EQ(Lista->MainTable->RecordCount(), 2);
    EXPECT_EQ(Lista->MainTable->FieldByName("FATOR")->DisplayFormat(), ",0.0000");
    // The new record is filled in on Append, before anything is typed: the key is 100 and the code
    // is a copy of it. An existing sheet may differ, as sheet 1 has the code 1001.
    Lista->MainTable->Append();
    EXPECT_EQ(Lista->MainTable->FieldByName("ID_FICHA_TECNICA")->AsInteger(), 100);
    EXPECT_EQ(Lista->MainTable->FieldByName("CODIGO_FICHA_TECNICA")->AsInteger(), 100);
    EXPECT_EQ(Lista->MainTable->FieldByName("TIPO")->AsString(), "P");
    EXPECT_EQ(Lista->MainTable->FieldByName("FATOR")->AsFloat(), 1);
    Lista->MainTable->FieldByName("TIPO")->SetAsString("C");
    // The type's description follows the stored letter: after "C" is posted it reads "Componente".
    Lista->MainTable->Post();
    EXPECT_EQ(Lista->MainTable->FieldByName("DESCRICAO_TIPO")->AsString(), "Componente");
    // The posted row is still a pending update, and is dropped here so that the test leaves no
    // third sheet.
    Lista->MainTable->CancelUpdates();
    // Destroying the list takes the editor with it, and both global pointers must be null
    // afterwards or later code would reach a destroyed form.
    Lista.reset();
    EXPECT_EQ(F_FichaTecnica, nullptr);
    EXPECT_EQ(F_FichaTecnicaDetalhe, nullptr);
}

// As the product editor uses it: created hidden, MainTable narrowed to one
// sheet by an added WHERE line and made the editor's header.
TEST_F(TFichas, HiddenListNarrowedToOneSheetIsTheEditorsHeader) {
    // Show is left out on purpose: MainTable is still closed, so its SQL can be extended. The line
    // must be added before ParamByName, because the parameter exists only through that line.
    auto Lista = ui::MakeOwned<TF_FichaTecnica>(nullptr);
    Lista->MainTable->SQL().Add("WHERE ID_FICHA_TECNICA = :ID_FICHA_TECNICA");
    Lista->MainTable->ParamByName("ID_FICHA_TECNICA")->SetAsFloat(2);
    Lista->MainTable->Open();
    EXPECT_EQ(Lista->MainTable->RecordCount(), 1);
    EXPECT_EQ(Lista->MainTable->FieldByName("DESCRICAO_TIPO")->AsString(), "Componente");
    // The editor now works on the list's dataset, not on a copy. Its item query does not follow by
    // itself in this use: it is closed, given key 2 and opened again by hand.
    F_FichaTecnicaDetalhe->MainTable = Lista->MainTable;
    F_FichaTecnicaDetalhe->Q_Item->Close();
    F_FichaTecnicaDetalhe->Q_Item->ParamByName("id_ficha_tecnica")->SetAsFloat(2);
    F_FichaTecnicaDetalhe->Q_Item->Open();
    EXPECT_EQ(F_FichaTecnicaDetalhe->Q_Item->RecordCount(), 1);
    EXPECT_FALSE(Lista->Visible());
}

// New, alter (double click) and delete open the sheet editor on the list's
// own MainTable.
TEST_F(TLista, NewAlterAndDeleteGoThroughTheSheetEditor) {
    // Queues what the user does in the next sheet editor, so it must be called before the click
    // that opens it. The two texts are captured by value because the handler runs after this
    // lambda has returned. An empty Unidade leaves the unit as it is.
    auto Edita = [&](const std::string& Descricao, const std::string& Unidade) {
        Script.OnModal("F_FichaTecnicaDetalhe", [&, Descricao, Unidade](ui::TForm& f) {
            auto& e = static_cast<TF_FichaTecnicaDetalhe&>(f);
            EXPECT_EQ(e.MainTable, Lista->MainTable);
            ui::Person::Type(e.DBEdit1, Descricao);
            if (!Unidade.empty()) ui::Person::Type(e.DBEdit2, Unidade);
            ui::Person::Click(e.B_Grava);
            // With no modal result after saving, the editor is still open; leaving it through
            // B_Sair ends the modal call, and the test can go on.
            if (f.ModalResult() == ui::mrNone) ui::Person::Click(e.B_Sair);
        });
    };
    // Key 100 is the one the new sheet receives. The same query serves after each step: one row
    // after the insert and the change, none after the delete.
    const std::string Ficha = "SELECT DESCRICAO, TIPO, CODIGO_FICHA_TECNICA, CODIGO_UNIDADE_MEDIDA, FATOR FROM "
                              "ZEPRA_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = 100";
    Edita("FICHA NOVA", "KG");
    Lista->B_Novo->Click();
    EXPECT_EQ(Linhas(Ficha), (std::vector<std::string>{"FICHA NOVA|P|100|KG|1"}));
    EXPECT_EQ(Lista->MainTable->FieldByName("DESCRICAO_TIPO")->AsString(), "Produto Acabado");

    // The row is looked up by key, so the test does not depend on where the grid sorts the new
    // sheet. The assertion stops the test before a double click on row -1.
    int Linha = -1;
    for (int r = 0; r < Lista->DBTVFichaTecnica->DataController().RowCount(); ++r)
        if (Lista->DBTVFichaTecnicaID_FICHA_TECNICA->Value(r).AsInteger() == 100) Linha = r;
    ASSERT_GE(Linha, 0);
    // Only the description is typed this time, so "KG" in the expected row shows that saving kept
    // the untouched unit.
    Edita("FICHA ALTERADA", "");
    ui::Person::DblClickCell(Lista->DBTVFichaTecnicaDESCRICAO, Linha);
    EXPECT_EQ(Linhas(Ficha), (std::vector<std::string>{"FICHA ALTERADA|P|100|KG|1"}));

    // No row is chosen again: the delete acts on the list's current record, which is still sheet
    // 100 after the double click.
    Script.Answer(ui::mrYes, "Deseja excluir");
    Lista->B_Exclui->Click();
    EXPECT_TRUE(Linhas(Ficha).empty());
    EXPECT_EQ(Script.Pending(), 0);
}

// A sheet a product names is not deleted: the error dialog says why in the
// words it uses for a product with dependents, and the sheet stays.
TEST_F(TLista, ASheetAProductNamesIsRefusedWithTheDependentRecordsMessage) {
    // The deletion error has to reach Translate, which turns the database's message into the
    // user's words and shows it in F_Erro. The text is kept in Mostrado by the modal handler,
    // since the form is closed there.
    auto* Erro = ui::Create<TF_Erro>(ui::Application);
    ui::Application->OnException = ui::Method(Erro, &TF_Erro::Translate, "Translate");
    std::string Mostrado;
    Script.OnModal("F_Erro", [&](ui::TForm& f) {
        Mostrado = Erro->Memo1->Text();
        f.Close();
    });
    const std::string Ficha = "SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = 1";
    // Both preconditions matter: without sheet 1, or without a product that names it, the test
    // would say nothing about the refusal.
    ASSERT_EQ(Linhas(Ficha), (std::vector<std::string>{"1"}));
    ASSERT_NE(Linhas("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO WHERE ID_FICHA_TECNICA = 1"), (std::vector<std::string>{"0"}));
    // Deletion works on the current record, so the cursor is put on the sheet that has dependents
    // first.
    ASSERT_TRUE(Lista->MainTable->Locate("ID_FICHA_TECNICA", rtl::Variant(1)));
    Script.Answer(ui::mrYes, "Deseja excluir");
    ui::Person::Click(Lista->B_Exclui);
    // The handler is detached before the form is freed; the other way round, Application would
    // hold a method of a destroyed object.
    ui::Application->OnException = {};
    Erro->Free();
    EXPECT_EQ(Mostrado, "O registro não pode ser excluído porque possui registros dependentes.");
    EXPECT_EQ(Linhas(Ficha), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Script.Pending(), 0);
}

TEST_F(TLista, PrintFlagsFollowTheClicksAndTheThreeButtons) {
    ASSERT_EQ(Marcas(), (std::vector<std::string>{"0", "0"}));
    // One click is a complete edit: it flips the flag and leaves the dataset in browse state, with
    // no pending edit for a later step to stumble over. A second click flips it back.
    ui::Person::ClickCell(Lista->DBTVFichaTecnicaIMPRIMIR, 0);
    EXPECT_EQ(Marcas(), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(Lista->MainTable->State(), db::TDataSetState::dsBrowse);
    ui::Person::ClickCell(Lista->DBTVFichaTecnicaIMPRIMIR, 0);
    EXPECT_EQ(Marcas(), (std::vector<std::string>{"0", "0"}));

    // Botao is a pointer to member, so one loop can press a different button per case. Antes is
    // the state set up by clicks, Depois the state after the button: inverting {"1", "0"} must
    // give {"0", "1"}.
    struct Caso {
        ui::TButton* TF_FichaTecnica::*Botao;
        std::vector<std::string> Antes, Depois;
    } casos[] = {
        {&TF_FichaTecnica::b_SelecionarTodos, {"0", "1"}, {"1", "1"}},
        {&TF_FichaTecnica::b_DesmarcarTodos, {"1", "0"}, {"0", "0"}},
        {&TF_FichaTecnica::b_InverterSelecao, {"1", "0"}, {"0", "1"}},
    };
    for (const auto& c : casos) {
        // Each case starts from the flags the previous one left, so they are brought to Antes
        // first. A row is clicked once and, if that took it away from the wanted value, once more:
        // a row at "0" that should be "0" goes to "1" and back.
        for (int i = 0; i < 2; ++i) {
            ui::Person::ClickCell(Lista->DBTVFichaTecnicaIMPRIMIR, i);
            if (Marcas()[static_cast<size_t>(i)] != c.Antes[static_cast<size_t>(i)])
                ui::Person::ClickCell(Lista->DBTVFichaTecnicaIMPRIMIR, i);
        }
        ASSERT_EQ(Marcas(), c.Antes);
        (Lista.get()->*c.Botao)->Click();
        EXPECT_EQ(Marcas(), c.Depois);
        // With two sheets the bar must end at 1 of 1, that is, full, whichever button was pressed.
        EXPECT_EQ(Lista->ProgressBarSelecao->Max(), 1);
        EXPECT_EQ(Lista->ProgressBarSelecao->Position(), 1);
    }
}

TEST_F(TLista, PrintWithoutFlagsIsRefused) {
    Script.Expect("É necessário selecionar a(s) ficha(s) técnica que deseja imprimir.");
    // The refusal is a message followed by EAbort. The empty list of modal shows proves that the
    // preview was not opened before the check.
    EXPECT_THROW(Lista->B_Print->Click(), rtl::EAbort);
    EXPECT_TRUE(Script.ModalShows().empty());
    EXPECT_EQ(Script.Pending(), 0);
}

// Key 2 lists the sheet's whole tree, components expanded (the component
// sheet 2, used twice, under both of its items): level "0000" and position.
TEST_F(TLista, ItemTreeGoesToInListKeyTwoInTreeOrder) {
    // A leftover row under key 2 shows that the call replaces the old list: 999 must not appear in
    // the result.
    Executa("INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (2, 999, 'antigo')");
    Lista->FiltraItensTreeView(1);
    // CARACTER is four digits of level followed by the position, so "00021" is level 2, position
    // 1. Sorting by the number from the fifth character on keeps tree order even past position 9,
    // where text order would put 10 before 2. Item 6 belongs to sheet 2 and comes out twice, after
    // items 4 and 5.
    EXPECT_EQ(Linhas("SELECT NUMERO, CARACTER FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY TO_NUMBER(SUBSTR(CARACTER, 5))"),
              (std::vector<std::string>{"4|00010", "6|00021", "5|00012", "6|00023", "1|00014", "2|00025", "3|00026"}));
}

TEST_F(TLista, PrintListsTheFlaggedSheetsEachOnItsPage) {
    // The old 999 under key 1 must be gone after printing, or the report would select sheets that
    // nobody flagged.
    Executa("INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 999)");
    Lista->b_SelecionarTodos->Click();
    reporttest::ScratchDir Pasta;
    // Faltas starts with a text that is not empty, so the check for no faults also fails if the
    // preview handler never ran.
    std::string Texto, Faltas = "(not shown)";
    int Paginas = 0;
    // The pages are rendered and read back while the preview is open, from the same prepared pages
    // it was given. The cancel result then closes it and lets B_Print's click finish.
    Script.OnModal("F_Preview", [&](ui::TForm& f) {
        report::RenderPdf(Lista->ppReport1.PreparedPages(), Pasta.Path("fichas.pdf"));
        Texto = reporttest::PdfText(Pasta.Path("fichas.pdf"));
        Paginas = reporttest::PdfPages(Pasta.Path("fichas.pdf"));
        // Read back, no text lies over another or leaves the margins.
        Faltas = reporttest::PdfLayoutFaults(Pasta.Path("fichas.pdf"),
                                             report::MmToPoints(Lista->ppReport1.Page.LeftMargin));
        f.SetModalResult(ui::mrCancel);
    });
    Lista->B_Print->Click();
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_EQ(Linhas("SELECT NUMERO FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"),
              (std::vector<std::string>{"1", "2"}));
    // Two flagged sheets give two pages. The texts looked for below include the code and
    // description of both, so neither page can be missing.
    EXPECT_EQ(Paginas, 2);
    EXPECT_EQ(Faltas, "");
    for (const char* t : {"Ficha Técnica:", "2 - TEMPERO PADRÃO", "1001 - PICANHA BOVINA RESFRIADA", "Produtos",
                          "Itens", "Consumo Previsto", "EMBALAGEM", "Zepra - Sistemas Corporativos - RB"})
        EXPECT_NE(Texto.find(t), std::string::npos) << t;
    // The report query must not stay open once the preview has been closed.
    EXPECT_FALSE(Lista->Q_Relatorio->Active());
}

// ---- Copy ----------------------------------------------------------------------

class TCopia : public TFichas {
protected:
    TCopia() {
        Copia = ui::MakeOwned<TF_FichaTecnicaCopiar>(nullptr);
        Copia->Show();
    }
    ui::TOwned<TF_FichaTecnicaCopiar> Copia;
};

TEST_F(TCopia, RefusesAnUnknownSourceAnEmptyDescriptionAndANo) {
    struct Caso {
        std::string Origem, Descricao;
        ui::TModalResult Resposta;
        std::string Mensagem, Rotulo;
    };
    // The source is a sheet's code, not its key: 1001 is sheet 1. The cases are an unknown number,
    // text that is no number, a description of blanks only, and a valid copy answered with No.
    // Rotulo is the description shown for the source, empty when none is found.
    const Caso casos[] = {
        {"99999", "NOVA", ui::mrYes, "Ficha técnica inválida !", ""},
        {"abc", "NOVA", ui::mrYes, "Ficha técnica inválida !", ""},
        {"1001", "   ", ui::mrYes, "Informe a descrição da nova ficha técnica !", "PICANHA BOVINA RESFRIADA"},
        {"2", "NOVA", ui::mrNo, "", "TEMPERO PADRÃO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Origem + " / " + c.Descricao);
        Copia->EdFichaOrigem->SetText(c.Origem);
        Copia->EdDescricaoNovaFicha->SetText(c.Descricao);
        // The question comes before the checks: even the invalid sources consume this answer, with
        // an empty description in the text, and only then get their message.
        Script.Answer(c.Resposta, "Deseja copiar a ficha técnica " + c.Rotulo + " ?");
        if (!c.Mensagem.empty()) Script.Expect(c.Mensagem);
        // Answering No ends in EAbort as well, just without a message. ModalResult stays mrNone in
        // each case, so the dialog remains open for a correction.
        EXPECT_THROW(Copia->SpeedButton2->Click(), rtl::EAbort);
        EXPECT_EQ(Copia->ModalResult(), ui::mrNone);
        EXPECT_EQ(Copia->lbDescricaoFicha->Caption(), c.Rotulo);
        EXPECT_EQ(Script.Pending(), 0);
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ZEPRA_PCP.FICHA_TECNICA"), "2");
}

TEST_F(TLista, ConfirmedCopyWritesTheNewSheetAndRereadsTheList) {
    // The dialog arrives with the list's current sheet already filled in as the source, so only
    // the new description has to be given.
    Script.OnModal("F_FichaTecnicaCopiar", [&](ui::TForm& f) {
        auto& c = static_cast<TF_FichaTecnicaCopiar&>(f);
        EXPECT_EQ(c.EdFichaOrigem->Text(), "1001");
        EXPECT_EQ(c.lbDescricaoFicha->Caption(), "PICANHA BOVINA RESFRIADA");
        c.EdDescricaoNovaFicha->SetText("PICANHA COPIADA");
        c.SpeedButton2->Click();
    });
    Script.Answer(ui::mrYes, "Deseja copiar a ficha técnica PICANHA BOVINA RESFRIADA ?");
    Script.Expect("Cópia efetuada com sucesso !");
    Lista->B_Pesquisa_Principal->Click();
    EXPECT_EQ(Script.Pending(), 0);
    // Three records show that the list was read again after the dialog. They also show that the
    // copy is one sheet: component 2 is still referred to, not duplicated.
    EXPECT_EQ(Lista->MainTable->RecordCount(), 3);
    EXPECT_FALSE(Database1->InTransaction());
    // The new key is not known here, so the items are found through the description. Five is the
    // number of items sheet 1 has itself, without those of its component.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ZEPRA_PCP.FICHA_TECNICA_ITEM I, ZEPRA_PCP.FICHA_TECNICA F "
                    "WHERE I.ID_FICHA_TECNICA = F.ID_FICHA_TECNICA AND F.DESCRICAO = 'PICANHA COPIADA'"),
              "5");
}

// ---- Mass maintenance ----------------------------------------------------------

// Sheet 3, a component, uses component 2 once; sheet 4 is another component.
class TManutencao : public TFichas {
protected:
    TManutencao() {
        Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
                "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (3, 3, 'C', 'MOLHO', 'KG', 1)");
        Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
                "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (4, 4, 'C', 'TEMPERO NOVO', 'KG', 1)");
        Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
                "ID_FICHA_TECNICA_COMPONENTE, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, CONSUMO_REAL, ESPECIE, FORMA_CONSUMO) "
                "VALUES (7, 3, 'C', 2, 'KG', 0.5, 0.5, 'I', 'P')");
        // The sheets are inserted before the form is shown and searched, so its list already
        // contains them.
        Tela = ui::MakeOwned<TF_FichaTecnicaManutencao>(nullptr);
        Tela->Show();
        // Setting the value from code does not run the exit, so the exit is called by hand; it is
        // what looks the component up and fills Q_Fichas. Each test thus starts with component 2
        // searched.
        Tela->edtMaterialOrigem->SetValue(2);
        Tela->edtMaterialOrigemExit(Tela->edtMaterialOrigem);
    }
    // Pairs of item and component, in item order. At the start they are "4|2", "5|2" and "7|2":
    // two items of sheet 1 and one of sheet 3.
    std::vector<std::string> Componentes() {
        return Linhas("SELECT ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA_COMPONENTE FROM ZEPRA_PCP.FICHA_TECNICA_ITEM "
                      "WHERE TIPO = 'C' ORDER BY ID_FICHA_TECNICA_ITEM");
    }
    // The destination needs its exit too, since that is where its description is looked up.
    void Destino(double Codigo) {
        Tela->edtMaterialDestino->SetValue(Codigo);
        Tela->edtMaterialDestinoExit(Tela->edtMaterialDestino);
    }
    ui::TOwned<TF_FichaTecnicaManutencao> Tela;
};

TEST_F(TManutencao, ListsOneRowPerItemUsingTheOriginAndInvertsPerSheet) {
    EXPECT_EQ(Tela->txtMaterial->Caption(), "TEMPERO PADRÃO");
    EXPECT_EQ(Tela->MaterialOrigemPesquisado(), 2);
    // Items 4 and 5 give sheet 1 two rows and item 7 gives sheet 3 one, which makes three rows for
    // two sheets.
    ASSERT_EQ(Tela->Q_Fichas->RecordCount(), 3);
    Tela->b_InverterSelecao->Click();
    // Of the two rows of sheet 1 only the first is inverted.
    std::vector<std::string> marcas;
    for (Tela->Q_Fichas->First(); !Tela->Q_Fichas->Eof(); Tela->Q_Fichas->Next())
        marcas.push_back(Tela->Q_Fichas->FieldByName("CODIGO_FICHA_TECNICA")->AsString() + ":" +
                         Tela->Q_Fichas->FieldByName("SELECIONADO")->AsString());
    EXPECT_EQ(marcas, (std::vector<std::string>{"1001:1", "1001:0", "3:1"}));

    // An origin that does not exist is cleared and refused.
    Tela->edtMaterialOrigem->SetValue(77);
    Script.Expect("Componente não Encontrado!");
    // The searched origin goes back to 0 along with the edit. Had it stayed at 2, a later
    // replacement could act on a component no longer shown.
    EXPECT_THROW(Tela->edtMaterialOrigemExit(Tela->edtMaterialOrigem), rtl::EAbort);
    EXPECT_EQ(Tela->edtMaterialOrigem->Value(), 0);
    EXPECT_EQ(Tela->MaterialOrigemPesquisado(), 0);
}

TEST_F(TManutencao, ReplacementChangesEveryTickedSheetOrNone) {
    const auto Antes = Componentes();
    Tela->b_SelecionarTodos->Click();
    Destino(4);
    EXPECT_EQ(Tela->txtMaterialDestino->Caption(), "TEMPERO NOVO");
    // The update of sheet 3 fails after sheet 1's two items were changed.
    sqlite3* h = Conexao->Handle();
    // The trigger makes the second sheet fail. RAISE(ABORT) undoes only the failing statement and
    // leaves the transaction open with sheet 1's changes in it, so the unchanged items below prove
    // that the form itself rolls back.
    ASSERT_EQ(sqlite3_exec(h,
                           "CREATE TEMP TRIGGER FALHA_TESTE BEFORE UPDATE ON main.ZEPRA_PCP__FICHA_TECNICA_ITEM "
                           "WHEN NEW.ID_FICHA_TECNICA = 3 BEGIN SELECT RAISE(ABORT, 'falha de teste'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Script.Answer(ui::mrYes, "Deseja Alterar os Registros Selecionados?");
    Script.Expect("Erro:");
    Tela->Button1->Click();
    // A database failure is shown in a dialog and not thrown, unlike the refusals, so the click
    // returns normally. The dialog carries the cause after "Erro:".
    EXPECT_NE(Script.DialogTexts().back().find("falha de teste"), std::string::npos);
    EXPECT_EQ(Componentes(), Antes);
    EXPECT_FALSE(Database1->InTransaction());
    EXPECT_EQ(Tela->Q_Fichas->RecordCount(), 3);

    ASSERT_EQ(sqlite3_exec(h, "DROP TRIGGER temp.FALHA_TESTE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Nothing is ticked again before the second attempt: the ticks and the destination have to
    // survive the failure, and this time the three items are changed.
    Script.Answer(ui::mrYes, "Deseja Alterar os Registros Selecionados?");
    Tela->Button1->Click();
    EXPECT_EQ(Componentes(), (std::vector<std::string>{"4|4", "5|4", "7|4"}));
    // Searched again: no sheet uses the origin any more.
    EXPECT_EQ(Tela->Q_Fichas->RecordCount(), 0);
    EXPECT_FALSE(Database1->InTransaction());
    EXPECT_EQ(Script.Pending(), 0);
}

TEST_F(TManutencao, RefusalsChangeNothing) {
    const auto Antes = Componentes();
    Tela->b_SelecionarTodos->Click();
    struct Caso {
        double Destino;
        std::string Mensagem;
    } casos[] = {
        {2, "Atenção! O Destino esta Igual a Origem."},
        {0, "Atenção! É Necessário Informar um Destino."},
        // Sheet 3 is ticked: it would become its own component.
        {3, "Componente inválido! O componente não poder ser igual à Ficha Técnica !"},
    };
    // The ticks stay set from case to case, because a refusal neither searches again nor clears
    // them. Only the destination changes.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Mensagem);
        Destino(c.Destino);
        // The confirmation is answered before the destination is checked, so even a destination of
        // 0 gets the question first.
        Script.Answer(ui::mrYes, "Deseja Alterar os Registros Selecionados?");
        Script.Expect(c.Mensagem);
        EXPECT_THROW(Tela->Button1->Click(), rtl::EAbort);
        EXPECT_EQ(Componentes(), Antes);
        EXPECT_EQ(Script.Pending(), 0);
    }
    // Unticking sheet 3 lets the same destination through for sheet 1.
    ui::Person::ClickCell(Tela->cxGridFichasDBTableView1SELECIONADO, 2);
    // Row 2 is the third one, item 7 of sheet 3. With it unticked, component 3 goes into items 4
    // and 5 of sheet 1, while item 7 keeps component 2.
    Script.Answer(ui::mrYes, "Deseja Alterar os Registros Selecionados?");
    Tela->Button1->Click();
    EXPECT_EQ(Componentes(), (std::vector<std::string>{"4|3", "5|3", "7|2"}));
}

TEST_F(TManutencao, MaterialsAreReplacedInTheirItemsOnly) {
    // Switching the kind clears the origin, since a component's number means nothing as a material
    // code.
    Tela->rdgMaterial->SetChecked(true);
    EXPECT_EQ(Tela->lblTipo->Caption(), "Material");
    EXPECT_EQ(Tela->edtMaterialOrigem->Value(), 0);
    Tela->edtMaterialOrigem->SetValue(5001);
    Tela->edtMaterialOrigemExit(Tela->edtMaterialOrigem);
    // Only item 2 uses material 5001, so a single row is offered and ticked.
    ASSERT_EQ(Tela->Q_Fichas->RecordCount(), 1);
    ui::Person::ClickCell(Tela->cxGridFichasDBTableView1SELECIONADO, 0);
    Destino(5004);
    Script.Answer(ui::mrYes, "Deseja Alterar os Registros Selecionados?");
    Tela->Button1->Click();
    // Item 2 now has 5004, and the other material items are listed to show that they were not
    // touched. Unit and quantity are read as well, so a replacement that upset them would fail
    // here.
    EXPECT_EQ(Linhas("SELECT ID_FICHA_TECNICA_ITEM, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, QUANTIDADE FROM "
                     "ZEPRA_PCP.FICHA_TECNICA_ITEM WHERE TIPO = 'M' ORDER BY ID_FICHA_TECNICA_ITEM"),
              (std::vector<std::string>{"2|5004|UN|1", "3|5004|UN|0,05", "6|5003|KG|0,02"}));
}

// Item 2 of sheet 1 uses material 5001 with 5002 as its substitute: 5002
// cannot become its material, and nothing is written for any ticked sheet.
TEST_F(TManutencao, AnItemsSubstituteIsRefusedAsItsMaterial) {
    Tela->rdgMaterial->SetChecked(true);
    Tela->edtMaterialOrigem->SetValue(5001);
    Tela->edtMaterialOrigemExit(Tela->edtMaterialOrigem);
    ASSERT_EQ(Tela->Q_Fichas->RecordCount(), 1);
    ui::Person::ClickCell(Tela->cxGridFichasDBTableView1SELECIONADO, 0);
    // Items of both kinds are read, not just the material ones, so a write to any item's material
    // would show up in the comparison.
    const auto Antes = Linhas("SELECT ID_FICHA_TECNICA_ITEM, CODIGO_MATERIAL FROM ZEPRA_PCP.FICHA_TECNICA_ITEM ORDER BY 1");
    Destino(5002);
    Script.Answer(ui::mrYes, "Deseja Alterar os Registros Selecionados?");
    // The message names the sheet by its code, 1001, not by its key, 1.
    Script.Expect("Atenção! O Destino é Item Substituto da Origem na Ficha Técnica 1001.");
    EXPECT_THROW(Tela->Button1->Click(), rtl::EAbort);
    EXPECT_EQ(Linhas("SELECT ID_FICHA_TECNICA_ITEM, CODIGO_MATERIAL FROM ZEPRA_PCP.FICHA_TECNICA_ITEM ORDER BY 1"), Antes);
    EXPECT_FALSE(Database1->InTransaction());
    EXPECT_EQ(Script.Pending(), 0);
}

// The lookups of the copy and of the maintenance: what each offers, and a
// choice runs the edit's exit; a cancelled lookup changes nothing.
TEST_F(TManutencao, LookupsOfferTheirRowsAndAChoiceRunsTheExit) {
    // The lookup buttons reach the search form through the global pointer, so the test has to
    // supply the form before the first click.
    auto Pesquisa = ui::MakeOwned<TF_PesquisaGlobal5>(nullptr);
    F_PesquisaGlobal5 = Pesquisa.get();
    // Chooses the row whose first column is Codigo (cancels with ""), after
    // noting the first column of every row offered.
    auto Escolhe = [&](const std::string& Codigo, std::vector<std::string>& Ofertas) {
        // Codigo is captured by value because the handler runs after Escolhe has returned. Ofertas
        // refers to a vector of the test, which lives until the end.
        Script.OnModal("F_PesquisaGlobal5", [&, Codigo](ui::TForm&) {
            db::TQuery* Q = Pesquisa->Query;
            for (Q->First(); !Q->Eof(); Q->Next()) Ofertas.push_back(Q->Fields(0)->AsString());
            if (Codigo.empty()) {
                ui::Person::Click(Pesquisa->B_Cancela);
                return;
            }
            // Reading the offers has left the cursor at the end, so the wanted row must be located
            // again before OK takes the current one.
            EXPECT_TRUE(Q->Locate(Q->Fields(0)->FieldName(), rtl::Variant(Codigo)));
            ui::Person::Click(Pesquisa->B_OK);
        });
    };
    std::vector<std::string> Componentes, Cancelada, Materiais, Fichas;
    Escolhe("4", Componentes);
    ui::Person::Click(Tela->btnMaterial);
    // Only sheets of type "C" are offered as components, so the finished product 1001 is missing.
    EXPECT_EQ(Componentes, (std::vector<std::string>{"2", "3", "4"}));
    // These three follow from the edit's exit, which the choice must run: the description, the
    // searched origin, and an empty list because no item uses component 4.
    EXPECT_EQ(Tela->txtMaterial->Caption(), "TEMPERO NOVO");
    EXPECT_EQ(Tela->MaterialOrigemPesquisado(), 4);
    EXPECT_EQ(Tela->Q_Fichas->RecordCount(), 0);
    Escolhe("", Cancelada);
    ui::Person::Click(Tela->btnMaterial);
    EXPECT_EQ(Tela->edtMaterialOrigem->Value(), 4);

    Tela->rdgMaterial->SetChecked(true);
    Escolhe("5004", Materiais);
    ui::Person::Click(Tela->btnMaterialDestino);
    // The materials come from the fixture's wider data, so only the presence of one known code is
    // checked, not the whole list.
    EXPECT_NE(std::find(Materiais.begin(), Materiais.end(), "5001"), Materiais.end());
    EXPECT_EQ(Tela->txtMaterialDestino->Caption(), "CAIXA PAPELÃO 20 KG");

    auto Copia = ui::MakeOwned<TF_FichaTecnicaCopiar>(nullptr);
    Copia->Show();
    Escolhe("2", Fichas);
    ui::Person::Click(Copia->b_ficha);
    // A copy may start from a sheet of either type, so the product 1001 is offered here beside the
    // components.
    EXPECT_EQ(Fichas, (std::vector<std::string>{"1001", "2", "3", "4"}));
    EXPECT_EQ(Copia->EdFichaOrigem->Text(), "2");
    EXPECT_EQ(Copia->lbDescricaoFicha->Caption(), "TEMPERO PADRÃO");
    EXPECT_EQ(Script.Pending(), 0);
    // Pesquisa is destroyed when the test returns, so the global is cleared first and no later
    // test finds a dangling pointer.
    F_PesquisaGlobal5 = nullptr;
}
