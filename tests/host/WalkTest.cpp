// The walk-script runner on a small form: gestures, answers, prints of a
// tree and of a query, expects, modal shows, and the failures that end a
// walk with the line they stand on.
#include <gtest/gtest.h>

#include <sstream>

#include "host/Walk.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "server/Database.h"
#include "tests/ui/FakeDataSet.h"

using namespace ui;

namespace {

// The form under the scripts: an edit, a button that asks about the edit's text, and a tree with
// one group of two children beside a lone root.
class TF_Teste : public TForm {
public:
    explicit TF_Teste(TComponent* owner) : TForm(owner) {
        // Scripts reach the controls through this name, as in F_Teste.Edit1.
        SetDesignName("F_Teste");
        Edit1 = new TEdit(this);
        Edit1->SetName("Edit1");
        Edit1->SetParent(this);
        Botao = new TButton(this);
        Botao->SetName("Botao");
        Botao->SetParent(this);
        Botao->SetCaption("&Pergunta");
        // The text is read when the button is clicked, so the question shows what the script typed
        // before. The answer is kept for the tests to read.
        Botao->OnClick = [this](TObject*) {
            Resposta = MessageDlg("Confirma " + Edit1->Text() + "?", TMsgDlgType::mtConfirmation, mbYesNo);
        };
        Arvore = new TTreeList(this);
        Arvore->SetName("Arvore");
        Arvore->SetParent(this);
        // A script names a node by the part of its text before the semicolon, from the root down:
        // EMBALAGEM > CAIXA selects the node CAIXA;M.
        TTreeNode* grupo = Arvore->Items().Add(nullptr, "EMBALAGEM;G");
        Arvore->Items().AddChild(grupo, "FILME;M");
        Arvore->Items().AddChild(grupo, "CAIXA;M");
        Arvore->Items().Add(nullptr, "TEMPERO;C");
    }
    TEdit* Edit1;
    TButton* Botao;
    TTreeList* Arvore;
    // Stays mrNone until a click handler has run, which lets a test prove that a click never
    // reached the button.
    TModalResult Resposta = mrNone;
};

struct Walk : ::testing::Test {
    // Each call runs a new walk, but over the same form and connection, so what one script typed
    // or closed is still there for the next. A walk that fails throws out of here and its
    // transcript is lost.
    std::string Roda(const std::string& script) {
        std::ostringstream out;
        zepra::TWalk walk(script, *connection, out);
        walk.Run();
        return out.str();
    }
    std::shared_ptr<db::Connection> connection = server::OpenMemory();
    TOwned<TF_Teste> form = MakeOwned<TF_Teste>(nullptr);
    void SetUp() override { form->Show(); }
};

// One scripted answer serves one dialog: the first click takes the no, and the second finds none
// left and gets yes.
TEST_F(Walk, GesturesAnswersAndPrints) {
    const std::string out = Roda(
        "# a comment\n"
        "type F_Teste.Edit1 \"a \\\"b\\\"\"\n"
        "answer no \"Confirma\"\n"
        "click F_Teste.Botao\n"
        "click F_Teste.Botao\n"
        "node F_Teste.Arvore \"EMBALAGEM > CAIXA\"\n"
        "print F_Teste.Arvore\n"
        "expect F_Teste.Edit1 \"a \\\"b\\\"\"\n"
        "expect F_Teste.Botao.Enabled \"true\"\n"
        "sql \"SELECT 1 UM, 'x' DOIS FROM DUAL\"\n");
    // Each command is echoed after "> " with its quoting as written, and the comment line leaves
    // no trace. A dialog's line follows the click that raised it. The tree is indented two blanks
    // a level, and the query prints its column names, then its rows, separated by tabs.
    EXPECT_EQ(out,
              "> type F_Teste.Edit1 \"a \\\"b\\\"\"\n"
              "> answer no \"Confirma\"\n"
              "> click F_Teste.Botao\n"
              "dialog Confirm | Confirma a \"b\"? | no\n"
              "> click F_Teste.Botao\n"
              "dialog Confirm | Confirma a \"b\"? | yes\n"
              "> node F_Teste.Arvore \"EMBALAGEM > CAIXA\"\n"
              "> print F_Teste.Arvore\n"
              "EMBALAGEM;G\n  FILME;M\n  CAIXA;M\nTEMPERO;C\n"
              "> expect F_Teste.Edit1 \"a \\\"b\\\"\"\n"
              "> expect F_Teste.Botao.Enabled \"true\"\n"
              "> sql \"SELECT 1 UM, 'x' DOIS FROM DUAL\"\n"
              "UM\tDOIS\n1\tx\n");
    EXPECT_EQ(form->Arvore->Selected()->Text(), "CAIXA;M");
    EXPECT_EQ(form->Resposta, mrYes);  // unscripted: the default button
}

TEST_F(Walk, FailuresNameTheirLine) {
    struct Caso {
        const char* Script;
        const char* Mensagem;
    };
    const Caso casos[] = {
        {"expect F_Teste.Edit1 \"x\"", "line 1: expected F_Teste.Edit1 \"x\", found \"\""},
        {"\nclick F_Teste.Nada", "line 2: unknown name F_Teste.Nada"},
        {"click F_Outro.Botao", "line 1: unknown form F_Outro"},
        {"node F_Teste.Arvore \"CAIXA\"", "line 1: F_Teste.Arvore has no node \"CAIXA\""},
        {"pula F_Teste", "line 1: unknown command pula"},
        {"type F_Teste.Edit1 \"aberto", "line 1: a quoted text is not closed"},
        {"answer ok \"Outra\"\nclick F_Teste.Botao", "line 2: expected a dialog containing \"Outra\""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Script);
        try {
            Roda(c.Script);
            ADD_FAILURE() << "the walk did not fail";
        } catch (const zepra::EWalkFailure& e) {
            // The message is searched for, not compared whole, so the error may carry more text
            // around it.
            EXPECT_NE(std::string(e.what()).find(c.Mensagem), std::string::npos) << e.what();
        }
    }
}

TEST_F(Walk, LinesAfterAModalShowActInIt) {
    auto* dialogo = Create<TForm>(form.get());
    dialogo->SetName("F_Dialogo");
    dialogo->SetCaption("Dialogo");
    auto* ok = new TButton(dialogo);
    ok->SetName("OK");
    ok->SetParent(dialogo);
    ok->OnClick = [dialogo](TObject*) { dialogo->SetModalResult(mrOk); };
    form->Botao->OnClick = [&](TObject*) { form->Resposta = dialogo->ShowModal(); };
    const std::string out = Roda("click F_Teste.Botao\nclick F_Dialogo.OK\nexpect F_Teste.Edit1 \"\"\n");
    EXPECT_EQ(out, "> click F_Teste.Botao\nmodal F_Dialogo \"Dialogo\"\n> click F_Dialogo.OK\n> expect F_Teste.Edit1 \"\"\n");
    EXPECT_EQ(form->Resposta, mrOk);
}

// Typing nothing clears a text: the person selects it and deletes it.
TEST_F(Walk, TypingNothingClearsTheText) {
    Roda("type F_Teste.Edit1 \"abc\"\ntype F_Teste.Edit1 \"\"\nexpect F_Teste.Edit1 \"\"\n");
    EXPECT_EQ(form->Edit1->Text(), "");
}

// A close that a form posted to itself while it opened is handled before the
// first line: the closed form takes no gesture.
TEST_F(Walk, APostedCloseComesBeforeTheFirstLine) {
    Application->PostMessage(form.get(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(Roda("expect F_Teste.Visible \"false\"\n"), "> expect F_Teste.Visible \"false\"\n");
    // The close is posted before Show, so the form is visible when the walk begins and only the
    // pending message can close it. Were the click run first, it would succeed and the test would
    // fail.
    Application->PostMessage(form.get(), WM_SYSCOMMAND, SC_CLOSE, 0);
    form->Show();
    try {
        Roda("click F_Teste.Botao\n");
        ADD_FAILURE() << "the closed form took the click";
    } catch (const zepra::EWalkFailure& e) {
        EXPECT_NE(std::string(e.what()).find("line 1: impossible gesture"), std::string::npos) << e.what();
    }
    // No click got through in either walk, so the button's handler never stored an answer.
    EXPECT_EQ(form->Resposta, mrNone);
}

TEST_F(Walk, SelectChoosesInALookupComboBox) {
    // The list shows DESCRICAO while the control's value is the ID of the same row.
    fake::TFakeDataSet tipos({{"ID", TFieldKind::fkInteger}, {"DESCRICAO"}});
    tipos.AddRow({1, "RESFRIADO"});
    tipos.AddRow({2, "CONGELADO"});
    auto* fonte = new fake::TFakeDataSource(form.get(), &tipos);
    auto* lookup = new TDBLookupComboBox(form.get());
    lookup->SetName("Lookup");
    lookup->SetParent(form.get());
    lookup->SetListSource(fonte);
    lookup->SetKeyField("ID");
    lookup->SetListField("DESCRICAO");
    Roda("select F_Teste.Lookup \"CONGELADO\"\n");
    // CONGELADO is the second row, so the key becomes 2 and the list's dataset stands on record 2.
    EXPECT_EQ(lookup->KeyValue().AsInteger(), 2);
    EXPECT_EQ(tipos.RecNo(), 2);
    // A text that no row has ends the walk with an error.
    EXPECT_THROW(Roda("select F_Teste.Lookup \"SALGADO\"\n"), zepra::EWalkFailure);
}

}  // namespace
