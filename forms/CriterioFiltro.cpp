// The criteria rows of the criteria-grid filter and their WHERE lines.
#include "forms/CriterioFiltro.h"

#include "forms/SqlLiterals.h"
#include "forms/SqlMarkers.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"

using namespace ui;
using namespace rtl;

namespace {

struct TOperador {
    const char* Nome;
    const char* SQL;
};
// The order here is the order OperadoresCriterio returns. MontaLinhaCriterio compares these names
// literally, so a renamed operator must change there too; the three LIKE entries differ only in
// where it puts the "%".
const TOperador Operadores[] = {
    {"CONTENDO", "LIKE"}, {"DENTRO", "IN"},    {"DIFERENTE", "<>"}, {"ENTRE", "BETWEEN"},
    {"FINALIZADO", "LIKE"}, {"IGUAL", "="},    {"INICIADO", "LIKE"}, {"MAIOR", ">"},
    {"MAIOR IGUAL", ">="}, {"MENOR", "<"},     {"MENOR IGUAL", "<="}, {"NULO", "IS NULL"},
};

// One value as a literal of the field's type.
std::string Literal(const std::string& Valor, TClasseValor Tipo) {
    std::string Saida;
    switch (LiteralDoValor(Valor, Tipo, Saida)) {
    case TFalhaLiteral::Nenhuma: break;
    case TFalhaLiteral::Data:
        MessageDlg("Data Inválida!\n\rFormato válido : DD/MM/AAAA", TMsgDlgType::mtError, mbOK);
        // Abort raises, so control never falls through into the number case.
        Abort();
    case TFalhaLiteral::Numero: throw ECriterioInvalido("Valor inválido: " + Valor);
    }
    return Saida;
}

}  // namespace

const std::vector<std::string>& OperadoresCriterio() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> Lista = [] {
        std::vector<std::string> l;
        for (const TOperador& o : Operadores) l.push_back(o.Nome);
        return l;
    }();
    return Lista;
}

std::string MontaLinhaCriterio(const TLinhaCriterio& Linha, bool Primeira, IDataSet& DataSet) {
    std::string Conector;
    if (!Primeira) {
        std::string c = Trim(Linha.Conector);
        if (c == "E")
            Conector = "AND";
        else if (c == "OU")
            Conector = "OR";
        else
            throw ECriterioInvalido("Conector inválido: " + c);
    }
    const std::string Nome = Trim(Linha.Campo);
    // An empty name skips the lookup and fails like an unknown one, so only a field of DataSet
    // gets into the SQL.
    IField* Campo = Nome.empty() ? nullptr : DataSet.FindField(Nome);
    if (!Campo) throw ECriterioInvalido("Campo inválido: " + Nome);
    const std::string Operador = Trim(Linha.Operador);
    const TOperador* Op = nullptr;
    for (const TOperador& o : Operadores)
        if (Operador == o.Nome) Op = &o;
    if (!Op) throw ECriterioInvalido("Operador inválido: " + Operador);

    const TClasseValor Tipo = ClasseValor(Campo);
    std::string Valor;
    if (Operador == "NULO") {
        // no value
    } else if (Operador == "DENTRO") {
        const std::string Lista = Trim(Linha.Valor1);
        // Each comma separates, even inside a text. With "10, 20" the first pass takes "10" (De 0,
        // Ate 2), the second takes " 20" from De 3, trims it and stops at npos. An empty list
        // still makes one pass, with an empty value.
        for (size_t De = 0;;) {
            size_t Ate = Lista.find(',', De);
            Valor += (De ? "," : "") + Literal(Trim(Lista.substr(De, Ate - De)), Tipo);
            if (Ate == std::string::npos) break;
            De = Ate + 1;
        }
        Valor = "(" + Valor + ")";
    } else {
        std::string v = Trim(Linha.Valor1);
        // The "%" joins the value before Literal, so it becomes part of the literal: AB gives AB%,
        // %AB or %AB%.
        if (Operador == "INICIADO") v += "%";
        if (Operador == "FINALIZADO") v = "%" + v;
        if (Operador == "CONTENDO") v = "%" + v + "%";
        Valor = Literal(v, Tipo);
        if (Operador == "ENTRE") Valor += " AND " + Literal(Trim(Linha.Valor2), Tipo);
    }
    // The first row's empty connector leaves leading blanks, and NULO adds nothing after IS NULL
    // but a blank.
    return Conector + "  " + CampoEntreAspas(Nome) + " " + Op->SQL + " " + Valor;
}

