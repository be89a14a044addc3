// What the product editor's tabs share when they read the database and
// look at a row: one statement on "Data_Base" with its values bound by
// name, and whether a dataset holds a row being edited or inserted.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/U_ZEPRA.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Variant.h"

// The named values bound to a statement's parameters.
using TValoresConsulta = ValoresCondicao;

// A query on "Data_Base" made for one statement, its values bound, opened.
inline std::unique_ptr<db::TQuery> Consulta(const std::string& Sql, const TValoresConsulta& Valores = {}) {
    auto Q = std::make_unique<db::TQuery>(nullptr);
    Q->SetDatabaseName("Data_Base");
    Q->SQL().SetText(Sql);
    for (const auto& [Nome, Valor] : Valores) Q->ParamByName(Nome)->SetValue(Valor);
    Q->Open();
    return Q;
}

// True while D holds a row in edit or insert.
inline bool EmEdicao(const db::TDataSet* D) {
    return D->State() == db::TDataSetState::dsEdit || D->State() == db::TDataSetState::dsInsert;
}
