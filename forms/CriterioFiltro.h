// The rows of the criteria-grid filter (TF_FiltroGlobal2) and the WHERE
// line each one becomes. Connectors, operators and fields are taken only
// from the grid's lists and the list's own fields; values become literals
// of the field's type (texts quoted, dates checked, numbers parsed).
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/DataLink.h"

// A criterion the grid's lists do not offer, or a value that is no literal
// of its field's type.
class ECriterioInvalido : public rtl::Exception {
public:
    using Exception::Exception;
};

// One row of the criteria grid, as typed (blank-padded).
struct TLinhaCriterio {
    std::string Conector, Campo, Operador, Valor1, Valor2;
};

// The operators of the grid, in the order of its list.
const std::vector<std::string>& OperadoresCriterio();

// The WHERE line of one row over the fields of DataSet; Primeira: the row
// has no connector. Raises ECriterioInvalido; an invalid date shows its
// message and ends with the silent abort.
std::string MontaLinhaCriterio(const TLinhaCriterio& Linha, bool Primeira, ui::IDataSet& DataSet);

