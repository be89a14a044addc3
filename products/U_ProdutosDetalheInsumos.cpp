// The product editor's the inputs tree of the product's technical sheet and the sheet's document.
#include "products/U_ProdutosDetalhe.h"

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaInsumos() {}
