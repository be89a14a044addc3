// zboleto: command-line access to the bank-slip component for support and
// tests. "codigo" prints a title's bar code and digitable line, "imagem"
// writes its bar image as PNG, "formatar" prints the slip's display values,
// "remessa" writes a batch's remittance file and "retorno" reads a return
// file, printing each title read as one line of JSON (the properties the
// file carried) and then the report; "pdf" writes the printed slip as a PDF
// file in the temporary folder and prints its path, "pdf-lote" writes the
// slips of every title of a batch as one PDF file and prints its page count,
// "png" writes the slip's page picture.
#include "bankslip/bsBancos.h"
#include "bankslip/bsBoletoSaida.h"
#include "bankslip/bsCobranca.h"
#include "bankslip/bsCobrancaArquivo.h"
#include "bankslip/tools/bsTituloJson.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <string>

namespace {

int Uso()
{
    std::cerr << "uso: zboleto codigo TITULO.json\n"
                 "     zboleto imagem TITULO.json SAIDA.png\n"
                 "     zboleto formatar TITULO.json\n"
                 "     zboleto remessa LOTE.json SAIDA.txt\n"
                 "     zboleto retorno RETORNO.txt\n"
                 "     zboleto pdf TITULO.json\n"
                 "     zboleto pdf-lote LOTE.json SAIDA.pdf\n"
                 "     zboleto png TITULO.json SAIDA.png\n";
    return 2;
}

// Standard output through a block of text, written out whenever it grows
// past 64 KB and at the end.
class TSaida {
public:
    ~TSaida() { Esvaziar(); }
    std::string& Texto() { return texto_; }
    void Linhas(const rtl::TStrings& ALinhas)
    {
        for (int i = 0; i < ALinhas.Count(); ++i) {
            texto_ += ALinhas[i];
            texto_ += '\n';
        }
    }
    void Talvez()
    {
        if (texto_.size() >= 65536) Esvaziar();
    }
    void Esvaziar()
    {
        std::cout.write(texto_.data(), static_cast<std::streamsize>(texto_.size()));
        texto_.clear();
    }

private:
    std::string texto_;
};

// "retorno": no title is kept, and the file's lines are read from the file
// as they are needed. The lines are read three times: once with a
// receiver that does nothing, so that a file the reader refuses prints only
// its message; then each title's JSON (only the properties the file set) is
// written as it is read; then the report's opening and each title's block.
// False when the file was not processed; nothing is printed then.
bool Retorno(const std::string& ANomeArquivo)
{
    TbsCobranca cobranca;
    cobranca.NomeArquivo = ANomeArquivo;
    const TLinhasRetorno linhas = LinhasArquivoRetorno(ANomeArquivo);
    // A file that was not read prints no report: its opening would show only defaults.
    if (!LerRetornoCobranca(cobranca, linhas, [](const TbsTitulo&, const TbsPropriedadesLidas&) {})) return false;
    TSaida saida;
    LerRetornoCobranca(cobranca, linhas, [&](const TbsTitulo& ATitulo, const TbsPropriedadesLidas& ALidas) {
        EscreverTituloJson(saida.Texto(), ATitulo, ALidas);
        saida.Texto() += '\n';
        saida.Talvez();
    });
    rtl::TStringList cabecalho;
    cobranca.RelatorioCabecalho(cabecalho);
    saida.Linhas(cabecalho);
    LerRetornoCobranca(cobranca, linhas, [&](const TbsTitulo& ATitulo, const TbsPropriedadesLidas&) {
        TbsCobranca::RelatorioTitulo(ATitulo, saida.Texto());
        saida.Talvez();
    });
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    if (argc < 3) return Uso();
    std::string comando = argv[1];
    try {
        RegistrarBancos();
        TbsTitulo titulo;
        if (comando == "codigo" && argc == 3) {
            LerTituloArquivoJson(argv[2], titulo);
            TbsCobCodBar cb = titulo.CodigoBarra();
            std::cout << cb.Codigo << "\n" << cb.LinhaDigitavel() << "\n";
        } else if (comando == "imagem" && argc == 4) {
            LerTituloArquivoJson(argv[2], titulo);
            titulo.CodigoBarra().Imagem().SaveToPNG(argv[3]);
        } else if (comando == "formatar" && argc == 3) {
            LerTituloArquivoJson(argv[2], titulo);
            TbsValoresBoleto v = ValoresBoleto(titulo);
            std::cout << "AgenciaCodigoCedente=" << v.AgenciaCodigoCedente << "\n"
                      << "NossoNumero=" << v.NossoNumero << "\n"
                      << "Carteira=" << v.Carteira << "\n"
                      << "EspecieDocumento=" << v.EspecieDocumento << "\n"
                      << "UsoBanco=" << v.UsoBanco << "\n";
        } else if (comando == "pdf" && argc == 3) {
            LerTituloArquivoJson(argv[2], titulo);
            rtl::TStringList instrucoes;
            std::cout << titulo.GerarPDF("", "A", instrucoes) << "\n";
        } else if (comando == "pdf-lote" && argc == 4) {
            TbsCobranca cobranca;
            LerCobrancaArquivoJson(argv[2], cobranca);
            std::cout << GerarPDFLote(cobranca.Titulos, argv[3]) << "\n";
        } else if (comando == "png" && argc == 4) {
            LerTituloArquivoJson(argv[2], titulo);
            titulo.ImagemBoleto().SaveToPNG(argv[3]);
        } else if (comando == "remessa" && argc == 4) {
            TbsCobranca cobranca;
            LerCobrancaArquivoJson(argv[2], cobranca);
            cobranca.NomeArquivo = argv[3];
            if (!cobranca.GerarRemessa()) {
                std::cerr << "zboleto: o banco "
                          << AjustarCampo(cobranca.Titulos[0].Cedente.ContaBancaria.Banco.Codigo, 3)
                          << " não gera arquivo remessa\n";
                return 1;
            }
        } else if (comando == "retorno" && argc == 3) {
            if (!Retorno(argv[2])) {
                std::cerr << "zboleto: o arquivo " << argv[2]
                          << " não foi processado (menos de três linhas, ou o banco não lê arquivos retorno)\n";
                return 1;
            }
        } else {
            return Uso();
        }
    } catch (const std::exception& e) {
        std::cerr << "zboleto: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
