// The product editor's languages, the nutrition table, the quality standards and the photos.
#include "products/U_ProdutosDetalhe.h"
