// TF_PesquisaGlobal2: the lookup dialog given a SQL text. The text is
// wrapped between the SQL markers; the person chooses a field, an
// operator, a letter case and a value, and the search rewrites the WHERE
// line. Open returns one column of the chosen row. Created once at
// library load (F_PesquisaGlobal2) and reused.
#pragma once

#include "forms/C_PesquisaBase.h"
#include "platform/ui/DBGrids.h"

class TF_PesquisaGlobal2 : public TF_PesquisaCampos {
public:
    explicit TF_PesquisaGlobal2(ui::TComponent* AOwner);

    ui::TSpeedButton* B_Pesquisa;
    ui::TDBGrid* DBGrid1;

    // The value of field ResultField (1-based) of the chosen row, Null when
    // the person cancels. DefaultField and DefaultOperator are 1-based
    // positions in the field and operator lists. Valores are bound by name
    // into the SQL (":CODIGO_MATERIAL"), at the opening and after every
    // search and sort.
    rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                      const ValoresCondicao& Valores = {});

    virtual void FormShow(ui::TObject* Sender);
    virtual void B_PesquisaClick(ui::TObject* Sender);
    virtual void DBGrid1DblClick(ui::TObject* Sender);
    virtual void DBGrid1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    virtual void DBGrid1TitleClick(ui::TColumn* Column);

protected:
    void Pesquisa() override;
    ui::TWinControl* Grade() const override { return DBGrid1; }
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
