// The common routines of the module (see U_ZEPRA.h).
#include "common/U_ZEPRA.h"

#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Graphics.h"

using namespace rtl;

// Indexed from 0, so March is NomesMeses[2]; a month number from 1 to 12 needs 1 subtracted.
const char* const NomesMeses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                    "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const TiposOperacao[3] = {"Expedição", "Receção", "Devolução"};

namespace {

// -1 marks a character that is not a hexadecimal digit; HexParaStr stops decoding on it.
int DigitoHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A query on the shared connection, freed when it goes out of scope.
ui::TOwned<db::TQuery> NovaQuery(const char* NomeBanco) {
    auto Q = ui::MakeOwned<db::TQuery>(nullptr);
    Q->SetDatabaseName(NomeBanco);
    return Q;
}

// The key with its own type: numbers and dates as they are, so that they
// match on the column's type; everything else as its text.
void LigaChave(db::TParam* Parametro, const Variant& Chave) {
    if (VarIsNumeric(Chave) || VarType(Chave) == varDate) Parametro->SetValue(Chave);
    else Parametro->SetAsString(VarToStr(Chave));
}

// Builds the lookup shared by RetornaValor and RetornaRegistro without opening it. Names and
// condition become part of the SQL text, since only values can be bound; for table T, column A and
// key B the text is "SELECT A FROM T WHERE B = :1".
void ConsultaChave(db::TQuery& Q, const std::string& Tabela, const std::string& Campos, const std::string& CampoChave,
                   const std::string& Condicao, const Variant& Chave, const ValoresCondicao& Valores) {
    Q.SQL().Add("SELECT " + Campos + " FROM " + Tabela + " WHERE " + CampoChave + " = :1");
    // The parentheses keep an OR inside the condition from escaping the key test: without them "X
    // = 1 OR Y = 2" would also select rows of other keys.
    if (!Condicao.empty()) Q.SQL().Add("AND (" + Condicao + ")");
    LigaChave(Q.ParamByName("1"), Chave);
    // Names come without the colon and must occur in the condition. "1" is taken by the key: a
    // value under that name would replace it.
    for (const auto& [Nome, Valor] : Valores) LigaChave(Q.ParamByName(Nome), Valor);
}

}  // namespace

// ---- Database routines -------------------------------------------------------

Variant RetornaValor(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                     const std::string& Condicao, const Variant& Chave, const ValoresCondicao& Valores) {
    auto Q = NovaQuery("data_base");
    ConsultaChave(*Q, Tabela, Campo, CampoChave, Condicao, Chave, Valores);
    Q->Open();
    if (Q->IsEmpty()) return Null();
    // Without an ORDER BY, the database decides which row comes first when several match, so the
    // key and condition should identify one row.
    return Q->Fields(0)->Value();
}

std::unique_ptr<db::TParams> RetornaRegistro(const std::string& Tabela, const std::string& Campos,
                                             const std::string& CampoChave, const std::string& Condicao,
                                             const Variant& Chave, const ValoresCondicao& Valores) {
    auto Q = NovaQuery("data_base");
    ConsultaChave(*Q, Tabela, Campos, CampoChave, Condicao, Chave, Valores);
    Q->Open();
    if (Q->IsEmpty()) return nullptr;
    // The values are copied into a list of their own because the query is freed on return; the
    // caller owns the list.
    auto Registro = std::make_unique<db::TParams>();
    for (int i = 0; i < Q->FieldCount(); ++i) {
        db::TField* Campo = Q->Fields(i);
        db::TParam* Parametro = Registro->CreateParam(Campo->DataType(), Campo->FieldName(), db::ptInputOutput);
        // The parameter is created with the column's type but receives text, and a null becomes
        // "", so the caller cannot tell a null from an empty text.
        Parametro->SetValue(Variant(Campo->IsNull() ? std::string() : Campo->AsString()));
    }
    return Registro;
}

Variant RetornaConfiguracao(const std::string& Campo) {
    auto Q = NovaQuery("data_base");
    // Campo serves both as the selected column and as the field name looked up below, so it must
    // be a plain column name, not an expression.
    Q->SQL().Add("SELECT " + Campo + " FROM ZEPRA.CONFIG_ZEPRA");
    Q->Open();
    if (Q->IsEmpty()) return Null();
    return Q->FieldByName(Campo)->Value();
}

Variant RetornaEmpresa() {
    auto Q = NovaQuery("data_base");
    // A select from dual gives one row, so no test for an empty result is needed.
    Q->SQL().Add("select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual");
    Q->Open();
    return Variant(Q->FieldByName("EMPRESA")->AsInteger());
}

std::string RetornaNomeEmpresa(double Empresa) {
    if (Empresa <= 0) return "<Todas>";
    auto Q = NovaQuery("data_base");
    Q->SQL().Add("select RAZAO_SOCIAL NOME from ZEPRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    Q->ParamByName("empresa")->SetAsFloat(Empresa);
    Q->Open();
    return AnsiUpperCase(Q->FieldByName("NOME")->AsString());
}

std::unique_ptr<ui::TPicture> RetornaLogotipoEmpresa() {
    try {
        auto Q = NovaQuery("data_base");
        Q->SQL().Add("SELECT LOGOTIPO FROM ZEPRA_FIS.EMPRESA");
        Q->SQL().Add(" WHERE CODIGO_EMPRESA = ZEPRA.PKG_ZEPRA.GET_EMPRESA");
        Q->Open();
        if (Q->IsEmpty() || Q->FieldByName("LOGOTIPO")->IsNull()) return nullptr;
        // Held by a unique_ptr before loading, so the picture is freed if its bytes cannot be read
        // and the handler returns nullptr.
        auto Logotipo = std::make_unique<ui::TPicture>();
        Logotipo->LoadFromBytes(Q->FieldByName("LOGOTIPO")->AsString());
        return Logotipo;
    } catch (const std::exception&) {
        // A logo that cannot be read is no logo: the caller prints without one.
        return nullptr;
    }
}

std::string RetornaUsuarioBanco() {
    auto Q = NovaQuery("data_base");
    // USER is a reserved word in Oracle, so it needs the quotes to serve as a column alias.
    Q->SQL().Add("select user \"USER\" from dual");
    Q->Open();
    return Q->FieldByName("USER")->AsString();
}

double RetornaSequencial(const std::string& NomeSequencia) {
    const std::string Nome = Trim(NomeSequencia);
    try {
        auto Q = NovaQuery("data_base");
        // A sequence name cannot be bound and so goes into the text. Each successful call uses up
        // a number, which a rollback does not give back, so gaps in the numbering are normal.
        Q->SQL().Add("SELECT " + Nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
        Q->Open();
        return Q->FieldByName("SEQUENCIAL")->AsFloat();
    } catch (const std::exception&) {
        throw Exception("Sequence " + Nome + " não existe!");
    }
}

TDateTime RetornaDataHoraServidor() {
    auto Q = NovaQuery("data_base");
    Q->SQL().Add("SELECT SYSDATE \"Data\" FROM DUAL");
    Q->Open();
    return Q->FieldByName("Data")->AsDateTime();
}

// GravaClausulaIn only adds rows, so a key that is used again must be emptied here first, or its
// earlier values stay in the list.
void ExcluiClausulaIn(int Chave) {
    auto Q = NovaQuery("data_base");
    Q->SQL().Add("DELETE ZEPRA.CLAUSULA_IN WHERE CHAVE = :Chave");
    Q->ParamByName("Chave")->SetAsInteger(Chave);
    Q->ExecSQL();
}

void GravaClausulaIn(int Chave, const Variant& Valor) {
    std::string Coluna;
    // The type picks the column before a query exists, so an unsupported value raises without
    // touching the table. Coluna can only be one of three fixed names, which makes it fit for
    // joining into the SQL below.
    switch (VarType(Valor)) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varByte: Coluna = "NUMERO"; break;
    case varDate: Coluna = "DATA"; break;
    case varString:
    case varUString: Coluna = "CARACTER"; break;
    default: throw Exception("Tipo de dado inválido!");
    }
    auto Q = NovaQuery("data_base");
    Q->SQL().Add("INSERT INTO ZEPRA.CLAUSULA_IN ( CHAVE , " + Coluna + " ) " + "VALUES ( :CHAVE , :DADOS )");
    Q->ParamByName("CHAVE")->SetAsInteger(Chave);
    // The value keeps its type, which is what the database's conversion of
    // its text with the session's formats gives.
    db::TParam* Dados = Q->ParamByName("DADOS");
    if (Coluna == "NUMERO") Dados->SetAsFloat(Valor.AsFloat());
    else if (Coluna == "DATA") Dados->SetAsDateTime(Valor.AsDateTime());
    else Dados->SetAsString(Valor.AsString());
    Q->ExecSQL();
}

db::TQuery* AbreQuery(db::TQuery*& Query, const std::string& SQL) {
    // The pointer passed in is overwritten, not freed: a caller that reuses its variable must free
    // the earlier query first.
    Query = ui::Create<db::TQuery>(nullptr);
    try {
        Query->SetDatabaseName("data_base");
        Query->SQL().Clear();
        Query->SQL().Add(SQL);
        Query->Open();
    } catch (...) {
        // Freed and cleared before the error passes on, so the caller's variable never points to a
        // destroyed query.
        Query->Free();
        Query = nullptr;
        throw;
    }
    return Query;
}

bool RecursoApiHabilitado(const std::string& NomeApi, const std::string& NomeRecurso) {
    auto Q = NovaQuery("Data_base");
    Q->SQL().Add("select 1");
    Q->SQL().Add("  from zepra_mat.integracao_api ia, zepra_mat.integracao_recurso ir");
    Q->SQL().Add(" where ir.id_integracao_api = ia.id_integracao_api");
    Q->SQL().Add("   and upper(ir.nome_recurso) = upper(:NomeRecurso)");
    // The service matches on a part of its name, the resource in the query on its whole name:
    // NomeApi "nfe" finds a service called "API NFe".
    Q->SQL().Add("   and upper(ia.nome) like ('%'||upper(:nomeApi)||'%')");
    Q->SQL().Add("   and ia.url is not null");
    Q->ParamByName("NomeRecurso")->SetAsString(NomeRecurso);
    Q->ParamByName("nomeApi")->SetAsString(NomeApi);
    Q->Open();
    return !Q->IsEmpty();
}

std::string LeParametrosSessaoBDE() {
    auto Q = NovaQuery("data_base");
    // The asterisks are literal characters in LIKE; only the final % is a wildcard.
    Q->SQL().Add("select * from zepra.zepra_session where name like '*BDE*%' order by n_value");
    Q->Open();
    TStringList Linhas;
    // The rows are copied to Linhas before the delete, and the prefix is dropped: name "*BDE*LANG"
    // with c_value "X" becomes "LANG=X".
    for (Q->First(); !Q->Eof(); Q->Next())
        Linhas.Add(StringReplace(Q->FieldByName("name")->AsString(), "*BDE*", "", rfReplaceAll) + "=" +
                   Q->FieldByName("c_value")->AsString());
    // The same query object runs the delete, so it is closed and its old text cleared first;
    // otherwise the new statement would be appended to the select.
    Q->Close();
    Q->SQL().Clear();
    Q->SQL().Add("delete zepra.zepra_session where name like '*BDE*%'");
    Q->ExecSQL();
    std::string Texto;
    for (int i = 0; i < Linhas.Count(); ++i) Texto += (i ? sLineBreak : "") + Linhas[i];
    return Texto;
}

// ---- Dataset routines ---------------------------------------------------------

void SubstituiTextoSQL(db::TQuery* Query, const std::string& Antigo, const std::string& Novo) {
    TStrings& Linhas = Query->SQL();
    // Each line is replaced separately, so an Antigo that spans a line break is not found.
    for (int i = 0; i < Linhas.Count(); ++i) Linhas.Put(i, SubstituiTexto(Linhas[i], Antigo, Novo));
}

bool RegistroAlterado(db::TDataSet* Query) {
    if (!Query || !Query->Active() || Query->IsEmpty()) return false;
    for (int i = 0; i < Query->FieldCount(); ++i) {
        const db::TField* Campo = static_cast<const db::TDataSet*>(Query)->Fields(i);
        // Large objects are judged by their modified flag in whatever state the dataset is, which
        // avoids comparing their contents.
        if (Campo->IsBlob()) {
            if (Campo->Modified()) return true;
        } else if (Query->State() == db::dsEdit) {
            // Compared as text, so a null that becomes an empty text does not count as a change.
            if (VarToStr(Campo->NewValue()) != VarToStr(Campo->OldValue())) return true;
        } else if (Query->State() == db::dsInsert) {
            // A new row has no old values to compare with, so a field filled by a default counts
            // as a change too.
            if (!Campo->IsNull()) return true;
        }
    }
    return false;
}

// ---- Text routines ----------------------------------------------------------

std::string SubstituiTexto(const std::string& Texto, const std::string& Antigo, const std::string& Novo) {
    return StringReplace(Texto, Antigo, Novo, rfReplaceAll);
}

std::string JuntaLinhas(const std::string& Texto) {
    TStringList Linhas;
    Linhas.SetText(Texto);
    std::string Resultado;
    for (int i = 0; i < Linhas.Count(); ++i) Resultado += Trim(Linhas[i]) + " ";
    return Trim(Resultado);
}

std::string StrParaHex(const std::string& Texto) {
    static const char Digitos[] = "0123456789ABCDEF";
    std::string Hex;
    // The low byte of each unit comes first: U+20AC gives "AC20". A character outside the basic
    // plane takes two units and so eight digits.
    for (char16_t Unidade : Utf8ToUtf16(Texto)) {
        for (unsigned Byte : {Unidade & 0xFFu, (Unidade >> 8) & 0xFFu}) {
            Hex += Digitos[Byte >> 4];
            Hex += Digitos[Byte & 0xF];
        }
    }
    return Hex;
}

std::string HexParaStr(const std::string& Hex) {
    std::u16string Texto;
    int Baixo = -1;  // the low byte of the code unit being read
    for (size_t i = 0; i + 1 < Hex.size(); i += 2) {
        int Alto = DigitoHex(Hex[i]), Segundo = DigitoHex(Hex[i + 1]);
        if (Alto < 0 || Segundo < 0) break;
        int Byte = Alto * 16 + Segundo;
        // Bytes pair up low then high: for "AC20", 0xAC waits in Baixo, then 0xAC | (0x20 << 8)
        // gives 0x20AC. Resetting Baixo to -1 starts the next unit.
        if (Baixo < 0) {
            Baixo = Byte;
        } else {
            Texto += static_cast<char16_t>(Baixo | (Byte << 8));
            Baixo = -1;
        }
    }
    return Utf16ToUtf8(Texto);
}

rtl::Variant IIf(const rtl::Variant& Condicao, const rtl::Variant& Valor1, const rtl::Variant& Valor2) {
    // Both values are already evaluated when the call is made, unlike with the ?: operator, so
    // neither may depend on the condition to be valid.
    return Condicao.AsBoolean() ? Valor1 : Valor2;
}
