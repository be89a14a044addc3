// A desktop test's fixture over the demo database: a database file of the
// test's own with "Data_Base" bound to it, the desktop front end, and the
// test's timers, which end with it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <QCoreApplication>
#include <QObject>

#include "host/desktop/Desktop.h"
#include "platform/db/DBTables.h"
#include "server/Database.h"

namespace desktop_test {

struct TDemoDesktop : ::testing::Test {
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("zepra-desktop-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string path = (folder / "demo.db").string();
    server::CreateDatabase(path, true);
    connection = server::Open(path);
    database = ui::Create<db::TDatabase>(&owner);
    database->SetDatabaseName("Data_Base");
    database->SetHandle(connection.get());
    desktop = std::make_unique<desktop::TDesktop>();
  }
  void TearDown() override {
    timers.reset();
    desktop.reset();
    QCoreApplication::processEvents();
    std::error_code ignored;   // a folder left behind in the temporary folder harms nothing
    std::filesystem::remove_all(folder, ignored);
  }
  db::TQuery* Query(const std::string& sql) {
    auto* q = ui::Create<db::TQuery>(&owner);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(sql);
    return q;
  }

  std::filesystem::path folder;
  std::unique_ptr<QObject> timers = std::make_unique<QObject>();
  ui::TComponent owner{nullptr};
  std::shared_ptr<db::Connection> connection;
  db::TDatabase* database = nullptr;
  std::unique_ptr<desktop::TDesktop> desktop;
};

}  // namespace desktop_test
