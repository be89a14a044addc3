// TDataModule_Library (unit U_Datamodule_Library): the shared data module of
// the module. Database1 ("Data_Base") is the database component through
// which every query of the module runs in the host's database session once
// DBSync binds the host's handle; siLangDispatcher_Main switches the
// translation components of the base forms; cxLocalizer gives the grid
// pack the texts of "traducaodevexpress.ini" when that file sits beside the
// host's executable. Created once at library load, freed by LibExit.
#pragma once

#include <string>

#include "platform/ui/Component.h"

namespace db {
class TDatabase;
}
namespace ui {
class TcxLocalizer;
class TsiLangDispatcher;
}  // namespace ui

class TDataModule_Library : public ui::TComponent {
public:
    explicit TDataModule_Library(ui::TComponent* AOwner);
    // Runs DataModuleCreate (the OnCreate handler).
    void AfterConstruction() override;

    db::TDatabase* Database1;
    ui::TsiLangDispatcher* siLangDispatcher_Main;
    ui::TcxLocalizer* cxLocalizer;

    // Loads the grid translation file when present; a file that cannot be
    // read or is malformed raises, and the data module is not created.
    virtual void DataModuleCreate(rtl::TObject* Sender);
    // Role, NLS settings and company of a session that Database1 opens
    // itself (never run for the host's bound handle).
    virtual void Database1AfterConnect(rtl::TObject* Sender);
    // Sets the session's current company.
    void SetEmpresa(double codigo_empresa);

private:
    void CriaComponentes();
};

extern TDataModule_Library* DataModule_Library;

// The folder of the host's executable, where the grid translation file and
// the installation's configuration file "zepra.conf" are looked for.
// DefinePastaAplicacao replaces it ("" goes back to the executable's folder).
std::string PastaAplicacao();
void DefinePastaAplicacao(const std::string& Pasta);

// A setting of the installation's configuration: the "NAME=value" lines of
// the file that the environment variable ZEPRA_CONFIG names, else of
// "zepra.conf" in PastaAplicacao(); lines starting with '#' or ';' are
// comments. "" when the file or the setting is missing. The database role is
// ROLE_NAME and its password ROLE_PASSWORD.
std::string ConfiguracaoInstalacao(const std::string& Nome);
// The statement that enables the database role of the installation's
// configuration for a session that logs in itself: "SET ROLE <ROLE_NAME>
// IDENTIFIED BY \"<ROLE_PASSWORD>\"". A missing or unsafe name or password
// raises EDatabaseError without showing the password.
std::string ComandoPapelBanco();
