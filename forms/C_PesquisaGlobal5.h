// TF_PesquisaGlobal5: the lookup dialog given a SQL text, with an initial
// sort, a hidden ROWID column, and a search that chooses the row by
// itself when it finds exactly one. Created once at library load
// (F_PesquisaGlobal5) and reused.
#pragma once

#include "forms/C_PesquisaBase.h"
#include "platform/ui/DBGrids.h"

class TF_PesquisaGlobal5 : public TF_PesquisaCampos {
public:
    explicit TF_PesquisaGlobal5(ui::TComponent* AOwner);

    ui::TDBGrid* DBGrid1;

    // As TF_PesquisaGlobal2.Open; OrderField, when not blank, is the
    // initial sort. Valores are bound by name into the SQL, as there.
    rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                      const std::string& OrderField, const ValoresCondicao& Valores = {});

    virtual void FormShow(ui::TObject* Sender);
    virtual void DBGrid1DblClick(ui::TObject* Sender);
    virtual void DBGrid1TitleClick(ui::TColumn* Column);
    virtual void QueryAfterOpen(db::TDataSet* DataSet);

protected:
    void Pesquisa() override;
    ui::TWinControl* Grade() const override { return DBGrid1; }

private:
    // The dialog opens with the focus in the search box.
    bool FocoNaPesquisa = false;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
