// TF_EntryGrid2 (unit C_EntryGrid2): the base of the first-generation list
// screens. A toolbar and popup menu (new, edit, delete, filter, print,
// close) set by the user's permissions, the list query opened at show,
// filtering and sorting through the expression-builder dialog or an extra
// condition of the calling code, title-click sorts, the refresh of one row
// after an edit and the listing print of the visible grid. New, edit and
// delete belong to the descendant, which calls its edit form.
#pragma once

#include <string>

#include "forms/C_EntryGridBase.h"

namespace db {
class TQuery;
}
namespace ui {
class TColumn;
}

class TF_EntryGrid2 : public TF_EntryGridBase {
public:
    explicit TF_EntryGrid2(ui::TComponent* AOwner);

    ui::TToolButton* ToolButton5;
    ui::TToolButton* ToolButton6;
    ui::TMenuItem* N3;
    ui::TMenuItem* Permisses1;

    // The list query's SQL as it was at the last show: every filter is
    // built on it.
    std::string SQL_INICIAL_Filtro;
    // The last criterion applied through the filter dialog.
    std::string ULTIMO_CRITERIO_Filtro;
    // The last sort list (comma text; also set by the title-click sort).
    std::string ULTIMO_ORDER_BY_Filtro;
    // The last extra condition applied by AplicaFiltro.
    std::string ULTIMA_CONDICAO_EXTRA;
    // The user's permissions, true when denied.
    using TF_EntryGridBase::NO_Delete;
    using TF_EntryGridBase::NO_Insert;
    using TF_EntryGridBase::NO_Update;
    // The query that filters and sorts act on; MainTable unless set before
    // the first show.
    db::TQuery* MainTableFiltro = nullptr;
    // The list query; the descendant sets it in its FormCreate.
    db::TQuery* MainTable = nullptr;

    void SetMaintableFiltro(db::TQuery* Query);
    std::string GetCriterioFiltro() const;
    std::string GetSQLPrincipal() const;
    // Applies Condicao as the filter's extra condition without showing the
    // dialog; the user's last criterion and sort stay in force. A refused
    // condition raises and changes nothing.
    void AplicaFiltro(const std::string& Condicao);
    // Shows the current row of MainTable as the database has it now, found
    // by the key column pChaveUnica (a column name of the calling code).
    // Nothing is done while MainTable has pending cached updates, which a
    // refresh would otherwise confirm without writing them.
    void AtualizaValueFields(const std::string& pChaveUnica);
    // Title-click sort with direction toggle (bound as a grid's OnTitleClick).
    virtual void OnCliqueTitulo(ui::TColumn* Column);

    virtual void FormCreate(ui::TObject* Sender);
    virtual void FormShow(ui::TObject* Sender);
    virtual void FormDestroy(ui::TObject* Sender);
    virtual void FormKeyPress(ui::TObject* Sender, char16_t& Key);
    void B_FiltroClick(ui::TObject* Sender) override;
    void B_PrintClick(ui::TObject* Sender) override;

private:
    void Filtra(bool Oculto, const std::string& CondicaoExtra);
};

// Title-click sort without toggle: ascending by the column's field (the
// grid argument is not used; the query is the column's).
void OrdenaGridPorColuna(ui::TDBGrid* Grid, ui::TColumn* Column);
