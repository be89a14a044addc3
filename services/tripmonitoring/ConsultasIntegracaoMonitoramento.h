// The query texts of the ERP side of the trip-monitoring integration: the
// company's monitoring settings, the trip of a shipping list, its
// deliveries, the invoices of one delivery and the items of one invoice.
// Constant data: no routine of the module runs them. They read stored
// credentials (web_service_senha), so nothing may log their rows.
#pragma once

#include <array>
#include <string_view>

namespace services::tripmonitoring::texts {

extern const std::array<std::string_view, 5> ConsultasIntegracaoMonitoramento;

// The unit's start-up and shut-down: nothing to do at load; the texts are
// constants of the library's data and go with it.
void Initialize();
void Finalize();

}  // namespace services::tripmonitoring::texts
