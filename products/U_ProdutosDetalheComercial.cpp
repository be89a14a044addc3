// The product editor's commercial data: composition, traceability, GTIN codes, similar and pallet-similar products, shipping options.
#include "products/U_ProdutosDetalhe.h"
