// The product editor's basic data: the lookup fields, the family and group rules, the stock, unit-conversion and supplier actions.
#include "products/U_ProdutosDetalhe.h"

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaBasico() {}
