// Reads a return file into a batch that keeps every title, for the memory
// row of scripts/bench: its peak, beside the streaming reader's, tells what
// one title read from the file takes in memory.
//   bankslip_retorno_titulos RETORNO.txt   prints the number of titles kept
#include "bankslip/bsBancos.h"
#include "bankslip/bsCobranca.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "uso: bankslip_retorno_titulos RETORNO.txt\n";
        return 2;
    }
    try {
        RegistrarBancos();
        TbsCobranca cobranca;
        cobranca.NomeArquivo = argv[1];
        if (!cobranca.LerRetorno()) return 1;
        std::cout << cobranca.Titulos.Count() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "bankslip_retorno_titulos: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
