// The tick buttons over a grid view's rows.
#include "techsheets/SelecaoFichas.h"

#include <functional>

#include "platform/rtl/Variant.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"

using namespace ui;

namespace {

// Runs Escreve on each row of the view in its order, focused and in edit,
// posting it after; Escreve returns false to leave the row as it is.
void PercorreLinhas(TcxCustomGridTableView* Visao, TProgressBar* Progresso,
                    const std::function<bool(TcxGridDataController&, int)>& Escreve) {
    TcxGridDataController& Dados = Visao->DataController();
    const int Linhas = Dados.RowCount();
    // Leaves before the progress bar is touched, since zero rows would set its maximum to -1.
    if (Linhas == 0) return;
    Progresso->SetMin(0);
    Progresso->SetMax(Linhas - 1);
    Progresso->SetPosition(0);
    for (int r = 0; r < Linhas; ++r) {
        Dados.SetFocusedRowIndex(r);
        // A row that Escreve declines is not posted, and neither is one on which no edit was
        // opened.
        if (Escreve(Dados, r) && Dados.IsEditing()) Dados.Post();
        Progresso->SetPosition(r);
    }
}

int IndiceColuna(TcxCustomGridTableView* Visao, const std::string& Campo) {
    TcxGridColumn* Coluna = Visao->GetColumnByFieldName(Campo);
    // -1 stands for a field that no column of the view shows.
    return Coluna ? Coluna->Index() : -1;
}

}  // namespace

// Null is tested first, so it is never converted to a number.
bool FlagDesligada(const rtl::Variant& Valor) { return !rtl::VarIsNull(Valor) && Valor.AsFloat() == 0; }

void MarcaLinhasVisao(TcxCustomGridTableView* Visao, const std::string& Campo, int Valor, TProgressBar* Progresso) {
    const int Coluna = IndiceColuna(Visao, Campo);
    PercorreLinhas(Visao, Progresso, [&](TcxGridDataController& Dados, int) {
        Dados.SetEditValue(Coluna, rtl::Variant(Valor));
        return true;
    });
}

void InverteLinhasVisao(TcxCustomGridTableView* Visao, const std::string& Campo, const std::string& Chave,
                        TProgressBar* Progresso) {
    const int Coluna = IndiceColuna(Visao, Campo);
    const int ColunaChave = IndiceColuna(Visao, Chave);
    double Anterior = 0;
    PercorreLinhas(Visao, Progresso, [&](TcxGridDataController& Dados, int) {
        // Values takes a record index, which need not equal the row index; the loop has just
        // focused the row.
        const int Registro = Dados.FocusedRecordIndex();
        const rtl::Variant Atual = Dados.Values(Registro, ColunaChave);
        const double Valor = rtl::VarIsNull(Atual) ? 0 : Atual.AsFloat();
        // Keys 7, 7, 9 invert rows one and three. A Null key counts as 0, so in the first row it
        // inverts nothing.
        const bool Muda = Valor != Anterior;
        // Stored before the early return, so the next row is compared with this one in either
        // case.
        Anterior = Valor;
        if (!Muda) return false;
        const rtl::Variant Marca = Dados.Values(Registro, Coluna);
        Dados.SetEditValue(Coluna, rtl::Variant(FlagDesligada(Marca) ? 1 : 0));
        return true;
    });
}
