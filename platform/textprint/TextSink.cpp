// Renders the pages of a report as text grids and keeps them for whoever
// reads the print afterwards.
#include "platform/textprint/TextSink.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/rtl/Text.h"

namespace textprint {

namespace {

// The line without its trailing blanks; a line is mostly blanks, passed
// over eight at a time.
std::string_view SemBrancosFinais(const std::string& linha) {
    std::size_t fim = linha.size();
    while (fim >= 8 && std::memcmp(linha.data() + fim - 8, "        ", 8) == 0) fim -= 8;
    while (fim > 0 && linha[fim - 1] == ' ') --fim;
    return std::string_view(linha.data(), fim);
}

}  // namespace

std::string TPaginaTexto::Linha(int n) const {
    if (n < 1 || n > static_cast<int>(Linhas.size())) return {};
    return std::string(SemBrancosFinais(Linhas[static_cast<std::size_t>(n - 1)]));
}

TPaginaTexto PaginaTexto(const TConfigPagina& config, const TPagina& pagina) {
    const int linhas = std::max(config.Linhas, pagina.UltimaLinha());
    const std::size_t colunas = static_cast<std::size_t>(std::max(config.Colunas, 0));
    // A line gets its cells when something is printed on it; past the last
    // printed character of a line there are only blanks, written as such,
    // not converted (most of a page is blank).
    std::vector<std::u32string> grade(static_cast<std::size_t>(linhas));
    std::vector<std::size_t> fim(grade.size(), 0);
    for (const TTextoPagina& t : pagina.Textos) {
        const std::size_t n = static_cast<std::size_t>(t.Linha - 1);
        std::u32string& linha = grade[n];
        if (linha.size() < colunas) linha.resize(colunas, U' ');
        const std::u32string texto = rtl::Utf8ToUtf32(t.Texto);
        const std::size_t inicio = static_cast<std::size_t>(t.Coluna - 1);
        if (linha.size() < inicio + texto.size()) linha.resize(inicio + texto.size(), U' ');
        // As on paper: a blank (control characters print as blanks) leaves
        // the cell under it as it was; a printed character replaces an
        // earlier one.
        for (std::size_t k = 0; k < texto.size(); ++k)
            if (texto[k] > U' ') {
                linha[inicio + k] = texto[k];
                fim[n] = std::max(fim[n], inicio + k + 1);
            }
    }
    TPaginaTexto resultado;
    resultado.Linhas.reserve(grade.size());
    for (std::size_t n = 0; n < grade.size(); ++n) {
        const std::u32string& linha = grade[n];
        std::string texto = rtl::Utf32ToUtf8(std::u32string_view(linha).substr(0, fim[n]));
        texto.append(std::max(linha.size(), colunas) - fim[n], ' ');
        resultado.Linhas.push_back(std::move(texto));
    }
    return resultado;
}

std::vector<TPaginaTexto> PaginasTexto(const TRelatorio& relatorio) {
    std::vector<TPaginaTexto> paginas;
    paginas.reserve(relatorio.Paginas.size());
    for (const TPagina& p : relatorio.Paginas) paginas.push_back(PaginaTexto(relatorio.Config, p));
    return paginas;
}

void TTextSink::Output(const TRelatorio& trabalho) {
    std::vector<TPaginaTexto> novas = PaginasTexto(trabalho);
    paginas_.insert(paginas_.end(), std::make_move_iterator(novas.begin()), std::make_move_iterator(novas.end()));
    ++trabalhos_;
}

std::string TTextSink::Texto() const {
    std::string texto;
    for (std::size_t p = 0; p < paginas_.size(); ++p) {
        if (p > 0) texto += '\f';
        for (const std::string& linha : paginas_[p].Linhas) {
            texto += SemBrancosFinais(linha);
            texto += '\n';
        }
    }
    return texto;
}

void TTextSink::Limpa() {
    paginas_.clear();
    trabalhos_ = 0;
}

}  // namespace textprint
