// TF_PesquisaGlobal: the lookup dialog whose caller writes the query. The
// caller clears Query's SQL, adds its SELECT (with the parameter
// WordSearch when it offers the search box), sets ResultField and
// WordSearch, and calls Open (or hands all of it to Open at once); the
// dialog keeps the whole chosen row.
// Created once at library load (F_PesquisaGlobal) and reused.
#pragma once

#include <vector>

#include "forms/C_PesquisaBase.h"
#include "platform/ui/DBGrids.h"

class TF_PesquisaGlobal : public TF_PesquisaBase {
public:
    explicit TF_PesquisaGlobal(ui::TComponent* AOwner);

    ui::TEdit* Word_Search;
    ui::TLabel* Label1;
    ui::TRadioButton* RadioButton1;
    ui::TRadioButton* RadioButton2;
    ui::TRadioButton* RadioButton3;
    ui::TSpeedButton* B_Pesquisa;
    ui::TDBGrid* DBGrid1;
    ui::TPopupMenu* PopupMenu2;
    ui::TMenuItem* Pesquisar2;

    // 1-based position of the column to return.
    int ResultField = 1;
    // Shows the search panel.
    bool WordSearch = false;

    // The value of column ResultField of the chosen row, Null when the
    // person cancels. The query is closed afterwards.
    rtl::Variant Open();
    // The same over Sql, written into Query with Valores bound to its named
    // parameters, returning column ResultField, with or without the search
    // panel.
    rtl::Variant Open(const std::string& Sql, int ResultField, bool WordSearch, const ValoresCondicao& Valores = {});
    // Column index (1-based) of the row chosen by the last successful Open.
    rtl::Variant GetResults(int index) const;

    virtual void FormShow(ui::TObject* Sender);
    virtual void B_PesquisaClick(ui::TObject* Sender);
    void Pesquisar1Click(ui::TObject* Sender) override;
    virtual void Pesquisar2Click(ui::TObject* Sender);
    virtual void DBGrid1DblClick(ui::TObject* Sender);
    virtual void DBGrid1TitleClick(ui::TColumn* Column);

private:
    // Sets the parameter WordSearch from the box and the search mode.
    void AtribuiParametro();
    std::vector<rtl::Variant> Results;
};

// The title-click sort of a grid over a query whose caller wrote the SQL:
// the text is rebuilt on one line with its WHERE part and a sort on the
// column that toggles ascending and descending; the parameters keep their
// values. When the new text fails, "Erro no filtro!" is shown, the old
// text is put back and reopened, and the action ends silently.
void OrdenaPesquisaPorColuna(ui::TDBGrid* Grid, ui::TColumn* Column);

extern TF_PesquisaGlobal* F_PesquisaGlobal;
