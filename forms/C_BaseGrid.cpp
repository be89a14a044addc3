// Helpers of the list and edit bases: translation component, hourglass and
// the title-click sort of the query behind a grid column.
#include "forms/C_BaseGrid.h"

#include "common/U_Datamodule_Library.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"

#include <exception>
#include <vector>

using namespace ui;

// Supplies the list and edit forms with a translation component, the message box captions, and the
// ways to reopen a query under changed SQL. A title click goes from the column through its grid
// and data source to the query, whose SQL the caller's function rewrites before the reopening
// under the hourglass. ReabreComNovoSQL is the separate path that keeps a copy of the SQL and
// parameters to return to on failure. Without the shared data module, the translation component is
// still created but gets no dispatcher.
TsiLang* CriaTraducao(TForm* Form, const std::string& Nome) {
    auto* Traducao = new TsiLang(Form);
    Traducao->SetName(Nome);
    if (DataModule_Library) Traducao->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
    return Traducao;
}

void AdicionaLegendasMensagens(TsiLang& Traducao) {
    static const struct {
        const char* Nome;
        const char *Pt, *Es, *En;
    } Legendas[] = {
        {"Warning", "Aviso", "Advertencia", "Warning"},
        {"Error", "Erro", "Error", "Error"},
        {"Information", "Informação", "Información", "Information"},
        {"Confirm", "Confirmação", "Confirmar", "Confirm"},
        {"Yes", "&Sim", "&Si", "&Yes"},
        {"No", "&Não", "&No", "&No"},
        {"OK", "OK", "Aceptar", "OK"},
        {"Cancel", "Cancelar", "Cancelar", "Cancel"},
        {"Abort", "&Abortar", "&Abortar", "&Abort"},
        {"Retry", "&Repetir", "&Reintentar", "&Retry"},
        {"Ignore", "&Ignorar", "&Ignorar", "&Ignore"},
        {"All", "&Todos", "&Todos", "&All"},
        {"No to All", "N&ão para todos", "N&o a todos", "N&o to All"},
        {"Yes to All", "Sim para &todos", "Si a &todos", "Yes to &All"},
        {"Close", "&Fechar", "&Cerrar", "&Close"},
    };
    // The texts go in the order Portuguese, Spanish, English, the same order the forms use for
    // AddCaption and AddString; a new row must keep it.
    for (const auto& l : Legendas) Traducao.AddMessageCaption(l.Nome, {l.Pt, l.Es, l.En});
}

void ReabreComNovoSQL(db::TQuery& Query, const std::function<void()>& Troca) {
    struct TParametro {
        std::string Nome;
        rtl::Variant Valor;
        db::TFieldType Tipo;
    };
    rtl::TStringList SQLAnterior;
    // Copies the lines, because Troca may rewrite the query's own list in place.
    SQLAnterior.Assign(Query.SQL());
    std::vector<TParametro> Anteriores;
    for (int i = 0; i < Query.Params().Count(); ++i) {
        db::TParam* p = Query.Params().Items(i);
        Anteriores.push_back({p->Name(), p->Value(), p->DataType()});
    }
    const bool Aberta = Query.Active();
    try {
        Query.Close();
        Troca();
        Query.Open();
    } catch (...) {
        std::exception_ptr Erro = std::current_exception();
        Query.Close();
        Query.SQL().Assign(SQLAnterior);
        // Runs after the old SQL is back and matches parameters by position, not by name. The
        // double bound keeps both lists in range: with 3 saved and 2 present, only the first 2 are
        // set. The type is set before the value.
        for (int i = 0; i < Query.Params().Count() && i < static_cast<int>(Anteriores.size()); ++i) {
            db::TParam* p = Query.Params().Items(i);
            p->SetDataType(Anteriores[static_cast<size_t>(i)].Tipo);
            p->SetValue(Anteriores[static_cast<size_t>(i)].Valor);
        }
        if (Aberta) Query.Open();
        std::rethrow_exception(Erro);
    }
}

void ComAmpulheta(const std::function<void()>& Passo, TCursor Cursor) {
    Screen->SetCursor(Cursor);
    try {
        Passo();
    } catch (...) {
        // Both exits set crDefault, not the cursor shown before, so an inner call also ends the
        // hourglass of an outer one.
        Screen->SetCursor(crDefault);
        throw;
    }
    Screen->SetCursor(crDefault);
}

db::TQuery* QueryDaColuna(TColumn* Column) {
    if (!Column || !Column->Grid()->DataSource()) return nullptr;
    // The cast also gives nullptr when the data source has no dataset, so callers need a single
    // null test.
    return dynamic_cast<db::TQuery*>(Column->Grid()->DataSource()->DataSet());
}

db::TQuery* OrdenaPelaColuna(TColumn* Column,
                             const std::function<void(rtl::TStrings& SQL, const std::string& Campo)>& Ordena) {
    db::TQuery* Query = QueryDaColuna(Column);
    if (!Query) return nullptr;
    // The name is copied while Column is still valid; nothing reads Column after the query
    // reopens.
    const std::string Campo = Column->FieldName();
    ComAmpulheta([&] {
        Ordena(Query->SQL(), Campo);
        Query->Open();
    });
    return Query;
}
