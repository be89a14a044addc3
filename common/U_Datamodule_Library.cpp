// The shared data module (see U_Datamodule_Library.h). Its components are
// made in CriaComponentes with their design settings, as the form
// description of the original data module lays them out.
#include "common/U_Datamodule_Library.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/db/DBTables.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Translation.h"
#include "platform/ui/cxLibrary.h"

using namespace rtl;

// Sets up the shared database connection, the language dispatcher and the localizer, and prepares
// each new database session. Construction creates the components; AfterConstruction then loads the
// translation file if there is one. When Database1 connects, its handler enables the database
// role, sets the session's NLS parameters and selects the company, in that order. Role name and
// password come from a configuration file that is looked up through the application folder, so a
// different folder must be set before any of this runs.
TDataModule_Library* DataModule_Library = nullptr;

namespace {

namespace fs = std::filesystem;

// Empty means that no folder was set, and PastaAplicacao then falls back to the executable's
// folder.
std::string PastaDefinida;

// Connection parameters of Database1 as designed; DBSync replaces them with
// the host's session parameters.
const char* const ParametrosProjeto[] = {
    "NET PROTOCOL=TNS",
    "OPEN MODE=READ/WRITE",
    "SCHEMA CACHE SIZE=8",
    "LANGDRIVER=BLLT1PT0",
    "SQLQRYMODE=SERVER",
    "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
    "SCHEMA CACHE TIME=-1",
    "MAX ROWS=-1",
    "BATCH COUNT=200",
    "ENABLE SCHEMA CACHE=FALSE",
    "SCHEMA CACHE DIR=",
    "ENABLE BCD=FALSE",
    "ENABLE INTEGERS=FALSE",
    "LIST SYNONYMS=NONE",
    "ROWSET SIZE=20",
    "BLOBS TO CACHE=6144",
    "BLOB SIZE=8192",
    "DEFAULT COMPANY=1",
};

// Accepts a letter followed by letters, digits, _, $ or #: APP_1 passes, while 1APP, an empty name
// and one with a space fail. The role name goes unquoted into the SET ROLE statement, so this
// check is what keeps other text out of it.
bool NomeValido(const std::string& Nome) {
    if (Nome.empty() || !std::isalpha(static_cast<unsigned char>(Nome[0]))) return false;
    for (char c : Nome)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#') return false;
    return true;
}

}  // namespace

// ---- Installation ------------------------------------------------------------

// The role statement. The password goes in double quotes, so that no
// character of it can end the statement; one that holds a double quote or
// a control character cannot be written so and is refused.
std::string ComandoPapelBanco() {
    const std::string Papel = ConfiguracaoInstalacao("ROLE_NAME");
    const std::string Senha = ConfiguracaoInstalacao("ROLE_PASSWORD");
    // A missing ROLE_NAME arrives as an empty string and fails here too, before any statement is
    // composed.
    if (!NomeValido(Papel))
        throw EDatabaseError("A configuração da instalação não informa um papel válido do banco de dados (ROLE_NAME).");
    bool SenhaValida = !Senha.empty();
    // The bytes are read as unsigned so that accented letters pass: 0xE7 as a signed char would be
    // -25, fall below the space and be refused as a control character.
    for (unsigned char c : Senha)
        if (c < ' ' || c == '"' || c == 0x7F) SenhaValida = false;
    if (!SenhaValida)
        throw EDatabaseError("A configuração da instalação não informa uma senha válida do papel " + Papel +
                             " (ROLE_PASSWORD).");
    return "SET ROLE " + Papel + " IDENTIFIED BY \"" + Senha + "\"";
}


std::string PastaAplicacao() {
    if (!PastaDefinida.empty()) return PastaDefinida;
    return rtl::ExecutableFolder();
}

void DefinePastaAplicacao(const std::string& Pasta) { PastaDefinida = Pasta; }

// Opens and reads the file anew on each call, so edits take effect at the next lookup. Names are
// compared without regard to case, and the first matching line wins.
std::string ConfiguracaoInstalacao(const std::string& Nome) {
    const char* Arquivo = std::getenv("ZEPRA_CONFIG");
    // ZEPRA_CONFIG names the whole file path, not a folder. Unset or empty, it gives way to
    // zepra.conf in the application folder.
    std::ifstream In(Arquivo && *Arquivo ? std::string(Arquivo) : (fs::path(PastaAplicacao()) / "zepra.conf").string());
    std::string Linha;
    while (std::getline(In, Linha)) {
        std::string Texto = Trim(Linha);
        if (Texto.empty() || Texto[0] == '#' || Texto[0] == ';') continue;
        // Only the first equals sign separates, so a value may contain more of them: "role_name =
        // A=B" gives A=B for ROLE_NAME.
        size_t Igual = Texto.find('=');
        if (Igual == std::string::npos) continue;
        if (SameText(Trim(Texto.substr(0, Igual)), Nome)) return Trim(Texto.substr(Igual + 1));
    }
    // A file that cannot be opened, an absent name and an empty value all give the same empty
    // string; callers have to treat it as not configured.
    return {};
}

// ---- TDataModule_Library -------------------------------------------------------

TDataModule_Library::TDataModule_Library(ui::TComponent* AOwner) : ui::TComponent(AOwner) {
    SetName("DataModule_Library");
    CriaComponentes();
}

void TDataModule_Library::CriaComponentes() {
    Database1 = new db::TDatabase(this);
    Database1->SetName("Database1");
    // The queries below reach this connection by this name, so the two must stay equal.
    Database1->SetDatabaseName("Data_Base");
    Database1->SetDriverName("ORACLE");
    Database1->SetLoginPrompt(false);
    Database1->SetSessionName("Default");
    for (const char* Parametro : ParametrosProjeto) Database1->Params().Add(Parametro);
    Database1->AfterConnect = UI_METHOD(Database1AfterConnect);

    siLangDispatcher_Main = new ui::TsiLangDispatcher(this);
    siLangDispatcher_Main->SetName("siLangDispatcher_Main");
    siLangDispatcher_Main->LangNames().Clear();
    siLangDispatcher_Main->LangNames().Add("Portuguese");
    siLangDispatcher_Main->LangNames().Add("Spanish");
    siLangDispatcher_Main->LangNames().Add("English");
    siLangDispatcher_Main->SetActiveLanguage(1);

    cxLocalizer = new ui::TcxLocalizer(this);
    cxLocalizer->SetName("cxLocalizer");
}

// The translation is loaded here rather than in the constructor, by which time CriaComponentes has
// made the localizer it needs.
void TDataModule_Library::AfterConstruction() {
    ui::TComponent::AfterConstruction();
    DataModuleCreate(this);
}

void TDataModule_Library::DataModuleCreate(rtl::TObject*) {
    const std::string Arquivo = (fs::path(PastaAplicacao()) / "traducaodevexpress.ini").string();
    // With the error code, a failed lookup counts as no file instead of throwing, and the
    // localizer is left as it was created.
    std::error_code ec;
    if (!fs::exists(Arquivo, ec)) return;
    cxLocalizer->SetFileName(Arquivo);
    cxLocalizer->LoadFromFile();
    cxLocalizer->SetLanguageIndex(1);
    cxLocalizer->SetActive(true);
}

void TDataModule_Library::Database1AfterConnect(rtl::TObject*) {
    ui::TOwned<db::TQuery> Q = ui::MakeOwned<db::TQuery>(nullptr);
    Q->SetDatabaseName("Data_Base");
    // Read before the try block so that the handler has the text it must mask.
    const std::string Senha = ConfiguracaoInstalacao("ROLE_PASSWORD");
    try {
        Q->SQL().Add(ComandoPapelBanco());
        Q->ExecSQL();
        Q->SQL().Clear();
    } catch (const std::exception& E) {
        // The statement holds the role password: the message that leaves
        // here must not carry it.
        Q->SQL().Clear();
        std::string Mensagem = E.what();
        // An empty password is left out of the replacement, as there would be nothing to search
        // for.
        if (!Senha.empty()) Mensagem = StringReplace(Mensagem, Senha, "****", rfReplaceAll);
        throw EDatabaseError(Mensagem);
    }
    Q->SQL().Add("BEGIN ZEPRA.SET_NLS_PARAMETERS; END;");
    Q->ExecSQL();
    Q->SQL().Clear();
    Q->SQL().Add("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;");
    double Empresa = 1;
    // The host may have replaced the parameters: "3" selects company 3, while a missing or
    // non-numeric entry selects 1. The second assignment restores the default whatever the failed
    // conversion left in the variable.
    if (!TryStrToFloat(Trim(Database1->Params().Values("DEFAULT COMPANY")), Empresa)) Empresa = 1;
    Q->ParamByName("empresa")->SetAsFloat(Empresa);
    Q->ExecSQL();
}

// Changes the company of the current session only. The parameter DEFAULT COMPANY is not updated,
// so after a reconnection Database1AfterConnect selects the company named there again.
void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    ui::TOwned<db::TQuery> Q = ui::MakeOwned<db::TQuery>(nullptr);
    Q->SetDatabaseName("Data_Base");
    Q->SQL().Add("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;");
    Q->ParamByName("empresa")->SetAsFloat(codigo_empresa);
    Q->ExecSQL();
}
