// Bank 212 (Banco Original): every rule of bank 246 under its own code and
// name (which begins with a blank). Its files are not available.
#include "bankslip/bsCob212.h"

#include "bankslip/bsCob246.h"

namespace {

class TbsBanco212 : public TbsBanco246 {
public:
    std::string CodigoBanco() const override { return "212"; }
    std::string GetNomeBanco() const override { return " Banco Original S/A"; }
};

}  // namespace

void RegistrarTbsBanco212()
{
    RegistrarClasseBanco<TbsBanco212>();
}
