// The product notification (see Webhooks.API.Produtos.h).
#include "webhooks/Webhooks.API.Produtos.h"

#include "platform/db/DBTables.h"
#include "webhooks/Webhooks.API.Notificacao.h"

// Provides two ways to notify about a product, one by material code and one by product key, from
// two different tables. Both go through EnviaNotificacao as the resource "Produtos", so they share
// the enabled check, endpoint and document name.
TProdutos* Produtos = nullptr;

namespace {

// The parameter is typed as float to match the SetAsFloat in EnviaNotificacao; the name passed
// must be the one written in the SQL.
db::TQuery* NovaConsulta(ui::TComponent* dono, const char* nome, const char* sql, const char* parametro)
{
    auto* q = new db::TQuery(dono);
    q->SetName(nome);
    q->SetDatabaseName("Data_Base");
    q->SQL().Add(sql);
    q->ParamByName(parametro)->SetDataType(db::ftFloat);
    return q;
}

}  // namespace

TProdutos::TProdutos(ui::TComponent* AOwner) : ui::TComponent(AOwner)
{
    SetName("Produtos");
    TProduto = NovaConsulta(
        this, "TProduto",
        "select material.codigo_material \"codigo_produto\", material.nome \"nome\", material.tipo_material \"tipo\", "
        "material.codigo_unidade_medida \"codigo_unidade_medida\", material.codigo_almoxarifado "
        "\"codigo_almoxarifado\", material.codigo_familia \"codigo_familia\", material.codigo_grupo "
        "\"codigo_grupo\" from zepra_mat.material material where material.codigo_material = :codigo_material",
        "codigo_material");
    // Yields the same column aliases as TProduto, so "dados" is built from the same fields either
    // way; keep the two lists in step. The type is the constant 'P' here.
    TCadastroProduto = NovaConsulta(
        this, "TCadastroProduto",
        "select produto.codigo_produto \"codigo_produto\", produto.descricao \"nome\", 'P' \"tipo\", "
        "produto.codigo_unidade_medida \"codigo_unidade_medida\", produto.codigo_almoxarifado "
        "\"codigo_almoxarifado\", produto.codigo_familia \"codigo_familia\", produto.codigo_grupo "
        "\"codigo_grupo\" from zepra_ven.produto where produto.sequencial_produto = :sequencial_produto",
        "sequencial_produto");
}

std::string TProdutos::Post_Produto_Novo(const std::string& ASequencial_Produto, const std::string& AOperacao,
                                         const std::string& AJsonRetorno)
{
    // The lookup key and the id sent differ: for key 57 whose row has codigo_produto 1200, the
    // query runs with 57 and id_integracao is 1200. The last member must therefore match an alias
    // in the query.
    return EnviaNotificacao({"Produtos", TCadastroProduto, "sequencial_produto",
                             "Produto não foi encontrado, Verifique.", "codigo_produto"},
                            ASequencial_Produto, AOperacao, AJsonRetorno);
}

std::string TProdutos::Post_Produto(const std::string& AId_Produto, const std::string& AOperacao,
                                    const std::string& AJsonRetorno)
{
    // Here the key is already the code, so null sends it as given.
    return EnviaNotificacao(
        {"Produtos", TProduto, "codigo_material", "Produto não foi encontrado, Verifique.", nullptr}, AId_Produto,
        AOperacao, AJsonRetorno);
}
