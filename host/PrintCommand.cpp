// zepra-host print (see PrintCommand.h).
#include "host/PrintCommand.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "host/HostSession.h"
#include "host/InvoiceForm.h"
#include "host/ModuleLoader.h"
#include "module/ModuleExports.h"
#include "platform/db/Connection.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/textprint/PdfSink.h"
#include "platform/textprint/TRDprint.h"
#include "platform/textprint/TextSink.h"
#include "platform/ui/Forms.h"
#include "server/Database.h"

namespace zepra {

namespace {

// Turns a command line into print jobs and runs them through the module, one invoice key after
// another. ParsePrintOptions checks the export name and keys first; RunPrint then loads the
// module, hands over the session, and builds a database component and an invoice form on the same
// connection. Each key gets its own printer, whose jobs go to TFileSink when a file was asked for.
// Failures are caught at two levels, so a bad key does not stop the others, while a failed set-up
// ends the run.
bool IsPrintExport(const std::string& name) {
    for (const auto& info : ModuleExports)
        if (info.Kind == ExportKind::Print && info.Name == name) return true;
    return false;
}

std::string KeyText(double key) { return rtl::FloatToCText(key); }

bool ReadNumber(const std::string& text, double& value) {
    // The two comparisons refuse leading and trailing blanks, and testing for empty first keeps
    // front() and back() valid.
    return !text.empty() && text.front() > ' ' && text.back() > ' ' && rtl::TryCTextToFloat(text, value);
}

// Installs a hook for a scope and puts the previous one back.
class InstalledEcho {
public:
    explicit InstalledEcho(bool on) : on_(on) {
        if (!on_) return;
        textprint::SetPrinterDialogs(&printer_);
        // Saved before the replacement, since the destructor needs it to restore the application's
        // earlier interaction.
        previous_ = &ui::Application->Interaction();
        ui::Application->SetInteraction(&interaction_);
    }
    ~InstalledEcho() {
        if (!on_) return;
        textprint::SetPrinterDialogs(nullptr);
        ui::Application->SetInteraction(previous_);
    }

private:
    bool on_;
    TEchoPrinterDialogs printer_;
    TEchoInteraction interaction_;
    ui::TInteraction* previous_ = nullptr;
};

}  // namespace

bool ParsePrintOptions(int argc, char** argv, PrintOptions& o, std::string& error) {
    o.Module = DefaultModulePath();
    o.Database = DefaultDatabasePath();
    std::vector<std::string> positional;
    // Starts at 2, after the program name and the word "print".
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // False for the last argument, so an option that needs a value but stands last matches no
        // branch below and ends as an unexpected argument.
        const bool hasValue = i + 1 < argc;
        double number = 0;
        if (arg == "--module" && hasValue) o.Module = argv[++i];
        else if (arg == "--db" && hasValue) o.Database = argv[++i];
        else if (arg == "--headless") o.Headless = true;
        else if (arg == "--pdf" && hasValue) o.Pdf = argv[++i];
        else if (arg == "--text" && hasValue) o.Text = argv[++i];
        else if (arg == "--propriedade" && hasValue) {
            if (!ReadNumber(argv[++i], number)) {
                error = std::string("--propriedade needs a number, not ") + argv[i];
                return false;
            }
            o.Propriedade = number;
        } else if (!arg.empty() && arg[0] != '-') positional.push_back(arg);
        else {
            // Negative keys end here too: "-5" begins with a dash and is never taken as
            // positional. So does an empty argument.
            error = "unexpected argument " + arg;
            return false;
        }
    }
    if (positional.size() < 2) {
        error = "needs EXPORT and INVOICE-KEY...";
        return false;
    }
    o.Export = positional[0];
    if (!IsPrintExport(o.Export)) {
        error = o.Export + " is not a print entry point of the module";
        return false;
    }
    // Drops keys left in the caller's structure, so only those of this command line are printed.
    o.Keys.clear();
    for (std::size_t k = 1; k < positional.size(); ++k) {
        double key = 0;
        if (!ReadNumber(positional[k], key)) {
            error = "the invoice key must be a number, not " + positional[k];
            return false;
        }
        o.Keys.push_back(key);
    }
    return true;
}

std::string OutputFileFor(const std::string& file, double key, bool severalKeys) {
    if (file.empty() || !severalKeys) return file;
    const std::filesystem::path path(file);
    std::filesystem::path named = path;
    // Only the last part of the path changes: "out/a.txt" with key 7 gives "out/a-7.txt", and a
    // name without an extension just gets "-7" at its end.
    named.replace_filename(path.stem().string() + "-" + KeyText(key) + path.extension().string());
    return named.string();
}

void TFileSink::Output(const textprint::TRelatorio& trabalho) {
    // The PDF goes first; if the text then fails, the handler below removes it.
    if (!pdf_.empty()) textprint::GravaPdf(trabalho, pdf_);
    if (text_.empty()) return;
    try {
        rtl::WriteBytesAtomically(text_, textprint::TextoDasPaginas(trabalho));
    } catch (...) {
        // Both files or neither.
        if (!pdf_.empty()) std::filesystem::remove(pdf_);
        // Passed on so that the caller sees the failed output and the print counts as failed.
        throw;
    }
}

bool TEchoPrinterDialogs::Setup(textprint::TRDprint&, textprint::TDadosSetup& dados) {
    // Written to standard error, which keeps the dialog lines apart from what goes to standard
    // output.
    std::cerr << "dialog: " << dados.Titulo << ": OK\n";
    return true;
}

bool TEchoPrinterDialogs::Preview(textprint::TRDprint&, const textprint::TRelatorio& relatorio) {
    std::cerr << "dialog: Visualizar: " << relatorio.Paginas.size() << " página(s), Imprimir\n";
    return true;
}

void TEchoPrinterDialogs::Mensagem(textprint::TRDprint&, const std::string& texto) {
    std::cerr << "dialog: TRDprint: " << texto << '\n';
}

ui::TModalResult TEchoInteraction::ShowDialog(const ui::TDialogRequest& request) {
    // A dialog without a caption of its own is shown under the text for its type.
    const std::string caption = request.Caption.empty() ? ui::DialogTypeText(request.Type) : request.Caption;
    std::cerr << "dialog: " << caption << ": " << request.Text << '\n';
    // This class only adds the echo; the answer itself is the headless base's.
    return ui::THeadlessInteraction::ShowDialog(request);
}

int RunPrint(const PrintOptions& o, bool echoDialogs) {
    try {
        // Checked before the module is loaded, so a wrong path ends with this message and no
        // module call.
        if (!server::DatabaseExists(o.Database.string()))
            throw std::runtime_error("no database " + o.Database.string() + " (zepra-host init-db FILE --demo makes one)");
        // Declared ahead of the guard: on an exception, locals are destroyed in reverse, so
        // LibExit runs while the library is still loaded.
        ModuleLoader module(o.Module);
        auto dbSync = module.RequireAs<TDBSyncProc>("DBSync");
        LibExitGuard libExit(module.RequireAs<TLibExitProc>("LibExit"));
        // Resolved before DBSync is called, so a missing entry point ends the run before any
        // session is handed over.
        auto print = module.RequireAs<TPrintNotaEntradaProc>(o.Export);
        std::shared_ptr<db::Connection> connection = server::Open(o.Database.string());
        const bool several = o.Keys.size() > 1;
        // What a line about one key begins with.
        auto about = [&](double key) { return several ? "invoice " + KeyText(key) + ": " : std::string(); };
        int result = 0;
        try {
            // The list is empty, so no session rows are inserted.
            WriteSessionRows(*connection, {});
            dbSync(nullptr, connection.get(), nullptr);
            // Declared before the host components, so it outlives them and still answers dialogs
            // raised while they are destroyed.
            InstalledEcho echo(echoDialogs);
            // The host's own components: its database component on the
            // connection it lent the module, its invoice form, its printer.
            ui::TOwned<ui::TComponent> host(ui::Create<ui::TComponent>(nullptr));
            auto* database = ui::Create<db::TDatabase>(host.get());
            database->SetName("HostDatabase");
            // The form finds its database by this name; it must match the one given to
            // TInvoiceForm below.
            database->SetDatabaseName("Host_Base");
            database->SetLoginPrompt(false);
            // The component uses the same connection that DBSync received, so the form and the
            // module work on one database session.
            database->SetHandle(connection.get());
            auto* form = ui::Create<TInvoiceForm>(host.get(), "Host_Base");
            form->SetPropriedadeRural(o.Propriedade);
            form->Abrir();
            for (const double key : o.Keys) {
                // Inside the loop, so a failure is tied to its key and the next key still gets its
                // turn.
                try {
                    if (!form->Localiza(key)) throw std::runtime_error("no invoice with the key " + KeyText(key));
                    // A new printer for each key, so settings and output of one invoice do not
                    // carry over to the next.
                    textprint::TRDprint rdprint;
                    rdprint.Tag = 0;
                    // With neither file given, Saida keeps the printer's own default.
                    if (!o.Text.empty() || !o.Pdf.empty())
                        rdprint.Saida = std::make_shared<TFileSink>(OutputFileFor(o.Text, key, several),
                                                                    OutputFileFor(o.Pdf, key, several));
                    try {
                        // The form has two bases; the cast passes the address of its
                        // ui::TComponent part.
                        print(static_cast<ui::TComponent*>(form), &rdprint, key);
                    } catch (const rtl::EAbort&) {
                        // Caught apart from other exceptions because an abort is no failure:
                        // result keeps its value.
                        std::printf("%ssilent abort\n", about(key).c_str());
                    }
                } catch (const std::exception& e) {
                    // Empties the buffered standard output first, so earlier abort lines appear
                    // ahead of this error when both streams go to one place.
                    std::fflush(stdout);
                    std::fprintf(stderr, "zepra-host: print: %s%s\n", about(key).c_str(), e.what());
                    result = 1;
                }
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zepra-host: print: %s\n", e.what());
            result = 1;
        }
        // By now the inner block has destroyed the form and everything it owns, so no host
        // component outlives the module. LibExit must come before the unload, since its code lies
        // in the library; the guard then has nothing left to call.
        libExit.Call();
        module.Unload();
        return result;
    } catch (const std::exception& e) {
        // Reached when the set-up fails, such as a missing database, library or entry point,
        // before any key is tried.
        std::fprintf(stderr, "zepra-host: print: %s\n", e.what());
        return 1;
    }
}

}  // namespace zepra
