// The SQL markers: title-click sorts and WHERE rewrites on a query's lines.
#include "forms/SqlMarkers.h"

#include <algorithm>

#include "platform/db/translator/Tokenizer.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Text.h"

using namespace rtl;

namespace {

// Rewrites the sort and filter of a query by means of marker comments that divide its SQL into
// base statement, WHERE part and ORDER BY part. MarcadoresNoTexto finds the markers,
// UltimaLinhaComMarcador turns the last one into a line index, and the line-based functions cut or
// insert from there. The WHERE marker is written ahead of the ORDER BY marker, because a new sort
// drops everything from the latter on. OrdenaTextoPesquisa needs no markers: it looks for the
// clauses themselves.
void ApagaDesde(TStrings& SQL, int Linha) {
    while (SQL.Count() > Linha) SQL.Delete(SQL.Count() - 1);
}

// The byte offsets of the first "where" and the first "order by" of the
// statement's own level (npos when absent): words of a literal, a quoted
// name, a comment or a subquery in parentheses are not the clauses. Also
// the offset just past "by". Offsets are those of the original text.
struct TClausulasTopo {
    size_t Where = std::string::npos;
    size_t FimWhere = std::string::npos;
    size_t Order = std::string::npos;
    size_t FimOrder = std::string::npos;
};

// Counts parentheses while walking the tokens and looks at words only at depth 0, so the WHERE of
// "(select b from t where c)" is passed over. An error from Tokenize goes on to the caller, unlike
// in MarcadoresNoTexto.
TClausulasTopo ClausulasDoTopo(const std::string& Texto) {
    TClausulasTopo r;
    const std::vector<db::ora::Token> t = db::ora::Tokenize(Texto);
    int Nivel = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].IsSymbol("(")) ++Nivel;
        else if (t[i].IsSymbol(")")) --Nivel;
        if (Nivel != 0) continue;
        if (r.Where == std::string::npos && t[i].IsWord("WHERE")) {
            r.Where = static_cast<size_t>(t[i].Pos);
            r.FimWhere = static_cast<size_t>(t[i].EndPos);
        } else if (r.Order == std::string::npos && t[i].IsWord("ORDER") && i + 1 < t.size() && t[i + 1].IsWord("BY")) {
            r.Order = static_cast<size_t>(t[i].Pos);
            r.FimOrder = static_cast<size_t>(t[i + 1].EndPos);
        }
    }
    return r;
}

std::string SemQuebraFinal(std::string s) {
    // The line feed goes first, so that a CR LF pair is removed whole; only one line break is
    // taken off.
    if (!s.empty() && s.back() == '\n') s.pop_back();
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return s;
}

}  // namespace

std::string CampoEntreAspas(const std::string& Campo) { return AnsiQuotedStr(Campo, '"'); }

std::vector<size_t> MarcadoresNoTexto(const std::string& Texto, std::string_view Marcador) {
    std::vector<size_t> Achados;
    std::vector<db::ora::Token> t;
    try {
        t = db::ora::Tokenize(Texto);
    } catch (const std::exception&) {
        // A text that cannot be split (an unterminated literal) holds no
        // marker that could be trusted.
        return Achados;
    }
    // Comments are what lies between two tokens besides blanks.
    size_t Anterior = 0;
    // Tokenize also returns an end token, so the gap after the last word is searched too.
    for (const db::ora::Token& k : t) {
        const size_t Ate = static_cast<size_t>(k.Pos);
        // A hit must end before the next token starts; the same characters inside a literal or
        // quoted name therefore do not count.
        for (size_t p = Texto.find(Marcador, Anterior); p != std::string::npos && p + Marcador.size() <= Ate;
             p = Texto.find(Marcador, p + Marcador.size()))
            Achados.push_back(p);
        Anterior = static_cast<size_t>(k.EndPos);
    }
    return Achados;
}

int UltimaLinhaComMarcador(const TStrings& SQL, std::string_view Marcador) {
    std::string Texto;
    std::vector<size_t> Inicio;
    for (int i = 0; i < SQL.Count(); ++i) {
        // The lines are joined here with a single '\n', so that these start offsets fit the
        // searched text exactly.
        Inicio.push_back(Texto.size());
        Texto += SQL[i];
        Texto += '\n';
    }
    const std::vector<size_t> Achados = MarcadoresNoTexto(Texto, Marcador);
    if (Achados.empty()) return -1;
    auto Linha = std::upper_bound(Inicio.begin(), Inicio.end(), Achados.back());
    return static_cast<int>(Linha - Inicio.begin()) - 1;
}

void OrdenaSQL(TStrings& SQL, const std::string& Campo, TInicioOrdem Inicio, TPreparoOrdem Preparo,
               std::string_view Direcao) {
    // Read before anything is cut, so WhereSemWhere judges the query as it came in.
    const bool TinhaWhere = UltimaLinhaComMarcador(SQL, MarcadorWhere) >= 0;
    bool Achou = false;
    if (Inicio == TInicioOrdem::PrimeiraNoTexto) {
        std::string Texto = SQL.Text();
        const std::vector<size_t> Achados = MarcadoresNoTexto(Texto, MarcadorOrderBy);
        Achou = !Achados.empty();
        // With a marker present the text is cut at its first byte. Wrapping happens only without
        // one, and since a marker is added below, the next sort does not wrap the query again.
        if (Achou)
            SQL.SetText(Texto.substr(0, Achados.front()));
        else if (Preparo == TPreparoOrdem::EnvolveSemOrdem)
            SQL.SetText("SELECT * FROM (" + Texto + ") X");
    } else {
        int Linha = UltimaLinhaComMarcador(SQL, MarcadorOrderBy);
        Achou = Inicio == TInicioOrdem::UltimaLinha ? Linha >= 0 : Linha > 0;
        if (Achou) ApagaDesde(SQL, Linha);
    }
    // This must come before the ORDER BY marker is added, so that a later filter lands ahead of
    // the sort.
    if ((Preparo == TPreparoOrdem::WhereSemOrdem && !Achou) || (Preparo == TPreparoOrdem::WhereSemWhere && !TinhaWhere))
        SQL.Add(std::string(MarcadorWhere));
    SQL.Add(std::string(MarcadorOrderBy));
    SQL.Add("ORDER BY " + CampoEntreAspas(Campo) + std::string(Direcao));
}

std::string_view DirecaoAlternada(std::string_view Texto, std::string_view Prefixo, const std::string& Campo) {
    std::string Crescente = std::string(Prefixo) + CampoEntreAspas(Campo) + std::string(OrdemAsc);
    // Only an ascending sort on this same field turns to descending; another field, a descending
    // sort or none gives ascending, so repeated calls alternate.
    return ContainsStr(Texto, Crescente) ? OrdemDesc : OrdemAsc;
}

void OrdenaSQLPorCampo(TStrings& SQL, const std::string& Campo) {
    OrdenaSQL(SQL, Campo, TInicioOrdem::UltimaLinhaAbaixoDaPrimeira, TPreparoOrdem::WhereSemOrdem, {});
}

void OrdenaSQLPorCampo5(TStrings& SQL, const std::string& Campo, std::string_view Direcao) {
    // OrdenaSQL appends the direction straight after the closing quote, so the blank is supplied
    // here.
    std::string Sufixo = Direcao.empty() ? std::string() : " " + std::string(Direcao);
    OrdenaSQL(SQL, Campo, TInicioOrdem::UltimaLinhaAbaixoDaPrimeira, TPreparoOrdem::WhereSemWhere, Sufixo);
}

void OrdenaSQLEnvolvendo(TStrings& SQL, const std::string& Campo, bool Alterna) {
    // The direction is worked out from the old ORDER BY, which OrdenaSQL then cuts away.
    std::string_view Direcao = Alterna ? DirecaoAlternada(SQL.Text(), "ORDER BY ", Campo) : std::string_view();
    OrdenaSQL(SQL, Campo, TInicioOrdem::PrimeiraNoTexto, TPreparoOrdem::EnvolveSemOrdem, Direcao);
}

void OrdenaSQLPesquisa(TStrings& SQL, const std::string& Campo) {
    OrdenaSQL(SQL, Campo, TInicioOrdem::UltimaLinha, TPreparoOrdem::Nada, {});
}

std::string OrdenaTextoPesquisa(const std::string& Texto, const std::string& Campo) {
    const TClausulasTopo c = ClausulasDoTopo(Texto);
    const size_t Fim = SemQuebraFinal(Texto).size();
    // One blank after "order by" belongs to the keyword.
    size_t InicioOrdem = c.FimOrder;
    // Without an ORDER BY the offset is npos, which fails the first test and keeps the text from
    // being indexed.
    if (InicioOrdem < Fim && (Texto[InicioOrdem] == ' ' || Texto[InicioOrdem] == '\n' || Texto[InicioOrdem] == '\t'))
        ++InicioOrdem;

    // An absent clause is npos, the largest size_t, and so never wins the minimum. In "select *
    // from t where a=1 order by b" WHERE is at 16 and ORDER at 26, so the base is the first 16
    // characters.
    std::string Base = Texto.substr(0, std::min({c.Where, c.Order, Fim}));
    std::string ParteWhere;
    if (c.Where != std::string::npos) {
        size_t De = std::min(c.FimWhere, Fim);
        // ORDER ends the condition only when it comes after WHERE; otherwise the condition runs to
        // the end of the text.
        size_t Ate = c.Order != std::string::npos && c.Order > c.Where ? c.Order : Fim;
        if (Ate > De) ParteWhere = Texto.substr(De, Ate - De);
    }
    std::string ParteOrder;
    if (c.Order != std::string::npos && InicioOrdem < Fim) ParteOrder = Texto.substr(InicioOrdem, Fim - InicioOrdem);

    const std::string Nome = CampoEntreAspas(Campo);
    std::string Novo = Base;
    if (!Trim(ParteWhere).empty()) Novo += " where " + Trim(ParteWhere);
    // The lower-case prefix with its blanks matches the form written just below, so a sort made
    // here is recognised next time.
    std::string_view Direcao = DirecaoAlternada(Texto, " order by ", Campo);
    // If the old sort was exactly the quoted field with no direction, no ORDER BY is written and
    // the result is unsorted.
    if (ParteOrder != Nome) Novo += " order by " + Nome + std::string(Direcao);
    return Novo;
}

void MontaSQLComMarcadores(TStrings& SQL, const std::string& Abertura, const std::string& Origem,
                           const std::string& Fechamento, const std::string& OrderField) {
    SQL.Clear();
    SQL.Add(Abertura);
    SQL.Add(Origem);
    SQL.Add(Fechamento);
    // Both markers are written even with no filter or sort, to give later rewrites their place.
    SQL.Add(std::string(MarcadorWhere));
    SQL.Add(std::string(MarcadorOrderBy));
    if (!Trim(OrderField).empty()) SQL.Add("ORDER BY " + CampoEntreAspas(Trim(OrderField)));
}

void TrocaClausulaWhere(TStrings& SQL, const std::vector<std::string>& Linhas) {
    int Where = UltimaLinhaComMarcador(SQL, MarcadorWhere);
    int Order = UltimaLinhaComMarcador(SQL, MarcadorOrderBy);
    int Ate = Order > Where ? Order : SQL.Count();
    // Without a WHERE marker nothing is deleted, and the new part goes before the ORDER BY marker
    // or at the end.
    int Em = Where >= 0 ? Where : Ate;
    // Deleting from the bottom up keeps the remaining indexes valid.
    for (int i = Ate - 1; i >= Em; --i) SQL.Delete(i);
    SQL.Insert(Em, std::string(MarcadorWhere));
    for (size_t i = 0; i < Linhas.size(); ++i) SQL.Insert(Em + 1 + static_cast<int>(i), Linhas[i]);
}

void SeparaClausulas(TStrings& SQL, TStrings& Ordem) {
    int Where = UltimaLinhaComMarcador(SQL, MarcadorWhere);
    int Order = UltimaLinhaComMarcador(SQL, MarcadorOrderBy);
    if (Order > 0) {
        // The sort lines, marker included, are appended to Ordem, whose earlier lines stay.
        for (int i = Order; i < SQL.Count(); ++i) Ordem.Add(SQL[i]);
        ApagaDesde(SQL, Order);
    }
    // The index is still good after the cut above: a WHERE marker below the sort is already gone,
    // and ApagaDesde then finds nothing to delete.
    if (Where > 0) ApagaDesde(SQL, Where);
}

std::string EnvolveComFiltro(const std::string& SQLInicial, const std::string& Criterio, const std::string& Ordem,
                             bool Teste) {
    // As a derived table the query keeps its own WHERE or GROUP BY, and the criterion applies to
    // its result columns.
    std::string Texto = "SELECT * FROM ( " + SQLInicial + ") X";
    if (!Criterio.empty())
        Texto += " where " + Criterio + (Teste ? " and 1 = 0" : "");
    else if (Teste)
        Texto += " where 1 = 0";
    // An empty Ordem leaves out the marker as well as the sort.
    if (!Ordem.empty()) Texto += std::string(MarcadorOrderBy) + " order by " + Ordem;
    return Texto;
}
