// What the lookup dialogs share: the white toolbar with OK and Cancel, the
// query on "Data_Base" with its data source, the popup menu of the grid
// and the form (search, OK, Cancel), the hourglass while a query reopens,
// and, for the dialogs that search by field, the field, operator, letter
// case and value controls that build the search's WHERE line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/U_ZEPRA.h"
#include "forms/C_Base.h"
#include "forms/PesquisaCondicao.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// Whether a lookup shows its search panel.
enum pgStyle { pgSingle, pgWordSearch };

// The hourglass for the life of the object; the default cursor again
// afterwards, also when an exception leaves the scope.
class TCursorAmpulheta {
public:
    TCursorAmpulheta();
    ~TCursorAmpulheta();
    TCursorAmpulheta(const TCursorAmpulheta&) = delete;
    TCursorAmpulheta& operator=(const TCursorAmpulheta&) = delete;
};

class TF_PesquisaBase : public ui::TForm {
public:
    explicit TF_PesquisaBase(ui::TComponent* AOwner);

    ui::TPanel* Panel_ToolBar;
    ui::TPanel* Panel_TopToolBar;
    ui::TToolBar* ToolBar1;
    ui::TBevel* Bevel_Panel;
    ui::TSpeedButton* B_OK;
    ui::TSpeedButton* B_Cancela;
    ui::TSpeedButton* B_Tabela;
    ui::TPanel* Panel1;
    db::TQuery* Query;
    db::TDataSource* DataSource1;
    ui::TPopupMenu* PopupMenu1;
    ui::TMenuItem* Pesquisar1;
    ui::TMenuItem* OK1;
    ui::TMenuItem* Cancela1;

    // Not used.
    ui::TForm* TableForm = nullptr;

    virtual void B_OKClick(ui::TObject* Sender);
    virtual void B_CancelaClick(ui::TObject* Sender);
    // F3: the dialog's search.
    virtual void Pesquisar1Click(ui::TObject* Sender) = 0;
    virtual void OK1Click(ui::TObject* Sender);
    virtual void Cancela1Click(ui::TObject* Sender);

protected:
    // The toolbar holds OK and Cancel; a divider (Divisor) or a separator,
    // then whatever the dialog adds and the invisible B_Tabela (AcabaBarra).
    void CriaBarra(const std::string& Divisor);
    void AcabaBarra();
    // PopupMenu1 with Pesquisar1 (F3), the separator N1 when asked, OK1
    // (Enter) and Cancela1 (Esc); the form's popup menu too.
    void CriaMenu(const std::string& CaptionPesquisar, bool ComSeparador);
    // The read-only DBGrid1 over the query, filling the form below the
    // panel, with PopupMenu1 (CriaMenu first).
    ui::TDBGrid* CriaGrade();
    // The value of field Posicao (1-based) of the current row.
    rtl::Variant ValorDoCampo(int Posicao);
    // Shows the dialog modally; on OK the value of field ResultField of
    // the current row (and in Linha, when given, every value of the row),
    // else Null. The query is closed afterwards, also on failure.
    rtl::Variant EscolheLinha(int ResultField, std::vector<rtl::Variant>* Linha = nullptr);
};

// The lookups that search by field: ComboBox1 (the query's fields),
// ComboBox2 (the operators), the letter case and Word_Search. A search
// writes its WHERE line between the markers and binds the typed value.
class TF_PesquisaCampos : public TF_PesquisaBase {
public:
    explicit TF_PesquisaCampos(ui::TComponent* AOwner);

    ui::TComboBox* ComboBox1;
    ui::TComboBox* ComboBox2;
    ui::TEdit* Word_Search;
    ui::TRadioButton* RadioMinuscula;
    ui::TRadioButton* RadioMaiuscula;
    ui::TRadioButton* RadioIdentico;
    ui::TPopupMenu* PopupMenu2;
    ui::TMenuItem* Localizar1;
    // The toolbar's search button of the dialogs that have one
    // (CriaBarraLocaliza), disabled while the box is empty; else nullptr.
    ui::TSpeedButton* B_Localiza = nullptr;

    // The predicate of an operator and a value (the value is bound, not
    // written into the text).
    TPredicado Predicado(const std::string& operador, const std::string& valor) const;

    virtual void Localizar1Click(ui::TObject* Sender);
    void Pesquisar1Click(ui::TObject* Sender) override;
    virtual void B_LocalizaClick(ui::TObject* Sender);
    virtual void Word_SearchChange(ui::TObject* Sender);

protected:
    // The search controls on Panel1 with the dialog's operator list, and
    // PopupMenu2 with Localizar1 (Enter) for the panel and the box.
    void CriaControlesPesquisa(const std::vector<std::string>& Operadores, const std::string& CaptionLocalizar);
    // The toolbar with B_Localiza ("&Localizar") and the search controls
    // with the operators in the order of OperadoresPesquisa5.
    void CriaBarraLocaliza();
    // The query's field names in ComboBox1.
    void PreencheCampos();
    // Removes every entry equal to Nome (any letter case) from ComboBox1,
    // keeping the chosen field chosen.
    void RemoveCampo(const std::string& Nome);
    // Selects ComboBox1 entry Campo and ComboBox2 entry Operador (1-based;
    // out of range selects none).
    void SelecionaPadroes(int Campo, int Operador);
    // Replaces the WHERE line of Query by the search the controls describe
    // and keeps its value to bind (Query stays closed).
    void EscreveCondicao();
    // Binds the caller's named values and the kept search value, then
    // opens Query.
    void AbreQuery();
    // Closes Query and gives it the caller's SQL wrapped between Abertura
    // and Fechamento, the two markers and the initial sort (no search
    // value is kept; every parameter is cleared). Valores are the caller's
    // named values: each must be a parameter of the SQL (not the search's
    // own), and every later opening of the lookup binds them again, so a
    // search or a sort never loses them. AbreComMarcadores then opens it.
    void MontaComMarcadores(const std::string& Abertura, const std::string& SQL, const std::string& Fechamento,
                            const std::string& OrderField = {}, const ValoresCondicao& Valores = {});
    void AbreComMarcadores(const std::string& Abertura, const std::string& SQL, const std::string& Fechamento,
                           const std::string& OrderField = {}, const ValoresCondicao& Valores = {});
    // The title click of the wrapped query: the sort part after the last
    // ORDER BY marker becomes the clicked field, ascending; the search stays.
    // Campo is a copy: closing the query rebuilds the grid's columns.
    void OrdenaPorCampo(std::string Campo);
    // pgWordSearch shows the search panel (and Botao) and enables Pesquisar1.
    void MostraPesquisa(bool Mostra, ui::TControl* Botao);
    // The search itself (Localizar1, Pesquisar1, the search button).
    virtual void Pesquisa() = 0;
    // The grid that Localizar1 focuses after a search.
    virtual ui::TWinControl* Grade() const = 0;

private:
    std::optional<std::string> ValorPesquisa;
    ValoresCondicao ValoresChamador;
};
