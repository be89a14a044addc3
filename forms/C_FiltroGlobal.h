// TF_FiltroGlobal: the expression-builder filter of the first-generation
// list screens. The person composes a selection criterion with operator
// buttons (or types it) and picks sort fields; OK tests the new SQL, which
// wraps the list's initial SQL, with a condition that returns no rows, and
// Filtro hands it back to the list. Typed values become checked literals
// and a typed criterion is refused unless it is made of the list's fields,
// literals and the comparison words (see forms/SqlLiterals.h).
#pragma once

#include <string>
#include <vector>

#include "forms/C_Base.h"
#include "platform/db/DBTables.h"
#include "platform/ui/ComCtrls.h"

// One parameter of the list query, kept across the rewrite.
struct TParametroSalvo {
    rtl::Variant Valor;
    std::string Nome;
    db::TFieldType Tipo;
};

class TF_FiltroGlobal : public ui::TForm {
public:
    explicit TF_FiltroGlobal(ui::TComponent* AOwner);

    ui::TPageControl* PageControl1;
    ui::TTabSheet* TabSheet1;
    ui::TTabSheet* TabSheet2;
    ui::TListBox* ListFieldOrder;
    ui::TListBox* ListFieldOrderSelect;
    ui::TSpeedButton* B_adiciona;
    ui::TSpeedButton* B_Remove;
    ui::TMemo* MemoWhere;
    ui::TListBox* ListFieldWhere;
    ui::TLabel* Label1;
    ui::TLabel* Label2;
    ui::TLabel* Label3;
    ui::TLabel* Label4;
    ui::TGroupBox* GroupBox1;
    ui::TSpeedButton* SpeedButton3;
    ui::TSpeedButton* SpeedButton4;
    ui::TSpeedButton* SpeedButton5;
    ui::TSpeedButton* SpeedButton6;
    ui::TSpeedButton* SpeedButton7;
    ui::TSpeedButton* SpeedButton8;
    ui::TSpeedButton* SpeedButton9;
    ui::TSpeedButton* SpeedButton10;
    ui::TSpeedButton* SpeedButton11;
    ui::TSpeedButton* SpeedButton12;
    ui::TSpeedButton* SpeedButton13;
    ui::TSpeedButton* SpeedButton14;
    ui::TSpeedButton* SpeedButton15;
    ui::TSpeedButton* SpeedButton16;
    ui::TSpeedButton* SpeedButton1;
    ui::TSpeedButton* SpeedButton2;
    db::TQuery* Query1;
    ui::TCheckBox* ckDesc;
    ui::TSpeedButton* B_OK;
    ui::TSpeedButton* B_Cancela;

    // Not used.
    std::string SQLCommand;
    // The new SQL built by OK.
    std::string ResultCommand;
    // The list query's parameters (value, name, data type), by position.
    std::vector<TParametroSalvo> ParametersValues;
    int ParametersCount = 0;
    // Not used.
    std::string Valor;
    // The list's initial SQL, set by the caller.
    std::string SQL_MAINTABLE;
    // A condition of the calling code added to the person's criterion.
    std::string CONDICAO_EXTRA;

    // Shows the dialog (or, with Oculto, runs OK at once) and returns the
    // new SQL, or MainTable's SQL unchanged when the person cancels.
    std::string Filtro(db::TQuery* MainTable, bool Oculto);

    // Appends a comparison of the selected field with a typed value.
    void Expressao(const std::string& Caption, const std::string& Operador);
    // Appends a LIKE of the selected field: 1 starts with, 2 contains, 3 ends with.
    void ExpressaoLike(int Opcao);
    // The typed value as a literal of the selected field's type.
    std::string FormataValor(const std::string& Valor);
    // "NOME desc" in double quotes becomes the quoted name followed by desc.
    static std::string AjustaOrdemDesc(std::string Texto);

    virtual void B_OKClick(ui::TObject* Sender);
    virtual void B_CancelaClick(ui::TObject* Sender);
    virtual void B_adicionaClick(ui::TObject* Sender);
    virtual void B_RemoveClick(ui::TObject* Sender);
    virtual void SpeedButton1Click(ui::TObject* Sender);
    virtual void SpeedButton2Click(ui::TObject* Sender);
    virtual void SpeedButton3Click(ui::TObject* Sender);
    virtual void SpeedButton4Click(ui::TObject* Sender);
    virtual void SpeedButton5Click(ui::TObject* Sender);
    virtual void SpeedButton6Click(ui::TObject* Sender);
    virtual void SpeedButton7Click(ui::TObject* Sender);
    virtual void SpeedButton8Click(ui::TObject* Sender);
    virtual void SpeedButton9Click(ui::TObject* Sender);
    virtual void SpeedButton10Click(ui::TObject* Sender);
    virtual void SpeedButton11Click(ui::TObject* Sender);
    virtual void SpeedButton12Click(ui::TObject* Sender);
    virtual void SpeedButton13Click(ui::TObject* Sender);
    virtual void SpeedButton14Click(ui::TObject* Sender);
    virtual void SpeedButton15Click(ui::TObject* Sender);
    virtual void SpeedButton16Click(ui::TObject* Sender);
    virtual void ListFieldWhereDblClick(ui::TObject* Sender);

private:
    void Acrescenta(const std::string& Texto);
    std::string CampoSelecionado() const;
    [[noreturn]] void RecusaFiltro(const std::string& Motivo);
    std::vector<std::string> Campos() const;

    db::TQuery* MTable = nullptr;
    std::string StrWhere;
};

extern TF_FiltroGlobal* F_FiltroGlobal;
