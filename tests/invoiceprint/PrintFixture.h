// What the invoice-layout tests share: a database (in memory, or on the
// PostgreSQL test cluster when the tests run on the server) with the
// host's database component and the module's "Data_Base" on one session,
// the host's invoice form, a printer whose jobs land in a text sink, a
// fixed server clock, scripted printer dialogs and message boxes, and the
// golden-page comparison (whole pages, the differing lines shown).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/InvoiceForm.h"
#include "platform/db/Connection.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateTime.h"
#include "platform/textprint/TRDprint.h"
#include "platform/textprint/TextSink.h"
#include "platform/ui/ScriptedInteraction.h"
#include "server/Database.h"
#include "server/DemoData.h"
#include "server/Schema.h"
#include "tests/server/SuiteDatabase.h"
#include "tests/textprint/TestDialogs.h"

namespace invoiceprint::testing {

using TLayout = void (*)(ui::TComponent*, textprint::TRDprint&, double);

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::filesystem::path GoldenDir() { return std::filesystem::path(ZEPRA_SOURCE_DIR) / "tests/invoiceprint/golden"; }

// Expected and printed pages line by line: "" when equal, else the lines
// that differ (page/line, expected, printed).
inline std::string DiffPages(const std::string& expected, const std::string& printed) {
    auto split = [](const std::string& text) {
        std::vector<std::string> lines;
        std::string line;
        for (char c : text) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty()) lines.push_back(line);
        return lines;
    };
    const auto e = split(expected), p = split(printed);
    std::ostringstream out;
    int page = 1, lineOfPage = 0;
    for (size_t i = 0; i < std::max(e.size(), p.size()); ++i) {
        const std::string a = i < e.size() ? e[i] : "<none>";
        const std::string b = i < p.size() ? p[i] : "<none>";
        ++lineOfPage;
        if (!a.empty() && a[0] == '\f') {
            ++page;
            lineOfPage = 1;
        }
        if (a != b) out << "page " << page << " line " << lineOfPage << "\n  expected: [" << a << "]\n  printed:  [" << b << "]\n";
    }
    return out.str();
}

class PrintFixture : public ::testing::Test {
protected:
    PrintFixture() {
        // HORA_ENTRADA and every SYSDATE read 16/12/2026 14:35:07.
        rtl::SetClock([] { return rtl::EncodeDate(2026, 12, 16) + rtl::EncodeTime(14, 35, 7, 0); });
        Bind("HostDatabase", "Host_Base");
        Bind("Database1", "Data_Base");
        rd_.Saida = sink_;
        interaction_.AnswerUnscriptedWithDefault(true);
    }
    ~PrintFixture() override {
        rtl::ResetClock();
        if (conn_->InTransaction()) conn_->Rollback();
    }

    void Bind(const std::string& name, const std::string& databaseName) {
        auto* d = ui::Create<db::TDatabase>(&owner_);
        d->SetName(name);
        d->SetDatabaseName(databaseName);
        d->SetLoginPrompt(false);
        d->SetHandle(conn_.get());
    }

    // Runs the statements of a fixture script (";" ends each).
    void RunScript(const std::string& script) {
        for (const std::string& statement : server::SplitStatements(script)) conn_->Execute(statement);
    }
    void LoadFixture(const std::string& name) { RunScript(ReadFile(GoldenDir() / (name + ".sql"))); }
    void LoadDemo() { server::FillDemoData(*conn_); }

    // The host's invoice form standing on the key.
    zepra::TInvoiceForm& Form(double key) {
        if (!form_) {
            form_ = ui::Create<zepra::TInvoiceForm>(&owner_, "Host_Base");
            form_->Abrir();
        }
        EXPECT_TRUE(form_->Localiza(key)) << "no invoice " << key;
        return *form_;
    }

    void Print(TLayout layout, double key) { layout(&Form(key), rd_, key); }

    std::string Printed() const { return sink_->Texto(); }

    // The expected pages of a golden case against what was printed.
    void ExpectGolden(const std::string& name) {
        const std::string expected = ReadFile(GoldenDir() / (name + ".txt"));
        const std::string diff = DiffPages(expected, Printed());
        EXPECT_EQ(diff, "") << name << ":\n" << diff;
    }

    std::string Stored(const std::string& sql) {
        auto st = conn_->Prepare(sql);
        st->Execute();
        if (!st->Next()) return "(no row)";
        return st->ColumnIsNull(0) ? "(null)" : st->PlainText(0);
    }
    std::string UsoInterno(int key) {
        return Stored("SELECT USO_INTERNO FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                      std::to_string(key));
    }

    std::shared_ptr<db::Connection> conn_ = servertest::OpenDatabase();
    ui::TComponent owner_{nullptr};
    zepra::TInvoiceForm* form_ = nullptr;
    textprint::TRDprint rd_;
    std::shared_ptr<textprint::TTextSink> sink_ = std::make_shared<textprint::TTextSink>();
    textprint::testing::ScriptedDialogs dialogs_;
    textprint::testing::InstalledDialogs installed_{dialogs_};
    ui::TScriptedInteraction interaction_;
};

}  // namespace invoiceprint::testing
