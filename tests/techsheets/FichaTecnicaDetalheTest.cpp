// The technical-sheet editor, its item tree and the item and process dialogs.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <string>

#include "forms/C_PesquisaGlobal5.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "platform/ui/cxEditors.h"
#include "techsheets/U_FichaTecnicaDetalhe.h"
#include "techsheets/U_FichaTecnicaDetalheItem.h"
#include "techsheets/U_FichaTecnicaDetalheProcesso.h"
#include "tests/techsheets/FichasFixture.h"

using namespace ui;

namespace {

// The editor over a header dataset shaped as the sheet list's, on the demo
// sheets: sheet 1 (group 1 with materials 2 and 3; components 4 and 5, both
// of sheet 2) and sheet 2 (material 6).
class EditorFicha : public fichastest::TFichas {
protected:
    EditorFicha() {
        F_PesquisaGlobal5 = Pesquisa.get();
        Cabecalho = new db::TQuery(Dono.get());
        Cabecalho->SetName("MainTable");
        Cabecalho->SetDatabaseName("Data_Base");
        Cabecalho->SQL().SetText(
            "select /*PRG#7206*/ v.*, 0 imprimir from ( select F.*, decode(F.tipo, 'P', 'Produto Acabado', 'C', "
            "'Componente') descricao_tipo, C.descricao descricao_cor from zepra_pcp.cor C, zepra_pcp.ficha_tecnica F "
            "where C.id_cor (+) = F.id_cor ) v");
        auto* U = new db::TUpdateSQL(Dono.get());
        U->InsertSQL().SetText(
            "insert /*PRG#7206*/ into zepra_pcp.ficha_tecnica (ID_FICHA_TECNICA, TIPO, DESCRICAO, "
            "CODIGO_UNIDADE_MEDIDA, FATOR, CODIGO_FICHA_TECNICA, CAMINHO_DOCUMENTO) values (:ID_FICHA_TECNICA, :TIPO, "
            ":DESCRICAO, :CODIGO_UNIDADE_MEDIDA, :FATOR, :CODIGO_FICHA_TECNICA, :CAMINHO_DOCUMENTO)");
        U->ModifySQL().SetText(
            "update /*PRG#7206*/ zepra_pcp.ficha_tecnica set TIPO = :TIPO, DESCRICAO = :DESCRICAO, "
            "CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA, FATOR = :FATOR, CODIGO_FICHA_TECNICA = "
            ":CODIGO_FICHA_TECNICA, CAMINHO_DOCUMENTO = :CAMINHO_DOCUMENTO where ID_FICHA_TECNICA = "
            ":OLD_ID_FICHA_TECNICA");
        U->DeleteSQL().SetText(
            "delete /*PRG#7206*/ from zepra_pcp.ficha_tecnica where ID_FICHA_TECNICA = :OLD_ID_FICHA_TECNICA");
        Cabecalho->SetCachedUpdates(true);
        Cabecalho->SetUpdateObject(U);
        Cabecalho->AfterInsert = [](db::TDataSet* D) {
            D->FieldByName("ID_FICHA_TECNICA")->SetAsFloat(900);
            D->FieldByName("TIPO")->SetAsString("P");
            D->FieldByName("FATOR")->SetAsFloat(1);
            D->FieldByName("CODIGO_FICHA_TECNICA")->SetAsFloat(900);
        };
        Cabecalho->Open();
    }
    ~EditorFicha() override {
        Editor.reset();
        F_PesquisaGlobal5 = nullptr;
    }

    TF_FichaTecnicaDetalheItem& Item() { return *F_FichaTecnicaDetalheItem; }

    // Shows the editor for sheet Id (edit) and runs Passos in it; the
    // editor is closed afterwards unless Passos closed it.
    void NaFicha(int Id, std::function<void(TF_FichaTecnicaDetalhe&)> Passos) {
        ASSERT_TRUE(Cabecalho->Locate("ID_FICHA_TECNICA", rtl::Variant(Id)));
        Script.OnModal("F_FichaTecnicaDetalhe", [this, Passos](TForm& f) {
            Passos(static_cast<TF_FichaTecnicaDetalhe&>(f));
            if (f.ModalResult() == mrNone) Person::Click(Editor->B_Sair);
        });
        Editor->AlteraRegistro(Cabecalho);
    }
    // The item dialog's next show.
    void NoItem(std::function<void(TF_FichaTecnicaDetalheItem&)> Passos) {
        Script.OnModal("F_FichaTecnicaDetalheItem",
                       [Passos](TForm& f) { Passos(static_cast<TF_FichaTecnicaDetalheItem&>(f)); });
    }

    // The tree as type letter and item key per node, children in brackets.
    static std::string Arvore(const TTreeNode* Primeiro) {
        std::string s;
        for (const TTreeNode* n = Primeiro; n; n = n->GetNextSibling()) {
            const TOption* o = OpcaoDoNo(n);
            if (!s.empty()) s += " ";
            s += o->Tipo + std::to_string(static_cast<int>(o->IdFichaTecnicaItem));
            if (n->HasChildren()) s += "[" + Arvore(n->GetFirstChild()) + "]";
        }
        return s;
    }
    std::string Arvore() { return Arvore(Editor->TreeList1->Items().GetFirstNode()); }
    TTreeNode* No(int IdItem, int Ocorrencia = 1) {
        for (TTreeNode* n : Editor->TreeList1->Items())
            if (OpcaoDoNo(n)->IdFichaTecnicaItem == IdItem && --Ocorrencia == 0) return n;
        return nullptr;
    }

    TOwned<TComponent> Dono = MakeOwned<TComponent>(nullptr);
    TOwned<TF_PesquisaGlobal5> Pesquisa = MakeOwned<TF_PesquisaGlobal5>(nullptr);
    db::TQuery* Cabecalho = nullptr;
    TOwned<TF_FichaTecnicaDetalhe> Editor = MakeOwned<TF_FichaTecnicaDetalhe>(nullptr);
};

// ---- Tree ---------------------------------------------------------------------------

TEST_F(EditorFicha, TheTreeListsParentsFirstComponentsGroupsMaterialsAndExpandsComponents) {
    NaFicha(1, [&](TF_FichaTecnicaDetalhe& f) {
        EXPECT_EQ(Arvore(), "C4[M6] C5[M6] G1[M2 M3]");
        // Levels continue below the component; the expansion belongs to sheet 2.
        const TOption* Expansao = OpcaoDoNo(No(6, 2));
        EXPECT_EQ(Expansao->level, 2);
        EXPECT_EQ(Expansao->IdFichaTecnica, 2);
        EXPECT_EQ(OpcaoDoNo(No(5))->level, 1);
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
        Person::Click(No(3));
        EXPECT_TRUE(f.b_ModificaItem->Enabled());
        EXPECT_TRUE(f.b_ExcluiItem->Enabled());
        // The group's quantities are zero: blank cells.
        EXPECT_EQ(f.TreeList1->CellText(No(1), 1), " ");
        EXPECT_EQ(f.TreeList1->CellText(No(1), 4), " ");
    });
    EXPECT_TRUE(Script.Failures().empty());
}

}  // namespace
