// The product editor's fiscal data, the certificate composition and the change and blocking histories.
#include "products/U_ProdutosDetalhe.h"
