// A form's dataset wired as the screens wire theirs: the database
// "Data_Base" bound to a test connection, a cached query over it with its
// update statement (none when it is empty), and the data source the form's
// controls read.
#pragma once

#include <memory>
#include <string>

#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"

namespace dbtest {

struct TFormQuery {
    db::TQuery* Query = nullptr;
    db::TDataSource* Source = nullptr;
};

inline TFormQuery FormQuery(ui::TForm& form, db::Connection& conn, const std::string& select,
                            const std::string& modify, const std::string& name = "Q_Material") {
    auto* database = ui::Create<db::TDatabase>(&form);
    database->SetDatabaseName("Data_Base");
    database->SetHandle(&conn);
    TFormQuery f;
    f.Query = ui::Create<db::TQuery>(&form);
    if (!name.empty()) f.Query->SetName(name);
    f.Query->SetDatabaseName("Data_Base");
    f.Query->SetCachedUpdates(true);
    if (!modify.empty()) {
        auto* upd = ui::Create<db::TUpdateSQL>(&form);
        upd->ModifySQL().SetText(modify);
        f.Query->SetUpdateObject(upd);
    }
    f.Query->SQL().SetText(select);
    f.Source = ui::Create<db::TDataSource>(&form);
    f.Source->SetDataSet(f.Query);
    return f;
}

// A data-aware edit of the form on a field of the source.
inline ui::TDBEdit* DataEdit(ui::TForm& form, db::TDataSource* source, const std::string& name,
                             const std::string& field) {
    auto* e = new ui::TDBEdit(&form);
    e->SetName(name);
    e->SetParent(&form);
    e->SetDataSource(source);
    e->SetDataField(field);
    return e;
}

}  // namespace dbtest
