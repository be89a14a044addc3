// TFamilia (unit Webhooks.API.Familia): the notification of a saved product
// family to the webhook service, read on "Data_Base" inside the saving
// transaction.
#pragma once

#include <string>

#include "platform/ui/Component.h"

namespace db {
class TDataSet;
class TQuery;
}  // namespace db

class TFamilia : public ui::TComponent {
public:
    explicit TFamilia(ui::TComponent* AOwner);

    // The query of the same name as the data module (by codigo_familia).
    db::TQuery* TFamiliaQuery;

    // Sends {"documento":"Familia",...} for the family and returns "OK" or
    // the error text (see TProdutos::Post_Produto_Novo).
    std::string Post_Familia(const std::string& Aid_Familia, const std::string& AOperacao,
                             const std::string& AJsonRetorno);
    // Refuses to open with "Data Base Não Conectado" while Database1 is not connected.
    void TFamiliaBeforeOpen(db::TDataSet* DataSet);
};

extern TFamilia* Familia;
