// The SQL markers: title-click sorts and WHERE rewrites on a query's lines.
#include "forms/SqlMarkers.h"

#include "platform/rtl/Strings.h"
#include "platform/rtl/Text.h"

using namespace rtl;

namespace {

void ApagaDesde(TStrings& SQL, int Linha) {
    while (SQL.Count() > Linha) SQL.Delete(SQL.Count() - 1);
}

// ASCII lower case keeps every byte where it was, so positions found in
// the lowered text hold in the original.
std::string MinusculasAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string SemQuebraFinal(std::string s) {
    if (!s.empty() && s.back() == '\n') s.pop_back();
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return s;
}

}  // namespace

std::string CampoEntreAspas(const std::string& Campo) { return AnsiQuotedStr(Campo, '"'); }

int UltimaLinhaComMarcador(const TStrings& SQL, std::string_view Marcador) {
    for (int i = SQL.Count() - 1; i >= 0; --i)
        if (SQL[i].find(Marcador) != std::string::npos) return i;
    return -1;
}

void OrdenaSQL(TStrings& SQL, const std::string& Campo, TInicioOrdem Inicio, TPreparoOrdem Preparo,
               std::string_view Direcao) {
    const bool TinhaWhere = ContainsStr(SQL.Text(), MarcadorWhere);
    bool Achou = false;
    if (Inicio == TInicioOrdem::PrimeiraNoTexto) {
        std::string Texto = SQL.Text();
        size_t p = Texto.find(MarcadorOrderBy);
        Achou = p != std::string::npos;
        if (Achou)
            SQL.SetText(Texto.substr(0, p));
        else if (Preparo == TPreparoOrdem::EnvolveSemOrdem)
            SQL.SetText("SELECT * FROM (" + Texto + ") X");
    } else {
        int Linha = UltimaLinhaComMarcador(SQL, MarcadorOrderBy);
        Achou = Inicio == TInicioOrdem::UltimaLinha ? Linha >= 0 : Linha > 0;
        if (Achou) ApagaDesde(SQL, Linha);
    }
    if ((Preparo == TPreparoOrdem::WhereSemOrdem && !Achou) || (Preparo == TPreparoOrdem::WhereSemWhere && !TinhaWhere))
        SQL.Add(std::string(MarcadorWhere));
    SQL.Add(std::string(MarcadorOrderBy));
    SQL.Add("ORDER BY " + CampoEntreAspas(Campo) + std::string(Direcao));
}

std::string_view DirecaoAlternada(std::string_view Texto, std::string_view Prefixo, const std::string& Campo) {
    std::string Crescente = std::string(Prefixo) + CampoEntreAspas(Campo) + std::string(OrdemAsc);
    return ContainsStr(Texto, Crescente) ? OrdemDesc : OrdemAsc;
}

void OrdenaSQLPorCampo(TStrings& SQL, const std::string& Campo) {
    OrdenaSQL(SQL, Campo, TInicioOrdem::UltimaLinhaAbaixoDaPrimeira, TPreparoOrdem::WhereSemOrdem, {});
}

void OrdenaSQLPorCampo5(TStrings& SQL, const std::string& Campo, std::string_view Direcao) {
    std::string Sufixo = Direcao.empty() ? std::string() : " " + std::string(Direcao);
    OrdenaSQL(SQL, Campo, TInicioOrdem::UltimaLinhaAbaixoDaPrimeira, TPreparoOrdem::WhereSemWhere, Sufixo);
}

void OrdenaSQLEnvolvendo(TStrings& SQL, const std::string& Campo, bool Alterna) {
    std::string_view Direcao = Alterna ? DirecaoAlternada(SQL.Text(), "ORDER BY ", Campo) : std::string_view();
    OrdenaSQL(SQL, Campo, TInicioOrdem::PrimeiraNoTexto, TPreparoOrdem::EnvolveSemOrdem, Direcao);
}

void OrdenaSQLPesquisa(TStrings& SQL, const std::string& Campo) {
    OrdenaSQL(SQL, Campo, TInicioOrdem::UltimaLinha, TPreparoOrdem::Nada, {});
}

std::string OrdenaTextoPesquisa(const std::string& Texto, const std::string& Campo) {
    const std::string Minusculo = MinusculasAscii(Texto);
    const size_t PosWhere = Minusculo.find("where");
    const size_t PosOrder = Minusculo.find("order by");
    const size_t Fim = SemQuebraFinal(Texto).size();

    size_t FimBase = std::min(PosWhere, PosOrder);
    std::string Base = Texto.substr(0, std::min(FimBase, Texto.size()));
    std::string ParteWhere;
    if (PosWhere != std::string::npos) {
        size_t De = std::min(PosWhere + 6, Fim);
        size_t Ate = PosOrder != std::string::npos && PosOrder > PosWhere ? PosOrder : Fim;
        if (Ate > De) ParteWhere = Texto.substr(De, Ate - De);
    }
    std::string ParteOrder;
    if (PosOrder != std::string::npos && PosOrder + 9 < Fim) ParteOrder = Texto.substr(PosOrder + 9, Fim - PosOrder - 9);

    const std::string Nome = CampoEntreAspas(Campo);
    std::string Novo = Base;
    if (!Trim(ParteWhere).empty()) Novo += " where " + Trim(ParteWhere);
    std::string_view Direcao = DirecaoAlternada(Texto, " order by ", Campo);
    if (ParteOrder != Nome) Novo += " order by " + Nome + std::string(Direcao);
    return Novo;
}

void MontaSQLComMarcadores(TStrings& SQL, const std::string& Abertura, const std::string& Origem,
                           const std::string& Fechamento, const std::string& OrderField) {
    SQL.Clear();
    SQL.Add(Abertura);
    SQL.Add(Origem);
    SQL.Add(Fechamento);
    SQL.Add(std::string(MarcadorWhere));
    SQL.Add(std::string(MarcadorOrderBy));
    if (!Trim(OrderField).empty()) SQL.Add("ORDER BY " + CampoEntreAspas(Trim(OrderField)));
}

void TrocaClausulaWhere(TStrings& SQL, const std::vector<std::string>& Linhas) {
    int Where = UltimaLinhaComMarcador(SQL, MarcadorWhere);
    int Order = UltimaLinhaComMarcador(SQL, MarcadorOrderBy);
    int Ate = Order > Where ? Order : SQL.Count();
    int Em = Where >= 0 ? Where : Ate;
    for (int i = Ate - 1; i >= Em; --i) SQL.Delete(i);
    SQL.Insert(Em, std::string(MarcadorWhere));
    for (size_t i = 0; i < Linhas.size(); ++i) SQL.Insert(Em + 1 + static_cast<int>(i), Linhas[i]);
}

void SeparaClausulas(TStrings& SQL, TStrings& Ordem) {
    int Where = UltimaLinhaComMarcador(SQL, MarcadorWhere);
    int Order = UltimaLinhaComMarcador(SQL, MarcadorOrderBy);
    if (Order > 0) {
        for (int i = Order; i < SQL.Count(); ++i) Ordem.Add(SQL[i]);
        ApagaDesde(SQL, Order);
    }
    if (Where > 0) ApagaDesde(SQL, Where);
}

std::string EnvolveComFiltro(const std::string& SQLInicial, const std::string& Criterio, const std::string& Ordem,
                             bool Teste) {
    std::string Texto = "SELECT * FROM ( " + SQLInicial + ") X";
    if (!Criterio.empty())
        Texto += " where " + Criterio + (Teste ? " and 1 = 0" : "");
    else if (Teste)
        Texto += " where 1 = 0";
    if (!Ordem.empty()) Texto += std::string(MarcadorOrderBy) + " order by " + Ordem;
    return Texto;
}
