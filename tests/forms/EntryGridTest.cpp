// The list-form bases: buttons by the permissions (and, in the second
// generation, by whether the list has a row), the filter and sort state
// that a cancelled filter leaves alone, the extra condition, title and
// header sorts, the refresh of one row and the listing print.
#include <gtest/gtest.h>

#include <tuple>

#include "common/U_ZEPRA_UI.h"
#include "forms/C_EntryGrid2.h"
#include "forms/C_EntryGrid5.h"
#include "forms/C_FiltroGlobal.h"
#include "forms/C_FiltroGlobal2.h"
#include "forms/U_Listagem.h"
#include "forms/U_Listagem5.h"
#include "platform/rtl/Text.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Person.h"
#include "platform/ui/cxGrid.h"
#include "tests/forms/GridBasesFixture.h"

using namespace ui;
using gridtest::TLista;

namespace {

// A first-generation list screen: its query and grid, its own new button.
class TListaProdutos : public TF_EntryGrid2 {
public:
    // Dados is a default-initialised member, so it is already built when this body runs and its
    // data source can be handed to the grid. The title click is routed to the base's sort handler;
    // without that binding the sort tests would click a title with no effect.
    explicit TListaProdutos(TComponent* owner) : TF_EntryGrid2(owner) {
        SetDesignName("F_ListaProdutos");
        SetCaption("Cadastro de Teste");
        Grade = new TDBGrid(this);
        Grade->SetName("Grade");
        Grade->SetParent(this);
        Grade->SetDataSource(Dados.DS);
        // An inherited handler is bound through its base class.
        Grade->OnTitleClick = Method<TF_EntryGrid2>(this, &TF_EntryGrid2::OnCliqueTitulo, "OnCliqueTitulo");
        B_Novo->OnClick = [this](TObject*) { ++Novos; };
        // Counts how often the list query is opened. The cancel test compares this counter before
        // and after the dialog, which catches a needless reopen that leaves the SQL text the same.
        Dados.Q->AfterOpen = [this](db::TDataSet*) { ++Aberturas; };
    }
    // The base handler runs first and the query is attached afterwards. In this generation the
    // screen supplies MainTable itself, while the second-generation list further down finds one
    // ready in its base.
    void FormCreate(TObject* Sender) override {
        TF_EntryGrid2::FormCreate(Sender);
        MainTable = Dados.Q;
    }
    TLista Dados{this};
    TDBGrid* Grade;
    int Novos = 0;
    int Aberturas = 0;
};

using EntryGrid2Test = gridtest::TBancoTeste;

// Reads the names in the list's current order, which is how the tests observe both filtering and
// sorting. It walks the live query and ends on the first row, so a caller that needs a certain
// current row must locate it again afterwards.
std::vector<std::string> Nomes(db::TQuery* q) {
    std::vector<std::string> r;
    for (q->First(); !q->Eof(); q->Next()) r.push_back(q->FieldByName("NOME")->AsString());
    q->First();
    return r;
}

TEST_F(EntryGrid2Test, PermissionsSetTheButtonsAndTheirMenuItems) {
    struct TCaso {
        bool NoInsert, NoUpdate, NoDelete;
        const char* CaptionAltera;
    };
    // The edit caption depends on NoUpdate alone: the second and third cases give "&Visualiza"
    // although they differ in the other two flags, and the fourth keeps "&Altera" although
    // inserting is barred.
    for (const TCaso& c : {TCaso{false, false, false, "&Altera"}, TCaso{false, true, false, "&Visualiza"},
                           TCaso{true, true, true, "&Visualiza"}, TCaso{true, false, false, "&Altera"}}) {
        SCOPED_TRACE(c.CaptionAltera);
        // The permissions are set before the screen is created, and a new screen is built for each
        // case, so no button state is carried over from the case before.
        Permissoes(c.NoInsert, c.NoUpdate, c.NoDelete);
        auto f = MakeOwned<TListaProdutos>(nullptr);
        f->Show();
        EXPECT_EQ(f->B_Novo->Enabled(), !c.NoInsert);
        EXPECT_EQ(f->Novo1->Enabled(), !c.NoInsert);
        EXPECT_EQ(f->B_Altera->Caption(), c.CaptionAltera);
        // Without the update permission the button changes its caption but stays enabled, so the
        // record can still be opened for viewing. The menu item keeps its own caption in both
        // situations.
        EXPECT_EQ(f->Altera1->Caption(), "&Altera");
        EXPECT_TRUE(f->B_Altera->Enabled());
        EXPECT_EQ(f->B_Exclui->Enabled(), !c.NoDelete);
        EXPECT_EQ(f->Exclui1->Enabled(), !c.NoDelete);
        EXPECT_TRUE(f->Dados.Q->Active());
        EXPECT_EQ(NomeFormAtual, "F_ListaProdutos");
    }
}

TEST_F(EntryGrid2Test, MenuItemsClickTheButtonsOfTheScreen) {
    auto f = MakeOwned<TListaProdutos>(nullptr);
    f->Show();
    Person::ChooseMenu(f->Novo1);
    EXPECT_EQ(f->Novos, 1);
    // The print button starts out disabled in this generation, which is why the print test has to
    // enable it by hand.
    EXPECT_EQ(f->B_Print->Enabled(), false);
}

TEST_F(EntryGrid2Test, FilterAndSortStateSurviveACancelledFilter) {
    auto f = MakeOwned<TListaProdutos>(nullptr);
    f->Show();
    Person::TitleClick(f->Grade, 1);
    // A title click stores the column quoted, whereas the filter dialog hands back its sort list
    // as comma text, so the same sort reads NOME without quotes once a filter has been confirmed
    // below.
    EXPECT_EQ(f->ULTIMO_ORDER_BY_Filtro, "\"NOME\"");
    EXPECT_EQ(Nomes(f->Dados.Q), (std::vector<std::string>{"COSTELA", "FRALDINHA", "PICANHA"}));

    // The handler has to be registered before the click, because the modal dialog opens and closes
    // inside that click and the test gets control back only afterwards.
    Script.OnModal("F_FiltroGlobal", [](TForm& d) {
        auto& filtro = static_cast<TF_FiltroGlobal&>(d);
        Person::Type(filtro.MemoWhere, "\"PRECO\" > 30");
        Person::Click(filtro.B_OK);
    });
    Person::Click(f->B_Filtro);
    EXPECT_EQ(f->ULTIMO_CRITERIO_Filtro, "\"PRECO\" > 30");
    EXPECT_EQ(f->ULTIMO_ORDER_BY_Filtro, "NOME");
    // COSTELA drops out because its price is not above 30, and the two remaining names are still
    // in alphabetical order, so the earlier title sort went through the dialog and came back.
    EXPECT_EQ(Nomes(f->Dados.Q), (std::vector<std::string>{"FRALDINHA", "PICANHA"}));

    // SQL text, open counter and both remembered values are compared after the cancel. The second
    // dialog is given a different criterion, > 50, so that a cancel which stored it anyway would
    // show up.
    const std::string sql = f->Dados.Q->SQL().Text();
    const int aberturas = f->Aberturas;
    std::string criterioMostrado, ordemMostrada;
    Script.OnModal("F_FiltroGlobal", [&](TForm& d) {
        auto& filtro = static_cast<TF_FiltroGlobal&>(d);
        criterioMostrado = filtro.MemoWhere->Text();
        ordemMostrada = filtro.ListFieldOrderSelect->Items().CommaText();
        Person::Type(filtro.MemoWhere, "\"PRECO\" > 50");
        Person::Click(filtro.B_Cancela);
    });
    Person::Click(f->B_Filtro);
    EXPECT_EQ(criterioMostrado, "\"PRECO\" > 30");
    EXPECT_EQ(ordemMostrada, "NOME");
    EXPECT_EQ(f->Dados.Q->SQL().Text(), sql);
    EXPECT_EQ(f->Aberturas, aberturas);
    EXPECT_EQ(f->ULTIMO_CRITERIO_Filtro, "\"PRECO\" > 30");
    EXPECT_EQ(f->ULTIMO_ORDER_BY_Filtro, "NOME");
    // The global form pointer must be null again once the dialog is gone, or later code could take
    // a destroyed form for an open one.
    EXPECT_EQ(F_FiltroGlobal, nullptr);
}

TEST_F(EntryGrid2Test, AnExtraConditionCombinesWithTheLastCriterion) {
    auto f = MakeOwned<TListaProdutos>(nullptr);
    f->Show();
    // The criterion is assigned directly, as if a filter had been confirmed earlier. The price
    // condition leaves FRALDINHA and PICANHA, and the extra condition then removes code 1,
    // PICANHA, so one name is left.
    f->ULTIMO_CRITERIO_Filtro = "\"PRECO\" > 30";
    f->AplicaFiltro("CODIGO <> 1");
    EXPECT_EQ(f->ULTIMA_CONDICAO_EXTRA, "CODIGO <> 1");
    EXPECT_EQ(Nomes(f->Dados.Q), std::vector<std::string>{"FRALDINHA"});

    // A condition the database refuses changes nothing.
    const std::string sql = f->Dados.Q->SQL().Text();
    Script.Expect("Erro no filtro!");
    // The doubled equals sign makes the statement invalid. After the message the call ends with
    // EAbort, and both the SQL and the remembered extra condition must still be those of the last
    // successful call.
    EXPECT_THROW(f->AplicaFiltro("CODIGO = = 1"), rtl::EAbort);
    EXPECT_EQ(f->Dados.Q->SQL().Text(), sql);
    EXPECT_EQ(f->ULTIMA_CONDICAO_EXTRA, "CODIGO <> 1");
}

// A criterion the dialog's "1 = 0" test passes but the list cannot run (a
// pattern too long for the engine): the list gets its previous SQL back and
// shows its rows again, the remembered criterion stays, the error is shown.
TEST_F(EntryGrid2Test, AFilterTheListCannotRunLeavesTheListAsItWas) {
    auto f = MakeOwned<TListaProdutos>(nullptr);
    f->Show();
    const std::string sql = f->Dados.Q->SQL().Text();
    Script.OnModal("F_FiltroGlobal", [](TForm& d) {
        auto& filtro = static_cast<TF_FiltroGlobal&>(d);
        // Pasted, not typed key by key.
        filtro.MemoWhere->SetText("\"NOME\" LIKE '%" + std::string(60000, 'x') + "%'");
        Person::Click(filtro.B_OK);
    });
    Script.Expect("pattern too complex");
    Person::Click(f->B_Filtro);
    // Nothing may be left waiting in the script: an expected message that was not shown would
    // remain pending and fail here.
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_EQ(f->Dados.Q->SQL().Text(), sql);
    // Getting the old SQL text back is not enough. The query must also be open again and deliver
    // its three rows, or the user would be left with an empty grid.
    EXPECT_TRUE(f->Dados.Q->Active());
    EXPECT_EQ(Nomes(f->Dados.Q).size(), 3u);
    EXPECT_EQ(f->ULTIMO_CRITERIO_Filtro, "");
}

TEST_F(EntryGrid2Test, ClicksOnOneTitleAlternateTheDirection) {
    auto f = MakeOwned<TListaProdutos>(nullptr);
    f->Show();
    // Column indexes start at zero, so this is the third column. COSTELA first means ascending and
    // PICANHA first means descending; the second click on the same title reverses the first.
    Person::TitleClick(f->Grade, 2);
    EXPECT_EQ(Nomes(f->Dados.Q).front(), "COSTELA");
    Person::TitleClick(f->Grade, 2);
    EXPECT_EQ(Nomes(f->Dados.Q).front(), "PICANHA");
    // The plain sort of the unit never toggles.
    OrdenaGridPorColuna(f->Grade, f->Grade->Columns()[2]);
    // Two calls are needed to tell the sorts apart. The list was descending before them, so a
    // toggling sort would go ascending and then descending again, ending on PICANHA; the plain
    // sort ends on COSTELA.
    OrdenaGridPorColuna(f->Grade, f->Grade->Columns()[2]);
    EXPECT_EQ(Nomes(f->Dados.Q).front(), "COSTELA");
}

TEST_F(EntryGrid2Test, RowRefreshShowsTheDatabaseRowAndLeavesPendingChangesAlone) {
    auto f = MakeOwned<TListaProdutos>(nullptr);
    f->Show();
    db::TQuery* q = f->Dados.Q;
    // Kept to show that a row refresh leaves the update object's ModifySQL as it found it, since
    // applying later edits depends on that statement.
    const std::string modify = f->Dados.Upd->ModifySQL().Text();

    q->Locate("CODIGO", rtl::Variant(2));
    // The change goes straight to the database, behind the open list, so the list can show the new
    // name only by reading the row again. The argument of the refresh call names the key field
    // that identifies the row.
    Database1->Execute("UPDATE ZEPRA.TESTE_BASE SET NOME = 'FRALDINHA PREMIUM' WHERE CODIGO = 2");
    f->AtualizaValueFields("CODIGO");
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "FRALDINHA PREMIUM");
    EXPECT_EQ(q->RecNo(), 2);
    // The refreshed value must not count as an edit of the user. If it did, the next refresh would
    // be held back by a pending change and applying updates would write the row again.
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(f->Dados.Upd->ModifySQL().Text(), modify);

    // A row the database no longer has stays as the list shows it.
    Database1->Execute("DELETE FROM ZEPRA.TESTE_BASE WHERE CODIGO = 2");
    f->AtualizaValueFields("CODIGO");
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "FRALDINHA PREMIUM");

    // With a change of another row pending, nothing is refreshed and the
    // change still reaches the database when it is applied.
    q->Locate("CODIGO", rtl::Variant(1));
    // Posting puts this edit in the query's cache of pending updates and not in the database. The
    // refresh further down is asked for row 3, yet the pending change of row 1 is enough to stop
    // it.
    q->Edit();
    q->FieldByName("NOME")->SetAsString("PICANHA NOBRE");
    q->Post();
    q->Locate("CODIGO", rtl::Variant(3));
    Database1->Execute("UPDATE ZEPRA.TESTE_BASE SET NOME = 'COSTELA RIPA' WHERE CODIGO = 3");
    f->AtualizaValueFields("CODIGO");
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "COSTELA");
    ASSERT_TRUE(q->UpdatesPending());
    // ApplyUpdates sends the cached changes to the database and CommitUpdates then clears the
    // cache. The final check reads the database, so it proves that the skipped refresh did not
    // lose the edit.
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(Nome(1), "PICANHA NOBRE");
}

TEST_F(EntryGrid2Test, PrintListsTheGridUnderTheScreensCaption) {
    auto f = MakeOwned<TListaProdutos>(nullptr);
    f->Show();
    // The button is enabled by hand so that the click reaches the handler while Grid is still
    // unset. That case must end quietly, without opening a preview.
    f->B_Print->SetEnabled(true);
    // Nothing set: nothing happens.
    Person::Click(f->B_Print);
    EXPECT_TRUE(Script.ModalShows().empty());

    f->Grid = f->Grade;
    std::string titulo;
    // The listing form exists only while the preview is open, so its title is copied to a local
    // variable here and compared after the click. A failed assertion inside the lambda leaves the
    // lambda, not the whole test.
    Script.OnModal("F_Preview", [&](TForm& p) {
        ASSERT_NE(F_Listagem, nullptr);
        titulo = F_Listagem->QRLabel1->Caption;
        p.Close();
    });
    Person::Click(f->B_Print);
    EXPECT_EQ(titulo, "Listagem Cadastro de Teste");
    EXPECT_EQ(F_Listagem, nullptr);
}

// ---- Second generation ---------------------------------------------------------

class TListaFichas : public TF_EntryGrid5 {
public:
    // MainTable, its update object and its data source come from the base, so the screen supplies
    // just the SQL. Both grids hang on the same data source, and a sort made through either one is
    // therefore visible in the shared query. The SELECT has no WHERE, which lets a test add its
    // own before the list is shown.
    explicit TListaFichas(TComponent* owner) : TF_EntryGrid5(owner) {
        SetDesignName("F_ListaFichas");
        SetCaption("Fichas");
        MainTable->SQL().SetText("SELECT CODIGO, NOME, PRECO FROM ZEPRA.TESTE_BASE");
        UPD_MainTable->InsertSQL().SetText(
            "INSERT INTO ZEPRA.TESTE_BASE (CODIGO, NOME, PRECO) VALUES (:CODIGO, :NOME, :PRECO)");
        Grade = new TDBGrid(this);
        Grade->SetName("Grade");
        Grade->SetParent(this);
        Grade->SetDataSource(DS_MainTable);
        Grade->OnTitleClick = Method<TF_EntryGrid5>(this, &TF_EntryGrid5::CliqueTitulo, "CliqueTitulo");
        Pacote = new TcxGrid(this);
        Pacote->SetName("Pacote");
        Pacote->SetParent(this);
        Visao = new TcxGridDBTableView(this);
        Visao->SetName("Visao");
        Pacote->Levels().Add()->SetGridView(Visao);
        Visao->DataController().SetDataSource(DS_MainTable);
        ColunaNome = Visao->CreateColumn();
        ColunaNome->SetName("ColunaNome");
        ColunaNome->DataBinding().SetFieldName("NOME");
        // The two grids sort by different handlers: this one alternates the direction on repeated
        // header clicks, while the title handler bound above stays ascending.
        Visao->OnColumnHeaderClick = [this](TcxCustomGridTableView*, TcxGridColumn* c) { CliqueTituloCxGrid(Visao, c); };
    }
    TDBGrid* Grade;
    TcxGrid* Pacote;
    TcxGridDBTableView* Visao;
    TcxGridColumn* ColunaNome;
};

using EntryGrid5Test = gridtest::TBancoTeste;

TEST_F(EntryGrid5Test, ButtonsFollowThePermissionsAndWhetherTheListHasARow) {
    struct TCaso {
        bool NoInsert, NoDelete, ComLinhas;
        bool Novo, Altera, Exclui;
    };
    // The columns are NoInsert, NoDelete and ComLinhas, followed by the expected state of new,
    // edit and delete. An empty list leaves just the new button active; with rows, the edit button
    // stays active even when inserting and deleting are barred.
    const TCaso Casos[] = {
        {false, false, false, true, false, false},
        {false, false, true, true, true, true},
        {true, true, true, false, true, false},
    };
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(testing::Message() << c.NoInsert << c.NoDelete << c.ComLinhas);
        Permissoes(c.NoInsert, false, c.NoDelete);
        auto f = MakeOwned<TListaFichas>(nullptr);
        // The condition must be in place before Show, which opens the query and sets the buttons
        // by what it finds.
        if (!c.ComLinhas) f->MainTable->SQL().Add("WHERE 1 = 0");
        f->Show();
        // Each button is checked together with its menu item, as the two must agree. Printing has
        // no permission of its own here: it follows whether there are rows.
        for (auto [botao, item, ativo] : {std::tuple{f->B_Novo, f->Novo1, c.Novo},
                                          std::tuple{f->B_Altera, f->Altera1, c.Altera},
                                          std::tuple{f->B_Exclui, f->Exclui1, c.Exclui},
                                          std::tuple{f->B_Print, f->Imprime1, c.ComLinhas}}) {
            SCOPED_TRACE(botao->Name());
            EXPECT_EQ(botao->Enabled(), ativo);
            EXPECT_EQ(item->Enabled(), ativo);
        }
    }
}

TEST_F(EntryGrid5Test, TheFirstPostedRowOfAnEmptyListEnablesTheButtons) {
    auto f = MakeOwned<TListaFichas>(nullptr);
    f->MainTable->SQL().Add("WHERE 1 = 0");
    // A button the screen hid keeps its state.
    f->B_Localiza->SetVisible(false);
    // Hidden before Show, this button is left out when the empty list disables the others. It
    // therefore stays enabled, unlike the delete button, whose menu item is checked as disabled.
    f->B_Altera->SetVisible(false);
    f->Show();
    EXPECT_FALSE(f->B_Print->Enabled());
    EXPECT_FALSE(f->Imprime1->Enabled());
    EXPECT_FALSE(f->Exclui1->Enabled());
    // The hidden button keeps its state, and its menu item follows it.
    EXPECT_TRUE(f->B_Altera->Enabled());
    EXPECT_TRUE(f->Altera1->Enabled());
    f->MainTable->Append();
    f->MainTable->FieldByName("CODIGO")->SetAsInteger(7);
    // Posting is the moment at which the buttons change. The new row counts although the query's
    // condition 1 = 0 could not return it, since the dataset holds it without being reopened.
    f->MainTable->Post();
    EXPECT_TRUE(f->B_Print->Enabled());
    EXPECT_TRUE(f->Exclui1->Enabled());
    EXPECT_TRUE(f->Altera1->Enabled());
}

TEST_F(EntryGrid5Test, HeaderClicksOnOneColumnAlternateAndTitleClicksSortAscending) {
    auto f = MakeOwned<TListaFichas>(nullptr);
    f->Show();
    Person::ClickHeader(f->ColunaNome);
    // The header sort writes its direction out, ASC or DESC, while the title sort below writes
    // none. The expected text ends in a line break because the text of the SQL lines closes the
    // last one too.
    EXPECT_TRUE(rtl::EndsStr("ORDER BY \"NOME\" ASC\n", f->MainTable->SQL().Text())) << f->MainTable->SQL().Text();
    EXPECT_EQ(f->MainTable->FieldByName("NOME")->AsString(), "COSTELA");
    Person::ClickHeader(f->ColunaNome);
    EXPECT_TRUE(rtl::EndsStr("ORDER BY \"NOME\" DESC\n", f->MainTable->SQL().Text())) << f->MainTable->SQL().Text();
    EXPECT_EQ(f->MainTable->FieldByName("NOME")->AsString(), "PICANHA");
    // The marker comment is present although no filter was applied: sorting already divides the
    // statement into its marked parts.
    EXPECT_EQ(rtl::Pos("/* Clausula WHERE */", f->MainTable->SQL().Text()) > 0, true);

    Person::TitleClick(f->Grade, 2);
    Person::TitleClick(f->Grade, 2);
    EXPECT_TRUE(rtl::EndsStr("ORDER BY \"PRECO\"\n", f->MainTable->SQL().Text())) << f->MainTable->SQL().Text();
    EXPECT_EQ(f->MainTable->FieldByName("NOME")->AsString(), "COSTELA");
}

TEST_F(EntryGrid5Test, TheCriteriaOfTheLastFilterSurviveACancel) {
    auto f = MakeOwned<TListaFichas>(nullptr);
    f->Show();
    Script.OnModal("F_FiltroGlobal2", [](TForm& d) {
        auto& filtro = static_cast<TF_FiltroGlobal2&>(d);
        filtro.Q_Criterio->Append();
        filtro.Q_Criterio->FieldByName("CAMPO")->SetAsString("PRECO");
        filtro.Q_Criterio->FieldByName("OPERADOR")->SetAsString("MAIOR");
        filtro.Q_Criterio->FieldByName("VALOR1")->SetAsString("30");
        filtro.Q_Criterio->Post();
        Person::Click(filtro.B_OK);
    });
    Person::Click(f->B_Filtro);
    // The price condition leaves two of the three rows, and the screen now holds its own copy of
    // the one criterion that produced them.
    EXPECT_EQ(f->MainTable->RecordCount(), 2);
    EXPECT_EQ(f->Q_Criterio_Filtro2->RecordCount(), 1);

    const std::string sql = f->MainTable->SQL().Text();
    int linhasMostradas = -1;
    Script.OnModal("F_FiltroGlobal2", [&](TForm& d) {
        auto& filtro = static_cast<TF_FiltroGlobal2&>(d);
        linhasMostradas = filtro.Q_Criterio->RecordCount();
        filtro.Q_Criterio->First();
        // The row is deleted from the dialog's dataset. The screen's copy still has it after the
        // cancel, so the dialog works on its own rows and hands them back on OK alone.
        filtro.Q_Criterio->Delete();
        Person::Click(filtro.B_Cancela);
    });
    Person::Click(f->B_Filtro);
    EXPECT_EQ(linhasMostradas, 1);
    EXPECT_EQ(f->MainTable->SQL().Text(), sql);
    EXPECT_EQ(f->Q_Criterio_Filtro2->RecordCount(), 1);
    EXPECT_EQ(f->Q_Criterio_Filtro2->FieldByName("VALOR1")->AsString().substr(0, 2), "30");

    // Closing the form forgets them.
    f->Close();
    EXPECT_FALSE(f->Q_Criterio_Filtro2->Active());
}

TEST_F(EntryGrid5Test, TheListingTitleAndTheMessageBoxesFollowTheLanguage) {
    auto f = MakeOwned<TListaFichas>(nullptr);
    // The language is switched after the form was created, so an existing form must change its
    // captions in place. The search button keeps its Portuguese caption, which shows that not each
    // caption is translated.
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
    EXPECT_EQ(f->B_Localiza->Caption(), "&Find");
    EXPECT_EQ(f->Altera1->Caption(), "&Edit");
    EXPECT_EQ(f->B_Pesquisa_Principal->Caption(), "&Pesquisa");
    f->Show();
    f->cxGridTV = f->Visao;
    std::string titulo;
    Script.OnModal("F_Preview", [&](TForm& p) {
        ASSERT_NE(F_Listagem5, nullptr);
        titulo = F_Listagem5->QRLabel1->Caption;
        p.Close();
    });
    Person::Click(f->B_Print);
    EXPECT_EQ(titulo, "ReportFichas");

    // The screen's message dialogs (its descendants' unqualified MessageDlg)
    // carry the English title and buttons.
    Script.Answer(mrNo, "Excluir a ficha?");
    f->MessageDlg("Excluir a ficha?", TMsgDlgType::mtConfirmation, mbYesNo);
    const TDialogRequest& caixa = Script.Dialogs().back().Request;
    EXPECT_EQ(caixa.Caption, "Confirm");
    EXPECT_EQ(caixa.ButtonCaptions.at(mrYes), "&Yes");
    EXPECT_EQ(caixa.ButtonCaptions.at(mrNo), "&No");
}

TEST_F(EntryGrid5Test, ListingsOfTheGridPackViews) {
    // A table view lists its hidden columns too; a banded view only the
    // columns it shows (a column of a hidden band is not shown).
    auto f = MakeOwned<TListaFichas>(nullptr);
    f->Show();
    TcxGridColumn* codigo = f->Visao->CreateColumn();
    codigo->DataBinding().SetFieldName("CODIGO");
    codigo->SetVisible(false);
    auto tabela = MakeOwned<TF_Listagem5>(nullptr);
    tabela->CriaRelatorio(f->Visao);
    // Two headings are expected: the name column and the code column, which was hidden just
    // before.
    EXPECT_EQ(tabela->ColumnHeaderBand1->Printables().size(), 2u);

    auto* bandas = new TcxGridDBBandedTableView(f.get());
    bandas->DataController().SetDataSource(f->DS_MainTable);
    bandas->Bands().Add();
    bandas->Bands().Add()->SetVisible(false);
    // CODIGO is visible in the visible band 0 and is printed. NOME is hidden itself, and PRECO is
    // visible but sits in the hidden band 1, so the listing has one column.
    for (auto [campo, banda, visivel] : {std::tuple{"CODIGO", 0, true}, std::tuple{"NOME", 0, false},
                                         std::tuple{"PRECO", 1, true}}) {
        auto* c = static_cast<TcxGridBandedColumn*>(bandas->CreateColumn());
        c->DataBinding().SetFieldName(campo);
        c->Position().SetBandIndex(banda);
        c->SetVisible(visivel);
    }
    auto bandada = MakeOwned<TF_Listagem5>(nullptr);
    bandada->CriaRelatorio(bandas);
    // This is a fatal check because the next one indexes the first element, which would not exist
    // in an empty band.
    ASSERT_EQ(bandada->DetailBand1->Printables().size(), 1u);
    // Grid-pack views print every field right-aligned but memos and blobs.
    EXPECT_EQ(bandada->DetailBand1->Printables()[0]->Alignment, report::taRightJustify);
}

}  // namespace
