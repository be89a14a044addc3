// The product copy: refusals before any write, the twelve tables copied
// under new keys in one transaction with the service told before the
// commit, the bar code made unique, and a copy undone by a failure.
#include <gtest/gtest.h>

#include "forms/NumEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Person.h"
#include "products/U_ProdutosCopiar.h"
#include "tests/products/FamiliaFixture.h"

using namespace ui;

namespace {

class ProdutosCopiar : public produtostest::TCadastroWebhooks {
protected:
    // Rows of each product table for a product key and of each material table for a material code.
    std::vector<std::string> Contagens(const std::string& Sequencial, const std::string& Material) {
        std::vector<std::string> r;
        for (const char* t : {"PRODUTO", "COMPOSICAO", "COMPOSICAO_RASTREABILIDADE", "GRUPO_PRODUTO", "PRODUTO_PCP",
                              "COMPOSICAO_CERTIFICADO", "TABELA_NUTRICIONAL", "PRODUTO_SIMILAR_PALLET", "COTA_VENDA_PRODUTO"})
            r.push_back(Valor(std::string("SELECT COUNT(*) FROM zepra_ven.") + t + " WHERE sequencial_produto = " + Sequencial));
        for (const char* t : {"MATERIAL_FORNECEDOR", "ESTOQUE", "CONVERSAO_UNIDADE"})
            r.push_back(Valor(std::string("SELECT COUNT(*) FROM zepra_mat.") + t + " WHERE codigo_material = " + Material));
        return r;
    }
    std::string Produtos() { return Valor("SELECT COUNT(*) FROM zepra_ven.produto"); }
    // The dialog as the list opens it, with the steps run while it is shown.
    void Copia(const std::string& Origem, std::function<void(TF_ProdutosCopiar&)> Passos) {
        TOwned<TF_ProdutosCopiar> f(Create<TF_ProdutosCopiar>(nullptr, "Produtos"));
        f->edt_CodigoOrigem->SetText(Origem);
        Script.OnModal("F_ProdutosCopiar", [&](TForm&) { Passos(*f); });
        f->ShowModal();
    }
};

TEST_F(ProdutosCopiar, ACopyWritesEveryTableUnderNewKeysAndTellsTheService) {
    conn_->Execute("INSERT INTO zepra_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao) "
                   "VALUES (1004, 'CX', 10)");
    const auto Origem = Contagens("1004", "1004");
    std::vector<std::string> Codigos;
    Copia("1004", [&](TF_ProdutosCopiar& f) {
        Person::Focus(f.edt_NovoCodigo);
        Codigos.push_back(f.edt_NovoCodigo->Text());
        Script.Answer(mrYes, "Deseja realizar uma nova cópia?");
        Person::Click(f.SpeedButton2);
        EXPECT_TRUE(f.Visible());
        Person::Focus(f.edt_CodigoOrigem);
        Person::Focus(f.edt_NovoCodigo);
        Codigos.push_back(f.edt_NovoCodigo->Text());
        Script.Answer(mrNo, "Deseja realizar uma nova cópia?");
        Person::Click(f.SpeedButton2);
    });
    ASSERT_EQ(Codigos.size(), 2u);
    EXPECT_NE(Codigos[0], Codigos[1]);
    const auto Novos = Linhas("SELECT sequencial_produto || '|' || codigo_produto || '|' || codigo_material || '|' || "
                              "codigo_barra || '|' || descricao FROM zepra_ven.produto WHERE sequencial_produto > 1008 ORDER BY 1");
    ASSERT_EQ(Novos.size(), 2u) << Produtos();
    for (const std::string& n : Novos) {
        const std::string Seq = n.substr(0, n.find('|'));
        const std::string Resto = n.substr(n.find('|') + 1);
        const std::string Material = Resto.substr(Resto.find('|') + 1, Resto.find('|', Resto.find('|') + 1) - Resto.find('|') - 1);
        EXPECT_EQ(Contagens(Seq, Material), Origem) << n;
        EXPECT_NE(n.find("|LINGUIÇA TOSCANA"), std::string::npos);
    }
    EXPECT_EQ(Pedidos().size(), 2u);
    EXPECT_FALSE(dm_->Database1->InTransaction());
}

TEST_F(ProdutosCopiar, RefusalsWriteNothing) {
    const std::string Antes = Produtos();
    Copia("0", [&](TF_ProdutosCopiar& f) {
        Script.Expect("Cadastro de origem deve ser informado.");
        Person::Click(f.SpeedButton2);
        // A new code already used by a product.
        Person::Type(f.edt_CodigoOrigem, "1004");
        Person::Type(f.edt_NovoCodigo, "1001");
        Script.Expect("Código digitado já existe.");
        Person::Click(f.SpeedButton2);
        // A code that is a material of no product: the material message, then the rollback box.
        conn_->Execute("INSERT INTO zepra_mat.material (codigo_material, nome, descricao) VALUES (4444, 'M', 'M')");
        Person::Type(f.edt_NovoCodigo, "4444");
        Script.Expect("Já existe um Material com este Código Informado 4444 informe outro Código");
        Script.Expect("Problemas ao Copiar Produto\rJá existe um Material com este Código Informado 4444");
        Person::Click(f.SpeedButton2);
        // The service refuses: everything is undone.
        Responde("ERRO", "sem cadastro");
        Person::Type(f.edt_NovoCodigo, "5555");
        Script.Expect("Problemas ao Copiar Produto\rErro ao comunicar com o WebHooks \rsem cadastro");
        Person::Click(f.SpeedButton2);
        Person::CloseForm(&f);
    });
    EXPECT_EQ(Produtos(), Antes);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM zepra_mat.material WHERE codigo_material = 5555"), "0");
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_FALSE(dm_->Database1->InTransaction());
}

TEST_F(ProdutosCopiar, WithoutTheResourceTheCopyCommitsWithoutARequest) {
    SemRecurso("Produtos");
    // The copy's bar code is its key (the first after the demo's, 1009), here
    // already another product's: it is written with a leading zero.
    conn_->Execute("UPDATE zepra_ven.produto SET codigo_barra = '1009' WHERE codigo_produto = 1001");
    Copia("1001", [&](TF_ProdutosCopiar& f) {
        Script.Answer(mrNo, "Deseja realizar uma nova cópia?");
        Person::Click(f.SpeedButton2);
    });
    EXPECT_TRUE(Pedidos().empty());
    EXPECT_EQ(Valor("SELECT codigo_barra FROM zepra_ven.produto WHERE sequencial_produto = 1009"), "01009");
}

}  // namespace
