// TProdutos (unit Webhooks.API.Produtos): the notification of a saved
// product to the webhook service. Its queries run on "Data_Base", in the
// host's session and inside the saving transaction, so they see the row
// being saved.
#pragma once

#include <string>

#include "platform/ui/Component.h"

namespace db {
class TQuery;
}

class TProdutos : public ui::TComponent {
public:
    explicit TProdutos(ui::TComponent* AOwner);

    db::TQuery* TProduto;          // by material code
    db::TQuery* TCadastroProduto;  // by product key (sequencial_produto)

    // Sends {"documento":"Produtos","operacao":...,"id_integracao":<code>,
    // "dados":{...}} for the product of that key and returns "OK" or the
    // error text; never raises, except when the webhook client's own session
    // cannot open. A resource not enabled gives "OK" without a query.
    std::string Post_Produto_Novo(const std::string& ASequencial_Produto, const std::string& AOperacao,
                                  const std::string& AJsonRetorno);
    // The same by material code.
    std::string Post_Produto(const std::string& AId_Produto, const std::string& AOperacao,
                             const std::string& AJsonRetorno);
};

extern TProdutos* Produtos;
