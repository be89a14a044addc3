// Renders the pages of a report as text grids and keeps them for whoever
// reads the print afterwards.
#include "platform/textprint/TextSink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/rtl/Text.h"

namespace textprint {

namespace {

// The line without its trailing blanks; a line is mostly blanks, passed
// over eight at a time.
std::string_view SemBrancosFinais(std::string_view linha) {
    std::size_t fim = linha.size();
    while (fim >= 8 && std::memcmp(linha.data() + fim - 8, "        ", 8) == 0) fim -= 8;
    while (fim > 0 && linha[fim - 1] == ' ') --fim;
    return linha.substr(0, fim);
}

// A page's lines one at a time, each written from the texts placed on it.
// As on paper: a blank (control characters print as blanks) leaves the
// cell under it as it was; a printed character replaces an earlier one.
// A line has the page's columns, or more when a text runs past them.
class TLinhas {
public:
    TLinhas(const TConfigPagina& config, const TPagina& pagina)
        : pagina_(pagina),
          colunas_(static_cast<std::size_t>(std::max(config.Colunas, 0))),
          total_(static_cast<std::size_t>(std::max(config.Linhas, pagina.UltimaLinha()))) {
        // The texts by line, each line's in the order they were placed.
        primeiro_.assign(total_ + 1, 0);
        for (const TTextoPagina& t : pagina.Textos) ++primeiro_[static_cast<std::size_t>(t.Linha)];
        for (std::size_t n = 1; n <= total_; ++n) primeiro_[n] += primeiro_[n - 1];
        ordem_.resize(pagina.Textos.size());
        std::vector<std::uint32_t> livre(primeiro_.begin(), primeiro_.end() - 1);
        for (std::size_t k = 0; k < pagina.Textos.size(); ++k)
            ordem_[livre[static_cast<std::size_t>(pagina.Textos[k].Linha - 1)]++] = static_cast<std::uint32_t>(k);
    }

    std::size_t Total() const { return total_; }

    // Appends line n (from 0) to `saida`: its characters up to the last
    // printed one, then, when `preenche`, blanks up to the line's end.
    void Escreve(std::size_t n, std::string& saida, bool preenche) {
        const std::uint32_t de = primeiro_[n], ate = primeiro_[n + 1];
        bool larga = false;
        for (std::uint32_t i = de; i < ate && !larga; ++i) larga = !rtl::IsAscii(Texto(i).Texto);
        if (larga) return EscreveLarga(de, ate, saida, preenche);
        // Only ASCII: a byte to a cell, blanks where nothing printed.
        std::size_t tamanho = colunas_, fim = 0;
        for (std::uint32_t i = de; i < ate; ++i) {
            const TTextoPagina& t = Texto(i);
            const std::size_t inicio = static_cast<std::size_t>(t.Coluna - 1);
            tamanho = std::max(tamanho, inicio + t.Texto.size());
            std::size_t ultimo = t.Texto.size();
            while (ultimo > 0 && static_cast<unsigned char>(t.Texto[ultimo - 1]) <= ' ') --ultimo;
            if (ultimo > 0) fim = std::max(fim, inicio + ultimo);
        }
        const std::size_t inicio = saida.size();
        saida.append(tamanho, ' ');
        char* linha = saida.data() + inicio;
        for (std::uint32_t i = de; i < ate; ++i) {
            const TTextoPagina& t = Texto(i);
            char* celula = linha + (t.Coluna - 1);
            for (const char c : t.Texto) {
                if (static_cast<unsigned char>(c) > ' ') *celula = c;
                ++celula;
            }
        }
        if (!preenche) saida.resize(inicio + fim);
    }

private:
    const TTextoPagina& Texto(std::uint32_t i) const { return pagina_.Textos[ordem_[i]]; }

    // A line with other characters than ASCII: a code point to a cell.
    void EscreveLarga(std::uint32_t de, std::uint32_t ate, std::string& saida, bool preenche) {
        celulas_.assign(colunas_, U' ');
        std::size_t fim = 0;
        for (std::uint32_t i = de; i < ate; ++i) {
            const TTextoPagina& t = Texto(i);
            const std::u32string texto = rtl::Utf8ToUtf32(t.Texto);
            const std::size_t inicio = static_cast<std::size_t>(t.Coluna - 1);
            if (celulas_.size() < inicio + texto.size()) celulas_.resize(inicio + texto.size(), U' ');
            for (std::size_t k = 0; k < texto.size(); ++k)
                if (texto[k] > U' ') {
                    celulas_[inicio + k] = texto[k];
                    fim = std::max(fim, inicio + k + 1);
                }
        }
        saida += rtl::Utf32ToUtf8(std::u32string_view(celulas_).substr(0, fim));
        if (preenche) saida.append(celulas_.size() - fim, ' ');
    }

    const TPagina& pagina_;
    const std::size_t colunas_;
    const std::size_t total_;
    std::vector<std::uint32_t> primeiro_;  // line n's texts are ordem_[primeiro_[n] .. primeiro_[n + 1])
    std::vector<std::uint32_t> ordem_;
    std::u32string celulas_;
};

}  // namespace

std::string TPaginaTexto::Linha(int n) const {
    if (n < 1 || n > static_cast<int>(Linhas.size())) return {};
    return std::string(SemBrancosFinais(Linhas[static_cast<std::size_t>(n - 1)]));
}

TPaginaTexto PaginaTexto(const TConfigPagina& config, const TPagina& pagina) {
    TLinhas linhas(config, pagina);
    TPaginaTexto resultado;
    resultado.Linhas.resize(linhas.Total());
    for (std::size_t n = 0; n < linhas.Total(); ++n) linhas.Escreve(n, resultado.Linhas[n], true);
    return resultado;
}

std::vector<TPaginaTexto> PaginasTexto(const TRelatorio& relatorio) {
    std::vector<TPaginaTexto> paginas;
    paginas.reserve(relatorio.Paginas.size());
    for (const TPagina& p : relatorio.Paginas) paginas.push_back(PaginaTexto(relatorio.Config, p));
    return paginas;
}

std::string TextoDasPaginas(const TRelatorio& relatorio) {
    std::string texto;
    for (std::size_t p = 0; p < relatorio.Paginas.size(); ++p) {
        if (p > 0) texto += '\f';
        TLinhas linhas(relatorio.Config, relatorio.Paginas[p]);
        for (std::size_t n = 0; n < linhas.Total(); ++n) {
            linhas.Escreve(n, texto, false);
            texto += '\n';
        }
    }
    return texto;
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
