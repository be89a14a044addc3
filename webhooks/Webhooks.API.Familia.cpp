// The family notification (see Webhooks.API.Familia.h).
#include "webhooks/Webhooks.API.Familia.h"

#include "common/U_Datamodule_Library.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "webhooks/Webhooks.API.Notificacao.h"

// Supplies the family-specific part of a notification: a query reading one family's code and name
// by its key, and the description of it that EnviaNotificacao needs to check, read, build and
// send. The query belongs to this object and is reused by each call.
TFamilia* Familia = nullptr;

TFamilia::TFamilia(ui::TComponent* AOwner) : ui::TComponent(AOwner)
{
    SetName("Familia");
    TFamiliaQuery = new db::TQuery(this);
    TFamiliaQuery->SetName("TFamilia");
    TFamiliaQuery->SetDatabaseName("Data_Base");
    TFamiliaQuery->SQL().Add(
        "select familia.codigo_familia \"codigo_familia\", familia.nome \"descricao\" from zepra_mat.familia familia "
        "where familia.codigo_familia = :codigo_familia");
    TFamiliaQuery->ParamByName("codigo_familia")->SetDataType(db::ftFloat);
    // Raised inside EnviaNotificacao's try block, the handler's exception comes back as the result
    // text instead of reaching the caller.
    TFamiliaQuery->BeforeOpen = UI_METHOD(TFamiliaBeforeOpen);
}

void TFamilia::TFamiliaBeforeOpen(db::TDataSet*)
{
    if (!DataModule_Library || !DataModule_Library->Database1->Connected())
        throw rtl::Exception("Data Base Não Conectado");
}

std::string TFamilia::Post_Familia(const std::string& Aid_Familia, const std::string& AOperacao,
                                   const std::string& AJsonRetorno)
{
    // The null last member makes the caller's key text itself the id_integracao.
    return EnviaNotificacao(
        {"Familia", TFamiliaQuery, "codigo_familia", "Familia não foi encontrada, Verifique.", nullptr}, Aid_Familia,
        AOperacao, AJsonRetorno);
}
