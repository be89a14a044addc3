// The host's invoice form (see InvoiceForm.h): its query over
// ZEPRA_MAT.NOTA_ENTRADA, the update object that writes the host's own
// saves, and the adapters through which the layouts reach both.
#include "host/InvoiceForm.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "platform/db/DBTables.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

namespace zepra {

namespace {

// The invoice's columns, the key first; the statements below are made from them.
constexpr const char* kColunas[] = {
    "SEQUENCIAL_NOTA_ENTRADA", "NOTA_ENTRADA", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "CODIGO_CLIENTE",
    "ESPECIE", "SERIE", "DATA_EMISSAO", "DATA_ENTRADA", "TOTAL_PRODUTOS", "VALOR_TOTAL", "FRETE",
    "DESCONTOS", "DESPESAS_ACESSORIAS", "OBSERVACOES", "USO_INTERNO", "SITUACAO", "SEQUENCIAL_LANCAMENTO",
    "ID_PROPRIEDADE_RURAL", "SEQUENCIAL_CATEGORIA_ENTRADA", "SEQUENCIAL_TRANSPORTADORA", "PLACA_VEICULO",
    "ESPECIE_VOLUMES", "PESO_BRUTO", "PESO_LIQUIDO"};
// Also the ORDER BY column, the WHERE column of the update and delete, and the column Localiza
// searches.
constexpr const char* kChave = "SEQUENCIAL_NOTA_ENTRADA";

// The columns but those left out, each written by item, joined by separator.
template <class Item>
std::string Lista(Item item, const std::string& separator, std::initializer_list<std::string_view> fora = {}) {
    std::string out;
    for (std::string coluna : kColunas) {
        if (std::find(fora.begin(), fora.end(), coluna) != fora.end()) continue;
        // Tests the text built so far and not the position, so leaving out the first column, as
        // the update does with the key, gives no leading separator.
        if (!out.empty()) out += separator;
        out += item(coluna);
    }
    return out;
}
std::string Nome(const std::string& coluna) { return coluna; }
std::string Parametro(const std::string& coluna) { return ":" + coluna; }
// One item of a SET list: SERIE gives "SERIE = :SERIE". The parameter bears the column's name,
// which is how the update object matches it to a field.
std::string Atribuicao(const std::string& coluna) { return coluna + " = :" + coluna; }

std::string TextoSelect() {
    return "SELECT " + Lista(Nome, ", ") + "\n  FROM ZEPRA_MAT.NOTA_ENTRADA\n ORDER BY " + kChave;
}
// Neither the key nor the printed flag: the print marks the invoice in the
// database behind the form's back, and a later save of the form must not
// write the flag it still holds back over that mark.
std::string TextoModify() {
    // Sets 23 of the 25 columns. The OLD_ prefix asks the update object for the value before the
    // edit, so the row is found by the key it has in the database.
    return "UPDATE ZEPRA_MAT.NOTA_ENTRADA\n   SET " + Lista(Atribuicao, ",\n       ", {kChave, "USO_INTERNO"}) +
           "\n WHERE " + kChave + " = :OLD_" + kChave;
}
// Unlike the update, this writes all 25 columns, USO_INTERNO and the key included: a new row has
// no earlier mark to protect. Both lists come from the same array, so names and parameters stay in
// step.
std::string TextoInsert() {
    return "INSERT INTO ZEPRA_MAT.NOTA_ENTRADA (" + Lista(Nome, ", ") + ")\nVALUES (" + Lista(Parametro, ", ") + ")";
}
std::string TextoDelete() {
    return std::string("DELETE FROM ZEPRA_MAT.NOTA_ENTRADA\n WHERE ") + kChave + " = :OLD_" + kChave;
}

}  // namespace

// ---- TInvoiceDatasetAdapter

double TInvoiceDatasetAdapter::FieldAsFloat(const std::string& nome) const {
    // A null field reads as 0, so the caller cannot tell a null from a stored zero.
    const db::TField* field = dataSet_.FieldByName(nome);
    return field->IsNull() ? 0.0 : field->AsFloat();
}

void TInvoiceDatasetAdapter::SetFieldAsFloat(const std::string& nome, double valor) {
    dataSet_.FieldByName(nome)->SetAsFloat(valor);
}

hostform::TEstadoNota TInvoiceDatasetAdapter::State() const {
    switch (dataSet_.State()) {
        case db::dsBrowse: return hostform::TEstadoNota::Consulta;
        case db::dsEdit: return hostform::TEstadoNota::Edicao;
        case db::dsInsert: return hostform::TEstadoNota::Insercao;
        // An inactive dataset, and any state not listed here, leaves the switch and is reported as
        // Inativo.
        case db::dsInactive: break;
    }
    return hostform::TEstadoNota::Inativo;
}

void TInvoiceDatasetAdapter::Edit() { dataSet_.Edit(); }
void TInvoiceDatasetAdapter::Post() { dataSet_.Post(); }
void TInvoiceDatasetAdapter::CommitUpdates() { dataSet_.CommitUpdates(); }
void TInvoiceDatasetAdapter::CancelUpdates() { dataSet_.CancelUpdates(); }

// ---- TInvoiceDatabaseAdapter

db::TDatabase& TInvoiceDatabaseAdapter::Resolve() const {
    // An open query already knows its database. A closed one has only names, so its session is
    // looked up first and then the database within that session.
    if (db::TDatabase* open = query_.Database()) return *open;
    db::TSession* session = db::FindSession(query_.SessionName());
    db::TDatabase* named = session ? session->FindDatabase(query_.DatabaseName()) : nullptr;
    // DatabaseError raises, so the dereference below is reached only with a database found.
    if (!named) db::DatabaseError("Database '" + query_.DatabaseName() + "' not found", &query_);
    return *named;
}

// Each of these four calls resolves the database afresh and keeps no pointer, so they stay right
// when the query is closed or opened between them.
bool TInvoiceDatabaseAdapter::InTransaction() const { return Resolve().InTransaction(); }
void TInvoiceDatabaseAdapter::StartTransaction() { Resolve().StartTransaction(); }
void TInvoiceDatabaseAdapter::Commit() { Resolve().Commit(); }
void TInvoiceDatabaseAdapter::Rollback() { Resolve().Rollback(); }

// ---- TInvoiceForm

db::TQuery* TInvoiceForm::CriaQuery(TInvoiceForm* form, const std::string& databaseName) {
    // Runs inside the form's initializer list, when the form's bases exist but its other members
    // do not: use the form here as an owner only.
    auto* query = new db::TQuery(form);
    query->SetName("Q_NotaEntrada");
    query->SetDatabaseName(databaseName);
    query->SQL().SetText(TextoSelect());
    // Posted rows stay in the cache until ApplyUpdates writes them, so a Post alone does not
    // change the table.
    query->SetCachedUpdates(true);
    return query;
}

// The query must be made before the two adapters, which bind references to it. Members are
// initialized in the order the class declares them, so Q_NotaEntrada has to stay declared ahead of
// notaEntrada_ and database_.
TInvoiceForm::TInvoiceForm(ui::TComponent* AOwner, const std::string& databaseName)
    : ui::TComponent(AOwner),
      Q_NotaEntrada(CriaQuery(this, databaseName)),
      notaEntrada_(*Q_NotaEntrada),
      database_(*Q_NotaEntrada) {
    U_NotaEntrada = new db::TUpdateSQL(this);
    U_NotaEntrada->SetName("U_NotaEntrada");
    U_NotaEntrada->ModifySQL().SetText(TextoModify());
    U_NotaEntrada->InsertSQL().SetText(TextoInsert());
    U_NotaEntrada->DeleteSQL().SetText(TextoDelete());
    // The link through which cached changes reach the three statements above.
    Q_NotaEntrada->SetUpdateObject(U_NotaEntrada);
}

void TInvoiceForm::Abrir() {
    // Closing first makes the Open run the SELECT again, so a repeated call reads the rows anew.
    Q_NotaEntrada->Close();
    Q_NotaEntrada->Open();
}

bool TInvoiceForm::Localiza(double sequencialNotaEntrada) {
    return Q_NotaEntrada->Locate(kChave, rtl::Variant(sequencialNotaEntrada));
}

double TInvoiceForm::IdPropriedadeRural() const {
    // Tests whether a value is set, not what it is: a property set to 0 still takes the place of
    // the row's.
    if (propriedade_) return *propriedade_;
    return notaEntrada_.FieldAsFloat("ID_PROPRIEDADE_RURAL");
}

void TInvoiceForm::DefineNumeroArmazenado(double numero) {
    // Keeps the value that was replaced, for DesfazNumeroArmazenado. There is room for one only,
    // so each change is to be confirmed or undone before the next.
    numeroAnterior_ = Q_NotaEntrada->SetStoredValue("NOTA_ENTRADA", rtl::Variant(numero));
}

void TInvoiceForm::ConfirmaNumeroArmazenado() { numeroAnterior_.reset(); }

void TInvoiceForm::DesfazNumeroArmazenado() {
    // Nothing pending, either because no number was set or because it was confirmed or undone
    // already; a repeated call does nothing.
    if (!numeroAnterior_) return;
    Q_NotaEntrada->SetStoredValue("NOTA_ENTRADA", *numeroAnterior_);
    numeroAnterior_.reset();
}

void TInvoiceForm::Grava() {
    // A row still being edited is not in the cache yet; without this Post, ApplyUpdates would not
    // include its changes.
    if (Q_NotaEntrada->State() == db::dsEdit || Q_NotaEntrada->State() == db::dsInsert) Q_NotaEntrada->Post();
    database_.Resolve().ApplyUpdates({Q_NotaEntrada});
}

}  // namespace zepra
