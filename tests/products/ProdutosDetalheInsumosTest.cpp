// The product editor on the demo database: inputs tree and the sheet document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ProdutosFixture.h"
#include "forms/C_PesquisaGlobal.h"
#include "platform/net/Shell.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "platform/ui/cxEditors.h"
#include "techsheets/U_FichaTecnicaDetalhe.h"
#include "techsheets/U_FichaTecnicaDetalheItem.h"

using namespace produtostest;
namespace Person = ui::Person;
using ui::TForm;

namespace {

namespace fs = std::filesystem;

// Fixture for the inputs tree and the sheet document. Fichas fills the sheet tables, Edita opens
// the product editor as a modal form and runs a test's steps inside it, and Arvore and No read the
// tree back. Dialogs are answered through Script, so an answer has to be queued before the click
// that raises its dialog. What a test must find in the database is often checked after Edita
// returns, when the editor is already closed.
class ProdutosDetalheInsumos : public TProdutos {
protected:
    ProdutosDetalheInsumos() {
        CriaPesquisas();
        CriaPasta("zepra-insumos-");
    }

    // Sheet 900 of product 1002: a group with a material of zero
    // consumption, an item whose parent is missing, component 910 used
    // twice (910 holds a group, a material and component 920) and
    // component 930, which holds 940, which holds 930 again, and component
    // 960, whose sheet is empty.
    void Fichas() {
        // Each text holds id, code, type and description, and the loop adds unit KG and factor 1
        // to it. The code is ten times the id (900 has code 9000), so a test that types the code
        // and reads the id can tell the two apart.
        for (const char* Linha : {
                 "900, 9000, 'P', 'FICHA 1002'", "910, 9100, 'C', 'COMPONENTE 910'", "920, 9200, 'C', 'COMPONENTE 920'",
                 "930, 9300, 'C', 'CICLO 930'", "940, 9400, 'C', 'CICLO 940'", "960, 9600, 'C', 'VAZIO 960'"})
            Executa(std::string("INSERT INTO ZEPRA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, "
                                "DESCRICAO, CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (") +
                    Linha + ", 'KG', 1)");
        // The values follow the column list of the INSERT below: item, sheet, parent item, type,
        // material, component sheet, description, unit, quantity, real consumption, sequence. Item
        // 902 has quantity 0 and real consumption 2.5, which lets the tree test see a blank column
        // beside a filled one.
        for (const char* Linha : {
                 "901, 900, NULL, 'G', NULL, NULL, 'GRUPO A', NULL, 0, 0, NULL",
                 "902, 900, 901, 'M', 5001, NULL, NULL, 'UN', 0, 2.5, 1",
                 "903, 900, 999, 'M', 5003, NULL, NULL, 'KG', 1, 1, 2",
                 "904, 900, NULL, 'C', NULL, 910, NULL, 'KG', 1, 1, 1",
                 "905, 900, NULL, 'C', NULL, 910, NULL, 'KG', 2, 2, 2",
                 "906, 900, NULL, 'C', NULL, 930, NULL, 'KG', 3, 3, 3",
                 "907, 900, NULL, 'C', NULL, 960, NULL, 'KG', 4, 4, 4",
                 "911, 910, NULL, 'G', NULL, NULL, 'SUB', NULL, 0, 0, NULL",
                 "912, 910, 911, 'M', 5003, NULL, NULL, 'KG', 0.5, 0.5, 1",
                 "913, 910, NULL, 'C', NULL, 920, NULL, 'KG', 1, 1, NULL",
                 "921, 920, NULL, 'M', 5004, NULL, NULL, 'UN', 1, 1, 1",
                 "931, 930, NULL, 'C', NULL, 940, NULL, 'KG', 1, 1, NULL",
                 "941, 940, NULL, 'C', NULL, 930, NULL, 'KG', 1, 1, NULL"})
            Executa(std::string("INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, "
                                "ID_FICHA_TECNICA_ITEM_PAI, TIPO, CODIGO_MATERIAL, ID_FICHA_TECNICA_COMPONENTE, DESCRICAO, "
                                "CODIGO_UNIDADE_MEDIDA, QUANTIDADE, CONSUMO_REAL, SEQUENCIA, TIPO_CONSUMO_PREVISTO, "
                                "TIPO_CONSUMO_REAL) VALUES (") +
                    Linha + ", 'F', 'P')");
        // Product 1001 is left on its own sheet, so a test can also reach sheet 900 from there by
        // typing its code.
        Executa("UPDATE ZEPRA_VEN.PRODUTO SET ID_FICHA_TECNICA = 900 WHERE SEQUENCIAL_PRODUTO = 1002");
    }

    // Opens the product in the editor and runs Passos inside it; the editor
    // is closed afterwards without saving what is left pending.
    void Edita(double Sequencial, std::function<void(TF_ProdutosDetalhe&)> Passos) {
        // The steps run while B_AlteraClick is still on the stack, so they may use the caller's
        // locals by reference. A failed ASSERT leaves this method only; the calling test goes on
        // with its next statement.
        Abre();
        ASSERT_TRUE(Lista->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(Sequencial)));
        // Queued before the click at the end, because that click shows the editor and the handler
        // must already be waiting for it.
        Script.OnModal("F_ProdutosDetalhe", [Passos](TForm& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            Person::SelectTab(e.PageControl2, e.TabFichaTecnica);
            Person::SelectTab(e.pgFichaTecnica, e.tabInsumos);
            Passos(e);
            // Steps that closed the editor themselves have set a result, and it is then left
            // alone. Otherwise pending changes are cancelled first and the result set afterwards,
            // which ends the modal form.
            if (e.ModalResult() == ui::mrNone) {
                e.Cancela();
                e.SetModalResult(ui::mrCancel);
            }
        });
        Lista->B_AlteraClick(Lista->B_Altera);
    }

    // The tree a line per node: indent, image, the column texts.
    static std::string Arvore(ui::TTreeList& t) {
        // Two spaces per level come first, then the image index and the node's text, whose columns
        // are joined by semicolons. A whole tree can so be compared with one literal, and a wrong
        // order or depth shows up in the failure text.
        std::string r;
        for (ui::TTreeNode* n : t.Items())
            r += std::string(static_cast<size_t>(n->Level()) * 2, ' ') + std::to_string(n->ImageIndex()) + " " +
                 n->Text() + "\n";
        return r;
    }

    // Finds the node of an item, counting from 0 when the item appears more than once, as it does
    // below a component used twice. The count drops only on a match, because && skips its right
    // side otherwise: for (921, 1) the first match makes it 0 and the second is returned. With too
    // few matches the result is null, so callers that use the node directly need an item that is
    // present.
    static ui::TTreeNode* No(ui::TTreeList& t, double Item, int Ocorrencia = 0) {
        for (ui::TTreeNode* n : t.Items())
            if (n->DataAs<TOption>()->IdFichaTecnicaItem == Item && Ocorrencia-- == 0) return n;
        return nullptr;
    }

    // Writes the bytes unchanged, since binary mode does no line-end conversion, and returns the
    // full path. The stream is a temporary that is closed at the end of its statement, so the file
    // is complete before its path is used. A folder inside Nome must exist already, because
    // opening a stream creates none.
    std::string Arquivo(const std::string& Nome, const std::string& Bytes) {
        const fs::path p = Pasta / Nome;
        std::ofstream(p, std::ios::binary) << Bytes;
        return p.string();
    }

    // The item dialog saves a material of the code with both consumptions.
    void SalvaMaterial(const char* Material, const char* Consumo) {
        // This only queues the handler, so it is called before the click that opens the item
        // dialog. The pointers are captured, not the texts, so the arguments must outlive that
        // click, as string literals do.
        Script.OnModal("F_FichaTecnicaDetalheItem", [Material, Consumo](TForm& f) {
            auto& d = static_cast<TF_FichaTecnicaDetalheItem&>(f);
            Person::Type(d.DBEdit1, Material);
            Person::Type(d.DBEdit5, Consumo);
            Person::Type(d.DBEdit6, Consumo);
            Person::Click(d.B_Grava);
        });
    }

};

// The expected tree has 5 + 5 + 3 + 1 + 2 = 16 nodes, the count the other tests on this sheet
// start from. Item 903, whose parent 999 does not exist, is absent. The second CICLO 930 appears
// as a node but is not expanded again, which is where the cycle ends.
TEST_F(ProdutosDetalheInsumos, TheTreeShowsTheSheetWithEveryComponentExpandedAndTheCycleEnds) {
    Fichas();
    Edita(1002, [](TF_ProdutosDetalhe& e) {
        EXPECT_EQ(Arvore(*e.TreeList1),
                  "0 COMPONENTE 910;1;KG;1 KG;1;KG;1 KG\n"
                  "  0 COMPONENTE 920;1;KG;1 KG;1;KG;1 KG\n"
                  "    2 CAIXA PAPELÃO 20 KG;1;UN;1 KG;1;UN;1 KG\n"
                  "  1 SUB; ;;1 KG; ;;1 KG\n"
                  "    2 SAL REFINADO;0,5;KG;1 KG;0,5;KG;1 KG\n"
                  "0 COMPONENTE 910;2;KG;1 KG;2;KG;1 KG\n"
                  "  0 COMPONENTE 920;1;KG;1 KG;1;KG;1 KG\n"
                  "    2 CAIXA PAPELÃO 20 KG;1;UN;1 KG;1;UN;1 KG\n"
                  "  1 SUB; ;;1 KG; ;;1 KG\n"
                  "    2 SAL REFINADO;0,5;KG;1 KG;0,5;KG;1 KG\n"
                  "0 CICLO 930;3;KG;1 KG;3;KG;1 KG\n"
                  "  0 CICLO 940;1;KG;1 KG;1;KG;1 KG\n"
                  "    0 CICLO 930;1;KG;1 KG;1;KG;1 KG\n"
                  "0 VAZIO 960;4;KG;1 KG;4;KG;1 KG\n"
                  "1 GRUPO A; ;;1 KG; ;;1 KG\n"
                  "  2 FILME DE VÁCUO 30 X 40; ;UN;1 KG;2,5;UN;1 KG\n");
        // Occurrence 1 is the box below the second use of component 910. Its option belongs to
        // sheet 920, not to 900, and its level is 3 although the node is drawn at indent level 2,
        // so the two counts differ by one.
        const auto* Neto = No(*e.TreeList1, 921, 1)->DataAs<TOption>();
        EXPECT_EQ(Neto->level, 3);
        EXPECT_EQ(Neto->IdFichaTecnica, 920);
        EXPECT_EQ(No(*e.TreeList1, 921, 1)->SelectedIndex(), 2);
    });
}

// Goes through a known code and then an unknown one in the same editor, so the second step has to
// empty a tree that the first has filled.
TEST_F(ProdutosDetalheInsumos, ChangingTheSheetCodeRebuildsTheTreeAndAnUnknownCodeEmptiesIt) {
    Fichas();
    Edita(1001, [](TF_ProdutosDetalhe& e) {
        // The 7 nodes come from the sheet product 1001 already has, so the later 16 prove a
        // rebuild and not a first fill.
        EXPECT_EQ(e.TreeList1->Items().Count(), 7);
        Person::Type(e.edtFichaTecnica, "9000");
        // Moving the focus leaves the code edit, and the typed code is expected to have taken
        // effect by then.
        Person::Focus(e.DBEdit8);
        EXPECT_EQ(e.MainTable->FieldByName("ID_FICHA_TECNICA")->AsInteger(), 900);
        EXPECT_EQ(e.DBText7->Caption(), "FICHA 1002");
        EXPECT_EQ(e.TreeList1->Items().Count(), 16);
        Person::Type(e.edtFichaTecnica, "777");
        Person::Focus(e.DBEdit8);
        // An unknown code leaves no stale link: the id goes null along with the nodes and the
        // document name.
        EXPECT_TRUE(e.MainTable->FieldByName("ID_FICHA_TECNICA")->IsNull());
        EXPECT_EQ(e.TreeList1->Items().Count(), 0);
        EXPECT_EQ(e.lblNomeDocumento->Caption(), "Nenhum");
    });
}

TEST_F(ProdutosDetalheInsumos, DeletesAreRefusedForGroupsWithChildrenSubstitutesAndExpansionNodes) {
    Fichas();
    // A substitute for material item 902 is what makes its deletion refused; without this row the
    // second case below would delete it.
    Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM_SUB (ID_FICHA_TECNICA_ITEM_SUB, ID_FICHA_TECNICA_ITEM, "
            "CODIGO_MATERIAL) VALUES (900, 902, 5002)");
    Edita(1002, [this](TF_ProdutosDetalhe& e) {
        ui::TTreeList& t = *e.TreeList1;
        // With no node selected the message comes at once, so no confirmation is scripted here.
        Script.Expect("Selecione o item que deseja excluir");
        Person::Click(e.btnExcluiFichaTecnica);
        struct TCaso {
            double Item;
            int Ocorrencia;
            const char* Mensagem;
        };
        // 901 is the group that holds 902, 902 has the substitute, and 912 with occurrence 1 lies
        // inside the second use of component 910.
        for (const TCaso& c : {TCaso{901, 0, "Opção possui itens subordinados! Exclusão não permitida."},
                               TCaso{902, 0, "Exclua os itens substitutos antes"},
                               TCaso{912, 1, "pertence à ficha técnica de um componente"}}) {
            SCOPED_TRACE(c.Item);
            // The node is looked up again in each round, since a delete attempt may rebuild the
            // tree and a kept pointer could then be stale.
            t.SetSelected(No(t, c.Item, c.Ocorrencia));
            // The confirmation is asked before the rules are checked, so both dialogs are queued,
            // the answer first and the refusal after it.
            Script.Answer(ui::mrYes, "Deseja excluir a opção selecionada?").Expect(c.Mensagem);
            Person::Click(e.btnExcluiFichaTecnica);
            EXPECT_EQ(t.Items().Count(), 16);
        }
        // Declined: nothing goes, the tree is rebuilt all the same.
        t.SetSelected(No(t, 905));
        Script.Answer(ui::mrNo, "Deseja excluir a opção selecionada?");
        Person::Click(e.btnExcluiFichaTecnica);
        // The rebuild has dropped the selection, which is why item 905 is selected again before
        // the next attempt.
        EXPECT_EQ(t.Selected(), nullptr);
        t.SetSelected(No(t, 905));
        Script.Answer(ui::mrYes, "Deseja excluir a opção selecionada?");
        Person::Click(e.btnExcluiFichaTecnica);
        // Item 905 goes with the four nodes expanded below it, so 16 - 5 = 11. The first use of
        // the same component, item 904, keeps its five nodes.
        EXPECT_EQ(t.Items().Count(), 11);
    });
    // Of the four items, 901, 902 and 912 were refused and remain, and 905 is gone, which makes 3.
    // Item 912 is a row of sheet 910, so removing one use of that component must not touch it.
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA_ITEM IN (901, 902, 905, 912)"),
              "3");
}

// Follows one document through attaching, opening, two failed attachments and removal in a single
// editor session. The steps build on each other: the label decides whether a click attaches or
// opens.
TEST_F(ProdutosDetalheInsumos, TheDocumentIsAttachedRemovedAndOpenedOnlyAsAPdf) {
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        // Clicking "Nenhum" attaches.
        EXPECT_EQ(e.lblNomeDocumento->Caption(), "Nenhum");
        const std::string Pdf = Arquivo("ficha picanha.pdf", "%PDF-1.4 documento");
        Script.ChooseFile(Pdf);
        Person::Click(e.lblNomeDocumento);
        EXPECT_EQ(e.lblNomeDocumento->Caption(), "ficha picanha.pdf");
        // Read while the editor is still open, so the path must have been stored at once and not
        // with the product's own save.
        EXPECT_EQ(Valor("SELECT CAMINHO_DOCUMENTO FROM ZEPRA_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = 1"), Pdf);
        EXPECT_EQ(e.MainTable->FieldByName("CAMINHO_DOCUMENTO")->AsString(), Pdf);
        // Opening copies it into the temporary folder.
        Person::Click(e.lblNomeDocumento);
        // The list holds exactly one call, so the first click, which attached the file, opened
        // nothing.
        EXPECT_EQ(Script.ShellCalls(), std::vector<std::string>{"open " + net::TempFolder() + "ficha picanha.pdf"});
        // A missing file and a failed update are refused.
        Script.ChooseFile((Pasta / "nao-existe.pdf").string()).Expect("O arquivo não foi encontrado!");
        Person::Click(e.btnAdicDocumento);
        EXPECT_EQ(e.lblNomeDocumento->Caption(), "ficha picanha.pdf");
        // The stream in Arquivo creates no folders, so this one has to exist first. Folder and
        // file name together give a path of more than 400 characters; the file does exist, so the
        // refusal comes from storing the path and not from a missing file.
        fs::create_directories(Pasta / std::string(200, 'd'));
        Script.ChooseFile(Arquivo(std::string(200, 'd') + "/" + std::string(200, 'b') + ".pdf", "%PDF-1.4"))
            .Expect("Erro ao Anexar o Arquivo. Por favor verifique.");
        Person::Click(e.btnAdicDocumento);
        // Unlike the missing file, a failed update also clears the label and the field.
        EXPECT_EQ(e.lblNomeDocumento->Caption(), "Nenhum");
        EXPECT_TRUE(e.MainTable->FieldByName("CAMINHO_DOCUMENTO")->IsNull());
        // Removed.
        Script.ChooseFile(Pdf);
        Person::Click(e.btnAdicDocumento);
        Person::Click(e.btnExcDocumento);
        EXPECT_EQ(e.lblNomeDocumento->Caption(), "Nenhum");
        // NVL turns the null into a dash, so the check sees a cleared column as a definite text.
        EXPECT_EQ(Valor("SELECT NVL(CAMINHO_DOCUMENTO, '-') FROM ZEPRA_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = 1"), "-");
    });
}

TEST_F(ProdutosDetalheInsumos, AStoredDocumentThatIsNoPdfIsNotOpenedAndItsNameStaysInTheTemporaryFolder) {
    // Both files are named .pdf but do not begin with %PDF, so the refusal has to come from their
    // content.
    const std::string Png = Arquivo("foto.pdf", "\x89PNG\r\n\x1a\nxxxxxxxx");
    const std::string Programa = Arquivo("instala.pdf", "#!/bin/sh\necho oi\n");
    for (const std::string& Caminho : {Png, Programa}) {
        SCOPED_TRACE(Caminho);
        // The path is written straight to the table, so the check made on opening is tested
        // without going through attaching.
        Executa("UPDATE ZEPRA_PCP.FICHA_TECNICA SET CAMINHO_DOCUMENTO = '" + Caminho + "' WHERE ID_FICHA_TECNICA = 1");
        Edita(1001, [this](TF_ProdutosDetalhe& e) {
            Script.Expect("não é um arquivo PDF");
            Person::Click(e.lblNomeDocumento);
            EXPECT_TRUE(Script.ShellCalls().empty());
        });
        // Edita calls Abre each time, so the list of this round is released before the next one
        // opens.
        Lista.reset();
    }
    // A name with folders (any system's) is written under its bare name.
    const std::string Pdf = Arquivo("doc.pdf", "%PDF-1.7");
    Executa("UPDATE ZEPRA_PCP.FICHA_TECNICA SET CAMINHO_DOCUMENTO = '" + Pdf + "' WHERE ID_FICHA_TECNICA = 1");
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        // The label supplies the name of the copy. With this caption only the part after the last
        // backslash may remain, so the shell call names doc.pdf directly in the temporary folder.
        e.lblNomeDocumento->SetCaption("..\\..\\fora\\doc.pdf");
        Person::Click(e.lblNomeDocumento);
        EXPECT_EQ(Script.ShellCalls(), std::vector<std::string>{"open " + net::TempFolder() + "doc.pdf"});
    });
    // Without a sheet code every document action is refused.
    Lista.reset();
    Edita(1003, [this](TF_ProdutosDetalhe& e) {
        for (ui::TControl* c : std::initializer_list<ui::TControl*>{e.btnAdicDocumento, e.btnExcDocumento, e.lblNomeDocumento}) {
            Script.Expect("É necessário existir uma ficha técnica relacionada ao produto!");
            Person::Click(c);
        }
        // The refusal comes before any file dialog, even for the button that attaches.
        EXPECT_TRUE(Script.FileRequests().empty());
    });
}

// First declines and then accepts the question in one session, so the count of 0 in between shows
// that nothing is created before the answer.
TEST_F(ProdutosDetalheInsumos, AddingWithoutASheetCreatesTheProductsSheetThenOpensTheItemDialog) {
    Edita(1003, [this](TF_ProdutosDetalhe& e) {
        Script.Answer(ui::mrCancel, "Deseja criar uma nova Ficha Técnica?");
        Person::Click(e.btnAddFichaTecnica);
        EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA WHERE CODIGO_FICHA_TECNICA = 1003"), "0");
        Script.Answer(ui::mrOk, "Deseja criar uma nova Ficha Técnica?");
        // One click leads through both dialogs, the question and then the item dialog, so both are
        // queued before it.
        SalvaMaterial("5001", "2");
        Person::Click(e.btnAddFichaTecnica);
        EXPECT_EQ(e.edtFichaTecnica->Text(), "1003");
        EXPECT_EQ(Arvore(*e.TreeList1), "2 FILME DE VÁCUO 30 X 40;2;UN;1 KG;2;UN;1 KG\n");
    });
    EXPECT_EQ(Valor("SELECT TIPO || ' ' || DESCRICAO || ' ' || CODIGO_UNIDADE_MEDIDA || ' ' || FATOR FROM "
                    "ZEPRA_PCP.FICHA_TECNICA WHERE CODIGO_FICHA_TECNICA = 1003"),
              "P COSTELA BOVINA CONGELADA KG 1");
    // Edita cancels the editor at the end, so finding the link here shows that the product was
    // joined to its new sheet independently of the editor's save.
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO P, ZEPRA_PCP.FICHA_TECNICA F WHERE P.SEQUENCIAL_PRODUTO = "
                    "1003 AND F.ID_FICHA_TECNICA = P.ID_FICHA_TECNICA AND F.CODIGO_FICHA_TECNICA = 1003"),
              "1");
}

TEST_F(ProdutosDetalheInsumos, NoSecondSheetIsMadeWithTheProductsCode) {
    // Sheet 950 uses the code a new sheet for product 1003 would get, but the product is not
    // linked to it, so the editor still offers to create one.
    Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO) VALUES "
            "(950, 1003, 'P', 'OUTRA')");
    Edita(1003, [this](TF_ProdutosDetalhe& e) {
        Script.Answer(ui::mrOk, "Deseja criar uma nova Ficha Técnica?").Expect("Já existe uma Ficha Técnica com o código 1003");
        Person::Click(e.btnAddFichaTecnica);
        // The existing sheet is not adopted either: the product stays without one.
        EXPECT_TRUE(e.MainTable->FieldByName("ID_FICHA_TECNICA")->IsNull());
    });
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA WHERE CODIGO_FICHA_TECNICA = 1003"), "1");
}

TEST_F(ProdutosDetalheInsumos, ANewItemGoesUnderAGroupOfTheOwnSheetOnlyAndAGroupWithChildrenKeepsItsType) {
    Fichas();
    Edita(1002, [this](TF_ProdutosDetalhe& e) {
        ui::TTreeList& t = *e.TreeList1;
        // The sheet's own group: the new item goes under it.
        t.SetSelected(No(t, 901));
        SalvaMaterial("5002", "1");
        Person::Click(e.btnAddFichaTecnica);
        // A group of an expanded component, or no node: a top item.
        t.SetSelected(No(t, 911, 1));
        SalvaMaterial("5005", "3");
        Person::Click(e.btnAddFichaTecnica);
        // Altering a group with children fixes its type; a node of an
        // expansion is refused.
        t.SetSelected(No(t, 901));
        // Starts false, so the check after the click also fails if the dialog never opens. The
        // handler writes it by reference while the click is still running.
        bool SomenteLeitura = false;
        Script.OnModal("F_FichaTecnicaDetalheItem", [&](TForm& f) {
            auto& d = static_cast<TF_FichaTecnicaDetalheItem&>(f);
            SomenteLeitura = d.AdrockDBRadioGroup1->Properties().ReadOnly();
            EXPECT_EQ(d.MainTable->FieldByName("id_ficha_tecnica_item")->AsInteger(), 901);
            d.Cancela();
            d.SetModalResult(ui::mrCancel);
        });
        Person::Click(e.btnAlteraFichaTecnica);
        EXPECT_TRUE(SomenteLeitura);
        t.SetSelected(No(t, 912, 0));
        Script.Expect("não pode ser alterado aqui");
        Person::Click(e.btnAlteraFichaTecnica);
    });
    // NVL shows a missing parent as 0. The item added on group 901 has that parent, and the one
    // added with a component's group selected must have none.
    EXPECT_EQ(Valor("SELECT NVL(ID_FICHA_TECNICA_ITEM_PAI, 0) FROM ZEPRA_PCP.FICHA_TECNICA_ITEM WHERE CODIGO_MATERIAL = "
                    "5002 AND ID_FICHA_TECNICA = 900"),
              "901");
    EXPECT_EQ(Valor("SELECT NVL(ID_FICHA_TECNICA_ITEM_PAI, 0) FROM ZEPRA_PCP.FICHA_TECNICA_ITEM WHERE CODIGO_MATERIAL = "
                    "5005 AND ID_FICHA_TECNICA = 900"),
              "0");
}

}  // namespace
