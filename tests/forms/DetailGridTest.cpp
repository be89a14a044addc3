// The edit-form bases of both generations: the save and delete protocol
// (a joined host transaction committed, or rolled back with the person's
// values kept), the delete question, the read-only mode and its restore in
// any order of shows, the closing question, the consult show and the
// translated texts of the second generation.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "forms/C_DetailGrid2.h"
#include "forms/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Person.h"
#include "tests/forms/GridBasesFixture.h"

using namespace ui;
using gridtest::TLista;
using db::dsBrowse;
using db::dsEdit;
using db::dsInsert;

namespace {

// An edit screen as the module's screens derive them: two data-aware
// edits on the caller's data source, a grid, and a toolbar button that
// the screen itself keeps disabled.
template <class Base>
class TEdita : public Base {
public:
    // F_Edita is the name under which the tests register their modal steps, so it must match the
    // one in Mostra. B_Extra starts disabled to show that leaving read-only mode gives back the
    // kept states and does not simply enable the whole toolbar.
    TEdita(TComponent* owner, TDataSourceBase* ds) : Base(owner) {
        this->SetDesignName("F_Edita");
        DBEdit1 = Edita("DBEdit1", "NOME", ds);
        DBEdit2 = Edita("DBEdit2", "PRECO", ds);
        Grade = new TDBGrid(this);
        Grade->SetName("Grade");
        Grade->SetParent(this);
        Grade->SetDataSource(ds);
        B_Extra = CriaBotaoBarra(this, this->ToolBar1, "B_Extra", "&Extra", "");
        B_Extra->SetEnabled(false);
    }
    // The screen's own check before the base's save, as the module's
    // editors write it.
    void B_GravaClick(TObject* Sender) override {
        // The check reads the field, not the edit's text, so a typed price counts once it has been
        // written to the field. Abort skips the base handler, so a refused price never reaches the
        // save.
        if (ChecaPreco && this->MainTable->FieldByName("PRECO")->AsFloat() <= 0) {
            MessageDlg("Atenção! O preço tem que ser maior que zero", TMsgDlgType::mtWarning, mbOK);
            rtl::Abort();
        }
        Base::B_GravaClick(Sender);
    }
    // Counts start-ups, not window openings: the New button runs this again while the form stays
    // open. FirstTabField is set before the base handler so that it is in place while that handler
    // runs.
    void FormShow(TObject* Sender) override {
        ++Mostras;
        this->FirstTabField = DBEdit1;
        Base::FormShow(Sender);
    }
    TDBEdit* Edita(const std::string& nome, const std::string& campo, TDataSourceBase* ds) {
        auto* e = new TDBEdit(this);
        e->SetName(nome);
        e->SetParent(this);
        e->SetTabStop(true);
        e->SetDataSource(ds);
        e->SetDataField(campo);
        return e;
    }

    TDBEdit* DBEdit1;
    TDBEdit* DBEdit2;
    TDBGrid* Grade;
    TSpeedButton* B_Extra;
    int Mostras = 0;
    // Off by default, so that the tests which are not about the price can save whatever value the
    // row holds.
    bool ChecaPreco = false;
};

// What the tests ask of each generation.
template <class Base>
struct Geracao;
// The two generations take different arguments to delete a row; these wrappers let one typed test
// body drive both.
template <>
struct Geracao<TF_DetailGrid2> {
    static void Exclui(TF_DetailGrid2& f, db::TQuery* q) { f.ExcluiRegistro(q); }
};
template <>
struct Geracao<TF_DetailGrid5> {
    // True asks the question, so the preset answer of 0 plays no part and the call behaves like
    // the first generation's.
    static void Exclui(TF_DetailGrid5& f, db::TQuery* q) { f.ExcluiRegistro(q, true, 0); }
};

template <class Base>
class DetailGridTest : public gridtest::TBancoTeste {
protected:
    DetailGridTest() {
        Lista.Q->Open();
        // The hook gets true for a delete and false for a save. It records the call and the
        // transaction state before it may throw, so a failed attempt is also counted in Commits.
        Form->OnCommit = [this](bool exclusao) {
            Commits.push_back(exclusao);
            EmTransacao.push_back(Database1->InTransaction());
            if (FalhaNoCommit) throw rtl::Exception("Erro ao comunicar com o WebHooks");
        };
    }

    // Shows the form modally through call and runs steps in it.
    template <class Chamada>
    void Mostra(Chamada chamada, std::function<void(TEdita<Base>&)> steps) {
        // The steps are registered first because the call that follows shows the form and does not
        // return until it has closed.
        Script.OnModal("F_Edita", [this, steps](TForm&) { steps(*Form); });
        chamada();
    }

    // Lista must stay above Form: members are initialised in declaration order and Form's
    // initialiser uses Lista.DS. Destruction runs the other way, so the form goes before the data
    // it shows.
    TLista Lista;
    TOwned<TEdita<Base>> Form = MakeOwned<TEdita<Base>>(nullptr, Lista.DS);
    std::vector<bool> Commits;
    std::vector<bool> EmTransacao;
    bool FalhaNoCommit = false;
};

using Geracoes = ::testing::Types<TF_DetailGrid2, TF_DetailGrid5>;
TYPED_TEST_SUITE(DetailGridTest, Geracoes);

TYPED_TEST(DetailGridTest, SaveInBrowseStateAppliesThePendingRowsAndCommits) {
    db::TQuery* q = this->Lista.Q;
    // Post leaves the new row in the query's cache and the state back in browse, so the save
    // cannot rely on finding an edit or insert to finish; it has to look at the pending rows.
    q->Append();
    q->FieldByName("CODIGO")->SetAsInteger(4);
    q->FieldByName("NOME")->SetAsString("ACEM");
    q->Post();
    ASSERT_EQ(q->State(), dsBrowse);

    // No show has taken place to choose the table, so the test sets it by hand before saving.
    this->Form->MainTable = q;
    this->Form->Grava();

    EXPECT_EQ(this->Nome(4), "ACEM");
    EXPECT_EQ(this->Commits, std::vector<bool>{false});
    // The hook ran while the transaction was still open, which is what lets a throwing hook undo
    // the save.
    EXPECT_EQ(this->EmTransacao, std::vector<bool>{true});
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_FALSE(this->Database1->InTransaction());
}

TYPED_TEST(DetailGridTest, SaveJoinsTheHostsOpenTransactionAndCommitsIt) {
    this->Database1->StartTransaction();
    // Row 9 stands for work the host did before the editor opened. It is written by the same
    // commit as the edit, so both are in the table afterwards and no transaction is left open.
    this->Database1->Execute("INSERT INTO ZEPRA.TESTE_BASE VALUES (9, 'DO HOST', 1)");
    this->Mostra([&] { this->Form->AlteraRegistro(this->Lista.Q); },
                 [&](TEdita<TypeParam>& f) {
                     Person::Type(f.DBEdit1, "PICANHA NOBRE");
                     Person::Click(f.B_Grava);
                 });

    EXPECT_EQ(this->Nome(1), "PICANHA NOBRE");
    EXPECT_EQ(this->Nome(9), "DO HOST");
    EXPECT_FALSE(this->Database1->InTransaction());
    EXPECT_EQ(this->EmTransacao, std::vector<bool>{true});
    EXPECT_FALSE(this->Lista.Q->UpdatesPending());
}

TYPED_TEST(DetailGridTest, AFailedCommitHookRollsBackAndKeepsThePersonsValues) {
    this->Database1->StartTransaction();
    this->Database1->Execute("INSERT INTO ZEPRA.TESTE_BASE VALUES (9, 'DO HOST', 1)");
    this->FalhaNoCommit = true;
    this->Script.Expect("Erro ao comunicar com o WebHooks");
    // Set inside the modal steps and checked after them, so the test fails if the steps never ran
    // to that point.
    bool conferido = false;
    this->Mostra([&] { this->Form->AlteraRegistro(this->Lista.Q); },
                 [&](TEdita<TypeParam>& f) {
                     Person::Type(f.DBEdit1, "PICANHA NOBRE");
                     Person::Click(f.B_Grava);
                     // Still open, editing, with the typed value and its
                     // cached change pending; nothing reached the table.
                     EXPECT_TRUE(f.Visible());
                     // The rollback also drops the host's row 9, which Nome then reports as an
                     // empty string. The query, however, must be back in edit state with its
                     // change still cached, or the second click would have nothing to send.
                     EXPECT_EQ(this->Lista.Q->State(), dsEdit);
                     EXPECT_EQ(this->Lista.Q->FieldByName("NOME")->AsString(), "PICANHA NOBRE");
                     EXPECT_TRUE(this->Lista.Q->UpdatesPending());
                     EXPECT_EQ(this->Nome(1), "PICANHA");
                     EXPECT_EQ(this->Nome(9), "");
                     EXPECT_FALSE(this->Database1->InTransaction());
                     conferido = true;
                     // The next save sends the same change again.
                     this->FalhaNoCommit = false;
                     Person::Click(f.B_Grava);
                 });
    EXPECT_TRUE(conferido);
    EXPECT_EQ(this->Nome(1), "PICANHA NOBRE");
    // Both attempts called the hook as a save: the first threw, the second went through.
    EXPECT_EQ(this->Commits, (std::vector<bool>{false, false}));
    EXPECT_FALSE(this->Lista.Q->UpdatesPending());
}

TYPED_TEST(DetailGridTest, DeleteAnsweredNoChangesNothingAndYesDeletesInATransaction) {
    db::TQuery* q = this->Lista.Q;
    // The delete works on the current row, so the cursor is placed on row 2 first.
    q->Locate("CODIGO", rtl::Variant(2));
    this->Script.Answer(mrNo, "Deseja excluir registro?");
    Geracao<TypeParam>::Exclui(*this->Form, q);
    // A No leaves the form's MainTable unset as well, not only the row and the table untouched.
    EXPECT_EQ(this->Form->MainTable, nullptr);
    EXPECT_EQ(this->Nome(2), "FRALDINHA");
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_TRUE(this->Commits.empty());
    EXPECT_FALSE(this->Database1->InTransaction());

    this->Script.Answer(mrYes, "Deseja excluir registro?");
    Geracao<TypeParam>::Exclui(*this->Form, q);
    EXPECT_EQ(this->Nome(2), "");
    EXPECT_EQ(q->RecordCount(), 2);
    // The refused attempt added no entry, so the list holds just the true of the confirmed delete.
    EXPECT_EQ(this->Commits, std::vector<bool>{true});
    EXPECT_FALSE(q->UpdatesPending());
}

TYPED_TEST(DetailGridTest, AFailedDeleteBringsTheRowBack) {
    db::TQuery* q = this->Lista.Q;
    q->Locate("CODIGO", rtl::Variant(2));
    this->FalhaNoCommit = true;
    this->Script.Answer(mrYes, "Deseja excluir registro?");
    // Called directly and not through a button click, so the hook's exception reaches the caller
    // here instead of being shown as a message.
    EXPECT_THROW(Geracao<TypeParam>::Exclui(*this->Form, q), rtl::Exception);
    EXPECT_EQ(this->Nome(2), "FRALDINHA");
    EXPECT_EQ(q->RecordCount(), 3);
    // The failed delete must not stay in the cache, or a later save would carry it out without
    // asking.
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_FALSE(this->Database1->InTransaction());
}

TYPED_TEST(DetailGridTest, AFailedDeleteKeepsThePersonsOtherPendingChanges) {
    // Row 1 edited and row 4 added, both posted and not yet saved; then a
    // delete whose commit hook fails, of a stored row and of the added one.
    db::TQuery* q = this->Lista.Q;
    // These two posts stay in the cache: the query sees four rows and the new name, while the
    // table still holds three rows and PICANHA.
    q->Locate("CODIGO", rtl::Variant(1));
    q->Edit();
    q->FieldByName("NOME")->SetAsString("PICANHA NOBRE");
    q->Post();
    q->Append();
    q->FieldByName("CODIGO")->SetAsInteger(4);
    q->FieldByName("NOME")->SetAsString("ACEM");
    q->Post();
    this->FalhaNoCommit = true;
    // Row 2 exists in the table, but row 4 exists only in the cache, so bringing it back cannot
    // depend on reading it again from the database.
    for (int codigo : {2, 4}) {
        SCOPED_TRACE(codigo);
        q->Locate("CODIGO", rtl::Variant(codigo));
        this->Script.Answer(mrYes, "Deseja excluir registro?");
        EXPECT_THROW(Geracao<TypeParam>::Exclui(*this->Form, q), rtl::Exception);
        EXPECT_FALSE(this->Database1->InTransaction());
        // The deleted row is back, current; the other changes still pending.
        EXPECT_EQ(q->FieldByName("CODIGO")->AsInteger(), codigo);
        EXPECT_EQ(q->RecordCount(), 4);
        EXPECT_EQ(q->Lookup("CODIGO", rtl::Variant(1), "NOME").AsString(), "PICANHA NOBRE");
        EXPECT_EQ(q->Lookup("CODIGO", rtl::Variant(4), "NOME").AsString(), "ACEM");
        EXPECT_TRUE(q->UpdatesPending());
        // Nome reads the table, where the Lookup calls above read the query; the two must differ
        // until a save succeeds.
        EXPECT_EQ(this->Nome(1), "PICANHA");
        EXPECT_EQ(this->Nome(2), "FRALDINHA");
    }
    // The next save writes them, and nothing was deleted.
    this->FalhaNoCommit = false;
    // The test never sets MainTable itself, so this save relies on the table that the delete calls
    // left in the form.
    this->Form->Grava();
    EXPECT_EQ(this->Nome(1), "PICANHA NOBRE");
    EXPECT_EQ(this->Nome(2), "FRALDINHA");
    EXPECT_EQ(this->Nome(4), "ACEM");
    EXPECT_FALSE(q->UpdatesPending());
}

TYPED_TEST(DetailGridTest, EachEditFormCallsItsOwnCommitHook) {
    // Two lists may be open, each with its own editor: the hook of one
    // never reaches the other.
    TLista outra;
    outra.Q->Open();
    // The second editor is given its own list and hook. Deleting through it must count once there
    // and leave the fixture's Commits empty, which a hook shared between forms would break.
    auto segundo = MakeOwned<TEdita<TypeParam>>(nullptr, outra.DS);
    int doSegundo = 0;
    segundo->OnCommit = [&](bool) { ++doSegundo; };
    this->Script.Answer(mrYes, "Deseja excluir registro?");
    Geracao<TypeParam>::Exclui(*segundo, outra.Q);
    EXPECT_EQ(doSegundo, 1);
    EXPECT_TRUE(this->Commits.empty());
}

TYPED_TEST(DetailGridTest, ThePendingExitHandlerRunsBeforeTheSave) {
    int saidas = 0;
    // Clicking the toolbar button does not take the focus from the edit, so the save has to run
    // this handler itself. The count goes up before the check, so an aborted run is counted too.
    this->Form->DBEdit2->OnExit = [&](TObject* sender) {
        ++saidas;
        EXPECT_EQ(sender, this->Form->DBEdit2);
        // The typed text is in the field when the handler runs.
        if (this->Lista.Q->FieldByName("PRECO")->AsFloat() <= 0) {
            MessageDlg("Atenção! O preço tem que ser maior que zero", TMsgDlgType::mtWarning, mbOK);
            rtl::Abort();
        }
    };
    this->Script.Expect("maior que zero");
    this->Mostra([&] { this->Form->AlteraRegistro(this->Lista.Q); },
                 [&](TEdita<TypeParam>& f) {
                     Person::Type(f.DBEdit2, "0");
                     Person::Click(f.B_Grava);
                     EXPECT_TRUE(f.Visible());
                     EXPECT_EQ(saidas, 1);
                     EXPECT_EQ(f.ActiveControl(), f.DBEdit2);
                     // The handler must still be attached after it aborted, or the second click
                     // would save without running it.
                     EXPECT_TRUE(f.DBEdit2->OnExit.Assigned());
                     Person::Type(f.DBEdit2, "61,5");
                     Person::Click(f.B_Grava);
                 });
    // One run for each click on save: the 0 is refused and 61,5 passes. The commit count stays at
    // one because the first click stopped before saving.
    EXPECT_EQ(saidas, 2);
    EXPECT_TRUE(this->Commits.size() == 1);
}

TYPED_TEST(DetailGridTest, NewChainsSaveInsertAndTheStartUpOfTheScreen) {
    this->Mostra([&] { this->Form->NovoRegistro(this->Lista.Q); },
                 [&](TEdita<TypeParam>& f) {
                     EXPECT_EQ(this->Lista.Q->State(), dsInsert);
                     // The screen has no edit for CODIGO, so the key is set straight in the field.
                     this->Lista.Q->FieldByName("CODIGO")->SetAsInteger(5);
                     Person::Type(f.DBEdit1, "MAMINHA");
                     // New first saves the row being inserted, then starts another insert and runs
                     // the start-up again, which is why Mostras reaches 2 within a single show.
                     Person::Click(f.B_Novo);
                     EXPECT_EQ(f.Mostras, 2);
                     EXPECT_EQ(this->Lista.Q->State(), dsInsert);
                     // The fresh row has not been touched, so closing drops it with no question;
                     // the script holds no answer for one. Three original rows plus MAMINHA make
                     // the four counted below.
                     f.Close();
                 });
    EXPECT_EQ(this->Nome(5), "MAMINHA");
    // The fresh row left unsaved is dropped.
    EXPECT_EQ(this->Lista.Q->State(), dsBrowse);
    EXPECT_EQ(this->Lista.Q->RecordCount(), 4);
}

// ---- Read-only mode ----------------------------------------------------------------

// The states the read-only mode touches, as the person finds them.
struct TEstados {
    bool Novo, Grava, Extra, Sair, Novo1, Grava1, Sair1, Adiciona1, GradeSomenteLeitura;
    bool operator==(const TEstados&) const = default;
    // googletest finds this function by argument lookup and uses it to print a failed comparison
    // with names instead of raw bytes.
    friend void PrintTo(const TEstados& e, std::ostream* os) {
        *os << "Novo " << e.Novo << " Grava " << e.Grava << " Extra " << e.Extra << " Sair " << e.Sair << " Novo1 "
            << e.Novo1 << " Grava1 " << e.Grava1 << " Sair1 " << e.Sair1 << " Adiciona1 " << e.Adiciona1
            << " grade somente leitura " << e.GradeSomenteLeitura;
    }
};
template <class F>
TEstados Estados(F& f) {
    // The values must follow the declaration order of TEstados. All its fields are bool, so two
    // swapped entries would compile and compare the wrong controls.
    return {f.B_Novo->Enabled(), f.B_Grava->Enabled(), f.B_Extra->Enabled(), f.B_Sair->Enabled(),
            f.Novo1->Enabled(),  f.Grava1->Enabled(),  f.Sair1->Enabled(),   f.Adiciona1->Enabled(),
            f.Grade->ReadOnly()};
}
// The third value is B_Extra, which stays disabled even in the editable state. The last one is the
// grid's read-only flag, so false there means editable.
const TEstados Editavel{true, true, false, true, true, true, true, true, false};
// The exit button and exit menu item stay enabled, so the person can still leave a read-only
// screen.
const TEstados SomenteLeitura{false, false, false, true, false, false, true, false, true};

enum class TChamada { Novo, Altera };
struct TMostra {
    TChamada Chamada;
    bool NoUpdate;
};
struct TSequencia {
    const char* Nome;
    std::vector<TMostra> Mostras;
};

TYPED_TEST(DetailGridTest, ReadOnlyShowsRestoreExactlyTheStatesTheyKeptInAnyOrder) {
    // Two read-only shows in a row are the delicate case: if the second kept the already disabled
    // states as the ones to restore, the editable show after it would come up disabled. All four
    // sequences end in an editable show.
    const TSequencia Sequencias[] = {
        {"read-only then new", {{TChamada::Altera, true}, {TChamada::Novo, false}}},
        {"two read-only then editable edit", {{TChamada::Altera, true}, {TChamada::Altera, true}, {TChamada::Altera, false}}},
        {"editable, read-only, new", {{TChamada::Altera, false}, {TChamada::Altera, true}, {TChamada::Novo, false}}},
        {"read-only, new, read-only, editable edit",
         {{TChamada::Altera, true}, {TChamada::Novo, false}, {TChamada::Altera, true}, {TChamada::Altera, false}}},
    };
    for (const TSequencia& s : Sequencias) {
        SCOPED_TRACE(s.Nome);
        // A new form for each sequence, so the states kept by one do not help or spoil the next.
        auto f = MakeOwned<TEdita<TypeParam>>(nullptr, this->Lista.DS);
        int mostra = 0;
        for (const TMostra& m : s.Mostras) {
            SCOPED_TRACE(mostra);
            this->Permissoes(false, m.NoUpdate, false);
            // Taken before the show, so the step can check that this show ran the start-up exactly
            // once.
            const int antes = f->Mostras;
            this->Script.OnModal("F_Edita", [&](TForm& form) {
                EXPECT_EQ(Estados(*f), m.NoUpdate ? SomenteLeitura : Editavel);
                // The screen's start-up ran for this show too.
                EXPECT_EQ(f->Mostras, antes + 1);
                form.Close();
            });
            if (m.Chamada == TChamada::Novo)
                f->NovoRegistro(this->Lista.Q);
            else
                f->AlteraRegistro(this->Lista.Q);
            EXPECT_EQ(this->Lista.Q->State(), dsBrowse);
            ++mostra;
        }
        // The last show was editable, so closing it must leave the controls in their editable
        // states.
        EXPECT_EQ(Estados(*f), Editavel);
    }
}

// ---- Closing question and consult show ---------------------------------------------

// A change asks on closing, text typed and not yet written to its field
// too; the answer decides, and Yes does what the save button does, the
// screen's check included.
TYPED_TEST(DetailGridTest, ClosingWithAChangeAsksAndYesRunsTheScreensSave) {
    // Each answer is tried twice: once with the value already written to its field and once with
    // the text still only in the edit, where the data set alone may not show the change.
    struct TCaso {
        TModalResult Resposta;
        bool SaiDoCampo;  // the value left its edit before Sair, or is still typed in it
        const char* Digitado;
        bool Fecha;
        const char* NomeNaTabela;
    };
    // The saves last: the others leave the table as it was.
    const TCaso Casos[] = {{mrNo, true, "PICANHA NOBRE", true, "PICANHA"},
                           {mrNo, false, "PICANHA NOBRE", true, "PICANHA"},
                           {mrCancel, true, "PICANHA NOBRE", false, "PICANHA"},
                           {mrCancel, false, "PICANHA NOBRE", false, "PICANHA"},
                           {mrYes, true, "PICANHA NOBRE", true, "PICANHA NOBRE"},
                           {mrYes, false, "PICANHA MATURADA", true, "PICANHA MATURADA"}};
    // The last case types another name because the one before it has already stored PICANHA NOBRE,
    // and typing the same text would not change the row.
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(std::to_string(c.Resposta) + (c.SaiDoCampo ? " left" : " typed"));
        this->Script.Answer(c.Resposta, "Dados alterados. Deseja gravar o registro?");
        this->Mostra([&] { this->Form->AlteraRegistro(this->Lista.Q); },
                     [&](TEdita<TypeParam>& f) {
                         Person::Type(f.DBEdit1, c.Digitado);
                         // Moving the focus writes the text to the field; without this step it is
                         // still only in DBEdit1 when the exit button is clicked.
                         if (c.SaiDoCampo) Person::Focus(f.DBEdit2);
                         Person::Click(f.B_Sair);
                         EXPECT_EQ(f.Visible(), !c.Fecha);
                         // Only the Cancel cases go on from here. The form is still open, so a
                         // second exit answered with No is needed to end the modal show without
                         // saving.
                         if (!f.Visible()) return;
                         // The text stays typed in the edit.
                         EXPECT_EQ(f.DBEdit1->Text(), c.Digitado);
                         this->Script.Answer(mrNo, "Deseja gravar o registro?");
                         Person::Click(f.B_Sair);
                     });
        EXPECT_EQ(this->Nome(1), c.NomeNaTabela);
        EXPECT_EQ(this->Script.Pending(), 0);
    }

    // A price the screen refuses: Yes shows the refusal, the form stays open
    // with the typed values, nothing is written; a valid price then saves.
    this->Form->ChecaPreco = true;
    // Yes leads into the screen's own check, so the question is followed by the refusal message
    // within the same click.
    this->Script.Answer(mrYes, "Deseja gravar o registro?").Expect("maior que zero");
    this->Mostra([&] { this->Form->AlteraRegistro(this->Lista.Q); },
                 [&](TEdita<TypeParam>& f) {
                     Person::Type(f.DBEdit1, "PICANHA ZERO");
                     Person::Focus(f.DBEdit2);
                     Person::Type(f.DBEdit2, "0");
                     Person::Click(f.B_Sair);
                     EXPECT_TRUE(f.Visible());
                     // The refusal must stop the closing as well as the save: the row stays in
                     // edit state, and both the new name and the 0 are kept for the person to
                     // correct.
                     EXPECT_EQ(this->Lista.Q->State(), dsEdit);
                     EXPECT_EQ(this->Lista.Q->FieldByName("NOME")->AsString(), "PICANHA ZERO");
                     EXPECT_EQ(f.DBEdit2->Text(), "0");
                     EXPECT_EQ(this->Nome(1), "PICANHA MATURADA");
                     Person::Type(f.DBEdit2, "61,5");
                     // Each attempt to close with changes asks again, so the corrected price needs
                     // an answer of its own.
                     this->Script.Answer(mrYes, "Deseja gravar o registro?");
                     Person::Click(f.B_Sair);
                     EXPECT_FALSE(f.Visible());
                 });
    EXPECT_EQ(this->Nome(1), "PICANHA ZERO");
    EXPECT_EQ(this->Script.Pending(), 0);
}

TYPED_TEST(DetailGridTest, AUserWhoMayNotUpdateIsNeverAsked) {
    // The second flag is the no-update permission, the same one the read-only sequences switch.
    this->Permissoes(false, true, false);
    this->Mostra([&] { this->Form->AlteraRegistro(this->Lista.Q); },
                 [&](TEdita<TypeParam>& f) {
                     Person::Type(f.DBEdit1, "PICANHA NOBRE");
                     Person::Focus(f.DBEdit2);
                     Person::Click(f.B_Sair);
                 });
    // The list of dialogs is checked, not just the stored name, because a question answered with
    // No would also leave the table unchanged.
    EXPECT_TRUE(this->Script.Dialogs().empty());
    EXPECT_EQ(this->Nome(1), "PICANHA");
    EXPECT_EQ(this->Lista.Q->State(), dsBrowse);
}

TYPED_TEST(DetailGridTest, ConsultShowDisablesSavingAndGivesTheStatesBack) {
    // Disabled before the show on purpose: afterwards this button must still be disabled while the
    // other three are enabled again, so a restore that enabled all of them would fail.
    this->Form->B_Grava->SetEnabled(false);
    this->Mostra([&] { this->Form->ConsultaRegistro(this->Lista.Q); },
                 [&](TEdita<TypeParam>& f) {
                     EXPECT_FALSE(f.B_Grava->Enabled());
                     EXPECT_FALSE(f.B_Novo->Enabled());
                     EXPECT_FALSE(f.Grava1->Enabled());
                     EXPECT_FALSE(f.Novo1->Enabled());
                     f.Close();
                 });
    EXPECT_FALSE(this->Form->B_Grava->Enabled());
    EXPECT_TRUE(this->Form->B_Novo->Enabled());
    EXPECT_TRUE(this->Form->Grava1->Enabled());
    EXPECT_TRUE(this->Form->Novo1->Enabled());
}

// ---- Second generation -------------------------------------------------------------

using DetailGrid5Test = DetailGridTest<TF_DetailGrid5>;

TEST_F(DetailGrid5Test, AnAnsweredDeleteAsksNothing) {
    struct TCaso {
        int Retorno;
        bool Exclui;
    };
    // With the question switched off, the third argument is taken as the answer: mrNo and 0 keep
    // the row, mrYes deletes it. The deleting case comes last because the others need row 3 to
    // exist.
    for (const TCaso& c : {TCaso{mrNo, false}, TCaso{0, false}, TCaso{mrYes, true}}) {
        SCOPED_TRACE(c.Retorno);
        Lista.Q->Locate("CODIGO", rtl::Variant(3));
        Form->ExcluiRegistro(Lista.Q, false, c.Retorno);
        // Nome is empty once the row is gone, so emptiness is compared directly with the expected
        // deletion.
        EXPECT_EQ(Nome(3).empty(), c.Exclui);
    }
    EXPECT_TRUE(Script.Dialogs().empty());
}

TEST_F(DetailGrid5Test, QuestionsAndCaptionsFollowTheLanguage) {
    TsiLangDispatcher& idiomas = *DataModule_Library->siLangDispatcher_Main;
    // The form already exists, so its captions must follow a switch made after it was built. In
    // these tests 1 is Portuguese, 2 Spanish and 3 English.
    idiomas.SetActiveLanguage(3);
    EXPECT_EQ(Form->B_Novo->Caption(), "&New");
    EXPECT_EQ(Form->Sair1->Caption(), "E&xit");
    // B_Grava keeps its Portuguese caption even in English, while B_Novo and Sair1 are translated.
    EXPECT_EQ(Form->B_Grava->Caption(), "&Grava");
    // The question is matched by its English text and answered No, so the row stays in the list.
    Script.Answer(mrNo, "Do you delete record?");
    Form->ExcluiRegistro(Lista.Q, true, 0);
    idiomas.SetActiveLanguage(2);
    EXPECT_EQ(Form->Adiciona1->Caption(), "&Añade");
}

using DetailGrid2Test = DetailGridTest<TF_DetailGrid2>;

TEST_F(DetailGrid2Test, OnlyTheMenuItemsSwitchLanguage) {
    // A form made while the language is already Spanish starts in it.
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(2);
    auto f = MakeOwned<TF_DetailGrid2>(nullptr);
    EXPECT_EQ(f->Novo1->Caption(), "&Nuevo");
    EXPECT_EQ(f->Exclui1->Caption(), "&Borra");
    // The toolbar button keeps its Portuguese text although the menu item for the same action
    // reads Nuevo.
    EXPECT_EQ(f->B_Novo->Caption(), "&Novo");
    EXPECT_EQ(f->Grava1->Caption(), "&Grava");
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(1);
    // Going back to Portuguese must change the menu of the existing form too, not only the texts
    // it was created with.
    EXPECT_EQ(f->Novo1->Caption(), "&Novo");
}

}  // namespace
