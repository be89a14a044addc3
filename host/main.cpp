// zepra-host: the host program. It loads the module library by path, checks
// its entry points and drives them on the embedded default database.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/HostSession.h"
#include "host/Walk.h"
#include "host/ModuleLoader.h"
#include "host/PrintCommand.h"
#include "host/Screens.h"
#include "module/ModuleExports.h"
#include "platform/db/Connection.h"
#include "platform/db/PgLink.h"
#include "platform/db/Servers.h"
#include "platform/ui/Forms.h"
#include "platform/ui/cxGrid.h"
#include "server/Database.h"

namespace {

// Picks a command from the first argument and runs it, with a plain option loop in main when no
// command is named. Session and Products share one course: load the module, open the database,
// write the session rows, call DBSync, do the work, then LibExit and unload. That order matters,
// because the module works on the host's connection and its code must still be loaded when LibExit
// is called. Print hands its work to the print command, and InitDb works without the module. Exit
// codes are 0 for success, 2 for arguments that cannot be used and 1 for a caught failure while
// running.
void PrintUsage() {
  std::printf(
      "usage: zepra-host [--module PATH] [--headless] [--version | --about]\n"
      "       zepra-host init-db FILE [--demo]\n"
      "       zepra-host session [--module PATH] [--db FILE] [--language N] [--param NAME=VALUE]...\n"
      "                          [--password-file FILE|-]\n"
      "       zepra-host products [--module PATH] [--db FILE] [--user U] [--company N] [--language N] [--modal]\n"
      "                           [--headless] [--script FILE]\n"
      "  --module PATH  the module library to load (default: the one built beside the host)\n"
      "  --headless     show screens without windows, answered as nobody were there (batch use)\n"
      "  --version      print the host's version\n"
      "  --about        load the module and list what the host can do with it\n"
      "  init-db FILE   create a new database file with every schema (--demo: with the demo data);\n"
      "                 a postgresql:// address creates them on that server's database\n"
      "  session        hand the session over to the module (default database: the demo database)\n"
      "                 and print the language and the number of parameters it took\n"
      "  --password-file the login password from FILE (readable only by its owner) or, with -,\n"
      "                 from standard input; a PASSWORD given with --param is readable by any local user\n"
      "  products       open the product registration (Ex_F_Produtos) as user U (default ZEPRA) in\n"
      "                 company N (default 1), in the session's LANGUAGE N (1 Portuguese, the default; 2\n"
      "                 Spanish; 3 English): in a window when a display is there, else print the\n"
      "                 list as shown; --script runs a walk script and prints its transcript: in the\n"
      "                 windows (its gestures sent as input through the X server) when a display is\n"
      "                 there and --headless is not given, else headless\n"
      "       zepra-host print EXPORT INVOICE-KEY... [--module PATH] [--db FILE] [--headless]\n"
      "                  [--propriedade ID] [--pdf OUT.pdf] [--text OUT.txt]\n"
      "  print          print invoices through a print entry point, in the order given, in one\n"
      "                 process; --text and --pdf write each job to files instead of the printer\n"
      "                 (with several keys one file per invoice, the key before the extension:\n"
      "                 OUT-KEY.pdf); a key that fails is reported and the others still print;\n"
      "                 --propriedade sets the invoice form's rural property; --headless answers\n"
      "                 the dialogs by default, echoing them\n");
}

// Compares the table of known entry points with what the library really exports. No database is
// opened and DBSync is not called; LibExit is the one entry point that gets run.
int About(const std::filesystem::path& modulePath) {
  zepra::ModuleLoader module(modulePath);
  std::printf("zepra-host: host program of the ZEPRA product-registration and invoice-print module\n");
  std::printf("module: %s\n", module.Path().c_str());
  // Only the number of missing names is used here: with 12 known and 3 missing the line reads 9
  // present. The loop below looks each name up again to list it.
  auto missing = module.MissingExports();
  std::printf("entry points: %zu known, %zu present\n", zepra::ModuleExports.size(),
              zepra::ModuleExports.size() - missing.size());
  for (const auto& info : zepra::ModuleExports) {
    bool present = module.Find(std::string(info.Name)) != nullptr;
    std::printf("  %-46s %s\n", std::string(info.Name).c_str(), present ? "present" : "missing");
  }
  // Loaded, so released before the unload, as the module requires.
  if (void* libExit = module.Find("LibExit")) reinterpret_cast<TLibExitProc>(libExit)();
  return 0;
}

// init-db FILE [--demo]: a new database, empty or with the demo data.
int InitDb(int argc, char** argv) {
  std::string file;
  bool demo = false;
  // Starts at 2 because argv[0] is the program and argv[1] the command. A second file name, or an
  // unknown word starting with a dash, ends in the refusal below.
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--demo") == 0) demo = true;
    else if (file.empty() && argv[i][0] != '-') file = argv[i];
    else {
      std::fprintf(stderr, "zepra-host: init-db: unexpected argument %s\n", argv[i]);
      PrintUsage();
      return 2;
    }
  }
  // Reached with --demo alone or with no arguments at all, so nothing is created without a name.
  if (file.empty()) {
    std::fprintf(stderr, "zepra-host: init-db: no database file given\n");
    PrintUsage();
    return 2;
  }
  try {
    server::CreateDatabase(file, demo);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zepra-host: init-db: %s\n", e.what());
    return 1;
  }
  // A server's address may carry a password: it is not shown.
  if (db::pg::IsAddress(file)) std::printf("zepra-host: created the schemas on the server%s\n", demo ? " with the demo data" : "");
  else std::printf("zepra-host: created %s%s\n", file.c_str(), demo ? " with the demo data" : "");
  return 0;
}

// session: load the module, open the database, write the session rows,
// DBSync, report what the module took over, LibExit, unload. Parameter
// values are handed over, never printed.
int Session(int argc, char** argv) {
  std::filesystem::path modulePath = zepra::DefaultModulePath();
  std::filesystem::path database = zepra::DefaultDatabasePath();
  // Kept as a list in the order it is handed to WriteSessionRows; a name given twice stays in it
  // twice.
  std::vector<zepra::SessionParameter> parameters;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // An option that is the last word has no value to take, so it falls through to the unexpected
    // argument message instead of reading past argv.
    bool hasValue = i + 1 < argc;
    if (arg == "--module" && hasValue) {
      modulePath = argv[++i];
    } else if (arg == "--db" && hasValue) {
      database = argv[++i];
    } else if (arg == "--language" && hasValue) {
      // Goes to the front, so LANGUAGE precedes the parameters given with --param or
      // --password-file wherever it stands on the command line.
      parameters.insert(parameters.begin(), {"LANGUAGE", argv[++i]});
    } else if (arg == "--param" && hasValue) {
      std::string item = argv[++i];
      auto eq = item.find('=');
      // Splits at the first equals sign only: A=B=C gives the name A and the value B=C, and A=
      // gives an empty value. A missing sign or an empty name is refused.
      if (eq == std::string::npos || eq == 0) {
        std::fprintf(stderr, "zepra-host: session: --param needs NAME=VALUE\n");
        return 2;
      }
      parameters.emplace_back(item.substr(0, eq), item.substr(eq + 1));
      // Session hand-over safety: a password on the command line is visible to others.
      if (item.substr(0, eq) == "PASSWORD")
        std::fprintf(stderr, "zepra-host: session: warning: a password given on the command line can be read by "
                             "other users of this machine; use --password-file FILE or --password-file -\n");
    } else if (arg == "--password-file" && hasValue) {
      // Session hand-over safety: the password from a private file or standard input.
      try {
        // Read while the arguments are parsed, so a password file that cannot be used ends the
        // command with 2 before the module is loaded.
        parameters.emplace_back("PASSWORD", zepra::ReadPasswordFile(argv[++i]));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "zepra-host: session: %s\n", e.what());
        return 2;
      }
    } else {
      std::fprintf(stderr, "zepra-host: session: unexpected argument %s\n", arg.c_str());
      PrintUsage();
      return 2;
    }
  }
  try {
    zepra::ModuleLoader module(modulePath);
    auto dbSync = module.RequireAs<TDBSyncProc>("DBSync");
    zepra::LibExitGuard libExit(module.RequireAs<TLibExitProc>("LibExit"));
    // The connection outlives the module's use of it.
    std::shared_ptr<db::Connection> connection;
    // The inner try turns a failure in the database work into result 1 without leaving the
    // function, so LibExit and the unload below still happen. The outer catch is for failures
    // around it, such as loading the module.
    int result = 0;
    try {
      if (!server::DatabaseExists(database.string()))
        throw std::runtime_error("no database " + database.string() + " (zepra-host init-db FILE --demo makes one)");
      connection = server::Open(database.string());
      // The rows are written before DBSync, which is the call that hands the session over to the
      // module.
      zepra::WriteSessionRows(*connection, parameters);
      dbSync(nullptr, connection.get(), nullptr);
      // Taken while the module is still loaded and before LibExit ends its session.
      auto state = zepra::ReadModuleSessionState();
      std::printf("language=%d\nparameters=%d\n", state.Language, state.Parameters);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zepra-host: session: %s\n", e.what());
      result = 1;
    }
    // LibExit lives in the library, so it has to be called before Unload. The connection is
    // declared outside the inner try and is still held at this point, even after a failure.
    libExit.Call();
    module.Unload();
    return result;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zepra-host: session: %s\n", e.what());
    return 1;
  }
}

// ---- product registration ----
// The name under which the host registers the database it opened.
const char* const kServidorProdutos = "ZEPRA";

// The first rows of the product list as the person would see them; nothing
// when the list is not showing (it closed itself).
void PrintProductList(std::ostream& out) {
  // Uses the first visible form with the wanted name and stops there. A form without the expected
  // grid view ends the listing with no output.
  for (int i = 0; i < ui::Screen->FormCount(); ++i) {
    ui::TForm* form = ui::Screen->Forms(i);
    if (form->Name() != "F_Produtos" || !form->Visible()) continue;
    auto* view = dynamic_cast<ui::TcxCustomGridTableView*>(form->FindComponent("grdMaterialDBTableView1"));
    if (!view) return;
    out << form->Caption() << "\n";
    // One column list serves both the heading and the rows, so hidden columns are left out of both
    // and the tabs line up.
    auto columns = view->VisibleColumnList();
    for (size_t c = 0; c < columns.size(); ++c) out << (c ? "\t" : "") << columns[c]->Caption();
    out << "\n";
    const int rows = view->DataController().RowCount();
    // Stops after 20 rows, while the closing line gives the full count: with 57 rows, 20 are
    // printed and then "57 produto(s)".
    for (int r = 0; r < rows && r < 20; ++r) {
      for (size_t c = 0; c < columns.size(); ++c) out << (c ? "\t" : "") << columns[c]->DisplayText(r);
      out << "\n";
    }
    out << rows << " produto(s)\n";
    return;
  }
}

// products: load the module, open the database as the user in the company,
// write the session rows, DBSync, Ex_F_Produtos, then the window loop, the
// printed list or the walk script, LibExit, unload.
int Products(int argc, char** argv) {
  std::filesystem::path modulePath = zepra::DefaultModulePath();
  std::filesystem::path database = zepra::DefaultDatabasePath();
  // Language stays text because it is handed over as a session row; company is a number because it
  // is also bound to a database call.
  std::string user = "ZEPRA", script, language = "1";
  int company = 1;
  bool modal = false, headless = false;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--module" && hasValue) modulePath = argv[++i];
    else if (arg == "--db" && hasValue) database = argv[++i];
    else if (arg == "--user" && hasValue) user = argv[++i];
    else if (arg == "--language" && hasValue) language = argv[++i];
    else if (arg == "--company" && hasValue) {
      try {
        // stoi throws for text that does not begin with a number and for a value too large for an
        // int; both cases end with 2.
        company = std::stoi(argv[++i]);
      } catch (const std::exception&) {
        std::fprintf(stderr, "zepra-host: products: --company needs a number\n");
        return 2;
      }
    } else if (arg == "--script" && hasValue) script = argv[++i];
    else if (arg == "--modal") modal = true;
    else if (arg == "--headless") headless = true;
    else {
      std::fprintf(stderr, "zepra-host: products: unexpected argument %s\n", arg.c_str());
      PrintUsage();
      return 2;
    }
  }
  // The whole script is read before the module and database are touched, so an unreadable file
  // ends the command with nothing opened.
  std::string scriptText;
  if (!script.empty()) {
    std::ifstream in(script);
    if (!in) {
      std::fprintf(stderr, "zepra-host: products: cannot read %s\n", script.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    scriptText = text.str();
  }
  try {
    zepra::ModuleLoader module(modulePath);
    auto dbSync = module.RequireAs<TDBSyncProc>("DBSync");
    zepra::LibExitGuard libExit(module.RequireAs<TLibExitProc>("LibExit"));
    auto exProdutos = module.RequireAs<TExFProdutosProc>("Ex_F_Produtos");
    std::shared_ptr<db::Connection> connection;
    // Same split as in Session: the inner try reduces a failure to a result, so the module is
    // still released in order.
    int result = 0;
    try {
      if (!server::DatabaseExists(database.string()))
        throw std::runtime_error("no database " + database.string() + " (zepra-host init-db FILE --demo makes one)");
      // Opened as the chosen user; the same database and user are then registered under the server
      // name that goes into the session rows.
      connection = server::Open(database.string(), user);
      // The module's own logins (the webhook client's second session) reach
      // the same database through the server name of the session rows.
      db::RegisterServer(kServidorProdutos, server::Options(database.string(), user));
      // Sets the company in the database session before the module receives the connection. The
      // same number goes into the rows as DEFAULT COMPANY, so the two agree.
      connection->Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:EMPRESA); END;", {{"EMPRESA", company}});
      // The demo logs in without a password; the value is handed over, never printed.
      zepra::WriteSessionRows(*connection, {{"LANGUAGE", language},
                                            {"SERVER NAME", kServidorProdutos},
                                            {"USER NAME", user},
                                            {"PASSWORD", ""},
                                            {"DEFAULT COMPANY", std::to_string(company)}});
      dbSync(nullptr, connection.get(), nullptr);
      // Tests the text and not the file name, so an empty script file opens the screen as if no
      // script had been given.
      if (!scriptText.empty()) {
        // Shared by both ways of walking: a driver sends the gestures to real windows, and a null
        // driver means a headless walk. The walk is built first, then the screen is opened, and
        // only then does Run start on the script. AddScreen gives the walk a way to open the same
        // screen by name. A finished walk leaves result at 0; an exception makes it 1.
        auto runWalk = [&](zepra::TWalkDriver* driver) {
          zepra::TWalk walk(scriptText, *connection, std::cout, driver);
          walk.AddScreen("products", [&] { exProdutos(nullptr, modal); });
          exProdutos(nullptr, modal);
          walk.Run();
        };
        // With a display the walk's gestures are input to the real windows.
        if (!headless && desktop::DisplayAvailable())
          desktop::RunWalk(argc, argv, [&](zepra::TWalkDriver& driver) { runWalk(&driver); });
        else
          runWalk(nullptr);
      } else {
        // The screen is opened inside the callback, and RunScreens supplies the exit code. The
        // list is printed only when no windows are used, the same condition that sends a walk down
        // its headless path.
        result = desktop::RunScreens(argc, argv, headless, [&] {
          exProdutos(nullptr, modal);
          if (headless || !desktop::DisplayAvailable()) {
            // What the screen posted while it opened (its own close) comes first.
            ui::Application->ProcessMessages();
            PrintProductList(std::cout);
          }
        });
      }
    } catch (const std::exception& e) {
      // Pushes out the transcript or list written so far, so that it comes before the error
      // message when both streams go to the same place.
      std::cout.flush();
      std::fprintf(stderr, "zepra-host: products: %s\n", e.what());
      result = 1;
    }
    // Runs after success and after a caught failure alike. The server name is withdrawn last, so
    // the module can still log in through it until it has been released. This point is also
    // reached when the database was not found and the name was never registered.
    libExit.Call();
    module.Unload();
    db::UnregisterServer(kServidorProdutos);
    return result;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zepra-host: products: %s\n", e.what());
    return 1;
  }
}
// ---- end of product registration ----

}  // namespace

// ---- print: invoices through a print entry point -------------------------
int Print(int argc, char** argv) {
  zepra::PrintOptions options;
  std::string error;
  // Parsing reports a problem through error and a false result, so a bad command line is answered
  // here with 2 before the desktop or the module is involved.
  if (!zepra::ParsePrintOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "zepra-host: print: %s\n", error.c_str());
    PrintUsage();
    return 2;
  }
  // The print job takes the headless flag that desktop::RunPrint passes to the callback, not
  // options.Headless directly. The callback's result travels back as the exit code.
  return desktop::RunPrint(argc, argv, options.Headless, [&](bool headless) {
    return zepra::RunPrint(options, headless);
  });
}
// ---- end of print ---------------------------------------------------------

int main(int argc, char** argv) {
  // Before anything reads a login or a password.
  zepra::SwitchCoreDumpsOff();
  // A command counts only as the first argument. With --module PATH session, the word session
  // reaches the option loop below and is refused as unknown.
  if (argc >= 2 && std::strcmp(argv[1], "init-db") == 0) return InitDb(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "print") == 0) return Print(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "session") == 0) return Session(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "products") == 0) return Products(argc, argv);
  std::filesystem::path modulePath = zepra::DefaultModulePath();
  // With no action given the module is described. If both --version and --about appear, the later
  // one wins.
  std::string action = "--about";
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc) {
      modulePath = argv[++i];
    } else if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "--about") == 0) {
      action = argv[i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      // Answers at once, so whatever follows --help is not checked.
      PrintUsage();
      return 0;
    } else {
      std::fprintf(stderr, "zepra-host: unknown argument %s\n", argv[i]);
      PrintUsage();
      return 2;
    }
  }
  try {
    // Handled before About, so the version can be printed without a module library being present.
    if (action == "--version") {
      std::printf("zepra-host %s\n", ZEPRA_VERSION);
      return 0;
    }
    int result = About(modulePath);
    // Here --headless changes only this line: it tells which way screens would be shown, and none
    // is opened. The option is looked at first, then whether a display is available.
    std::printf("screens: %s\n", headless                       ? "headless"
                                  : desktop::DisplayAvailable() ? "desktop windows (Qt)"
                                                                : "headless (no display)");
    return result;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zepra-host: %s\n", e.what());
    return 1;
  }
}
