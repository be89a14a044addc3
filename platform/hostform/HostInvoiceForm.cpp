// Anchors the type information of the host-form interfaces in this library,
// so the module and the host cast to one and the same type.
#include "platform/hostform/HostInvoiceForm.h"

namespace hostform {

TInvoiceDataset::~TInvoiceDataset() = default;
TInvoiceDatabase::~TInvoiceDatabase() = default;
THostInvoiceForm::~THostInvoiceForm() = default;

}  // namespace hostform
