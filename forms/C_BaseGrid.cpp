// Helpers of the list and edit bases: translation component, hourglass and
// the title-click sort of the query behind a grid column.
#include "forms/C_BaseGrid.h"

#include "common/U_Datamodule_Library.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"

using namespace ui;

TsiLang* CriaTraducao(TForm* Form, const std::string& Nome) {
    auto* Traducao = new TsiLang(Form);
    Traducao->SetName(Nome);
    if (DataModule_Library) Traducao->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
    return Traducao;
}

void ComAmpulheta(const std::function<void()>& Passo) {
    Screen->SetCursor(crHourGlass);
    try {
        Passo();
    } catch (...) {
        Screen->SetCursor(crDefault);
        throw;
    }
    Screen->SetCursor(crDefault);
}

db::TQuery* QueryDaColuna(TColumn* Column) {
    if (!Column || !Column->Grid()->DataSource()) return nullptr;
    return dynamic_cast<db::TQuery*>(Column->Grid()->DataSource()->DataSet());
}

db::TQuery* OrdenaPelaColuna(TColumn* Column,
                             const std::function<void(rtl::TStrings& SQL, const std::string& Campo)>& Ordena) {
    db::TQuery* Query = QueryDaColuna(Column);
    if (!Query) return nullptr;
    const std::string Campo = Column->FieldName();
    ComAmpulheta([&] {
        Ordena(Query->SQL(), Campo);
        Query->Open();
    });
    return Query;
}
