// TRDprint: the text-page printer that the host lends the invoice layouts.
// A report is a run of pages of character cells (lines by columns at a
// default pitch and line spacing); texts are placed at any cell in any
// order, and Fechar sends the pages to the preview or to the printer sink.
// One report is open at a time in the whole process.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/textprint/PrinterDialogs.h"
#include "platform/textprint/ReportSink.h"
#include "platform/textprint/TextReport.h"

namespace textprint {

// Pages chosen in the set-up dialog; kept by the component for later reports.
struct TSelecaoPaginas {
    TPaginasImprimir Paginas = piTodas;
    std::string ListaPaginas;
    TParidade Paridade = ptTodas;
    bool Agrupar = true;
    bool OrdemInversa = false;
};

struct TOpcoesPreview {
    bool Preview = false;  // Fechar shows the preview instead of printing
};

class TRDprint {
public:
    enum class TEstado { Fechado, Aberto, Abandonado };

    TRDprint();
    ~TRDprint();
    TRDprint(const TRDprint&) = delete;
    TRDprint& operator=(const TRDprint&) = delete;

    // Page set-up, read by Abrir.
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    TTamanhoLPP TamanhoQteLPP = Seis;
    TFonteTamanho FonteTamanhoPadrao = S10cpp;
    TEstilos FonteEstiloPadrao;

    // Output: through the spooler (`lp -o raw`) to NomeImpressora, or
    // written straight to PortaComunicacao (a device or file path; LPT1..9,
    // PRN and COM1..9 stand for /dev/lp0.., /dev/lp0 and /dev/ttyS0..).
    bool UsaGerenciadorImpr = true;
    TModeloImpressora Impressora = Epson;
    std::string NomeImpressora;
    std::string PortaComunicacao = "LPT1";
    std::string ComandoSpooler = "lp";
    int Copias = 1;
    TSelecaoPaginas Selecao;
    TOpcoesPreview OpcoesPreview;

    int Tag = 0;

    // Hears of texts that were not placed (outside the page) and of calls
    // made without an open report.
    std::function<void(TRDprint&, const std::string&)> OnErro;

    // Where printed reports go; empty: the printer stream set up above.
    std::shared_ptr<TReportSink> Saida;
    // The interaction hooks of this component; empty: CurrentPrinterDialogs().
    PrinterDialogs* Dialogs = nullptr;

    // Starts a new report on page 1. While any report of the process is
    // open it shows "Erro #01 - (ABRIR) Relatório já foi aberto..." and
    // opens nothing. EArgumentError on a page set-up without lines or columns.
    void Abrir();
    // Place a text on the current page; a line outside 1..999 or a column
    // outside 1..999 or beyond TamanhoQteColunas is dropped (OnErro hears of
    // it); an empty text places nothing.
    void Imp(int linha, int coluna, const std::string& texto);
    void ImpF(int linha, int coluna, const std::string& texto, TEstilos estilos);
    // Ends the current page; later texts go to the next one.
    void NovaPagina();
    // The set-up dialog. OK applies its choices and returns true; Cancel
    // abandons the open report (Fechar then outputs nothing), returns false.
    bool Setup();
    // Outputs the report (preview or printer) and closes it; after an
    // abandoned report only closes it; with no report does nothing. A report
    // without any text outputs nothing. True only when a job went out: not
    // after a cancelled set-up, a preview closed without printing, an empty
    // report or a selection that names no page; a failing sink raises.
    bool Fechar();
    // Abandons the report without output and closes it.
    void Abortar();

    TEstado Estado() const { return estado_; }
    // Page being filled, from 1; 0 without a report.
    int PaginaAtual() const;
    // The last report that Fechar output (all its pages), for support.
    const std::optional<TRelatorio>& UltimoRelatorio() const { return ultimo_; }

private:
    PrinterDialogs& Interacao();
    void Erro(const std::string& texto);
    bool Envia(const TRelatorio& relatorio);

    TEstado estado_ = TEstado::Fechado;
    TRelatorio relatorio_;
    bool paginaEncerrada_ = false;
    std::optional<TRelatorio> ultimo_;
};

// The print job of a report: the pages the selection names (in their order,
// or reversed), repeated for the copies, collated or not. EArgumentError for
// a page list that does not read as "1,3-5" or fewer than one copy.
TRelatorio TrabalhoDeImpressao(const TRelatorio& relatorio, const TSelecaoPaginas& selecao,
                               int copias, int paginaAtual);

}  // namespace textprint
