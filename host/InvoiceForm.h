// The host's invoice form: the invoices of ZEPRA_MAT.NOTA_ENTRADA in a query
// with cached updates and an update object, on a database component of the
// host bound to the session the module shares. The print exports get it as
// their owner: it owns the queries the layouts make and lends them its
// invoice dataset and that database's transaction (THostInvoiceForm).
#pragma once

#include <optional>
#include <string>

#include "platform/rtl/Variant.h"

#include "platform/hostform/HostInvoiceForm.h"
#include "platform/ui/Component.h"

namespace db {
class TDatabase;
class TDataSet;
class TQuery;
class TUpdateSQL;
}  // namespace db

namespace zepra {

// The invoice dataset as the layouts use it, over any dataset.
class TInvoiceDatasetAdapter final : public hostform::TInvoiceDataset {
public:
    explicit TInvoiceDatasetAdapter(db::TDataSet& dataSet) : dataSet_(dataSet) {}
    double FieldAsFloat(const std::string& nome) const override;
    void SetFieldAsFloat(const std::string& nome, double valor) override;
    hostform::TEstadoNota State() const override;
    void Edit() override;
    void Post() override;
    void CommitUpdates() override;
    void CancelUpdates() override;

private:
    db::TDataSet& dataSet_;
};

// The transaction of the database a query runs on (the one its
// DatabaseName names, while the query is closed).
class TInvoiceDatabaseAdapter final : public hostform::TInvoiceDatabase {
public:
    explicit TInvoiceDatabaseAdapter(const db::TQuery& query) : query_(query) {}
    bool InTransaction() const override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    // Raises EDatabaseError when the session has no database of that name.
    db::TDatabase& Resolve() const;

private:
    const db::TQuery& query_;
};

class TInvoiceForm : public ui::TComponent, public hostform::THostInvoiceForm {
public:
    // On the database component of that name in the default session.
    TInvoiceForm(ui::TComponent* AOwner, const std::string& databaseName);

    // Reads the invoices, in key order, and stands on the first.
    void Abrir();
    // Moves to the invoice of that key; false, and no move, when none has it.
    bool Localiza(double sequencialNotaEntrada);
    // The host's save: posts the row being edited, then applies the cached
    // updates in one transaction of the database (an open one is joined)
    // and confirms them.
    void Grava();

    hostform::TInvoiceDataset& NotaEntrada() override { return notaEntrada_; }
    hostform::TInvoiceDatabase& Database() override { return database_; }

    // The current row's ID_PROPRIEDADE_RURAL, or the one set here (the
    // host's --propriedade); std::nullopt goes back to the row's.
    double IdPropriedadeRural() const override;
    void SetPropriedadeRural(std::optional<double> id) { propriedade_ = id; }

    void DefineNumeroArmazenado(double numero) override;
    void ConfirmaNumeroArmazenado() override;
    void DesfazNumeroArmazenado() override;

    // Owned by the form.
    db::TQuery* Q_NotaEntrada = nullptr;
    db::TUpdateSQL* U_NotaEntrada = nullptr;

private:
    static db::TQuery* CriaQuery(TInvoiceForm* form, const std::string& databaseName);

    TInvoiceDatasetAdapter notaEntrada_;
    TInvoiceDatabaseAdapter database_;
    std::optional<double> propriedade_;
    // The stored number before the one a layout set, until confirmed.
    std::optional<rtl::Variant> numeroAnterior_;
};

}  // namespace zepra
