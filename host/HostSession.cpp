// The host's side of the session hand-over (see HostSession.h).
#include "host/HostSession.h"

#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Translation.h"

namespace zepra {

void WriteSessionRows(db::Connection& connection, const std::vector<SessionParameter>& parameters) {
    double order = 0;
    for (const auto& [name, value] : parameters)
        connection.Execute("insert into zepra.zepra_session (name, c_value, n_value) values (:name, :value, :n)",
                           {{"name", db::Value("*BDE*" + name)}, {"value", db::Value(value)}, {"n", db::Value(++order)}});
}

std::filesystem::path DefaultDatabasePath() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "demo.db";
    return self.parent_path().parent_path() / "demo.db";
}

ModuleSessionState ReadModuleSessionState() {
    ui::TComponent* dataModule = ui::Application ? ui::Application->FindComponent("DataModule_Library") : nullptr;
    if (!dataModule) throw std::runtime_error("the module's data module DataModule_Library is not loaded");
    auto* dispatcher = dataModule->Find<ui::TsiLangDispatcher>("siLangDispatcher_Main");
    auto* database = dataModule->Find<db::TDatabase>("Database1");
    if (!dispatcher || !database)
        throw std::runtime_error("DataModule_Library lacks siLangDispatcher_Main or Database1");
    return {dispatcher->ActiveLanguage(), database->Params().Count()};
}

}  // namespace zepra
