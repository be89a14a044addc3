// The query texts of the ERP side of the meat-traceability integration:
// the company's settings, the period and orders of a load list to report,
// the rows of the two report files (1: slaughtered animals and carcasses
// with their origin; 2: the boxes shipped with an order) and auxiliary
// look-ups. Constant data: no routine of the module runs them. Text 2
// reads the stored password (SENHA_SAFE_TRACE), so nothing may log rows.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace services::meattraceability::texts {

// In declaration order; the first is empty.
extern const std::array<std::string_view, 9> ConsultasSafeTrace;
// The text variable declared between texts 5 and 6: empty at load,
// released at unload.
extern std::string ConsultaSafeTrace;

void Initialize();
void Finalize();   // releases the text variable

}  // namespace services::meattraceability::texts
