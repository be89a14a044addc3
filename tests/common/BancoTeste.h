// Fixture of the common module's database tests: a demo database file (on
// the PostgreSQL test cluster when the tests run on the server) as the
// host's session, bound to a fresh data module the way DBSync binds it, and
// a temporary folder standing for the host's folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/U_Datamodule_Library.h"
#include "platform/db/DBTables.h"
#include "platform/db/Servers.h"
#include "server/Database.h"
#include "tests/db/DbTestUtil.h"
#include "tests/server/SuiteDatabase.h"

namespace zepratest {

class BancoTeste : public ::testing::Test {
protected:
    std::filesystem::path pasta_;
    std::shared_ptr<db::Connection> conn_;
    ui::TOwned<TDataModule_Library> dm_;

    void SetUp() override {
        pasta_ = std::filesystem::temp_directory_path() /
                 ("zm_common_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(pasta_);
        std::filesystem::create_directories(pasta_);
        DefinePastaAplicacao(pasta_.string());
        if (dbtest::OnServer()) {
            conn_ = servertest::OpenDatabase(true);
        } else {
            // A database file, as the host's: its sessions work in WAL mode.
            server::CreateDatabase((pasta_ / "demo.db").string(), true);
            conn_ = server::Open((pasta_ / "demo.db").string());
        }
        conn_->SetClock(dbtest::TestNow);
    }
    void TearDown() override {
        DataModule_Library = nullptr;
        dm_.reset();
        conn_.reset();
        DefinePastaAplicacao("");
        std::filesystem::remove_all(pasta_);
    }

    // The data module, bound to the host's session.
    void Sincroniza() {
        CriaDataModule();
        dm_->Database1->SetHandle(conn_.get());
    }
    // The data module bound as above, with the webhook client's own session
    // able to log in: the host's database registered as a server, the login
    // in the connection's parameters and the role in the installation's
    // configuration. DesligaSessaoWebhooks undoes the registration.
    void SincronizaComSessaoWebhooks() {
        Grava("zepra.conf", "ROLE_NAME=ZEPRA_USER\nROLE_PASSWORD=papel secreto\n");
        ::setenv("ZEPRA_CONFIG", (pasta_ / "zepra.conf").string().c_str(), 1);
        Sincroniza();
        db::RegisterServer("ZEPRA_WEBHOOKS", conn_->Options());
        auto& p = dm_->Database1->Params();
        p.SetValue("SERVER NAME", "ZEPRA_WEBHOOKS");
        p.SetValue("USER NAME", "ZEPRA");
        p.SetValue("PASSWORD", "zepra");
    }
    void DesligaSessaoWebhooks() {
        db::UnregisterServer("ZEPRA_WEBHOOKS");
        ::unsetenv("ZEPRA_CONFIG");
    }
    void CriaDataModule() {
        dm_ = ui::MakeOwned<TDataModule_Library>(nullptr);
        DataModule_Library = dm_.get();
    }
    void Grava(const std::string& nome, const std::string& texto) {
        std::ofstream(pasta_ / nome, std::ios::binary) << texto;
    }
    std::vector<std::string> Linhas(const std::string& sql, const dbtest::Params& params = {}) {
        return dbtest::Rows(*conn_, sql, params);
    }
};

}  // namespace zepratest
