// TF_DetailGrid2 (unit C_DetailGrid2): the base of the first-generation
// modal edit screens. The caller hands its own dataset (an open query with
// cached updates and an update object) to NovoRegistro, AlteraRegistro,
// ExcluiRegistro or ConsultaRegistro; the form's data-aware controls edit
// that dataset and Grava saves it in one transaction with the OnCommit hook
// inside it, confirming the cached updates only after the commit.
#pragma once

#include "forms/C_DetailGridBase.h"

class TF_DetailGrid2 : public TF_DetailGridBase {
public:
    explicit TF_DetailGrid2(ui::TComponent* AOwner);

    // Menu items only: the toolbar keeps its Portuguese captions.
    ui::TsiLang* siLang_F_DetailGrid2;

    // Shows the form modally to insert a row into MTable; the unsaved new
    // row is dropped after.
    void NovoRegistro(db::TQuery* MTable);
    // Deletes the current row of MTable after confirmation, without
    // showing the form.
    void ExcluiRegistro(db::TQuery* MTable);

    // MainTable.Insert.
    virtual void Novo();
    // The save protocol (the pending exit handler first).
    virtual void Grava();

    void B_NovoClick(ui::TObject* Sender) override;
    void B_GravaClick(ui::TObject* Sender) override;
    void FormShow(ui::TObject* Sender) override;
    void FormClose(ui::TObject* Sender, ui::TCloseAction& Action) override;

private:
    ui::TWinControl* CurrentComponent = nullptr;
};
