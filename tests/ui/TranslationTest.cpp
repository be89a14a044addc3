// The language dispatcher and the translation components of forms:
// switching language changes the attached forms' captions and hints and
// leaves the others alone, texts fall back to the first language, the
// string table and message captions follow the language, a form built
// after a switch starts in the dispatcher's language.
#include <gtest/gtest.h>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Translation.h"

using namespace ui;

namespace {

// A small edit screen; with a dispatcher its translation component attaches.
class TF_Edicao : public TForm {
public:
    TF_Edicao(TComponent* AOwner, TsiLangDispatcher* dispatcher) : TForm(AOwner) {
        SetDesignName("F_Edicao");
        SetCaption("Relatorio");
        B_Sair = new TSpeedButton(this);
        B_Sair->SetName("B_Sair");
        B_Sair->SetParent(this);
        B_Sair->SetCaption("&Sair");
        B_Sair->SetHint("Fechar a janela");
        B_Grava = new TSpeedButton(this);
        B_Grava->SetName("B_Grava");
        B_Grava->SetParent(this);
        B_Grava->SetCaption("&Grava");
        PopupMenu1 = new TPopupMenu(this);
        PopupMenu1->SetName("PopupMenu1");
        Novo1 = new TMenuItem(this);
        Novo1->SetName("Novo1");
        Novo1->SetCaption("&Novo");
        PopupMenu1->Items()->Add(Novo1);
        siLang = new TsiLang(this);
        siLang->SetName("siLang_F_Edicao");
        siLang->AddCaption("", {"Relatorio", "Reporte", "Report"});
        siLang->AddCaption("B_Sair", {"&Sair", "&Salir", "E&xit"});
        siLang->AddHint("B_Sair", {"Fechar a janela", "Cierre la ventana", "Close the window"});
        siLang->AddCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
        siLang->AddCaption("B_Grava", {"&Grava"});   // Portuguese in every language
        siLang->AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
        siLang->AddString("IDS_1", {"Dados alterados. Deseja gravar o registro?"});
        siLang->AddMessageCaption("Yes", {"&Sim", "&Si", "&Yes"});
        siLang->AddMessageCaption("Confirm", {"Confirmação", "", "Confirm"});
        siLang->SetLangDispatcher(dispatcher);
    }
    TSpeedButton* B_Sair;
    TSpeedButton* B_Grava;
    TPopupMenu* PopupMenu1;
    TMenuItem* Novo1;
    TsiLang* siLang;
};

struct TranslationTest : ::testing::Test {
    TranslationTest() : dispatcher(MakeOwned<TsiLangDispatcher>(nullptr)) {}
    TOwned<TsiLangDispatcher> dispatcher;
};

}  // namespace

TEST_F(TranslationTest, SwitchingTheDispatcherChangesAttachedFormsOnly) {
    TOwned<TF_Edicao> attached(Create<TF_Edicao>(nullptr, dispatcher.get()));
    TOwned<TF_Edicao> alone(Create<TF_Edicao>(nullptr, nullptr));
    EXPECT_EQ(dispatcher->LangNames().CommaText(), "Portuguese,Spanish,English");
    EXPECT_EQ(dispatcher->AttachedCount(), 1);

    dispatcher->SetActiveLanguage(3);
    EXPECT_EQ(attached->Caption(), "Report");
    EXPECT_EQ(attached->B_Sair->Caption(), "E&xit");
    EXPECT_EQ(attached->B_Sair->Hint(), "Close the window");
    EXPECT_EQ(attached->Novo1->Caption(), "&New");
    EXPECT_EQ(attached->B_Grava->Caption(), "&Grava");
    EXPECT_EQ(attached->siLang->GetTextOrDefault("IDS_0"), "Do you delete record?");
    EXPECT_EQ(attached->siLang->GetTextOrDefault("IDS_1"), "Dados alterados. Deseja gravar o registro?");
    EXPECT_EQ(attached->siLang->GetText("IDS_1"), "");
    EXPECT_EQ(attached->siLang->MessageCaption("Yes"), "&Yes");
    EXPECT_EQ(alone->Caption(), "Relatorio");
    EXPECT_EQ(alone->B_Sair->Caption(), "&Sair");
    EXPECT_EQ(alone->Novo1->Caption(), "&Novo");

    dispatcher->SetActiveLanguage(2);
    EXPECT_EQ(attached->B_Sair->Caption(), "&Salir");
    EXPECT_EQ(attached->siLang->MessageCaption("Confirm"), "Confirmação");   // no Spanish text
    dispatcher->SetActiveLanguage(1);
    EXPECT_EQ(attached->Caption(), "Relatorio");
    EXPECT_EQ(attached->B_Sair->Hint(), "Fechar a janela");
    // Numbers outside the languages change nothing.
    dispatcher->SetActiveLanguage(7);
    dispatcher->SetActiveLanguage(0);
    EXPECT_EQ(dispatcher->ActiveLanguage(), 1);
}

TEST_F(TranslationTest, FormBuiltAfterASwitchStartsInTheDispatchersLanguage) {
    dispatcher->SetActiveLanguage(3);
    TOwned<TF_Edicao> form(Create<TF_Edicao>(nullptr, dispatcher.get()));
    EXPECT_EQ(form->siLang->ActiveLanguage(), 3);
    EXPECT_EQ(form->B_Sair->Caption(), "E&xit");
    // A second form of the same description gets another name; its own
    // caption still translates.
    TOwned<TComponent> owner(Create<TComponent>(nullptr));
    auto* first = Create<TF_Edicao>(owner.get(), dispatcher.get());
    auto* second = Create<TF_Edicao>(owner.get(), dispatcher.get());
    EXPECT_EQ(second->Name(), "F_Edicao_1");
    EXPECT_EQ(first->Caption(), "Report");
    EXPECT_EQ(second->Caption(), "Report");
}

TEST_F(TranslationTest, DispatcherAndComponentsMayGoInEitherOrder) {
    auto form = std::make_unique<TOwned<TF_Edicao>>(Create<TF_Edicao>(nullptr, dispatcher.get()));
    form.reset();
    EXPECT_EQ(dispatcher->AttachedCount(), 0);
    TOwned<TF_Edicao> kept(Create<TF_Edicao>(nullptr, dispatcher.get()));
    dispatcher.reset();
    EXPECT_EQ(kept->siLang->LangDispatcher(), nullptr);
    kept->siLang->SetActiveLanguage(2);   // without a dispatcher it can still switch itself
    EXPECT_EQ(kept->B_Sair->Caption(), "&Salir");
}
