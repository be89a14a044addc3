// Replays the fuzz target of the return readers (fuzz/bsRetornoFuzz.cpp) in
// the ordinary test build: every file of the seed corpus and the golden
// remittances, then a fixed-seed loop of mutations of them (bytes changed,
// inserted and removed, lines cut, doubled, dropped and swapped), so the
// readers are shaken on every run even where clang's libFuzzer is absent.
#include "bankslip/bsCobrancaArquivo.h"
#include "bsCnabTestes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho);

namespace {

std::vector<std::string> Sementes()
{
    std::vector<std::string> sementes;
    for (const char* pasta : {"/tests/bankslip/fuzz/corpus", "/tests/bankslip/golden"}) {
        std::vector<std::filesystem::path> arquivos;
        for (const auto& e : std::filesystem::directory_iterator(std::string(ZEPRA_SOURCE_DIR) + pasta))
            arquivos.push_back(e.path());
        std::sort(arquivos.begin(), arquivos.end());
        for (const auto& a : arquivos) sementes.push_back(LerBytes(a.string()));
    }
    return sementes;
}

void Executar(const std::string& bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Splits at CR LF, keeping the breaks with their lines.
std::vector<std::string> Linhas(const std::string& bytes)
{
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    while (inicio < bytes.size()) {
        std::size_t fim = bytes.find('\n', inicio);
        fim = fim == std::string::npos ? bytes.size() : fim + 1;
        linhas.push_back(bytes.substr(inicio, fim - inicio));
        inicio = fim;
    }
    return linhas;
}

std::string Mutar(std::string bytes, std::mt19937& rng)
{
    static const std::string interessantes = "0129TUX \r\n-\xC7\xFF";
    auto posicao = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const int mutacoes = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int m = 0; m < mutacoes; ++m) {
        std::vector<std::string> linhas = Linhas(bytes);
        switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
        case 0:  // change a byte
            if (!bytes.empty()) bytes[posicao(bytes.size())] = interessantes[posicao(interessantes.size())];
            break;
        case 1:  // insert a byte
            bytes.insert(posicao(bytes.size() + 1), 1, interessantes[posicao(interessantes.size())]);
            break;
        case 2:  // remove a run of bytes
            if (!bytes.empty()) bytes.erase(posicao(bytes.size()), posicao(40) + 1);
            break;
        case 3:  // cut the file
            bytes.resize(posicao(bytes.size() + 1));
            break;
        case 4:  // double a line
            if (!linhas.empty()) {
                std::size_t i = posicao(linhas.size());
                linhas.insert(linhas.begin() + static_cast<long>(i), linhas[i]);
            }
            break;
        case 5:  // drop a line
            if (!linhas.empty()) linhas.erase(linhas.begin() + static_cast<long>(posicao(linhas.size())));
            break;
        case 6:  // swap two lines
            if (linhas.size() > 1) std::swap(linhas[posicao(linhas.size())], linhas[posicao(linhas.size())]);
            break;
        default:  // cut one line short
            if (!linhas.empty()) {
                std::string& l = linhas[posicao(linhas.size())];
                l = l.substr(0, posicao(l.size() + 1)) + "\r\n";
            }
            break;
        }
        if (linhas != Linhas(bytes)) {
            bytes.clear();
            for (const auto& l : linhas) bytes += l;
        }
    }
    return bytes;
}

TEST(RetornoFuzz, SeedsReadWithoutFault)
{
    const std::vector<std::string> sementes = Sementes();
    ASSERT_GE(sementes.size(), 8u);
    for (const std::string& s : sementes) Executar(s);

    // The return seeds are good files: each gives titles through the driver.
    TbsCobranca cobranca;
    for (const char* nome : {"retorno341.txt", "retorno653.txt", "retorno104_240.txt", "retorno104_400.txt"}) {
        rtl::TStringList linhas;
        DecodificarLinhas(LerBytes(std::string(ZEPRA_SOURCE_DIR) + "/tests/bankslip/fuzz/corpus/" + nome), linhas);
        EXPECT_TRUE(LerRetornoCobranca(cobranca, linhas)) << nome;
        EXPECT_EQ(cobranca.Titulos.Count(), 3) << nome;
    }
}

// The seeds named "refusa..." are damaged files the readers must refuse.
TEST(RetornoFuzz, RefusalSeedsAreRefused)
{
    int refusas = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ZEPRA_SOURCE_DIR) + "/tests/bankslip/fuzz/corpus")) {
        if (!e.path().filename().string().starts_with("refusa")) continue;
        ++refusas;
        rtl::TStringList linhas;
        DecodificarLinhas(LerBytes(e.path().string()), linhas);
        TbsCobranca cobranca;
        EXPECT_THROW(LerRetornoCobranca(cobranca, linhas), rtl::Exception) << e.path();
        EXPECT_EQ(cobranca.Titulos.Count(), 0) << e.path();
    }
    EXPECT_GT(refusas, 0);
}

// Every line of each sound return file of the corpus dropped, and doubled,
// and each file joined to itself and to the others: not one of these files
// may be read without an error.
TEST(RetornoFuzz, DroppedDoubledAndJoinedRecordsAreNeverRead)
{
    const char* const nomes[] = {"retorno341.txt", "retorno653.txt", "retorno104_240.txt", "retorno104_400.txt"};
    std::vector<std::vector<std::string>> arquivos;
    for (const char* nome : nomes)
        arquivos.push_back(Linhas(LerBytes(std::string(ZEPRA_SOURCE_DIR) + "/tests/bankslip/fuzz/corpus/" + nome)));
    auto lido = [](const std::vector<std::string>& linhas) {
        std::string bytes;
        for (const auto& l : linhas) bytes += l;
        rtl::TStringList lista;
        DecodificarLinhas(bytes, lista);
        TbsCobranca cobranca;
        try {
            LerRetornoCobranca(cobranca, lista);
        } catch (const rtl::Exception&) {
            return false;
        }
        return true;
    };
    for (std::size_t a = 0; a < arquivos.size(); ++a) {
        const std::vector<std::string>& arquivo = arquivos[a];
        ASSERT_TRUE(lido(arquivo)) << nomes[a];
        for (std::size_t i = 0; i < arquivo.size(); ++i) {
            std::vector<std::string> sem = arquivo;
            sem.erase(sem.begin() + static_cast<long>(i));
            EXPECT_FALSE(lido(sem)) << nomes[a] << " without line " << i + 1;
            std::vector<std::string> dobrado = arquivo;
            dobrado.insert(dobrado.begin() + static_cast<long>(i), arquivo[i]);
            EXPECT_FALSE(lido(dobrado)) << nomes[a] << " with line " << i + 1 << " doubled";
        }
        for (std::size_t b = 0; b < arquivos.size(); ++b) {
            std::vector<std::string> juntos = arquivo;
            juntos.insert(juntos.end(), arquivos[b].begin(), arquivos[b].end());
            EXPECT_FALSE(lido(juntos)) << nomes[a] << " joined to " << nomes[b];
        }
    }
}

TEST(RetornoFuzz, FixedSeedMutationsReadWithoutFault)
{
    const std::vector<std::string> sementes = Sementes();
    std::mt19937 rng(1);
    for (int i = 0; i < 10000; ++i) {
        const std::string& base = sementes[std::uniform_int_distribution<std::size_t>(0, sementes.size() - 1)(rng)];
        Executar(Mutar(base, rng));
    }
}

}  // namespace
