// The product editor's languages, the nutrition table, the quality standards and the photos.
#include "products/U_ProdutosDetalhe.h"

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaIdiomas() {}
