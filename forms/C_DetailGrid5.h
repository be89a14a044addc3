// TF_DetailGrid5 (unit C_DetailGrid5): the base of the second-generation
// modal edit screens. The same contract as TF_DetailGrid2 (the caller's
// dataset, one transaction per save with the OnCommit hook inside it, the
// read-only mode, the closing question), with its questions translated,
// a delete that may come already answered and the consult form's title
// sort for its grids.
#pragma once

#include "forms/C_DetailGridBase.h"

class TF_DetailGrid5 : public TF_DetailGridBase {
public:
    explicit TF_DetailGrid5(ui::TComponent* AOwner);

    ui::TsiLang* siLang_F_DetailGrid5;

    void NovoRegistro(db::TQuery* MTable);
    // With Pergunta the confirmation is asked and its answer replaces
    // Retorno; the row is deleted only when Retorno is mrYes.
    void ExcluiRegistro(db::TQuery* MTable, bool Pergunta, int Retorno);
    // Sorts the grid's query ascending by the clicked column and reopens it.
    virtual void CliqueTitulo(ui::TColumn* Column);

    // Not virtual: B_NovoClick, B_GravaClick and FormClose run these.
    void Novo();
    void Grava();

    void B_NovoClick(ui::TObject* Sender) override;
    void B_GravaClick(ui::TObject* Sender) override;
    void FormCreate(ui::TObject* Sender) override;
    void FormShow(ui::TObject* Sender) override;
    void FormClose(ui::TObject* Sender, ui::TCloseAction& Action) override;
};
