// What every invoice layout shares: the statements (header, items,
// payables, the invoice's company, the printed mark), the queries made from
// them, the number and document masks, the item-value rule, the pieces of
// the observations and of the amount in words, the item-limit stop, and
// the run of one report on the host's printer (settings, Abrir, and on
// every way out either Fechar after a complete print or Abortar).
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/textprint/TextReport.h"

namespace db {
class TQuery;
}
namespace hostform {
class THostInvoiceForm;
}
namespace textprint {
class TRDprint;
}
namespace ui {
class TComponent;
}

namespace invoiceprint {

// ---- Statements

// Who issued the invoice: the entity of its customer or of its supplier.
enum class TEmitente { Cliente, Fornecedor };

struct TOpcoesCabecalho {
    std::string Tag;             // program tag after the SELECT, "/*PRG#7783*/"
    TEmitente Emitente = TEmitente::Cliente;
    bool HoraEntrada = true;     // HORA_ENTRADA: the server's clock at printing
    std::string ColunasExtras;   // ", X, Y" added to the select list
};

// The invoice header with its issuer, company, category, carrier, volumes
// and taxes; parameter :SEQUENCIAL_NOTA_ENTRADA.
std::string SqlCabecalho(const TOpcoesCabecalho& opcoes);
// The items, by the material's name; parameter :SEQUENCIAL_NOTA_ENTRADA.
std::string SqlItens(const std::string& tag, const std::string& colunasExtras = {});
// The invoice with the customer whose code the host form's row gives
// (:CODIGO_CLIENTE) and the invoice's carrier or, without one, the host
// row's (:TRANSPORTADORA); the carrier is required. Key parameter
// :sequencial_nota_entrada.
std::string SqlCabecalhoClienteDoFormulario(const std::string& tag);
// The items with the fiscal class through the product (ZEPRA_VEN.PRODUTO,
// optional), the material's type and the class's code as well; the
// description as the given expression, an optional condition added.
std::string SqlItensViaProduto(const std::string& tag, const std::string& descricao, const std::string& condicao);
// The 'TIT' payables, by due date and then number; parameter
// :SEQUENCIAL_NOTA_ENTRADA.
std::string SqlTitulosPagar(const std::string& tag);
// The invoice's company (dispatching layouts); parameter :nota_entrada.
std::string SqlEmpresaDaNota(const std::string& tag);
// The printed mark, a block that commits the session.
std::string SqlMarcaImpressa(const std::string& tag);

// ---- Queries on "Data_Base"

// A query with that owner (nullptr: the caller frees it), the key bound as a
// float to the parameter of that name, opened.
db::TQuery* AbreConsulta(ui::TComponent* owner, const std::string& sql, double chave,
                         const std::string& parametro = "SEQUENCIAL_NOTA_ENTRADA");
// A query of a layout's run: made with its owner (the host's form), the
// key bound, opened; freed when the run ends, however it ends.
class TConsultaDaNota {
public:
    TConsultaDaNota(ui::TComponent* owner, const std::string& sql, double chave,
                    const std::string& parametro = "SEQUENCIAL_NOTA_ENTRADA");
    ~TConsultaDaNota();
    TConsultaDaNota(const TConsultaDaNota&) = delete;
    TConsultaDaNota& operator=(const TConsultaDaNota&) = delete;
    db::TQuery* operator->() const { return q_; }
    db::TQuery& operator*() const { return *q_; }

private:
    db::TQuery* q_;
};

// The invoice's company, 0 when the invoice does not exist.
double EmpresaDaNota(const std::string& tag, double chave);
// Runs the printed mark (and so commits the host's pending work with it).
void MarcaImpressa(const std::string& tag, double chave);

// A field of the query's current row: text ("" for null) and number (0 for null).
std::string Texto(db::TQuery& q, const std::string& campo);
double Numero(db::TQuery& q, const std::string& campo);
// A date field as the dataset's text: "dd/mm/yyyy", then a blank and the
// time of day when the value has one ("" for null).
std::string TextoDataHora(db::TQuery& q, const std::string& campo);

// ---- Formats (decimal comma, thousands point)

inline constexpr const char* MascaraValor = "###,###,##0.00";
inline constexpr const char* MascaraTransporte = "##,###,##0.00";
inline constexpr const char* MascaraQuantidade = "00#.###";
inline constexpr const char* MascaraAliquota = "#0.0";
inline constexpr const char* MascaraNumeroNota = "000000";

std::string Formata(const std::string& mascara, double valor);
// An amount right-justified to 10 characters.
std::string ValorDireita(double valor);
// The item-value rule: the formatted value only when greater than zero.
std::string SePositivo(double valor, const std::string& mascara);
std::string SePositivoDireita(double valor);
// CNPJ (longer than 11 characters) or CPF pieces of a document text.
std::string MascaraDocumento(const std::string& documento);
// An invoice number as its plain digits, only the last six when longer.
std::string NumeroSimples(double numero);
// The first n characters.
std::string Inicio(const std::string& texto, int n);

// The observations through JuntaLinhas, in consecutive pieces of a width;
// at most `maximo` of them (0: no limit), only the non-empty ones.
std::vector<std::string> PedacosObservacao(const std::string& observacoes, int largura, int maximo);
// The stored lines of a text, without their line ends; a line break at the
// very end adds no line.
std::vector<std::string> LinhasGravadas(const std::string& texto);
// The amount in words in capitals, in pieces of 80 characters (at most
// `maximo`), each without accents.
std::vector<std::string> ExtensoEmPedacos(double valor, int largura, int maximo);

// ---- The fields of one print line

// The texts of one line of a form, each under its field's name, placed
// together so that a right-aligned amount longer than its box prints over
// no cell another field of the line uses. A text, and an amount that fits
// its box, stand where the form puts them. A longer amount stands there
// too when it keeps one blank from every other field's printed cells;
// otherwise it keeps its box's right edge and grows to the left over blank
// cells; when it cannot do either, it is the line's conflict.
class TLinhaCampos {
public:
    struct TConflito {
        std::string Campo, Texto;
    };

    explicit TLinhaCampos(int linha) : linha_(linha) {}
    void Texto(const std::string& campo, int coluna, const std::string& texto, textprint::TEstilos estilos = {});
    // An empty text places nothing.
    void Direita(const std::string& campo, int coluna, int largura, const std::string& texto,
                 textprint::TEstilos estilos = {});
    std::optional<TConflito> Conflito() const;
    // Prints the fields; the line's conflict, when it has one, refuses the
    // print of that invoice (RecusaCampo) and nothing is placed.
    void Imprime(textprint::TRDprint& rd, double chave) const;

private:
    struct TCampo {
        std::string Nome, Texto;
        int Coluna, Largura;  // Largura 0: a text that stands where it is given
        textprint::TEstilos Estilos;
    };
    // Each field's starting column once the amounts are placed.
    std::vector<int> Colunas(std::optional<TConflito>* conflito) const;

    int linha_;
    std::vector<TCampo> campos_;
};

// Refuses the print of an invoice whose field cannot print whole without
// covering another: the message names the invoice and the field, then the
// silent abort (the run's guard abandons the report; nothing is numbered
// or marked printed).
[[noreturn]] void RecusaCampo(double chave, const std::string& campo, const std::string& texto);

// A text that stops before the field that follows it on its line (one
// blank kept); the whole text when that field stands on another line.
std::string AteOCampo(const std::string& texto, int linha, int coluna, int linhaSeguinte, int colunaSeguinte);

// ---- Blocks that several forms print at their own positions

struct TCelula {
    int Linha, Coluna;
};

// The common item line: material code, the first 40 characters of the
// description, unit, then quantity ("00#.###"), unit value and total (right
// 10) and ICMS rate ("#0.0") only when greater than zero; at these columns.
// An amount that cannot print whole refuses the invoice's print.
struct TColunasItem {
    int Colunas[7];
};
TLinhaCampos LinhaItem(int linha, db::TQuery& itens, const TColunasItem& c);
void ImprimeItem(textprint::TRDprint& rd, int linha, db::TQuery& itens, const TColunasItem& c, double chave);

// The item area of the multi-page forms with a count column QTD_ITENS:
// items one a line after the start line, at most ItensPorPagina a page
// (the carried-forward line counted), the last item moving on with its
// observation lines (130-character pieces) when they do not fit with it.
// A break prints "A TRANSPORTAR....           " and the carried total at
// column 10 below the page's last item, calls `quebra` (the voided boxes,
// NovaPagina and the next page's header), and opens the next page's area
// with "DE TRANSPORTE....           " and the same total. The carried total
// adds every item's VALOR_TOTAL, whatever its sign.
struct TPaginacaoItens {
    int LinhaInicial;
    int ItensPorPagina;
    TColunasItem Colunas;
    int ColunaObservacao;
};
void ImprimeItensPaginados(textprint::TRDprint& rd, db::TQuery& itens, const std::string& observacoes,
                           const TPaginacaoItens& p, const std::function<void()>& quebra, double chave);

// The header and issuer block of a one-page form: the cell of each text,
// {-1, -1} where the form has no box for it. "XX" in the entry box, the
// number "000000" expanded, the first 40 characters of the operation
// nature, the document through the mask, the other texts as read.
struct TPosicaoCabecalho {
    TCelula Xis, Numero, Natureza, CodigoNatureza, Razao, Documento, Emissao, Endereco, Bairro, Cep, Entrada, Cidade,
        Fone, Uf, Inscricao, Hora;
};
void ImprimeCabecalho(textprint::TRDprint& rd, db::TQuery& cabecalho, const TPosicaoCabecalho& p);

// The totals block: on its first line the ICMS base and value (not
// justified), "0,00", "0,00" and the products' total (right 10); on its
// second the freight, "0,00", "0,00", the IPI and the invoice's total.
// The second line's cells are the first's unless Colunas2 gives its own.
struct TPosicaoTotais {
    int Linha1, Linha2;
    int Colunas[5];
    int Colunas2[5] = {};
};
void ImprimeTotais(textprint::TRDprint& rd, db::TQuery& cabecalho, const TPosicaoTotais& p);

// The carrier and volumes block, cell by cell: name, freight kind, plate
// (12 cpi), document; address, city, state, registration; volumes, their
// kind, gross and net weight (right 10).
// A cell at {-1, -1} is left out; NomeSemAcentos prints the carrier's name
// through RemoveAcentos.
struct TPosicaoTransportadora {
    TCelula Celulas[12];
    bool NomeSemAcentos = false;
};
// The block on three lines, four cells each.
constexpr TPosicaoTransportadora EmTresLinhas(const int (&linhas)[3], const int (&colunas)[3][4]) {
    TPosicaoTransportadora p{};
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 4; ++k) p.Celulas[l * 4 + k] = TCelula{linhas[l], colunas[l][k]};
    return p;
}
void ImprimeTransportadora(textprint::TRDprint& rd, db::TQuery& cabecalho, const TPosicaoTransportadora& p);

// ---- Own numbering

// Gives the invoice its company's next number in one transaction of the
// host form's database (started when none is open, the host's joined):
// the numbering table locked first, the invoice read again under the lock
// (numbered meanwhile: that number, nothing written), the next number (one
// ending in six zeros skipped; a company without a numbering row refused),
// the host row's number set as stored, one block writing the numbering row,
// the invoice (USO_INTERNO 'I', and the rural property when not 0) and its
// ledger rows, the commit. On failure: rollback, only the host row's number
// put back, the exception raised again. Returns the invoice's number.
double NumeraNota(hostform::THostInvoiceForm& host, const std::string& tag, double chave, double empresa,
                  double propriedade);

// ---- Run

// The host's invoice form behind the owner argument; raises when the owner
// is not one.
hostform::THostInvoiceForm& FormularioNota(ui::TComponent* AOwner);

// The item-limit stop of a one-page layout: the message, then the silent
// abort (the run's guard abandons the report).
[[noreturn]] void LimiteExcedido(const std::string& mensagem = "A nota possui mais itens que o permitido!");

// The hand-over by company: when the company is one of the targets', that
// layout prints the invoice with the same arguments and the silent abort
// follows (also after a successful print); otherwise it returns.
using TLayoutNota = void (*)(ui::TComponent*, textprint::TRDprint&, double);
struct TEntrega {
    double Empresa;
    TLayoutNota Layout;
};
void EntregaPorEmpresa(double empresa, std::initializer_list<TEntrega> destinos, ui::TComponent* AOwner,
                       textprint::TRDprint& rd, double chave);

struct TConfigImpressora {
    textprint::TFonteTamanho Fonte = textprint::S20cpp;
    int Colunas = 160;
    int Linhas = 66;
    textprint::TTamanhoLPP LPP = textprint::Seis;
    // false: the host's UsaGerenciadorImpr stays.
    bool DefineGerenciador = true;
    bool UsaGerenciadorImpr = true;
};

// One report on the host's printer from Abrir to its end. The constructor
// writes the settings and opens; the destructor abandons a report that was
// not concluded, so no way out leaves it open.
class TImpressao {
public:
    TImpressao(textprint::TRDprint& rdprint, const TConfigImpressora& config);
    ~TImpressao();
    TImpressao(const TImpressao&) = delete;
    TImpressao& operator=(const TImpressao&) = delete;

    textprint::TRDprint& RD() { return rd_; }
    // The closing step: with setupUmaVez the set-up dialog while the
    // component's Tag is 0 (then Tag := 1); then Fechar. True when the job
    // went out (the printed mark follows only then).
    bool Conclui(bool setupUmaVez = true);
    // Abandons the report now.
    void Abandona();

private:
    textprint::TRDprint& rd_;
    bool concluida_ = false;
};

}  // namespace invoiceprint
