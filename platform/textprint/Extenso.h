// TExtenso: an amount written out in Portuguese words, as printed invoices
// carry it ("mil e duzentos reais e cinquenta centavos"). Set Value, read
// Text; the currency words can be changed.
#pragma once

#include <string>

#include "platform/rtl/Currency.h"

namespace textprint {

class TExtenso {
public:
    // Rounded to cents (half away from zero) when the text is made.
    rtl::Currency Value;

    std::string MoedaSingular = "real";
    std::string MoedaPlural = "reais";
    std::string CentavoSingular = "centavo";
    std::string CentavoPlural = "centavos";

    // Lower case; "zero reais" for zero; a negative amount begins with
    // "menos".
    std::string Text() const;
};

}  // namespace textprint
