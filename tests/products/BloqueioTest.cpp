// Blocking and unblocking products from the list: the state table, the
// history rows and the stored documents.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/NumEdit.h"
#include "platform/net/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Person.h"
#include "products/U_Motivo_Bloqueio.h"
#include "tests/products/ProdutosFixture.h"

using namespace ui;

namespace {

// A list whose rendering can be told to produce no file.
class TListaArquivoFixo : public TF_Produtos {
public:
    using TF_Produtos::TF_Produtos;
    bool SemArquivo = false;

protected:
    std::string GeraPDFAnexo(int SequencialProduto, const std::string& Setor) override {
        return SemArquivo ? std::string() : TF_Produtos::GeraPDFAnexo(SequencialProduto, Setor);
    }
};

class Bloqueio : public produtostest::TProdutos {
protected:
    Bloqueio() {
        Pasta = std::filesystem::temp_directory_path() /
                ("zm_bloqueio_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Pasta);
        std::filesystem::create_directories(Pasta);
        net::SetTempFolder(Pasta.string());
    }
    ~Bloqueio() override {
        Lista.reset();
        net::SetTempFolder("");
        std::filesystem::remove_all(Pasta);
    }

    TListaArquivoFixo* AbreNaEmpresa(int Codigo) {
        Empresa(Codigo);
        auto* l = Create<TListaArquivoFixo>(nullptr);
        Lista.reset(l);
        F_Produtos = l;
        l->Show();
        return l;
    }
    // The list on the tab of the situation, positioned on the product.
    void Posiciona(int Aba, int Sequencial) {
        if (Aba > 0) Person::SelectTab(Lista->TabControl, Aba);
        ASSERT_TRUE(Lista->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(Sequencial))) << Sequencial;
    }
    // The motive dialog answered with the code, when it opens.
    void Motivo(const std::string& Codigo) {
        Script.OnModal("F_Motivo_Bloqueio", [Codigo](TForm& f) {
            auto& d = static_cast<TF_Motivo_Bloqueio&>(f);
            Person::Type(d.edtMotivo, Codigo);
            Person::Click(d.B_OK);
        });
    }
    std::string Historicos() { return Valor("SELECT COUNT(*) FROM zepra_mat.historico_bloqueio_material"); }
    // TIPO, situation and sector of the material's latest history row.
    std::string Ultimo(int Material) {
        return Valor("SELECT tipo || situacao_aprovacao || setor_aprovacao FROM zepra_mat.historico_bloqueio_material "
                     "WHERE id_historico_bloqueio_material = (SELECT MAX(id_historico_bloqueio_material) FROM "
                     "zepra_mat.historico_bloqueio_material WHERE codigo_material = " +
                     std::to_string(Material) + ")");
    }
    // The sectors of the latest row's attachments, each checked to be a PDF.
    std::string Anexos(int Material) {
        db::TQuery q(nullptr);
        q.SetDatabaseName("Data_Base");
        q.SQL().SetText(
            "SELECT a.setor_aprovacao, a.arquivo FROM zepra_mat.hist_bloqueio_material_anexos a WHERE "
            "a.id_historico_bloqueio_material = (SELECT MAX(h.id_historico_bloqueio_material) FROM "
            "zepra_mat.historico_bloqueio_material h WHERE h.codigo_material = :M) ORDER BY a.setor_aprovacao");
        q.ParamByName("M")->SetAsInteger(Material);
        q.Open();
        std::string r;
        for (; !q.Eof(); q.Next()) {
            EXPECT_EQ(q.FieldByName("ARQUIVO")->AsString().substr(0, 4), "%PDF");
            r += q.FieldByName("SETOR_APROVACAO")->AsString();
        }
        return r;
    }
    std::string Revisao(int Sequencial) {
        return Valor("SELECT NVL(MAX(numero_revisao), 0) FROM zepra_pcp.revisao_ficha_tecnica WHERE sequencial_produto = " +
                     std::to_string(Sequencial));
    }
    // No rendered document is left behind.
    bool SemArquivosTemporarios() {
        for (auto& e : std::filesystem::recursive_directory_iterator(Pasta))
            if (e.is_regular_file()) return false;
        return true;
    }
    void ExecutaTodos(const std::vector<std::string>& Comandos) {
        for (const auto& c : Comandos) Executa(c);
    }
    bool MostrouMotivo() {
        const auto& m = Script.ModalShows();
        return std::find(m.begin(), m.end(), "F_Motivo_Bloqueio") != m.end();
    }

    std::filesystem::path Pasta;
};

struct TCaso {
    int Aba, Produto, Material;          // list tab, product key and its material
    std::vector<std::string> Preparo;    // statements run first
    const char* Recusa;                  // the refusal before the dialog, or nullptr
    const char* Linha;                   // TIPO, situation, sector of the new row
    const char* Anexos;                  // sectors of the stored documents
};

std::string Historico(int Id, int Material, char Tipo, char Situacao) {
    return "INSERT INTO zepra_mat.historico_bloqueio_material VALUES (" + std::to_string(Id) + ", " +
           std::to_string(Material) + ", SYSDATE, 'X', '" + Tipo + "', 'ZEPRA', 2, '" + Situacao + "', NULL, NULL, 'A', 2)";
}

TEST_F(Bloqueio, WithTheWorkflowAnUnblockIsARequestOfTheSectorWithItsDocuments) {
    const TCaso Casos[] = {
        // No history, unblocked: a block is approved at once and carries both documents.
        {0, 1001, 1001, {}, nullptr, "BAA", "FP"},
        // Blocked and approved: the unblock waits for every sector (no pending change).
        {0, 1002, 1002, {}, nullptr, "DPA", "FP"},
        // A request already waiting.
        {1, 1003, 1003, {}, "Já existe uma Solicitação de Desbloqueio aguardando Aprovação", nullptr, nullptr},
        // Reproved with a fiscal change waiting: the fiscal sector approves.
        {2, 1006, 1006, {}, nullptr, "DPF", "F"},
        // Reproved with a technical-sheet revision waiting: research and development approves.
        {2, 1007, 1007,
         {Historico(50, 1007, 'B', 'A'), Historico(51, 1007, 'D', 'R'),
          "INSERT INTO zepra_pcp.revisao_ficha_tecnica (id_revisao_ficha_tecnica, sequencial_produto, numero_revisao, "
          "data_revisao, situacao_aprovacao) VALUES (50, 1007, 1, SYSDATE, 'P')"},
         nullptr, "DPP", "P"},
        // Reproved without anything new to approve (product 1005 keeps material 123).
        {2, 1005, 123, {Historico(52, 123, 'B', 'A'), Historico(53, 123, 'D', 'R')},
         "reprovada e não existem novas alterações a serem aprovadas", nullptr, nullptr},
    };
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(c.Produto);
        ExecutaTodos(c.Preparo);
        AbreNaEmpresa(2);
        Posiciona(c.Aba, c.Produto);
        const std::string Antes = Historicos();
        if (c.Recusa) {
            Script.Expect(c.Recusa);
        } else {
            Motivo(Lista->Q_Produto->FieldByName("ATIVO")->AsString() == "B" ? "3" : "1");
        }
        Person::Click(Lista->b_bloquear);
        EXPECT_EQ(Script.Pending(), 0);
        if (c.Recusa) {
            EXPECT_EQ(Historicos(), Antes);
            EXPECT_FALSE(MostrouMotivo());
        } else {
            EXPECT_EQ(Ultimo(c.Material), c.Linha);
            EXPECT_EQ(Anexos(c.Material), c.Anexos);
        }
        Script.Clear();
        EXPECT_FALSE(Database1->InTransaction());
        EXPECT_TRUE(SemArquivosTemporarios());
    }
    // The first request of the table now waits: a second one is refused.
    Posiciona(1, 1006);
    Script.Expect("Já existe uma Solicitação de Desbloqueio aguardando Aprovação");
    Person::Click(Lista->b_bloquear);
    EXPECT_EQ(Script.Pending(), 0);
}

TEST_F(Bloqueio, WithoutTheWorkflowEveryActionIsApprovedAtOnce) {
    TListaArquivoFixo* l = AbreNaEmpresa(1);
    const std::string Revisao1001 = Revisao(1001);
    // 1003 waits for an approval in company 2's workflow: without a workflow it is simply unblocked.
    for (int Produto : {1001, 1003}) {
        SCOPED_TRACE(Produto);
        Posiciona(0, Produto);
        Motivo(l->Q_Produto->FieldByName("ATIVO")->AsString() == "B" ? "3" : "1");
        Person::Click(l->b_bloquear);
        EXPECT_EQ(Script.Pending(), 0);
        EXPECT_EQ(Anexos(Produto), "FP");
    }
    EXPECT_EQ(Ultimo(1001), "BAA");
    EXPECT_EQ(Ultimo(1003), "DAA");
    // The revision advanced with the row, and the list shows the new state.
    EXPECT_EQ(std::stoi(Revisao(1001)), std::stoi(Revisao1001) + 1);
    ASSERT_TRUE(l->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(1001)));
    EXPECT_EQ(l->Q_Produto->FieldByName("ATIVO")->AsString(), "B");
    EXPECT_EQ(l->b_bloquear->Caption(), "&Desbloquear");
}

TEST_F(Bloqueio, FailuresLeaveNoRowNoRevisionAndNoDocument) {
    TListaArquivoFixo* l = AbreNaEmpresa(1);
    const std::string Antes = Historicos(), RevisaoAntes = Revisao(1001);
    const std::string AnexosAntes = Valor("SELECT COUNT(*) FROM zepra_mat.hist_bloqueio_material_anexos");
    auto Nada = [&] {
        EXPECT_EQ(Historicos(), Antes);
        EXPECT_EQ(Revisao(1001), RevisaoAntes);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM zepra_mat.hist_bloqueio_material_anexos"), AnexosAntes);
        EXPECT_FALSE(Database1->InTransaction());
    };
    // The documents cannot be written: the temporary folder is a file.
    {
        const std::filesystem::path Arquivo = Pasta / "ocupado";
        std::ofstream(Arquivo) << "x";
        net::SetTempFolder(Arquivo.string());
        Posiciona(0, 1001);
        Motivo("1");
        Script.Answer(mrOk);  // the error box with the rendering's message
        Person::Click(l->b_bloquear);
        EXPECT_EQ(Script.Pending(), 0);
        ASSERT_FALSE(Script.Dialogs().empty());
        EXPECT_EQ(Script.Dialogs().back().Request.Caption, ".:: Erro ::.");
        Nada();
        net::SetTempFolder(Pasta.string());
        Script.Clear();
    }
    // The motive was deactivated after the dialog checked it.
    {
        Executa("INSERT INTO zepra_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, descricao, ativo, tipo) "
                "VALUES (90, 'MOTIVO PASSAGEIRO', 1, 'B')");
        Posiciona(0, 1001);
        Script.OnModal("F_Motivo_Bloqueio", [&](TForm& f) {
            auto& d = static_cast<TF_Motivo_Bloqueio&>(f);
            Person::Type(d.edtMotivo, "90");
            Person::Click(d.B_OK);
            Executa("DELETE FROM zepra_mat.motivo_bloqueio_material WHERE id_motivo_bloqueio_material = 90");
        });
        Script.Expect("Atenção! Motivo não localizado. Por favor verifique!");
        Person::Click(l->b_bloquear);
        EXPECT_EQ(Script.Pending(), 0);
        Nada();
        Script.Clear();
    }
    // A rendering without a file stores no document and raises nothing.
    l->SemArquivo = true;
    Posiciona(0, 1002);
    Motivo("3");
    Person::Click(l->b_bloquear);
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_TRUE(Script.DialogTexts().empty());
    EXPECT_EQ(Ultimo(1002), "DAA");
    EXPECT_EQ(Anexos(1002), "");
}

TEST_F(Bloqueio, WithoutAPermissionNothingIsAsked) {
    Executa("DELETE FROM zepra_ven.permissao_produto");
    TListaArquivoFixo* l = AbreNaEmpresa(1);
    Posiciona(0, 1001);
    Script.Expect("não possui permissão para Bloquear/Desbloquear Produtos. Verifique o cadastro de Permissão Produto.");
    Person::Click(l->b_bloquear);
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_TRUE(Script.ModalShows().empty());
}

}  // namespace
