// zboleto: command-line access to the bank-slip component for support and
// tests. "codigo" prints a title's bar code and digitable line, "imagem"
// writes its bar image as PNG, "formatar" prints the slip's display values.
#include "bankslip/bsBancos.h"
#include "bankslip/bsCobranca.h"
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
                 "     zboleto formatar TITULO.json\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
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
        } else {
            return Uso();
        }
    } catch (const std::exception& e) {
        std::cerr << "zboleto: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
