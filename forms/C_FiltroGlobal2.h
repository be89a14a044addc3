// TF_FiltroGlobal2: the criteria-grid filter of the second-generation list
// screens. Each row holds a connector, a field, an operator and one or two
// values; OK rewrites the WHERE part of the list query between the SQL
// markers, tests it with a condition that returns no rows and reopens the
// list. Connectors, fields and operators come only from the dialog's lists
// and the list's fields; values become checked literals of the field's type.
#pragma once

#include <string>
#include <vector>

#include "forms/C_Base.h"
#include "forms/CriterioFiltro.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"

// Makes Criterios an in-memory dataset of criteria rows: the five
// blank-padded text columns CONECTOR (2), CAMPO (30), OPERADOR (15), VALOR1
// and VALOR2 (40), no rows, cached updates, and Upd its update object of
// comments only, so rows are inserted, changed and deleted and never
// written anywhere. The list bases keep their criteria in one as well.
void PreparaCriterios(db::TQuery* Criterios, db::TUpdateSQL* Upd);

class TF_FiltroGlobal2 : public ui::TForm {
public:
    explicit TF_FiltroGlobal2(ui::TComponent* AOwner);

    db::TDataSource* DS_Criterio;
    db::TQuery* Q_Criterio;
    db::TUpdateSQL* Upd_Criterio;
    ui::TPanel* Panel1;
    ui::TDBCtrlGrid* DBCtrlGrid1;
    ui::TDBComboBox* DBComboBox3;
    ui::TDBComboBox* DBComboBox1;
    ui::TDBComboBox* DBComboBox2;
    ui::TDBEdit* DBEdit1;
    ui::TDBEdit* DBEdit2;
    ui::TPanel* Panel2;
    ui::TLabel* Label1;
    ui::TLabel* Label2;
    ui::TLabel* Label3;
    ui::TLabel* Label4;
    ui::TDBNavigator* DBNavigator1;
    db::TQuery* QryTeste;
    ui::TSpeedButton* B_OK;
    ui::TSpeedButton* B_Cancela;

    // True when the new criterion was applied.
    bool OK = false;

    // Shows the grid; on OK rewrites, tests and reopens MTable.
    void Filtro(db::TQuery* MTable);
    // Whether the work SQL with a condition that returns no rows opens.
    bool TestaCriterio(const rtl::TStrings& SQL, bool TemCriterios);

    virtual void B_OKClick(ui::TObject* Sender);
    virtual void B_CancelaClick(ui::TObject* Sender);
    virtual void Q_CriterioNewRecord(db::TDataSet* DataSet);
    virtual void DBEdit1Click(ui::TObject* Sender);
    virtual void DBEdit2Click(ui::TObject* Sender);
    virtual void DBComboBox2Change(ui::TObject* Sender);

private:
    void AtribuiParametros(db::TQuery* Query);

    std::vector<rtl::Variant> ParametersValues;
    std::string CampoDefault;
};
