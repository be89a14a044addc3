// The technical-sheet editor, its item tree and the item and process dialogs.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "forms/C_PesquisaGlobal5.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/net/Shell.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "platform/ui/cxEditors.h"
#include "techsheets/U_FichaTecnica.h"
#include "techsheets/U_FichaTecnicaDetalhe.h"
#include "techsheets/U_FichaTecnicaDetalheItem.h"
#include "techsheets/U_FichaTecnicaDetalheProcesso.h"
#include "tests/techsheets/FichasFixture.h"

using namespace ui;

namespace {

// Declared ahead because the process test calls it before its definition, which stands with the
// item dialog tests.
std::vector<std::string> Ofertas(TF_PesquisaGlobal5& p, const std::string& Escolha);

// The editor over a header dataset shaped as the sheet list's, on the demo
// sheets: sheet 1 (group 1 with materials 2 and 3; components 4 and 5, both
// of sheet 2) and sheet 2 (material 6).
class EditorFicha : public fichastest::TFichas {
protected:
    // The members are already built when this body runs: the owner, the lookup form and the
    // editor. The body points the global lookup at the fixture's form, so that an F3 or lookup
    // button in a test lands on Pesquisa, and then builds the header dataset.
    EditorFicha() {
        F_PesquisaGlobal5 = Pesquisa.get();
        Cabecalho = new db::TQuery(Dono.get());
        Cabecalho->SetName("MainTable");
        Cabecalho->SetDatabaseName("Data_Base");
        Cabecalho->SQL().SetText(
            "select /*PRG#7206*/ v.*, 0 imprimir from ( select F.*, decode(F.tipo, 'P', 'Produto Acabado', 'C', "
            "'Componente') descricao_tipo, C.descricao descricao_cor from zepra_pcp.cor C, zepra_pcp.ficha_tecnica F "
            "where C.id_cor (+) = F.id_cor ) v");
        // The select joins the colour table and adds a constant column, so the three statements
        // here name the columns of ficha_tecnica that are written. The joined colour text and the
        // imprimir column stay out of them.
        auto* U = new db::TUpdateSQL(Dono.get());
        U->InsertSQL().SetText(
            "insert /*PRG#7206*/ into zepra_pcp.ficha_tecnica (ID_FICHA_TECNICA, TIPO, DESCRICAO, "
            "CODIGO_UNIDADE_MEDIDA, FATOR, CODIGO_FICHA_TECNICA, CAMINHO_DOCUMENTO) values (:ID_FICHA_TECNICA, :TIPO, "
            ":DESCRICAO, :CODIGO_UNIDADE_MEDIDA, :FATOR, :CODIGO_FICHA_TECNICA, :CAMINHO_DOCUMENTO)");
        // The OLD_ parameter carries the key as it was read, so the row is found by its stored key
        // even if the field was edited meanwhile.
        U->ModifySQL().SetText(
            "update /*PRG#7206*/ zepra_pcp.ficha_tecnica set TIPO = :TIPO, DESCRICAO = :DESCRICAO, "
            "CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA, FATOR = :FATOR, CODIGO_FICHA_TECNICA = "
            ":CODIGO_FICHA_TECNICA, CAMINHO_DOCUMENTO = :CAMINHO_DOCUMENTO where ID_FICHA_TECNICA = "
            ":OLD_ID_FICHA_TECNICA");
        U->DeleteSQL().SetText(
            "delete /*PRG#7206*/ from zepra_pcp.ficha_tecnica where ID_FICHA_TECNICA = :OLD_ID_FICHA_TECNICA");
        // Edits stay in the dataset until they are applied through the update object. A test can
        // therefore see a header value in Cabecalho before the table has it.
        Cabecalho->SetCachedUpdates(true);
        Cabecalho->SetUpdateObject(U);
        // Gives an inserted header its key and required values. The fixed key 900 lets the
        // new-sheet test look up the row by number; a second insert in one test would get the same
        // key.
        Cabecalho->AfterInsert = [](db::TDataSet* D) {
            D->FieldByName("ID_FICHA_TECNICA")->SetAsFloat(900);
            D->FieldByName("TIPO")->SetAsString("P");
            D->FieldByName("FATOR")->SetAsFloat(1);
            D->FieldByName("CODIGO_FICHA_TECNICA")->SetAsFloat(900);
        };
        // Opened last, once the SQL, the update object and the insert handler are in place.
        Cabecalho->Open();
    }
    ~EditorFicha() override {
        // The editor goes first, while the header dataset and the lookup it may still refer to
        // exist. Only then is the global pointer cleared, and the members are destroyed after this
        // body.
        Editor.reset();
        F_PesquisaGlobal5 = nullptr;
    }

    // Reads the global at each call, so it gives the dialog in use at that moment, also after a
    // test has replaced the fixture's editor. The pointer must not be null.
    TF_FichaTecnicaDetalheItem& Item() { return *F_FichaTecnicaDetalheItem; }

    // Shows the editor for sheet Id (edit) and runs Passos in it; the
    // editor is closed afterwards unless Passos closed it.
    void NaFicha(int Id, std::function<void(TF_FichaTecnicaDetalhe&)> Passos) {
        // The editor edits the row the dataset stands on, so the sheet is located first. A failed
        // ASSERT leaves just this helper: the editor is not shown and the calling test goes on.
        ASSERT_TRUE(Cabecalho->Locate("ID_FICHA_TECNICA", rtl::Variant(Id)));
        // Registered before the editor is shown, because the steps have to run while the modal
        // form is open. Passos is copied into the handler.
        Script.OnModal("F_FichaTecnicaDetalhe", [this, Passos](TForm& f) {
            Passos(static_cast<TF_FichaTecnicaDetalhe&>(f));
            // A result of mrNone means that the steps pressed no closing button. If they changed
            // data, they have to script the answer to the save question themselves.
            if (f.ModalResult() == mrNone) Person::Click(Editor->B_Sair);
        });
        Editor->AlteraRegistro(Cabecalho);
    }
    // The item dialog's next show.
    void NoItem(std::function<void(TF_FichaTecnicaDetalheItem&)> Passos) {
        // Must be called before the click that opens the dialog, since the steps run inside that
        // click. What follows the click in a test therefore sees the tree after the dialog has
        // closed.
        Script.OnModal("F_FichaTecnicaDetalheItem",
                       [Passos](TForm& f) { Passos(static_cast<TF_FichaTecnicaDetalheItem&>(f)); });
    }

    // The tree as type letter and item key per node, children in brackets.
    static std::string Arvore(const TTreeNode* Primeiro) {
        // Walks the siblings and calls itself for the children. Group 1 holding materials 2 and 3
        // gives "G1[M2 M3]", and top nodes are separated by a blank. A null first node gives an
        // empty text.
        std::string s;
        for (const TTreeNode* n = Primeiro; n; n = n->GetNextSibling()) {
            const TOption* o = OpcaoDoNo(n);
            if (!s.empty()) s += " ";
            // The key is cast to int so that it prints as a whole number.
            s += o->Tipo + std::to_string(static_cast<int>(o->IdFichaTecnicaItem));
            if (n->HasChildren()) s += "[" + Arvore(n->GetFirstChild()) + "]";
        }
        return s;
    }
    // The editor in use: the fixture's, or the one a sheet list made.
    std::string Arvore() { return Arvore(F_FichaTecnicaDetalhe->TreeList1->Items().GetFirstNode()); }
    // Finds the node of an item by its key, counting in tree order. The key alone can be
    // ambiguous: components 4 and 5 both expand sheet 2, so item 6 stands in the tree twice.
    TTreeNode* No(int IdItem, int Ocorrencia = 1) {
        // The counter goes down only on a matching key, because the right side of && runs only
        // then. For No(6, 2) the first match brings it to 1 and the second to 0, which is the copy
        // under component 5.
        for (TTreeNode* n : F_FichaTecnicaDetalhe->TreeList1->Items())
            if (OpcaoDoNo(n)->IdFichaTecnicaItem == IdItem && --Ocorrencia == 0) return n;
        // Callers use the result unchecked, so a test must ask for a node that the tree holds at
        // that moment.
        return nullptr;
    }

    // Declared first and so destroyed last of these members: the header dataset and its update
    // object are created with it as their owner.
    TOwned<TComponent> Dono = MakeOwned<TComponent>(nullptr);
    TOwned<TF_PesquisaGlobal5> Pesquisa = MakeOwned<TF_PesquisaGlobal5>(nullptr);
    db::TQuery* Cabecalho = nullptr;
    TOwned<TF_FichaTecnicaDetalhe> Editor = MakeOwned<TF_FichaTecnicaDetalhe>(nullptr);
};

// ---- Tree ---------------------------------------------------------------------------

TEST_F(EditorFicha, TheTreeListsParentsFirstComponentsGroupsMaterialsAndExpandsComponents) {
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        // Components 4 and 5 are both sheet 2, so the same material 6 shows below each. The group
        // comes after the components, with its own materials inside.
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3]");
        // Levels continue below the component; the expansion belongs to sheet 2.
        const TOption* Expansao = OpcaoDoNo(No(6, 2));
        // The second copy of item 6 lies below component 5: one level deeper than the component,
        // and carrying key 2 of the sheet it is stored in, not key 1 of the sheet being edited.
        EXPECT_EQ(Expansao->level, 2);
        EXPECT_EQ(Expansao->IdFichaTecnica, 2);
        EXPECT_EQ(OpcaoDoNo(No(5))->level, 1);
        // Column 0 is the description; columns 1 to 3 show the planned consumption with its unit
        // and base, and columns 4 to 6 the same for the real consumption. Decimals are shown with
        // a comma.
        EXPECT_EQ(f.TreeList1->CellTexts(No(4)),
                  (std::vector<std::string>{"TEMPERO PADRÃO", "0,01", "KG", "1 KG", "0,01", "KG", "1 KG"}));
        EXPECT_EQ(No(2)->ImageIndex(), 2);
        EXPECT_EQ(No(1)->ImageIndex(), 1);
        EXPECT_EQ(No(4)->ImageIndex(), 0);
        // An expansion node can be neither modified nor deleted.
        Person::Expand(No(5), true);
        Person::Click(No(6, 2));
        EXPECT_FALSE(f.b_ModificaItem->Enabled());
        EXPECT_FALSE(f.b_ExcluiItem->Enabled());
        Person::Expand(No(1), true);
        // Material 3 is stored in sheet 1 itself, so selecting it after the expansion node must
        // enable both buttons again.
        Person::Click(No(3));
        EXPECT_TRUE(f.b_ModificaItem->Enabled());
        EXPECT_TRUE(f.b_ExcluiItem->Enabled());
        // The group's quantities are zero: blank cells.
        EXPECT_EQ(f.TreeList1->CellText(No(1), 1), " ");
        EXPECT_EQ(f.TreeList1->CellText(No(1), 4), " ");
        Person::Expand(No(4), true);
        // Ends the first show on an expansion node, which leaves both buttons disabled. Without
        // this the check on the next show would prove nothing.
        Person::Click(No(6));
    });
    // The next show starts with the buttons enabled again.
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        // Nothing is selected on a new show, so no click has enabled the buttons.
        EXPECT_EQ(f.TreeList1->Selected(), nullptr);
        EXPECT_TRUE(f.b_ModificaItem->Enabled());
        EXPECT_TRUE(f.b_ExcluiItem->Enabled());
    });
    EXPECT_TRUE(Script.Failures().empty());
}


// Without a stop at sheets already open, building this tree would never end: sheet 1 leads to
// sheet 2 and back to sheet 1.
TEST_F(EditorFicha, AnIndirectCycleEndsAtTheSheetAlreadyOpenAndAnOrphanIsNotShown) {
    // Sheet 2 uses sheet 1, which uses sheet 2; item 701's parent is missing.
    Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
            "ID_FICHA_TECNICA_COMPONENTE, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, CONSUMO_REAL) VALUES (700, 2, 'C', 1, 'KG', "
            "1, 1)");
    Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, ID_FICHA_TECNICA_ITEM_PAI, "
            "TIPO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, CONSUMO_REAL) VALUES (701, 1, 999, 'M', 5001, "
            "'UN', 1, 1)");
    // Component 700 stands for sheet 1, which is the sheet being shown, so it appears as a node
    // without children. Item 701 names parent 999, which has no row, and appears nowhere.
    NaFicha(1, [&](TF_FichaTecnicaDetalhe&) { EXPECT_EQ(Arvore(), "C4[C700 M6] C5[C700 M6] G1[M2 M3]"); });
    // Seen from sheet 2 the cycle closes one step later. Component 700 expands into sheet 1, and
    // there components 4 and 5 stay bare because they stand for sheet 2, the one already open.
    NaFicha(2, [&](TF_FichaTecnicaDetalhe&) { EXPECT_EQ(Arvore(), "C700[C4 C5 G1[M2 M3]] M6"); });
}

// ---- Adding items and their defaults ------------------------------------------------

TEST_F(EditorFicha, ANewItemTakesItsDefaultsAndGoesUnderTheSelectedGroupOnly) {
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        Person::Expand(No(1), true);
        // The group is selected before the button is pressed, because the parent of a new item
        // comes from the selected node.
        Person::Click(No(1));
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            db::TQuery* Q = f.Q_Item;
            EXPECT_EQ(Q->FieldByName("sequencia")->AsInteger(), 3);
            EXPECT_EQ(Q->FieldByName("id_ficha_tecnica_item_pai")->AsInteger(), 1);
            // The defaults are joined into one text, so that a failure shows all of them at once.
            // A question mark is the unit description while no material has been chosen.
            std::string Padroes;
            for (const char* c : {"tipo", "especie", "forma_consumo", "tipo_embalagem", "tipo_consumo_previsto",
                                  "tipo_consumo_real", "alteracao_producao", "gera_item_sub_op", "fator",
                                  "desc_unidade_medida_ficha_tec", "desc_unidade_medida"})
                Padroes += Q->FieldByName(c)->AsString() + "|";
            EXPECT_EQ(Padroes, "M|E|R|P|F|F|0|0|1|KG|?|");
            Person::Type(d.DBEdit1, "5005");
            // Typing here moves the focus out of the material code, and leaving that edit fills
            // the description and the unit checked below.
            Person::Type(d.DBEdit5, "2");
            EXPECT_EQ(Q->FieldByName("descricao_material")->AsString(), "TRIPA NATURAL SUÍNA");
            EXPECT_EQ(Q->FieldByName("codigo_unidade_medida")->AsString(), "UN");
            // Typed with a decimal comma; the row read at the end holds 1.5.
            Person::Type(d.DBEdit6, "1,5");
            Person::Click(d.B_Grava);
        });
        Person::Click(f.b_AdicionaItem);
        // New item rows get their keys from 100 on here, so the first one added is 100 and the
        // next 101.
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3 M100]");
        EXPECT_EQ(f.TreeList1->CellTexts(No(100)),
                  (std::vector<std::string>{"TRIPA NATURAL SUÍNA", "2", "UN", "1 KG", "1,5", "UN", "1 KG"}));

        // With a material selected the new item is a top item; a group
        // saves with zeros.
        Person::Click(No(2));
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            EXPECT_TRUE(f.Q_Item->FieldByName("id_ficha_tecnica_item_pai")->IsNull());
            // The positions in the type choice are 0 for a material, 1 for a group and 2 for a
            // component. With a group the first edit takes the description.
            Person::Select(d.AdrockDBRadioGroup1, 1);
            EXPECT_FALSE(d.Panel4->Visible());
            EXPECT_FALSE(d.pnlTipoItem->Visible());
            Person::Type(d.DBEdit1, "TEMPEROS");
            Person::Click(d.B_Grava);
        });
        Person::Click(f.b_AdicionaItem);
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3 M100] G101");
    });
    // Read from the table after the editor has closed, in the order parent, planned, real,
    // sequence and unit.
    EXPECT_EQ(Valor("SELECT id_ficha_tecnica_item_pai || '|' || quantidade || '|' || consumo_real || '|' || sequencia || "
                    "'|' || codigo_unidade_medida FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 100"),
              "1|2|1.5|3|UN");
    // The dashes stand for null: this group has neither a parent nor a sequence, while its two
    // consumptions are stored as zero and not left null.
    EXPECT_EQ(Valor("SELECT nvl(to_char(id_ficha_tecnica_item_pai), '-') || '|' || descricao || '|' || quantidade || '|' "
                    "|| consumo_real || '|' || nvl(to_char(sequencia), '-') FROM zepra_pcp.ficha_tecnica_item WHERE "
                    "id_ficha_tecnica_item = 101"),
              "-|TEMPEROS|0|0|-");
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(EditorFicha, AComponentChangedToAnotherSheetLosesItsOldExpansionAndShowsTheNewOne) {
    Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
            "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (3, 3, 'C', 'SALMOURA', 'KG', 1)");
    // One item with a key of its own in sheet 3, so that the new expansion can be told from the
    // old one, which shows M6.
    Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, CODIGO_MATERIAL, "
            "CODIGO_UNIDADE_MEDIDA, QUANTIDADE, CONSUMO_REAL, SEQUENCIA) VALUES (720, 3, 'M', 5003, 'KG', 1, 1, 1)");
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        Person::Click(No(4));
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            // For a component this edit holds the component sheet's key. The focus then moves away
            // because leaving the edit is what loads the description.
            Person::Type(d.DBEdit1, "3");
            Person::Focus(d.DBEdit5);
            EXPECT_EQ(f.Q_Item->FieldByName("descricao_ficha_componente")->AsString(), "SALMOURA");
            Person::Click(d.B_Grava);
        });
        Person::Click(f.b_ModificaItem);
        // Item 4 keeps its key and its place, and its child changes from 6 to 720. Component 5
        // still stands for sheet 2, so its copy of item 6 must remain.
        EXPECT_EQ(Arvore(), "C4[M720] C5[M6] G1[M2 M3]");
        EXPECT_EQ(f.TreeList1->CellText(No(4), 0), "SALMOURA");
    });
    EXPECT_TRUE(Script.Failures().empty());
}

// ---- Item checks --------------------------------------------------------------------

TEST_F(EditorFicha, TheItemChecksRunInOrderWithTheirMessageAndFocus) {
    // The colour exists in the colour table but is given to no sheet, so the refusal below comes
    // from the sheet's own colours and not from an unknown key.
    Executa("INSERT INTO ZEPRA_PCP.COR (ID_COR, DESCRICAO) VALUES (3, 'VERDE')");
    // One refused save: the name for the failure trace, the change that makes the item invalid,
    // the message and the control that must get the focus. A null Foco leaves the focus unchecked.
    struct TCaso {
        const char* Nome;
        std::function<void(db::TQuery*)> Prepara;
        const char* Mensagem;
        TWinControl* TF_FichaTecnicaDetalheItem::*Foco;
    };
    // Fills a material item that passes the checks, so that each case spoils one field of it. The
    // component and the colour are cleared because an earlier case may have left them set.
    auto Material = [](db::TQuery* Q) {
        Q->FieldByName("tipo")->SetAsString("M");
        Q->FieldByName("codigo_material")->SetAsFloat(5001);
        Q->FieldByName("codigo_unidade_medida")->SetAsString("UN");
        Q->FieldByName("quantidade")->SetAsFloat(1);
        Q->FieldByName("consumo_real")->SetAsFloat(1);
        Q->FieldByName("id_ficha_tecnica_componente")->Clear();
        Q->FieldByName("id_cor")->Clear();
    };
    // Starts from the valid material and turns it into a component of sheet 2 in KG, the unit of
    // that sheet. The consumptions of 1 stay from the first step.
    auto Componente = [Material](db::TQuery* Q) {
        Material(Q);
        Q->FieldByName("tipo")->SetAsString("C");
        Q->FieldByName("codigo_material")->Clear();
        Q->FieldByName("id_ficha_tecnica_componente")->SetAsFloat(2);
        Q->FieldByName("codigo_unidade_medida")->SetAsString("KG");
    };
    using D = TF_FichaTecnicaDetalheItem;
    // Makes a step that sets one field to one value. A null value clears the field.
    auto Campo = [](const char* c, rtl::Variant v) {
        return [c, v](db::TQuery* Q) { Q->FieldByName(c)->SetValue(v); };
    };
    // Joins two steps into one that runs them in this order: the valid item first, then the change
    // that spoils it. The other way round the first step would repair the field again.
    auto E = [](auto a, auto b) { return [a, b](db::TQuery* Q) { a(Q), b(Q); }; };
    const TCaso Casos[] = {
        {"material missing", E(Material, Campo("codigo_material", rtl::Null())), "É necessário informar o material!",
         reinterpret_cast<TWinControl* D::*>(&D::DBEdit1)},
        {"unit missing", E(Material, Campo("codigo_unidade_medida", rtl::Null())),
         "É necessário informar a unidade de medida!", reinterpret_cast<TWinControl* D::*>(&D::DBEdit2)},
        {"planned zero", E(Material, Campo("quantidade", rtl::Variant(0))),
         "É necessário que o consumo previsto seja maior que zero!", reinterpret_cast<TWinControl* D::*>(&D::DBEdit5)},
        {"theoretical negative", E(Material, Campo("consumo_real", rtl::Variant(-1))),
         "É necessário que o consumo Real seja maior que zero!", reinterpret_cast<TWinControl* D::*>(&D::DBEdit6)},
        {"colour not of the sheet", E(Material, Campo("id_cor", rtl::Variant(3))),
         "Cor inválida para esta ficha técnica !", nullptr},
        {"component is the sheet", E(Componente, Campo("id_ficha_tecnica_componente", rtl::Variant(1))),
         "Componente inválido! O componente não poder ser igual à Ficha Técnica !", nullptr},
        {"component planned null", E(Componente, Campo("quantidade", rtl::Null())),
         "É necessário que o consumo previsto seja maior que zero!", reinterpret_cast<TWinControl* D::*>(&D::DBEdit5)},
        {"component not a component sheet", E(Componente, Campo("id_ficha_tecnica_componente", rtl::Variant(999))),
         "Componente inválido !", reinterpret_cast<TWinControl* D::*>(&D::DBEdit1)},
        {"unit not of the component", E(Componente, Campo("codigo_unidade_medida", rtl::Variant("CX"))),
         "Unidade medida inválida para este componente !", reinterpret_cast<TWinControl* D::*>(&D::DBEdit2)},
        // The unit is bound: a quote is only an unknown unit.
        {"unit with a quote", E(Componente, Campo("codigo_unidade_medida", rtl::Variant("K'G"))),
         "Unidade medida inválida para este componente !", reinterpret_cast<TWinControl* D::*>(&D::DBEdit2)},
    };
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            // The cases share one open dialog. A refused save leaves it open with its row still
            // being inserted, so the next case can fill the same row again.
            for (const TCaso& c : Casos) {
                SCOPED_TRACE(c.Nome);
                // Leaving the focused edit first, so that its exit does
                // not refill what the case clears.
                d.SetActiveControl(d.AdrockDBRadioGroup1);
                // Writes straight to the dataset and not through the edits, so the values stand
                // exactly as the case wants them, without the lookups that run on leaving an edit.
                c.Prepara(f.Q_Item);
                // Scripted before the click, since the message comes up while the save is still
                // running.
                Script.Expect(c.Mensagem);
                Person::Click(d.B_Grava);
                EXPECT_TRUE(d.Visible());
                // Compares the whole text of the last dialog, so a message that merely resembles
                // the expected one is not enough.
                EXPECT_EQ(Script.Dialogs().back().Request.Text, c.Mensagem);
                if (c.Foco) {
                    EXPECT_EQ(d.ActiveControl(), d.*(c.Foco));
                }
            }
            // A further unit of the component sheet is accepted.
            Componente(f.Q_Item);
            f.Q_Item->FieldByName("codigo_unidade_medida")->SetAsString("PC");
            Person::Click(d.B_Grava);
            EXPECT_FALSE(d.Visible());
        });
        Person::Click(f.b_AdicionaItem);
    });
    // The refused saves left no row of their own: the accepted one has 100, the first new key. A
    // component is stored without a sequence.
    EXPECT_EQ(Valor("SELECT tipo || '|' || id_ficha_tecnica_componente || '|' || codigo_unidade_medida || '|' || "
                    "nvl(to_char(sequencia), '-') FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 100"),
              "C|2|PC|-");
    EXPECT_TRUE(Script.Failures().empty());
}


// ---- Deletes ------------------------------------------------------------------------

TEST_F(EditorFicha, DeletesRefuseAGroupWithChildrenAndAnItemWithSubstitutesAndTakeTheItemsColours) {
    // Gives item 3 a colour row, so that its delete has something to take along.
    Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM_COR (ID_FICHA_TECNICA_ITEM_COR, ID_FICHA_TECNICA_ITEM, ID_COR, "
            "CODIGO_MATERIAL) VALUES (50, 3, 1, 5002)");
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        // Nothing is selected yet, so the button shows a message and asks no question.
        Script.Expect("Selecione o item que deseja excluir");
        Person::Click(f.b_ExcluiItem);
        Person::Expand(No(1), true);
        // Item 1 is the group that still holds materials 2 and 3, and item 2 has a substitute.
        struct TCaso {
            int Item;
            const char* Aviso;
        } Casos[] = {{1, "Opção possui itens subordinados! Exclusão não permitida."},
                     {2, "Atenção! Exclua os itens substitutos antes para proceder com a exclusão!"}};
        for (const TCaso& c : Casos) {
            Person::Click(No(c.Item));
            // The question comes first and the refusal after it, so both are scripted in that
            // order for one click.
            Script.Answer(mrYes, "Deseja excluir a opção selecionada?").Expect(c.Aviso);
            Person::Click(f.b_ExcluiItem);
        }
        // Declining changes nothing; Ctrl+Del on the tree is the button.
        Person::Click(No(3));
        Script.Answer(mrNo, "Deseja excluir a opção selecionada?");
        Person::PressKey(f.TreeList1, VK_DELETE, ssCtrl);
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3]");
        Script.Answer(mrYes, "Deseja excluir a opção selecionada?");
        Person::Click(f.b_ExcluiItem);
        // Item 3 has neither children nor substitutes, so it can go at once, and group 1 keeps
        // item 2.
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2]");
        // A component goes with its expansion.
        Person::Click(No(4));
        Script.Answer(mrYes, "Deseja excluir a opção selecionada?");
        Person::Click(f.b_ExcluiItem);
        EXPECT_EQ(Arvore(), "C5[M6] G1[M2]");
    });
    // Of the four items, 3 and 4 were deleted; the two refused ones, 1 and 2, remain.
    EXPECT_EQ(Valor("SELECT count(*) FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item IN (1, 2, 3, 4)"), "2");
    EXPECT_EQ(Valor("SELECT count(*) FROM zepra_pcp.ficha_tecnica_item_cor WHERE id_ficha_tecnica_item = 3"), "0");
    // The delete takes only the colours of the deleted item: the colour row of item 2 is still
    // there.
    EXPECT_EQ(Valor("SELECT count(*) FROM zepra_pcp.ficha_tecnica_item_cor WHERE id_ficha_tecnica_item = 2"), "1");
    // Item 6 belongs to sheet 2. Deleting the component that showed it removes the node from this
    // tree, not the row from the other sheet.
    EXPECT_EQ(Valor("SELECT count(*) FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 6"), "1");
    EXPECT_TRUE(Script.Failures().empty());
}

// ---- Moving items -------------------------------------------------------------------

class MoverItem : public EditorFicha {
protected:
    // Adds an empty second group at the top of sheet 1 as a place to move items to.
    MoverItem() {
        Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, DESCRICAO, "
                "QUANTIDADE, CONSUMO_REAL) VALUES (710, 1, 'G', 'OUTRO GRUPO', 0, 0)");
    }
    // Reads the parent from the table, not from the tree, so a test can tell a move that was
    // written from one that was merely drawn. A top item gives a dash.
    std::string Pai(int Item) {
        return Valor("SELECT nvl(to_char(id_ficha_tecnica_item_pai), '-') FROM zepra_pcp.ficha_tecnica_item WHERE "
                     "id_ficha_tecnica_item = " + std::to_string(Item));
    }
};

TEST_F(MoverItem, DropsOntoADescendantANonGroupOrAnExpansionAreRefusedAndAMoveKeepsTheSubtree) {
    NaFicha(1, [&](TF_FichaTecnicaDetalhe&) {
        Person::Expand(No(1), true);
        Person::Expand(No(4), true);
        // The dragged item is clicked before the drag, because the editor moves the node that is
        // selected.
        Person::Click(No(1));
        Script.Expect("O item destino é um sub-item.");
        // The drop is accepted as a gesture and refused with a message afterwards. Under its own
        // child the group would form a loop cut off from the top of the sheet.
        EXPECT_TRUE(Person::DragDrop(No(1), No(2)));
        Person::Click(No(3));
        Script.Expect("O item destino não é um grupo.");
        // Item 4 is a component: what shows below it comes from sheet 2, so it cannot take an item
        // of sheet 1.
        EXPECT_TRUE(Person::DragDrop(No(3), No(4)));
        // Nodes of a component's expansion take part in no move.
        Person::Click(No(6));
        // False means that the drop was not accepted at all, so no message is scripted, unlike the
        // two cases above.
        EXPECT_FALSE(Person::DragDrop(No(6), No(1)));
        Person::Click(No(3));
        // The same holds with an expansion node as the target: item 3 could be moved, but item 6
        // belongs to sheet 2.
        EXPECT_FALSE(Person::DragDrop(No(3), No(6)));
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3] G710");
        // Declined, then confirmed.
        Person::Click(No(1));
        Script.Answer(mrNo, "Deseja mover este item?");
        Person::DragDrop(No(1), No(710));
        // After a refusal the row still has no parent, read while the editor is open.
        EXPECT_EQ(Pai(1), "-");
        Script.Answer(mrYes, "Deseja mover este item?");
        Person::DragDrop(No(1), No(710));
        // The group arrives under 710 together with its two materials.
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G710[G1[M2 M3]]");
    });
    EXPECT_EQ(Pai(1), "710");
    // Only the moved row gets a new parent. Material 2 still points to group 1, and that is what
    // keeps the subtree together.
    EXPECT_EQ(Pai(2), "1");
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(MoverItem, AMoveWhoseWriteFailsLeavesTheTreeAndTheRowsAndShowsTheError) {
    // The trigger makes every update of an item row fail. ABORT undoes the statement but leaves an
    // open transaction open, so ending it is up to the program. The table's name holds the owner
    // and the table, joined by two underscores.
    ASSERT_EQ(sqlite3_exec(Conexao->Handle(),
                           "CREATE TRIGGER main.ZP_TESTE_MOVE BEFORE UPDATE ON ZEPRA_PCP__FICHA_TECNICA_ITEM BEGIN "
                           "SELECT RAISE(ABORT, 'falha ao mover'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    NaFicha(1, [&](TF_FichaTecnicaDetalhe&) {
        Person::Expand(No(1), true);
        Person::Click(No(3));
        // The user confirms, the write fails, and the text raised by the trigger must reach the
        // screen.
        Script.Answer(mrYes, "Deseja mover este item?").Expect("falha ao mover");
        Person::DragDrop(No(3), No(710));
        // The node is still in group 1: the tree must not show a move that the table refused.
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3] G710");
        // A transaction left open here would get in the way of the writes that follow.
        EXPECT_FALSE(Database1->InTransaction());
    });
    EXPECT_EQ(Pai(3), "1");
    EXPECT_TRUE(Script.Failures().empty());
}

// ---- Units and processes ------------------------------------------------------------

TEST_F(EditorFicha, AUnitRowWithoutUnitGoesOnLeavingTheFactorAndOneWithAUnitIsWrittenAtOnce) {
    NaFicha(2, [&](TF_FichaTecnicaDetalhe& f) {
        Person::SelectTab(f.PageControl1, f.TabConversao);
        // Sheet 2 starts with one further unit; the counts below build on that.
        ASSERT_EQ(f.Q_Unidade->RecordCount(), 1);
        Person::ChooseMenu(f.Adiciona4);
        // In this grid column 0 is the unit code and column 2 the factor. Changing the column is
        // what makes the grid look at the cell just left.
        f.DBGrid2->SetSelectedIndex(2);
        Person::TypeCell(f.DBGrid2, "2");
        f.DBGrid2->SetSelectedIndex(0);
        // The row has a factor but no unit code, so leaving the factor drops it: the dataset is
        // back in browse state with its one row.
        EXPECT_EQ(f.Q_Unidade->State(), db::dsBrowse);
        EXPECT_EQ(f.Q_Unidade->RecordCount(), 1);

        Person::ChooseMenu(f.Adiciona4);
        f.DBGrid2->SetSelectedIndex(0);
        Person::TypeCell(f.DBGrid2, "CX");
        f.DBGrid2->SetSelectedIndex(2);
        // Leaving the code looks up the unit's description, before the row has been written.
        EXPECT_EQ(f.Q_Unidade->FieldByName("DESCRICAO_UNIDADE")->AsString(), "Caixa");
        Person::TypeCell(f.DBGrid2, "12");
        // With a unit present, leaving the factor posts the row and writes it.
        f.DBGrid2->SetSelectedIndex(0);
        EXPECT_EQ(f.Q_Unidade->RecordCount(), 2);
        // Read while the editor is still open, which shows that the row does not wait for the
        // header to be saved. Row 1 was there before and is left out.
        EXPECT_EQ(Valor("SELECT codigo_unidade_medida || '|' || fator FROM zepra_pcp.ficha_tecnica_unidade WHERE "
                        "id_ficha_tecnica = 2 AND id_ficha_tecnica_unidade <> 1"),
                  "CX|12");

        // The delete asks, and is written in its own transaction.
        ASSERT_TRUE(f.Q_Unidade->Locate("ID_FICHA_TECNICA_UNIDADE", rtl::Variant(1)));
        Script.Answer(mrYes, "Deseja excluir registro?");
        Person::Click(f.b_ExcluiUnidade);
        EXPECT_EQ(f.Q_Unidade->RecordCount(), 1);
    });
    EXPECT_EQ(Valor("SELECT count(*) FROM zepra_pcp.ficha_tecnica_unidade WHERE id_ficha_tecnica = 2"), "1");
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(EditorFicha, ANewProcessGetsTheNextOrderAndItsDescriptionAndTheHeaderUnitComesFromItsLookup) {
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        Person::SelectTab(f.PageControl1, f.TabProcesso);
        // The dialogs are nested here: the process dialog opens from the editor, and the lookup
        // opens from the process dialog. Each handler is registered before the action that shows
        // its form.
        Script.OnModal("F_FichaTecnicaDetalheProcesso", [&](TForm& Form) {
            auto& p = static_cast<TF_FichaTecnicaDetalheProcesso&>(Form);
            EXPECT_EQ(f.Q_Processo->FieldByName("ORDEM")->AsInteger(), 3);
            EXPECT_EQ(f.Q_Processo->FieldByName("AGRUPAR_COR")->AsInteger(), 0);
            // F3 in the code opens the process lookup.
            Script.OnModal("F_PesquisaGlobal5", [&](TForm&) {
                EXPECT_EQ(Ofertas(*Pesquisa, "1"), (std::vector<std::string>{"1", "2"}));
            });
            // The focus goes to the code first, since F3 is handled by the edit that receives the
            // key.
            Person::Focus(p.DBEdit1);
            Person::PressKey(p.DBEdit1, VK_F3);
            // Ticks the colour grouping, which started at 0, so the stored row can show that the
            // new value was saved.
            Person::Check(p.DBCheckBox3, true);
            EXPECT_EQ(f.Q_Processo->FieldByName("DESCRICAO_PROCESSO")->AsString(), "DESOSSA");
            Person::Click(p.B_Grava);
        });
        Person::Click(f.b_AdicionaProcesso);
    });
    // Process 1 as chosen in the lookup, order 3 as offered, and the ticked grouping.
    EXPECT_EQ(Valor("SELECT id_processo || '|' || ordem || '|' || agrupar_cor FROM zepra_pcp.ficha_tecnica_processo "
                    "WHERE id_ficha_tecnica_processo = 100"),
              "1|3|1");
    // The header's unit through F3, saved with the header.
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        Script.OnModal("F_PesquisaGlobal5", [&](TForm&) { Ofertas(*Pesquisa, "CX"); });
        Person::Focus(f.DBEdit2);
        Person::PressKey(f.DBEdit2, VK_F3);
        // The choice lands in the header dataset at once; the table gets it with the save below.
        EXPECT_EQ(Cabecalho->FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString(), "CX");
        Person::Click(f.B_Grava);
    });
    EXPECT_EQ(Valor("SELECT codigo_unidade_medida FROM zepra_pcp.ficha_tecnica WHERE id_ficha_tecnica = 1"), "CX");
    EXPECT_TRUE(Script.Failures().empty());
}


// ---- Item dialog --------------------------------------------------------------------

// The first column of every row the lookup offers; the row whose first
// column is Escolha is chosen (cancelled when empty).
std::vector<std::string> Ofertas(TF_PesquisaGlobal5& p, const std::string& Escolha) {
    // The lookup must be open when this is called, and it is closed on return by one button or the
    // other, so a caller must not close it again.
    std::vector<std::string> Codigos;
    // Reading the rows leaves the query at its end, which is why the chosen row has to be located
    // afterwards.
    for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) Codigos.push_back(p.Query->Fields(0)->AsString());
    if (Escolha.empty()) {
        Person::Click(p.B_Cancela);
    } else {
        // EXPECT is used because ASSERT needs a function that returns nothing. If the row is not
        // offered, the test fails but OK is still pressed, so the modal form does not stay open.
        EXPECT_TRUE(p.Query->Locate(p.Query->Fields(0)->FieldName(), rtl::Variant(Escolha)));
        Person::Click(p.B_OK);
    }
    return Codigos;
}

TEST_F(EditorFicha, TheItemDialogArrangesItselfByType) {
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            db::TQuery* Q = f.Q_Item;
            Person::Type(d.DBEdit1, "5001");
            Person::Type(d.DBEdit3, "2");
            Person::Focus(d.DBEdit5);
            EXPECT_EQ(Q->FieldByName("descricao_processo")->AsString(), "EMBALAGEM");
            // Set directly in the dataset, so that the switch to a group has a colour to clear.
            Q->FieldByName("id_cor")->SetAsFloat(1);
            // The layout expected for one type of item: label and field of the first edit, then
            // flags for what is shown or can be edited. Unidade and Processo are true when their
            // edits accept input.
            struct TEstado {
                const char* Rotulo;
                const char* Campo;
                bool Sequencia, Descricao, Pesquisa, Unidade, Processo, Consumos, Bases, Forma;
            };
            // Checks the layout against the open dialog. Negating ReadOnly lets true mean usable
            // in all the flags.
            auto Estado = [&](const TEstado& e) {
                EXPECT_EQ(d.lbTipo->Caption(), e.Rotulo);
                EXPECT_EQ(d.DBEdit1->DataField(), e.Campo);
                EXPECT_EQ(d.pnlSequencia->Visible(), e.Sequencia);
                EXPECT_EQ(d.DBText1->Visible(), e.Descricao);
                EXPECT_EQ(d.b_Pesquisa->Visible(), e.Pesquisa);
                EXPECT_EQ(!d.DBEdit2->ReadOnly(), e.Unidade);
                EXPECT_EQ(d.b_PesquisaUnidade->Enabled(), e.Unidade);
                EXPECT_EQ(!d.DBEdit3->ReadOnly(), e.Processo);
                EXPECT_EQ(!d.DBEdit5->ReadOnly(), e.Consumos);
                EXPECT_EQ(d.Panel4->Visible(), e.Bases);
                EXPECT_EQ(d.pnlTipoItem->Visible(), e.Forma);
            };
            // A material fixes its own unit, so the unit edit is locked although the rest is open.
            Estado({"Material", "CODIGO_MATERIAL", true, true, true, false, true, true, true, true});
            // A group is only a heading: the first edit becomes its description, and the unit,
            // process and consumption edits are locked.
            Person::Select(d.AdrockDBRadioGroup1, 1);
            Estado({"Descrição", "DESCRICAO", false, false, false, false, false, false, false, false});
            // Writes a dot for each null field and an x for each one with a value, so six dots
            // mean that nothing of the material is left.
            std::string Limpos;
            for (const char* c : {"codigo_material", "codigo_unidade_medida", "desc_unidade_medida", "id_processo",
                                  "descricao_processo", "id_cor"})
                Limpos += Q->FieldByName(c)->IsNull() ? "." : "x";
            EXPECT_EQ(Limpos, "......");
            // The consumptions are set to zero and not cleared, so the two texts join to "00".
            EXPECT_EQ(Q->FieldByName("quantidade")->AsString() + Q->FieldByName("consumo_real")->AsString(), "00");
            Person::Select(d.AdrockDBRadioGroup1, 0);
            Estado({"Material", "CODIGO_MATERIAL", true, true, true, false, true, true, true, true});
            // Switching back gives the default unit text again; the material typed before the
            // switch had been cleared.
            EXPECT_EQ(Q->FieldByName("desc_unidade_medida")->AsString(), "?");
            Person::Select(d.AdrockDBRadioGroup1, 2);
            // A component has no sequence and no form of consumption, but its unit can be edited,
            // since a component sheet may have several units.
            Estado({"Componente", "ID_FICHA_TECNICA_COMPONENTE", false, true, true, true, true, true, true, false});

            // The packaging kind and the substitutes in the order follow the data.
            Person::Select(d.AdrockDBRadioGroup1, 0);
            EXPECT_TRUE(d.pnlTipoEmbalagem->Visible());
            // The packaging kind shows with the first position of this choice and goes away with
            // the second, which brings up the box for generating items in the order.
            Person::Select(d.rdgEspecie, 1);
            EXPECT_FALSE(d.pnlTipoEmbalagem->Visible());
            EXPECT_TRUE(d.chkGerarItensSubOP->Visible());
            // That box needs both choices: with the first form of consumption it disappears again,
            // although the kind above has not changed.
            Person::Select(d.rdgFormaConsumo, 0);
            EXPECT_FALSE(d.chkGerarItensSubOP->Visible());
            // Leaving with a changed row asks whether to save. The answer no must drop the new
            // item.
            Script.Answer(mrNo, "Deseja gravar");
            Person::Click(d.B_Sair);
        });
        Person::Click(f.b_AdicionaItem);
    });
    // The five rows are items 1 to 5 of the demo sheet, so the discarded item left nothing behind.
    EXPECT_EQ(Valor("SELECT count(*) FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica = 1"), "5");
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(EditorFicha, AComponentsUnitIsFixedWithoutFurtherUnitsAndChosenAmongThemWithSome) {
    // Sheet 3 gets no further units, which makes it the case in which the unit is fixed. Sheet 2,
    // used further down, has PC besides KG.
    Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
            "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (3, 3, 'C', 'SALMOURA', 'UN', 1)");
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            db::TQuery* Q = f.Q_Item;
            Person::Select(d.AdrockDBRadioGroup1, 2);
            // The lookup offers component sheets other than this one.
            Script.OnModal("F_PesquisaGlobal5", [&](TForm&) {
                EXPECT_EQ(Ofertas(*Pesquisa, "3"), (std::vector<std::string>{"2", "3"}));
            });
            Person::Click(d.b_Pesquisa);
            EXPECT_EQ(Q->FieldByName("descricao_ficha_componente")->AsString(), "SALMOURA");
            // The unit is copied from the chosen sheet, and with nothing else to choose from both
            // the edit and its lookup are closed.
            EXPECT_EQ(Q->FieldByName("codigo_unidade_medida")->AsString(), "UN");
            EXPECT_TRUE(d.DBEdit2->ReadOnly());
            EXPECT_FALSE(d.b_PesquisaUnidade->Enabled());

            // Replaces sheet 3 by sheet 2 in the same dialog, so the unit edit must open again and
            // must not stay locked from the previous choice.
            Person::Type(d.DBEdit1, "2");
            Person::Focus(d.DBEdit5);
            EXPECT_FALSE(d.DBEdit2->ReadOnly());
            EXPECT_TRUE(d.b_PesquisaUnidade->Enabled());
            // A new item takes the sheet's unit; the lookup offers it and
            // the sheet's further units.
            EXPECT_EQ(Q->FieldByName("codigo_unidade_medida")->AsString(), "KG");
            Script.OnModal("F_PesquisaGlobal5", [&](TForm&) {
                auto Codigos = Ofertas(*Pesquisa, "PC");
                // Sorted because the test is about which units are offered, not about their order.
                std::sort(Codigos.begin(), Codigos.end());
                EXPECT_EQ(Codigos, (std::vector<std::string>{"KG", "PC"}));
            });
            Person::Click(d.b_PesquisaUnidade);
            EXPECT_EQ(Q->FieldByName("codigo_unidade_medida")->AsString(), "PC");
            EXPECT_EQ(Q->FieldByName("desc_unidade_medida")->AsString(), "PC");
            Person::Type(d.DBEdit5, "1");
            Person::Type(d.DBEdit6, "1");
            Person::Click(d.B_Grava);
        });
        Person::Click(f.b_AdicionaItem);
        // The new component expands as soon as it is saved. It is added at the end, although a
        // freshly loaded tree lists components first.
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3] C100[M6]");
    });
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(EditorFicha, EditingKeepsTheTypeAndTheSubstitutesRules) {
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        Person::Expand(No(1), true);
        Person::Click(No(2));
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            // The type of an existing item cannot be changed, unlike that of a new one.
            EXPECT_FALSE(d.AdrockDBRadioGroup1->Enabled());
            // The letter A marks a change to an existing item and N a new one. The node is
            // remembered so that the save can redraw the right line.
            EXPECT_EQ(d.operacao, "A");
            EXPECT_EQ(d.CurrentNode, No(2));
            EXPECT_TRUE(d.grpItemSubstituto->Visible());
            // The demo data gives item 2 one substitute, material 5002.
            EXPECT_EQ(d.Q_Item_substituto->RecordCount(), 1);
            // Neither a listed substitute nor the item's own material is offered.
            Script.OnModal("F_PesquisaGlobal5", [&](TForm&) {
                // The codes are counted one by one, so the test does not depend on which other
                // materials the demo data offers.
                auto Codigos = Ofertas(*Pesquisa, "5003");
                EXPECT_EQ(std::count(Codigos.begin(), Codigos.end(), "5001"), 0);
                EXPECT_EQ(std::count(Codigos.begin(), Codigos.end(), "5002"), 0);
                EXPECT_EQ(std::count(Codigos.begin(), Codigos.end(), "5003"), 1);
            });
            // This is the dialog's own add button, not the editor's button of the same name.
            Person::Click(d.b_AdicionaItem);
            EXPECT_EQ(d.Q_Item_substituto->RecordCount(), 2);
            // The table already has both rows while the item dialog is still open.
            EXPECT_EQ(Valor("SELECT count(*) FROM zepra_pcp.ficha_tecnica_item_sub WHERE id_ficha_tecnica_item = 2"), "2");
            // The production flag cannot be unticked while substitutes remain.
            Script.Expect("sem antes excluir os itens Substitutos");
            Person::Check(d.cbxAlteraProducao, false);
            // The box is ticked again after the message and the field still holds 1, so the screen
            // and the data agree.
            EXPECT_TRUE(d.cbxAlteraProducao->Checked());
            EXPECT_EQ(f.Q_Item->FieldByName("ALTERACAO_PRODUCAO")->AsInteger(), 1);
            // Two clicks remove the two substitutes, and no question is scripted for them.
            Person::Click(d.b_ExcluiItem);
            Person::Click(d.b_ExcluiItem);
            EXPECT_TRUE(d.Q_Item_substituto->IsEmpty());
            // With the list empty the box can be cleared, and the substitutes panel goes with it.
            Person::Check(d.cbxAlteraProducao, false);
            EXPECT_FALSE(d.grpItemSubstituto->Visible());
            Person::Click(d.B_Grava);
        });
        Person::Click(f.b_ModificaItem);
        // A group with children opens with its type read-only.
        Person::Click(No(1));
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            EXPECT_TRUE(d.AdrockDBRadioGroup1->Properties().ReadOnly());
            // Showing a group sets its consumptions to zero: a change.
            Script.Answer(mrNo, "Deseja gravar");
            Person::Click(d.B_Sair);
        });
        Person::Click(f.b_ModificaItem);
    });
    EXPECT_EQ(Valor("SELECT alteracao_producao FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 2"), "0");
    EXPECT_EQ(Valor("SELECT count(*) FROM zepra_pcp.ficha_tecnica_item_sub WHERE id_ficha_tecnica_item = 2"), "0");
    EXPECT_TRUE(Script.Failures().empty());
}

// Item 2 of sheet 1 (material 5001) has 5002 as its substitute: its
// material cannot become 5002; the item keeps 5001 and the dialog stays.
TEST_F(EditorFicha, AnItemsMaterialCannotBecomeItsOwnSubstitute) {
    // Kept in a variable because the check comes at the very end, after the editor has closed.
    const std::string Itens = "SELECT codigo_material FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 2";
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        Person::Expand(No(1), true);
        Person::Click(No(2));
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            Person::Type(d.DBEdit1, "5002");
            Script.Expect("O material não pode ser igual a um Item Substituto");
            Person::Click(d.B_Grava);
            EXPECT_TRUE(d.Visible());
            // The focus returns to the material code, so the user can correct it at once.
            EXPECT_EQ(d.ActiveControl(), d.DBEdit1);
            // Typing the old code back makes the item valid again, which shows that a refused save
            // does not block the next one.
            Person::Type(d.DBEdit1, "5001");
            Person::Click(d.B_Grava);
            EXPECT_FALSE(d.Visible());
        });
        Person::Click(f.b_ModificaItem);
    });
    EXPECT_EQ(Valor(Itens), "5001");
    EXPECT_EQ(Valor("SELECT codigo_material FROM zepra_pcp.ficha_tecnica_item_sub WHERE id_ficha_tecnica_item = 2"), "5002");
    // Nothing scripted is left over, so the refusal really was shown.
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(EditorFicha, SaveAndNewKeepsTheParentAfterAnAddAndMakesTopItemsAfterAModify) {
    // Fills what a material needs to pass the checks: its code and both consumptions above zero.
    // The unit comes with the material.
    auto Material = [](TF_FichaTecnicaDetalheItem& d, const char* Codigo) {
        Person::Type(d.DBEdit1, Codigo);
        Person::Type(d.DBEdit5, "1");
        Person::Type(d.DBEdit6, "1");
    };
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        Person::Expand(No(1), true);
        Person::Click(No(1));
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            Material(d, "5003");
            // Saves the first item and starts another in the same dialog. The tree has node 100
            // before the dialog closes, and the new row is again meant for group 1.
            Person::Click(d.B_Novo);
            EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3 M100]");
            EXPECT_EQ(f.Q_Item->State(), db::dsInsert);
            EXPECT_EQ(f.Q_Item->FieldByName("id_ficha_tecnica_item_pai")->AsInteger(), 1);
            Material(d, "5005");
            Person::Click(d.B_Grava);
        });
        Person::Click(f.b_AdicionaItem);
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3 M100 M101]");

        Person::Click(No(3));
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            Person::Type(d.DBEdit5, "7");
            Person::Click(d.B_Novo);
            // The dialog was opened to modify an item. After the save it switches to a new one and
            // forgets its node, otherwise the next save would redraw item 3.
            EXPECT_EQ(d.operacao, "N");
            EXPECT_EQ(d.CurrentNode, nullptr);
            EXPECT_EQ(f.TreeList1->CellText(No(3), 1), "7");
            // Item 3 lies in group 1, but its parent is not passed on, so the new item goes to the
            // top.
            EXPECT_TRUE(f.Q_Item->FieldByName("id_ficha_tecnica_item_pai")->IsNull());
            Material(d, "5001");
            Person::Click(d.B_Grava);
        });
        Person::Click(f.b_ModificaItem);
        // Material 102 stands outside the brackets, as a top item after the group.
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3 M100 M101] M102");
    });
    EXPECT_EQ(Valor("SELECT quantidade FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 3"), "7");
    EXPECT_TRUE(Script.Failures().empty());
}


TEST_F(EditorFicha, AnItemsColourRowsAreWrittenAtOnceWhenPosted) {
    // Reads the colours with a query of its own, so it sees what is in the table and not what the
    // dialog merely holds. One pair is colour, colon, material, and a comma separates the pairs.
    auto Cores = [&] {
        db::TQuery q(nullptr);
        q.SetDatabaseName("Data_Base");
        q.SQL().SetText("SELECT id_cor || ':' || codigo_material FROM zepra_pcp.ficha_tecnica_item_cor WHERE "
                        "id_ficha_tecnica_item = 2 ORDER BY id_cor");
        q.Open();
        std::string s;
        for (; !q.Eof(); q.Next()) s += (s.empty() ? "" : ",") + q.Fields(0)->AsString();
        return s;
    };
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        Person::Expand(No(1), true);
        Person::Click(No(2));
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            db::TQuery* C = d.Q_CorItem;
            // The dataset has one line per colour of the sheet, whether or not the item uses it.
            // POSSUI_COR tells which: colour 1 has no row in the table yet.
            ASSERT_EQ(C->RecordCount(), 2);
            ASSERT_TRUE(C->Locate("ID_COR", rtl::Variant(1)));
            EXPECT_EQ(C->FieldByName("POSSUI_COR")->AsInteger(), 0);
            C->Edit();
            C->FieldByName("POSSUI_COR")->SetAsFloat(1);
            C->FieldByName("CODIGO_MATERIAL")->SetAsFloat(5003);
            C->Post();
            // Posting the line with the flag set has created the row for colour 1; the row for
            // colour 2 is unchanged.
            EXPECT_EQ(Cores(), "1:5003,2:5002");
            ASSERT_TRUE(C->Locate("ID_COR", rtl::Variant(2)));
            C->Edit();
            // Clearing the flag is how a colour is taken away: the post deletes its row and
            // empties the material, while the line itself stays in the list.
            C->FieldByName("POSSUI_COR")->SetAsFloat(0);
            C->Post();
            EXPECT_EQ(Cores(), "1:5003");
            EXPECT_TRUE(C->FieldByName("CODIGO_MATERIAL")->IsNull());
            Script.Answer(mrNo, "Deseja gravar");
            Person::Click(d.B_Sair);
        });
        Person::Click(f.b_ModificaItem);
    });
    EXPECT_TRUE(Script.Failures().empty());
}

// ---- A new sheet and the document ---------------------------------------------------

TEST_F(EditorFicha, ANewSheetIsSavedBeforeItsFirstItemWhichIsATopItemWithSequenceOne) {
    // NaFicha is not used here because it edits an existing row. The steps are registered first
    // and run when NovoRegistro shows the editor at the end.
    Script.OnModal("F_FichaTecnicaDetalhe", [&](TForm&) {
        TF_FichaTecnicaDetalhe& f = *Editor;
        Person::Type(f.DBEdit1, "LINGUIÇA TOSCANA");
        Person::Type(f.DBEdit2, "KG");
        NoItem([&](TF_FichaTecnicaDetalheItem& d) {
            // Checked inside the item dialog: the header is already in the table, so the first
            // item has a sheet to belong to.
            EXPECT_EQ(Valor("SELECT descricao FROM zepra_pcp.ficha_tecnica WHERE id_ficha_tecnica = 900"),
                      "LINGUIÇA TOSCANA");
            EXPECT_EQ(f.Q_Item->FieldByName("sequencia")->AsInteger(), 1);
            EXPECT_TRUE(f.Q_Item->FieldByName("id_ficha_tecnica_item_pai")->IsNull());
            Person::Type(d.DBEdit1, "5005");
            Person::Type(d.DBEdit5, "1");
            Person::Type(d.DBEdit6, "1");
            Person::Click(d.B_Grava);
        });
        Person::Click(f.b_AdicionaItem);
        // After that early save the header goes on in edit state and not in insert state, so the
        // final save updates row 900 and does not insert it twice.
        EXPECT_EQ(Cabecalho->State(), db::dsEdit);
        EXPECT_EQ(Arvore(), "M100");
        Person::Click(f.B_Grava);
    });
    Editor->NovoRegistro(Cabecalho);
    EXPECT_EQ(Valor("SELECT id_ficha_tecnica || '|' || sequencia FROM zepra_pcp.ficha_tecnica_item WHERE "
                    "id_ficha_tecnica_item = 100"),
              "900|1");
    EXPECT_TRUE(Script.Failures().empty());
}

class DocumentoFicha : public EditorFicha {
protected:
    // Sends both effects of opening a document into the test: copies go to a folder of its own,
    // and the opener just records the path, so no outside program starts.
    DocumentoFicha() {
        std::filesystem::create_directories(Pasta / "tmp");
        net::SetTempFolder((Pasta / "tmp").string());
        // The previous opener is kept so that the destructor can put it back.
        Anterior = net::SetShellOpener([this](const std::string& p, net::DocumentKind) { Abertos.push_back(p); });
    }
    ~DocumentoFicha() override {
        // The recording opener holds a pointer to this fixture, so it has to be replaced before
        // the fixture is gone.
        net::SetShellOpener(Anterior);
        net::SetTempFolder("");
        std::filesystem::remove_all(Pasta);
    }
    // Writes the text byte for byte and returns the full path. The folder exists by then, since
    // the constructor creates it together with its subfolder.
    std::string Arquivo(const std::string& Nome, const std::string& Conteudo) {
        const auto p = Pasta / Nome;
        std::ofstream(p, std::ios::binary) << Conteudo;
        return p.string();
    }
    // The process number in the name keeps test runs at the same time out of each other's files.
    std::filesystem::path Pasta =
        std::filesystem::temp_directory_path() / ("ficha-documento-" + std::to_string(::getpid()));
    net::ShellOpener Anterior;
    std::vector<std::string> Abertos;
};

TEST_F(DocumentoFicha, AttachingRefusesAMissingFileAndOpeningCopiesUnderTheBareNameAndOpensOnlyAPdf) {
    const std::string Pdf = Arquivo("ficha.pdf", "%PDF-1.4\n%%EOF\n");
    // The name ends in pdf but the content does not begin with the PDF mark, so a check of the
    // name alone would let it through.
    const std::string Falso = Arquivo("falso.pdf", "MZ\x90 not a document");
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        EXPECT_EQ(f.lblNomeDocumento->Caption(), "Nenhum");
        // Without a document the label works as the attach button: it asks for a file. The file
        // chosen here does not exist, so the label must stay as it was.
        Script.ChooseFile((Pasta / "nao-existe.pdf").string()).Expect("O arquivo não foi encontrado!");
        Person::Click(f.lblNomeDocumento);
        EXPECT_EQ(f.lblNomeDocumento->Caption(), "Nenhum");
        Script.ChooseFile(Pdf);
        Person::Click(f.btnAdicDocumento);
        EXPECT_EQ(f.lblNomeDocumento->Caption(), "ficha.pdf");
        // The field keeps the full path, while the label shows just the file name.
        EXPECT_EQ(Cabecalho->FieldByName("CAMINHO_DOCUMENTO")->AsString(), Pdf);
        Person::Click(f.lblNomeDocumento);
        ASSERT_EQ(Abertos.size(), 1u);
        // What gets opened is the copy in the temporary folder, not the attached file itself.
        EXPECT_EQ(Abertos[0], (Pasta / "tmp" / "ficha.pdf").string());

        // A file that is not a PDF is copied but never opened.
        Cabecalho->FieldByName("CAMINHO_DOCUMENTO")->SetAsString(Falso);
        f.lblNomeDocumento->SetCaption("falso.pdf");
        Script.Expect("não é um arquivo PDF");
        Person::Click(f.lblNomeDocumento);
        // The count is still the one from the first document.
        EXPECT_EQ(Abertos.size(), 1u);

        Person::Click(f.btnExcDocumento);
        EXPECT_EQ(f.lblNomeDocumento->Caption(), "Nenhum");
        EXPECT_TRUE(Cabecalho->FieldByName("CAMINHO_DOCUMENTO")->IsNull());
        // The path is put back after the removal, so that the save has a document to write.
        Cabecalho->FieldByName("CAMINHO_DOCUMENTO")->SetAsString(Pdf);
        Person::Click(f.B_Grava);
    });
    EXPECT_EQ(Valor("SELECT caminho_documento FROM zepra_pcp.ficha_tecnica WHERE id_ficha_tecnica = 1"), Pdf);
    // Shown again, the label takes the stored file's name.
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) { EXPECT_EQ(f.lblNomeDocumento->Caption(), "ficha.pdf"); });
    EXPECT_TRUE(Script.Failures().empty());
}


// ---- The hidden editor as the product editor uses it --------------------------------

// Another form's tree as the item dialog's opener: it records the callbacks
// and offers its selected node as the parent of new items.
struct TArvoreOutroForm : TChamadorItemFicha {
    // The two callbacks only note the node they are given, in order, so the test can check how
    // often and with which node the dialog called. The nodes still belong to the tree.
    void IncluiItemTreeView(TTreeNode* ParentNode) override { Inclusoes.push_back(ParentNode); }
    void AlteraItemTreeView(TTreeNode* Node) override { Alteracoes.push_back(Node); }
    // Together with the next method this answers where new items go: a value of 1 goes with the
    // offered node being used as the parent.
    int NovoSubgrupo() const override { return novo_subgrupo; }
    TTreeNode* NoSelecionado() const override { return Selecionado; }
    int novo_subgrupo = 0;
    TTreeNode* Selecionado = nullptr;
    std::vector<TTreeNode*> Inclusoes, Alteracoes;
};

TEST_F(EditorFicha, TheHiddenListEditorAndItemDialogAddAlterDeleteAndMoveItemsForAnotherFormsTree) {
    Executa("INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, DESCRICAO, "
            "QUANTIDADE, CONSUMO_REAL) VALUES (710, 1, 'G', 'OUTRO GRUPO', 0, 0)");
    // As the product editor does: a hidden sheet list narrowed to the
    // product's sheet, whose MainTable the list's editor edits unseen.
    Editor.reset();
    TOwned<TForm> Outro = MakeOwned<TForm>(nullptr);
    auto* Lista = Create<TF_FichaTecnica>(Outro.get());
    // The query is closed before its text changes. The parameter can be set only after the line
    // that names it has been added.
    Lista->MainTable->Close();
    Lista->MainTable->SQL().Add("WHERE ID_FICHA_TECNICA = :ID_FICHA_TECNICA");
    Lista->MainTable->ParamByName("ID_FICHA_TECNICA")->SetAsFloat(1);
    Lista->MainTable->Open();
    ASSERT_EQ(Lista->MainTable->RecordCount(), 1);
    ASSERT_NE(F_FichaTecnicaDetalhe, nullptr);
    TF_FichaTecnicaDetalhe& f = *F_FichaTecnicaDetalhe;
    // The hidden editor is never shown for a record, so the test does by hand what it needs: it
    // hands over the header dataset and then opens the datasets that depend on it.
    f.MainTable = Lista->MainTable;
    f.AbreFilhas();
    // The other form's own tree, its group 1 selected.
    auto* Arvore2 = new TTreeList(Outro.get());
    // A tree with a single node that stands for group 1 of the sheet.
    f.create_node(Arvore2, nullptr, 0, 1, 1, "EMBALAGEM", "", "", "", "", 0, "G", 1, 0, 0, "", "");
    TArvoreOutroForm Abridor;
    Abridor.novo_subgrupo = 1;
    Abridor.Selecionado = Arvore2->Items().GetFirstNode();

    // Add two items with save-and-new: both go under the offered group.
    TF_FichaTecnicaDetalheItem& d = Item();
    // Opening an existing group with children leaves the type read-only, so it is released before
    // a new item is entered.
    d.AdrockDBRadioGroup1->Properties().SetReadOnly(false);
    // The caller has to set the operation, the node and the opener before the dialog is shown, as
    // the dialog reads them from its own fields.
    d.operacao = "N";
    d.CurrentNode = Abridor.Selecionado;
    d.Chamador = &Abridor;
    NoItem([&](TF_FichaTecnicaDetalheItem& d) {
        for (const char* Codigo : {"5003", "5005"}) {
            Person::Type(d.DBEdit1, Codigo);
            Person::Type(d.DBEdit5, "2");
            Person::Type(d.DBEdit6, "2");
            // The first code is saved with save-and-new and the second with a plain save, so both
            // items are entered in one show.
            Person::Click(std::string(Codigo) == "5003" ? d.B_Novo : d.B_Grava);
        }
    });
    d.NovoRegistro(f.Q_Item);
    // One callback with the offered group is recorded for the two items.
    EXPECT_EQ(Abridor.Inclusoes, (std::vector<TTreeNode*>{Abridor.Selecionado}));
    EXPECT_EQ(Valor("SELECT count(*) FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item_pai = 1 AND "
                    "codigo_material IN (5003, 5005)"),
              "2");

    // Alter item 3.
    f.LocalizaRegistro();
    ASSERT_TRUE(f.Q_Item->Locate("id_ficha_tecnica_item", rtl::Variant(3)));
    Abridor.novo_subgrupo = 0;
    // The same dialog object is used again, so the operation and the node left from the add are
    // overwritten.
    d.operacao = "A";
    d.CurrentNode = nullptr;
    NoItem([&](TF_FichaTecnicaDetalheItem& d) {
        // Shows that the dialog stands on the located row: 5004 is the material of item 3.
        EXPECT_EQ(d.DBEdit1->Text(), "5004");
        Person::Type(d.DBEdit5, "3");
        Person::Click(d.B_Grava);
    });
    d.AlteraRegistro(f.Q_Item);
    EXPECT_EQ(Valor("SELECT quantidade FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 3"), "3");
    EXPECT_EQ(d.operacao, "A");

    // Delete item 3 and move group 1 under group 710, on the editor's tree.
    f.LocalizaRegistro();
    // The tree is emptied before it is built, so that no node can appear twice. The items added
    // above are now read from the table as 100 and 101.
    f.TreeList1->Items().Clear();
    f.create_menu();
    EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3 M100 M101] G710");
    Script.Answer(mrYes, "Deseja excluir a opção selecionada?");
    // Called with the node directly, since no button is pressed on a form that is not visible.
    f.DeleteOption(No(3));
    // The drop handler receives a point and no node: it moves the selected node to whatever lies
    // under that point, so both are prepared here.
    f.TreeList1->SetSelected(No(1));
    int x = 0, y = 0;
    ASSERT_TRUE(f.TreeList1->LabelPoint(No(710), x, y));
    Script.Answer(mrYes, "Deseja mover este item?");
    f.TreeList1DragDrop(f.TreeList1, f.TreeList1, x, y);
    // Item 3 is gone, and group 1 has taken its remaining materials along under 710.
    EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G710[G1[M2 M100 M101]]");
    EXPECT_EQ(Valor("SELECT count(*) FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 3"), "0");
    EXPECT_EQ(Valor("SELECT id_ficha_tecnica_item_pai FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 1"),
              "710");
    // All this was done without the editor or the sheet list being visible at the end.
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(Lista->Visible());
    EXPECT_TRUE(Script.Failures().empty());
}

}  // namespace
