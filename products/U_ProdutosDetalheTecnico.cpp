// The product editor's technical data: tares, packaging, weights, labels, storage, yield and the label registrations.
#include "products/U_ProdutosDetalhe.h"

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaTecnico() {}
