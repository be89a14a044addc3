// The building blocks the product editor's tabs describe their pages with:
// a tab sheet, a panel, a button, and a tab's product controls laid out in
// columns of labelled rows. Only the editor's own files include this.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/db/DBTables.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TF_ProdutosDetalhe;

namespace detalhe_produto {

// One product control of a tab: kind, name, column, caption, and for radio
// groups the items as "VALUE=Caption|VALUE=Caption".
enum class TTipo { Edit, Check, Radio, Text, Lookup };
struct TControleProduto {
    TTipo Tipo;
    const char* Nome;
    const char* Campo;
    const char* Caption;
    const char* Itens = "";
};

// A tab sheet named Nome on Paginas.
ui::TTabSheet* Aba(ui::TForm* Form, ui::TPageControl* Paginas, const std::string& Nome, const std::string& Caption);
// Texto cut at each Separador.
std::vector<std::string> Partes(const std::string& Texto, char Separador);
// The height a radio group of Itens items in Colunas columns needs.
int AlturaGrupo(int Itens, int Colunas);
// The tab's product controls on Pagina, bound to Fonte.
void CriaControles(TF_ProdutosDetalhe* Form, ui::TWinControl* Pagina, db::TDataSource* Fonte,
                   std::initializer_list<TControleProduto> Controles);
// A 90 by 22 button at x, y on Pai.
ui::TSpeedButton* Botao(ui::TForm* Form, ui::TWinControl* Pai, const std::string& Nome, const std::string& Caption,
                        int x, int y);
// A panel without caption.
ui::TPanel* Painel(ui::TForm* Form, ui::TWinControl* Pai, const std::string& Nome, int x, int y, int w, int h);

}  // namespace detalhe_produto
