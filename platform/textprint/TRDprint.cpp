// The text-page printer component: report state, placing texts, the set-up
// and preview steps through PrinterDialogs, and the print job handed to the
// sink on Fechar.
#include "platform/textprint/TRDprint.h"

#include <algorithm>
#include <charconv>

#include "platform/rtl/Exceptions.h"
#include "platform/textprint/PrinterStream.h"

namespace textprint {

namespace {

// The component whose report is open; the printer's report is one for the
// whole process (the layouts rely on a second Abrir failing).
TRDprint* g_aberto = nullptr;

constexpr int MaxPosicao = 999;

// "1,3-5" as a list of page numbers from 1, leaving out the pages above the
// limit (they cannot print anyway); EArgumentError when it does not read so.
std::vector<int> LePaginas(const std::string& lista, int limite) {
    auto invalida = [&] { return rtl::EArgumentError("Lista de páginas inválida: \"" + lista + "\""); };
    std::size_t i = 0;
    auto numero = [&](int& valor) {
        while (i < lista.size() && lista[i] == ' ') ++i;
        const char* inicio = lista.data() + i;
        auto [fim, ec] = std::from_chars(inicio, lista.data() + lista.size(), valor);
        if (ec != std::errc() || valor < 1) throw invalida();
        i += static_cast<std::size_t>(fim - inicio);
        while (i < lista.size() && lista[i] == ' ') ++i;
    };
    std::vector<int> paginas;
    do {
        int de = 0;
        numero(de);
        int ate = de;
        if (i < lista.size() && lista[i] == '-') {
            ++i;
            numero(ate);
            if (ate < de) throw invalida();
        }
        for (int p = de; p <= ate && p <= limite; ++p) paginas.push_back(p);
        if (i < lista.size() && lista[i++] != ',') throw invalida();
    } while (i < lista.size() || (!lista.empty() && lista.back() == ','));
    return paginas;
}

}  // namespace

TRDprint::TRDprint() = default;

TRDprint::~TRDprint() {
    if (g_aberto == this) g_aberto = nullptr;
}

PrinterDialogs& TRDprint::Interacao() { return Dialogs ? *Dialogs : CurrentPrinterDialogs(); }

void TRDprint::Erro(const std::string& texto) {
    if (OnErro) OnErro(*this, texto);
}

void TRDprint::Abrir() {
    if (g_aberto != nullptr) {
        Interacao().Mensagem(*this, "Erro #01 - (ABRIR) Relatório já foi aberto...");
        return;
    }
    if (TamanhoQteLinhas < 1 || TamanhoQteColunas < 1)
        throw rtl::EArgumentError("Página sem linhas ou sem colunas: " + std::to_string(TamanhoQteLinhas) +
                                  " linhas, " + std::to_string(TamanhoQteColunas) + " colunas");
    relatorio_ = TRelatorio{};
    relatorio_.Config = TConfigPagina{TamanhoQteLinhas, TamanhoQteColunas, TamanhoQteLPP, FonteTamanhoPadrao,
                                      FonteEstiloPadrao};
    relatorio_.Paginas.emplace_back();
    paginaEncerrada_ = false;
    estado_ = TEstado::Aberto;
    g_aberto = this;
}

void TRDprint::Imp(int linha, int coluna, const std::string& texto) { ImpF(linha, coluna, texto, TEstilos{}); }

void TRDprint::ImpF(int linha, int coluna, const std::string& texto, TEstilos estilos) {
    if (estado_ != TEstado::Aberto) {
        if (estado_ == TEstado::Fechado) Erro("Impressão sem relatório aberto");
        return;  // an abandoned report takes no more texts
    }
    if (linha < 1 || linha > MaxPosicao || coluna < 1 || coluna > MaxPosicao ||
        coluna > relatorio_.Config.Colunas) {
        Erro("Posição fora da página: linha " + std::to_string(linha) + ", coluna " + std::to_string(coluna));
        return;
    }
    if (texto.empty()) return;
    if (paginaEncerrada_) {
        relatorio_.Paginas.emplace_back();
        paginaEncerrada_ = false;
    }
    relatorio_.Paginas.back().Textos.push_back(TTextoPagina{linha, coluna, texto, estilos});
}

void TRDprint::NovaPagina() {
    if (estado_ != TEstado::Aberto) {
        if (estado_ == TEstado::Fechado) Erro("Nova página sem relatório aberto");
        return;
    }
    // The next page begins with its first text, so a NovaPagina after the
    // last block leaves no blank page; two in a row leave one.
    if (paginaEncerrada_) relatorio_.Paginas.emplace_back();
    paginaEncerrada_ = true;
}

int TRDprint::PaginaAtual() const {
    if (estado_ != TEstado::Aberto) return 0;
    return static_cast<int>(relatorio_.Paginas.size()) + (paginaEncerrada_ ? 1 : 0);
}

bool TRDprint::Setup() {
    TDadosSetup dados;
    dados.NomeImpressora = NomeImpressora;
    dados.Impressora = Impressora;
    dados.Preview = OpcoesPreview.Preview;
    dados.Paginas = Selecao.Paginas;
    dados.ListaPaginas = Selecao.ListaPaginas;
    dados.Paridade = Selecao.Paridade;
    dados.Agrupar = Selecao.Agrupar;
    dados.OrdemInversa = Selecao.OrdemInversa;
    dados.Copias = Copias;
    dados.TotalPaginas = estado_ == TEstado::Aberto ? static_cast<int>(relatorio_.Paginas.size()) : 0;
    // After a closing NovaPagina the page being filled has no text yet: the
    // dialog's current page is the last one that exists.
    dados.PaginaAtual = std::min(PaginaAtual(), dados.TotalPaginas);

    if (!Interacao().Setup(*this, dados)) {
        // The abandoned report no longer holds the process's report: Fechar
        // only closes it, and a new Abrir may start another.
        if (estado_ == TEstado::Aberto) {
            relatorio_ = TRelatorio{};
            paginaEncerrada_ = false;
            estado_ = TEstado::Abandonado;
            if (g_aberto == this) g_aberto = nullptr;
        }
        return false;
    }
    // Refuse choices that cannot print before taking any of them.
    if (dados.Copias < 1) throw rtl::EArgumentError("Número de cópias inválido: " + std::to_string(dados.Copias));
    if (dados.Paginas == piLista) LePaginas(dados.ListaPaginas, 0);

    NomeImpressora = dados.NomeImpressora;
    Impressora = dados.Impressora;
    OpcoesPreview.Preview = dados.Preview;
    Selecao = TSelecaoPaginas{dados.Paginas, dados.ListaPaginas, dados.Paridade, dados.Agrupar, dados.OrdemInversa};
    Copias = dados.Copias;
    return true;
}

bool TRDprint::Fechar() {
    if (estado_ == TEstado::Fechado) return false;
    const bool imprimir = estado_ == TEstado::Aberto;
    const int atual = PaginaAtual();
    TRelatorio relatorio = std::move(relatorio_);
    relatorio_ = TRelatorio{};
    estado_ = TEstado::Fechado;
    paginaEncerrada_ = false;
    if (g_aberto == this) g_aberto = nullptr;
    if (!imprimir || relatorio.Vazio()) return false;

    ultimo_ = relatorio;
    if (OpcoesPreview.Preview && !Interacao().Preview(*this, relatorio)) return false;
    // Every page once, in order: the job is the report itself.
    if (Selecao.Paginas == piTodas && Selecao.Paridade == ptTodas && !Selecao.OrdemInversa && Copias == 1)
        return Envia(relatorio);
    const int paginas = static_cast<int>(relatorio.Paginas.size());
    return Envia(TrabalhoDeImpressao(relatorio, Selecao, Copias, std::min(atual, paginas)));
}

bool TRDprint::Envia(const TRelatorio& trabalho) {
    if (trabalho.Paginas.empty()) return false;
    if (Saida) {
        Saida->Output(trabalho);
        return true;
    }
    TDestinoImpressao destino;
    destino.UsaGerenciadorImpr = UsaGerenciadorImpr;
    destino.PortaComunicacao = PortaComunicacao;
    destino.NomeImpressora = NomeImpressora;
    destino.ComandoSpooler = ComandoSpooler;
    TPrinterSink(destino, Impressora).Output(trabalho);
    return true;
}

void TRDprint::Abortar() {
    relatorio_ = TRelatorio{};
    paginaEncerrada_ = false;
    estado_ = TEstado::Fechado;
    if (g_aberto == this) g_aberto = nullptr;
}

TRelatorio TrabalhoDeImpressao(const TRelatorio& relatorio, const TSelecaoPaginas& selecao, int copias,
                               int paginaAtual) {
    if (copias < 1) throw rtl::EArgumentError("Número de cópias inválido: " + std::to_string(copias));
    const int total = static_cast<int>(relatorio.Paginas.size());
    std::vector<int> escolhidas;
    switch (selecao.Paginas) {
        case piTodas:
            for (int p = 1; p <= total; ++p) escolhidas.push_back(p);
            break;
        case piAtual:
            escolhidas.push_back(paginaAtual);
            break;
        case piLista:
            escolhidas = LePaginas(selecao.ListaPaginas, total);
            break;
    }
    std::erase_if(escolhidas, [&](int p) {
        if (p < 1 || p > total) return true;
        if (selecao.Paridade == ptImpares) return p % 2 == 0;
        if (selecao.Paridade == ptPares) return p % 2 != 0;
        return false;
    });
    if (selecao.OrdemInversa) std::reverse(escolhidas.begin(), escolhidas.end());

    TRelatorio trabalho;
    trabalho.Config = relatorio.Config;
    auto junta = [&](int p) { trabalho.Paginas.push_back(relatorio.Paginas[static_cast<std::size_t>(p - 1)]); };
    if (selecao.Agrupar) {
        for (int c = 0; c < copias; ++c)
            for (int p : escolhidas) junta(p);
    } else {
        for (int p : escolhidas)
            for (int c = 0; c < copias; ++c) junta(p);
    }
    return trabalho;
}

}  // namespace textprint
