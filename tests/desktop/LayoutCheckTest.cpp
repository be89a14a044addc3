// The layout check over the module's screens on the demo database, in each
// language: the product list with its tabs, the editor on each page of each
// page control, every sub-form and dialog the editor opens (lookups, the
// item dialog, the print dialog), copy and blocking motive, the family list
// and its editor, the technical-sheet list with its editor, item, process,
// copy and maintenance dialogs, the filter dialogs, the report viewer, the
// text printer's set-up and preview, the error dialog and the lookup lists.
// Each state is kept as a picture under test-artifacts/desktop/layout of the
// build folder; the findings are printed, and the check fails on any.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "common/U_Datamodule_Library.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/U_Erro.h"
#include "host/desktop/Desktop.h"
#include "host/desktop/PrinterWindows.h"
#include "platform/db/DBTables.h"
#include "platform/textprint/TRDprint.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Translation.h"
#include "platform/ui/cxGrid.h"
#include "products/U_Familia.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDetalheSubForms.h"
#include "techsheets/U_FichaTecnica.h"
#include "server/Database.h"
#include "tests/desktop/DesktopSupport.h"
#include "tests/desktop/LayoutCheck.h"

using namespace ui;

namespace {

// The buttons of a screen that open its sub-forms and dialogs.
const std::map<std::string, std::vector<std::string>> kOpeners = {
    {"F_Produtos", {"btnCopiar", "b_bloquear"}},
    {"F_ProdutosDetalhe",
     {"btnAdicionaAlmoxarifado", "btnAdicionaConversaoUnidades", "btnAdicionaMaterialFornecedor", "btnAddGtin",
      "b_add_composicao", "btnAddCertificado", "B_AdicionaDescricao", "b_adiciona_tabela", "pbtNovoRotulo",
      "btnAddFichaTecnica", "b_familia", "B_Classificacao", "B_ImprimirFichaTecnica"}},
    {"F_ProdutosCopiar", {"b_CodigoOrigem"}},
    {"F_Familia", {"B_Novo", "B_Filtro", "B_Print"}},
    {"F_Familia_Detalhe", {"b_identificacao"}},
    {"F_FichaTecnica", {"B_Novo", "B_Pesquisa_Principal", "btnManutencao", "B_Filtro", "B_Print"}},
    {"F_FichaTecnicaDetalhe", {"b_AdicionaItem", "b_AdicionaProcesso", "b_PesquisaUnidade"}},
    {"F_FichaTecnicaDetalheItem", {"b_Pesquisa"}},
    {"F_RFichaTecnica", {"B_Visualiza"}},
};

// The person: every modal form is measured in each of its states when
// first shown, its sub-forms opened through their buttons, then closed
// without saving. A question gets No, other message boxes their default
// answer.
class TLayoutPerson : public TScriptedInteraction {
public:
  explicit TLayoutPerson(desktop_test::TLayoutCheck& check) : check_(check) { AnswerUnscriptedWithDefault(true); }
  TModalResult ShowDialog(const TDialogRequest& request) override {
    TScriptedInteraction::ShowDialog(request);
    return (request.Buttons & mbNo) ? mrNo : request.DefaultButton;
  }
  void RunModal(TForm& form) override {
    if (++shows_[&form] > 20) throw EInteractionFailure(form.Name() + " does not close");
    if (!check_.Measured(form)) {
      check_.MeasureForm(form);
      Open(form);
    }
    if (form.ModalResult() == mrNone && !form.ModalDone()) form.SetModalResult(mrCancel);
  }
  // Clicks the form's openers, each on its page.
  void Open(TForm& form) {
    auto openers = kOpeners.find(form.Name());
    if (openers == kOpeners.end()) return;
    for (const std::string& name : openers->second) {
      auto* control = dynamic_cast<TControl*>(form.FindComponent(name));
      if (!control || !form.Visible()) {
        ADD_FAILURE() << form.Name() << " has no " << name;
        continue;
      }
      for (TControl* c = control->Parent(); c; c = c->Parent())
        if (auto* sheet = dynamic_cast<TTabSheet*>(c)) {
          std::vector<TTabSheet*> path;
          for (TControl* p = sheet; p; p = p->Parent())
            if (auto* s = dynamic_cast<TTabSheet*>(p)) path.insert(path.begin(), s);
          for (TTabSheet* s : path)
            if (s->PageControl()->ActivePage() != s) {
              try {
                Person::SelectTab(s->PageControl(), s);
              } catch (const std::exception&) {
              }
            }
          break;
        }
      try {
        Person::Click(control);
      } catch (const std::exception& e) {
        std::printf("layout check: %s.%s not clicked: %s\n", form.Name().c_str(), name.c_str(), e.what());
      }
    }
    // The demo product has similar products, which leave the composition's
    // buttons disabled: its sub-form is shown as the button shows it.
    if (auto* editor = dynamic_cast<TF_ProdutosDetalhe*>(&form);
        editor && form.Visible() && !editor->b_add_composicao->Enabled())
      editor->F_ProdutosDetalheComposicaoProduto->NovoRegistro(editor->Q_Composicao);
  }

private:
  desktop_test::TLayoutCheck& check_;
  std::map<const TForm*, int> shows_;
};

// A window of Qt's own shown modally by run: measured once it is up, then
// closed as Cancel closes it.
void MeasureModal(desktop_test::TLayoutCheck& check, const std::string& name, const std::function<void()>& run) {
  QObject timers;
  bool shown = false;
  std::function<void(int)> poll = [&](int tries) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (tries > 0) QTimer::singleShot(20, &timers, [&poll, tries] { poll(tries - 1); });
      return;
    }
    shown = true;
    check.MeasureQtWindow(name, *dialog);
    dialog->reject();
  };
  QTimer::singleShot(0, &timers, [&poll] { poll(200); });
  run();
  EXPECT_TRUE(shown) << name << " was not shown";
}

std::string FileName(std::string state) {
  for (char& c : state)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  return state + ".png";
}

}  // namespace

TEST(LayoutCheckTest, EveryScreenHoldsItsControlsInEveryLanguage) {
  auto connection = server::OpenMemory(true);
  // Company 2 works with approvals: the list shows its tabs.
  connection->Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(2); END;");
  auto data = MakeOwned<TDataModule_Library>(nullptr);
  DataModule_Library = data.get();
  data->Database1->SetHandle(connection.get());
  F_PesquisaGlobal = Create<TF_PesquisaGlobal>(Application);
  F_PesquisaGlobal2 = Create<TF_PesquisaGlobal2>(Application);
  F_PesquisaGlobal5 = Create<TF_PesquisaGlobal5>(Application);
  std::filesystem::path shots = desktop_test::ArtifactFolder() / "layout";
  std::filesystem::remove_all(shots);
  std::filesystem::create_directories(shots);
  std::map<std::string, std::map<std::string, int>> counts;
  std::string report;
  {
    desktop::TDesktop front;
    desktop_test::TLayoutCheck check(front);
    check.OnState = [&](const std::string& state, QWidget& window) {
      window.grab().toImage().save(QString::fromStdString((shots / FileName(state)).string()), "PNG");
    };
    TLayoutPerson person(check);
    const std::pair<int, const char*> languages[] = {{1, "pt"}, {2, "es"}, {3, "en"}};
    for (auto [number, language] : languages) {
      check.SetLanguage(language);
      data->siLangDispatcher_Main->SetActiveLanguage(number);
      {
        auto list = MakeOwned<TF_Produtos>(nullptr);
        F_Produtos = list.get();
        list->Show();
        check.MeasureForm(*list);
        person.Open(*list);
        // The editor on demo product 1001, found as a person finds it.
        try {
          Person::Select(list->ComboBox1, "Código Produto");
          Person::Select(list->ComboBox2, "=");
          Person::Type(list->Word_Search, "1001");
          Person::Click(list->btnLocalizar);
          TcxGridDBBandedTableView* view = list->grdMaterialDBTableView1;
          auto columns = view->VisibleColumnList();
          ASSERT_FALSE(columns.empty());
          ASSERT_GT(view->DataController().RowCount(), 0);
          Person::DblClickCell(columns[0], std::max(0, view->DataController().FocusedRowIndex()));
        } catch (const std::exception& e) {
          ADD_FAILURE() << "the editor did not open: " << e.what();
        }
        list->Close();
        list.reset();
        F_Produtos = nullptr;
      }
      {
        // The family list and its editor.
        auto familias = MakeOwned<TF_Familia>(nullptr);
        familias->Show();
        check.MeasureForm(*familias);
        person.Open(*familias);
        familias->Close();
      }
      {
        // The technical-sheet list, its editor on a new sheet and its dialogs.
        auto fichas = MakeOwned<TF_FichaTecnica>(nullptr);
        fichas->Show();
        check.MeasureForm(*fichas);
        person.Open(*fichas);
        fichas->Close();
      }
      {
        // The error dialog with a server's message.
        auto erro = MakeOwned<TF_Erro>(nullptr);
        erro->Show();
        check.MeasureForm(*erro);
        erro->Close();
      }
      if (number == 1) {
        // The text printer's set-up and preview (their captions are not translated).
        desktop::TQtPrinterDialogs windows;
        textprint::TRDprint printer;
        textprint::TDadosSetup setup;
        setup.TotalPaginas = 2;
        setup.PaginaAtual = 1;
        MeasureModal(check, "TRDprint-Setup", [&] { windows.Setup(printer, setup); });
        textprint::TRelatorio pages;
        pages.Paginas.resize(2);
        pages.Paginas[0].Textos = {{1, 1, "Nota Fiscal 301", {}}, {3, 1, "Frigorífico Vale Verde Ltda", {}}};
        pages.Paginas[1].Textos = {{1, 1, "Página 2", {}}};
        MeasureModal(check, "TRDprint-Preview", [&] { windows.Preview(printer, pages); });
      }
      QCoreApplication::processEvents();
    }
    report = check.Report();
    if (std::getenv("ZEPRA_LAYOUT_DIALOGS"))
      for (const std::string& text : person.DialogTexts()) std::printf("dialog: %s\n", text.c_str());
  }
  F_PesquisaGlobal->Free();
  F_PesquisaGlobal = nullptr;
  F_PesquisaGlobal2->Free();
  F_PesquisaGlobal2 = nullptr;
  F_PesquisaGlobal5->Free();
  F_PesquisaGlobal5 = nullptr;
  data->Database1->SetHandle(nullptr);
  DataModule_Library = nullptr;
  std::printf("%s", report.c_str());
  EXPECT_NE(report.find(" 0 findings"), std::string::npos) << "the layout check found what a person could not use";
}
