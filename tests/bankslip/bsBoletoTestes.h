// Helpers for the tests of the slip layouts and their output: a complete
// title (payee, payer, address, instructions) over the common base, the
// captions and visible logos of a filled layout, running commands (pdftotext,
// pdftoppm, zboleto), reading pictures as luminance and a temporary folder
// that the component's temporary folder points to.
#pragma once

#include "bankslip/bsBoleto.h"
#include "bsTestes.h"
#include "platform/net/Shell.h"
#include "platform/report/Graphics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The base title of bsTestes.h with what a printed slip shows filled in.
inline TbsTitulo TituloBoleto(const TCampos& campos = {})
{
    TCampos todos = {{"Banco", "341"}, {"Posto", "07"}, {"DataJuliana", "0745"}, {"Parcela", "1"}};
    todos.insert(todos.end(), campos.begin(), campos.end());
    TbsTitulo t = TituloDeTeste(todos);
    t.Cedente.Nome = "Frigorífico Exemplo Ltda";
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.RazaoSocial = "Frigorífico Exemplo Indústria e Comércio Ltda";
    t.Cedente.Endereco.Rua = "Rua das Indústrias";
    t.Cedente.Endereco.Numero = "100";
    t.Cedente.Endereco.CEP = "13480000";
    t.Cedente.Endereco.Bairro = "Distrito Industrial";
    t.Cedente.Endereco.Cidade = "Limeira";
    t.Cedente.Endereco.Estado = "SP";
    t.Sacado.Nome = "Açougue São José";
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = "11222333000181";
    t.Sacado.Endereco.Rua = "Avenida Brasil";
    t.Sacado.Endereco.Numero = "55";
    t.Sacado.Endereco.Complemento = "loja 2";
    t.Sacado.Endereco.CEP = "01234567";
    t.Sacado.Endereco.Bairro = "Jardim América";
    t.Sacado.Endereco.Cidade = "São Paulo";
    t.Sacado.Endereco.Estado = "SP";
    t.NumeroDocumento = "NF4711";
    t.DataDocumento = rtl::EncodeDate(2025, 2, 14);
    t.Instrucoes.Add("Não receber após 30 dias do vencimento");
    t.Instrucoes.Add("Multa de 2% após o vencimento");
    return t;
}

inline std::string Legenda(const TBoleto& r, const std::string& nome) { return r.Rotulo(nome).Caption; }

inline std::vector<std::string> LinhasMemo(const TBoleto& r, const std::string& nome)
{
    std::vector<std::string> linhas;
    const report::TMemo& m = r.Memo(nome);
    for (int i = 0; i < m.Lines.Count(); ++i) linhas.push_back(m.Lines[i]);
    return linhas;
}

// Names of the logos of a band that print.
inline std::vector<std::string> LogosVisiveis(const report::TBand& banda)
{
    std::vector<std::string> nomes;
    for (const auto& p : banda.Printables())
        if (auto* logo = dynamic_cast<const TLogoBanco*>(p.get()); logo && logo->Visible) nomes.push_back(logo->Name);
    return nomes;
}

// Runs a shell command; returns its exit status and its standard output.
inline int ExecutarComando(const std::string& comando, std::string& saida)
{
    FILE* p = popen(comando.c_str(), "r");
    if (!p) return -1;
    saida.clear();
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) saida.append(buffer, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The text of a PDF file as pdftotext reads it (without layout).
inline std::string TextoPdf(const std::string& arquivo)
{
    std::string saida;
    EXPECT_EQ(ExecutarComando("pdftotext -enc UTF-8 '" + arquivo + "' -", saida), 0) << arquivo;
    return saida;
}

inline std::vector<std::uint8_t> Luminancia(const report::TPicture& figura)
{
    std::vector<std::uint8_t> r;
    r.reserve(static_cast<std::size_t>(figura.Width()) * figura.Height());
    for (int y = 0; y < figura.Height(); ++y)
        for (int x = 0; x < figura.Width(); ++x) {
            const std::uint32_t p = figura.Pixel(x, y);
            r.push_back(static_cast<std::uint8_t>((((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000));
        }
    return r;
}

// A folder of its own per test, made the component's temporary folder.
class TPastaTeste {
public:
    TPastaTeste()
    {
        const auto* teste = ::testing::UnitTest::GetInstance()->current_test_info();
        caminho_ = std::filesystem::temp_directory_path() /
                   ("boleto_" + std::to_string(::getpid()) + "_" + teste->test_suite_name() + "_" + teste->name());
        std::filesystem::remove_all(caminho_);
        std::filesystem::create_directories(caminho_);
        net::SetTempFolder(caminho_.string());
    }
    ~TPastaTeste()
    {
        net::SetTempFolder("");
        std::filesystem::remove_all(caminho_);
    }
    TPastaTeste(const TPastaTeste&) = delete;
    TPastaTeste& operator=(const TPastaTeste&) = delete;

    const std::filesystem::path& Caminho() const { return caminho_; }
    std::string operator/(const std::string& nome) const { return (caminho_ / nome).string(); }
    // Names of the files in the folder.
    std::vector<std::string> Arquivos() const
    {
        std::vector<std::string> nomes;
        for (const auto& e : std::filesystem::directory_iterator(caminho_)) nomes.push_back(e.path().filename().string());
        return nomes;
    }

private:
    std::filesystem::path caminho_;
};
