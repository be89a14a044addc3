// The product editor's basic data: the lookup fields, the family and group rules, the stock, unit-conversion and supplier actions.
#include "products/U_ProdutosDetalhe.h"
