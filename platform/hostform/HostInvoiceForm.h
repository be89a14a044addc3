// The host's invoice form as the invoice layouts reach it through their
// owner argument: its invoice dataset (positioned on the invoice being
// printed, with cached updates) and the transaction of that dataset's
// database, which is the session the module shares. The host's form
// implements THostInvoiceForm beside its component base; a layout finds it
// with dynamic_cast from the owner it was given.
#pragma once

#include <string>

namespace hostform {

enum class TEstadoNota { Inativo, Consulta, Edicao, Insercao };

class TInvoiceDataset {
public:
    virtual ~TInvoiceDataset();
    // Field by name, without regard to case; a null field reads as 0.
    // An unknown name raises the dataset's error.
    virtual double FieldAsFloat(const std::string& nome) const = 0;
    virtual void SetFieldAsFloat(const std::string& nome, double valor) = 0;
    virtual TEstadoNota State() const = 0;
    virtual void Edit() = 0;
    virtual void Post() = 0;
    // Confirm the applied cached updates / drop the pending ones.
    virtual void CommitUpdates() = 0;
    virtual void CancelUpdates() = 0;
};

class TInvoiceDatabase {
public:
    virtual ~TInvoiceDatabase();
    virtual bool InTransaction() const = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};

class THostInvoiceForm {
public:
    virtual ~THostInvoiceForm();
    virtual TInvoiceDataset& NotaEntrada() = 0;
    virtual TInvoiceDatabase& Database() = 0;

    // The rural property the form shows for its invoice (0 for none).
    virtual double IdPropriedadeRural() const = 0;

    // The invoice number that a layout has just stored in the database,
    // set in the form's row as stored: the row's other pending edits stay
    // as they are, neither confirmed nor dropped. Until confirmed it can be
    // undone (the row's stored number goes back); a new number confirms the
    // one before.
    virtual void DefineNumeroArmazenado(double numero) = 0;
    virtual void ConfirmaNumeroArmazenado() = 0;
    virtual void DesfazNumeroArmazenado() = 0;
};

}  // namespace hostform
