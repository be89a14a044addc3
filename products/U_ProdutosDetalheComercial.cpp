// The product editor's commercial data: composition, traceability, GTIN codes, similar and pallet-similar products, shipping options.
#include "products/U_ProdutosDetalhe.h"

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaComercial() {}
