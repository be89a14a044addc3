// TF_Familia (unit U_Familia, caption "Famílias"): the list of product
// families. Its dataset Q_Familia is also the family record that the
// editor F_Familia_Detalhe edits: the new-family defaults and the save
// checks are its events. The product editor creates the list hidden and
// only calls ValidarAbrirModoEdicao, which opens the editor on a family
// that lacks one of the values a new product takes from it.
#pragma once

#include <string>

#include "forms/C_EntryGrid2.h"
#include "platform/db/DBTables.h"

namespace ui {
class TDBGrid;
class TColumn;
}  // namespace ui

class TF_Familia_Detalhe;

class TF_Familia : public TF_EntryGrid2 {
public:
    explicit TF_Familia(ui::TComponent* AOwner);

    ui::TDBGrid* DBGrid1;
    db::TDataSource* DS_Familia;
    db::TQuery* Q_Familia;
    db::TUpdateSQL* Upd_Familia;

    // Opens the editor on "Informações Iniciais" when the family lacks one
    // of its required values; a complete or unknown family opens nothing.
    // Every failure inside is swallowed: the caller stays undisturbed.
    void ValidarAbrirModoEdicao(double codigoFamilia);

    void FormCreate(ui::TObject* Sender) override;
    void FormDestroy(ui::TObject* Sender) override;
    virtual void B_NovoClick(ui::TObject* Sender);
    void B_AlteraClick(ui::TObject* Sender) override;
    void B_ExcluiClick(ui::TObject* Sender) override;
    void B_PrintClick(ui::TObject* Sender) override;
    virtual void DBGrid1DblClick(ui::TObject* Sender);
    virtual void DBGrid1TitleClick(ui::TColumn* Column);
    virtual void Q_FamiliaAfterInsert(db::TDataSet* DataSet);
    virtual void Q_FamiliaBeforePost(db::TDataSet* DataSet);

private:
    std::string SQLFamilia;
};

// The family list in use (the one whose dataset the editor's controls show).
extern TF_Familia* F_Familia;
