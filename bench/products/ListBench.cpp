// The product list at the size of a real catalogue, one measurement per
// process, for scripts/bench to run in fresh processes and alternate with
// its limit:
//   products_list_bench make FILE N     the demo database plus N products
//   products_list_bench list FILE       the list opened and its first rows shown
//   products_list_bench sqlite FILE     the list's statement to its first rows on SQLite
//   products_list_bench translate FILE  the list's statement as the engine translates it
//   products_list_bench count FILE      the list opened and its status count shown
//   products_list_bench editor FILE     the editor opened and closed on the product at 9/10 of the list
//   products_list_bench plan FILE [count]  how SQLite runs the list's statement (or its count)
// Prints "<nanoseconds> <peak resident KB>" of the measured part. The
// clock starts once the session is open (the host's work, not the list's);
// the limit steps the engine's translation of the list's statement on the
// session's connection (same pragmas, same page cache), the translation
// made by another process.
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "common/U_Datamodule_Library.h"
#include "common/PeakResident.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/cxGrid.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalhe.h"
#include "server/Database.h"

namespace {

// Rows the list shows on a screen.
constexpr int kShownRows = 20;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

// The session as the host opens it: the database of the company 1 bound to
// the shared data module, with a scripted interaction for the dialogs.
class Session {
public:
    explicit Session(const std::string& file) : conn_(server::Open(file)) {
        DataModule_Library = module_.get();
        module_->Database1->SetHandle(conn_.get());
        conn_->Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(1); END;");
        script_.AnswerUnscriptedWithDefault(true);
    }
    ~Session() {
        list_.reset();
        module_->Database1->SetHandle(nullptr);
        DataModule_Library = nullptr;
    }
    db::Connection& Conn() { return *conn_; }
    ui::TScriptedInteraction& Script() { return script_; }

    // The list created and shown as Ex_F_Produtos does.
    TF_Produtos* OpenList() {
        list_ = ui::MakeOwned<TF_Produtos>(nullptr);
        F_Produtos = list_.get();
        list_->Show();
        return list_.get();
    }
    // The text of every cell of a screen of rows from the row first, as the grid draws them.
    static size_t ShowRows(TF_Produtos& list, int first = 0) {
        ui::TcxGridDBBandedTableView& view = *list.grdMaterialDBTableView1;
        size_t bytes = 0;
        auto columns = view.VisibleColumnList();
        for (int r = first; r < first + kShownRows; ++r)
            for (auto* c : columns) bytes += c->DisplayText(r).size();
        return bytes;
    }
    // The grid scrolled to the row at 9/10 of the list, that row focused and
    // the screen from it shown, as a person who looks for a product there.
    static int ScrollToNineTenths(TF_Produtos& list) {
        auto& rows = list.grdMaterialDBTableView1->DataController();
        const int row = rows.RowCount() * 9 / 10;
        rows.SetFocusedRowIndex(row);
        ShowRows(list, row);
        return row;
    }

private:
    std::shared_ptr<db::Connection> conn_;
    ui::TOwned<TDataModule_Library> module_ = ui::MakeOwned<TDataModule_Library>(nullptr);
    ui::TScriptedInteraction script_;
    ui::TOwned<TF_Produtos> list_;
};

// The text of the list's statement.
std::string ListText() {
    ui::TOwned<TF_Produtos> form = ui::MakeOwned<TF_Produtos>(nullptr);
    return form->Q_Produto->SQL().Text();
}

// How SQLite runs the list's statement (EXPLAIN QUERY PLAN), one line a step.
void Plan(Session& s, bool count) {
    const std::string text = count ? "SELECT COUNT(*) FROM (" + ListText() + ")" : ListText();
    const std::string sql = "EXPLAIN QUERY PLAN " + s.Conn().Translate(text);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s.Conn().Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(s.Conn().Handle()));
        std::exit(2);
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        std::printf("%d %d %s\n", sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
}

// The list's statement as the engine translates it: its bind names, a
// line each after their count, then the SQLite text.
void PrintTranslation(Session& s) {
    const std::string text = ListText();
    auto names = s.Conn().Prepare(text);
    std::printf("%d\n", names->ParamCount());
    for (int i = 0; i < names->ParamCount(); ++i) std::printf("%s\n", names->ParamName(i).c_str());
    std::printf("%s", s.Conn().Translate(text).c_str());
}

// The list's statement with the values its first load binds, on the
// session's connection. Its translation is made by another process (this
// program's translate mode): a translation and prepare here would leave
// SQLite's columns of the view it reads worked out, and the memory of its
// prepare ready, for the one timed; the list's open pays both.
double Sqlite(Session& s, const char* self, const std::string& file) {
    std::vector<std::string> names;
    std::string sql;
    {
        const std::string command = std::string("'") + self + "' translate '" + file + "'";
        FILE* child = popen(command.c_str(), "r");
        if (!child) std::exit(2);
        char line[4096];
        int count = -1;
        if (std::fgets(line, sizeof line, child)) count = std::atoi(line);
        for (int i = 0; i < count && std::fgets(line, sizeof line, child); ++i)
            names.emplace_back(line, std::strcspn(line, "\n"));
        for (size_t n; (n = std::fread(line, 1, sizeof line, child)) > 0;) sql.append(line, n);
        if (pclose(child) != 0 || count < 0 || sql.empty()) std::exit(2);
    }
    sqlite3* h = s.Conn().Handle();
    const auto t0 = Clock::now();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
        std::exit(2);
    }
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const std::string& n = names[static_cast<size_t>(i)];
        if (n == "ATIVO") sqlite3_bind_text(st, i + 1, "T", -1, SQLITE_STATIC);
        else if (n == "UTILIZA_WORKFLOW") sqlite3_bind_int(st, i + 1, 0);
        else sqlite3_bind_text(st, i + 1, "A", -1, SQLITE_STATIC);
    }
    size_t bytes = 0;
    for (int r = 0; r < kShownRows && sqlite3_step(st) == SQLITE_ROW; ++r)
        for (int c = 0; c < sqlite3_column_count(st); ++c) bytes += static_cast<size_t>(sqlite3_column_bytes(st, c));
    sqlite3_finalize(st);
    const double ns = Since(t0);
    return bytes ? ns : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: products_list_bench make FILE N | list|count|editor|sqlite|plan FILE\n");
        return 2;
    }
    const std::string mode = argv[1], file = argv[2];
    if (mode == "make") {
        productsbench::MakeCatalogue(file, argc > 3 ? std::atol(argv[3]) : 10000);
        return 0;
    }
    double ns = 0;
    {
        Session s(file);
        if (mode == "translate") {
            PrintTranslation(s);
            return 0;
        } else if (mode == "plan") {
            Plan(s, argc > 3 && std::string(argv[3]) == "count");
            return 0;
        } else if (mode == "sqlite") {
            ns = Sqlite(s, argv[0], file);
        } else if (mode == "list") {
            const auto t0 = Clock::now();
            TF_Produtos* list = s.OpenList();
            const size_t bytes = Session::ShowRows(*list);
            ns = Since(t0);
            if (!bytes) ns = -1;
        } else if (mode == "count") {
            TF_Produtos* list = s.OpenList();
            Session::ShowRows(*list);
            const auto t0 = Clock::now();
            const int rows = list->grdMaterialDBTableView1->DataController().RowCount();
            ns = Since(t0);
            if (rows <= 0) ns = -1;
        } else if (mode == "editor") {
            TF_Produtos* list = s.OpenList();
            Session::ShowRows(*list);
            const int row = Session::ScrollToNineTenths(*list);
            const int product = list->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger();
            s.Script().OnModal("F_ProdutosDetalhe", [](ui::TForm& f) { f.Close(); });
            // The editor made before the clock starts (the list makes it when
            // first needed): the row times its open and close.
            list->ProdutosDetalhe();
            const auto t0 = Clock::now();
            list->B_AlteraClick(list->B_Altera);
            const auto& rows = list->grdMaterialDBTableView1->DataController();
            Session::ShowRows(*list, rows.FocusedRowIndex());
            ns = Since(t0);
            // The list comes back on the product that was opened, where it was.
            if (list->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger() != product ||
                rows.FocusedRowIndex() != row)
                ns = -1;
        } else {
            std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
            return 2;
        }
    }
    std::printf("%.0f %ld\n", ns, zbench::PeakResidentKb());
    return ns < 0 ? 1 : 0;
}
