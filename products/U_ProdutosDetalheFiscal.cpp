// The product editor's fiscal data, the certificate composition and the change and blocking histories.
#include "products/U_ProdutosDetalhe.h"

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaFiscal() {}
