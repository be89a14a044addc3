// File input and output of the remittance and return files and the record
// builder and line reader that the CNAB routines of the banks (bsCnab*.cpp)
// share. Files are read whole and written whole; a written file replaces the
// old one only once it is complete (the report layer's atomic file routine).
#include "bankslip/bsArquivoRemessa.h"

#include "platform/report/Render.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace rtl;

// ---------------------------------------------------------------------------
// Files

namespace {

std::string Utf16ParaUtf8(std::string_view bytes, bool bigEndian)
{
    std::u16string texto;
    texto.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        texto.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    // An odd byte at the end cannot be a character of its own.
    if (bytes.size() % 2 != 0) texto.push_back(u'\uFFFD');
    return Utf16ToUtf8(texto);
}

std::string MensagemErro(int erro)
{
    return std::strerror(erro);
}

}  // namespace

namespace {

// How many of the first bytes are below 0x80 (all of them for plain ASCII),
// looked at 32 and then eight bytes at a time.
std::size_t InicioNaoAscii(std::string_view bytes)
{
    constexpr std::uint64_t alto = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        std::uint64_t quatro[4];
        std::memcpy(quatro, bytes.data() + i, 32);
        if ((quatro[0] | quatro[1] | quatro[2] | quatro[3]) & alto) break;
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t oito;
        std::memcpy(&oito, bytes.data() + i, 8);
        if (oito & alto) {
            if constexpr (std::endian::native == std::endian::little)
                return i + static_cast<std::size_t>(std::countr_zero(oito & alto)) / 8;
            break;
        }
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

bool Utf16(std::string_view bytes)
{
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// Bytes given block by block, split into lines as TStrings::SetText splits
// a text (CR, LF or CR LF end a line; a break at the very end adds no empty
// line). ADestino gets each piece of a line's bytes (Trecho) and the end of
// each line with its place in the bytes, from AInicio on (Fim).
template <class D>
class TDivisorLinhas {
public:
    explicit TDivisorLinhas(D& ADestino, std::uint64_t AInicio = 0) : destino_(ADestino), inicio_(AInicio), de_(AInicio)
    {
    }

    void Dividir(std::string_view bytes)
    {
        std::size_t i = 0;
        if (depoisDeCR_ && !bytes.empty()) {
            depoisDeCR_ = false;
            if (bytes[0] == '\n') inicio_ = de_ + ++i;
        }
        // The next CR and the next LF, each looked for again only once
        // passed (a file of bare LFs has no CR to look for line after line).
        std::ptrdiff_t cr = -1, lf = -1;
        auto proximo = [&](char c, std::ptrdiff_t& lugar) {
            if (lugar < static_cast<std::ptrdiff_t>(i)) {
                const void* achado = std::memchr(bytes.data() + i, c, bytes.size() - i);
                lugar = achado ? static_cast<const char*>(achado) - bytes.data()
                               : static_cast<std::ptrdiff_t>(bytes.size());
            }
            return static_cast<std::size_t>(lugar);
        };
        while (i < bytes.size()) {
            std::size_t fim = std::min(proximo('\r', cr), proximo('\n', lf));
            if (fim == bytes.size()) fim = std::string_view::npos;
            if (fim == std::string_view::npos) {
                destino_.Trecho(bytes.substr(i));
                break;
            }
            destino_.Trecho(bytes.substr(i, fim - i));
            destino_.Fim(inicio_, de_ + fim);
            i = fim + 1;
            if (bytes[fim] == '\r') {
                if (i == bytes.size()) depoisDeCR_ = true;
                else if (bytes[i] == '\n') ++i;
            }
            inicio_ = de_ + i;
        }
        de_ += bytes.size();
    }

    void Terminar()
    {
        if (inicio_ < de_) destino_.Fim(inicio_, de_);
    }

private:
    D& destino_;
    std::uint64_t inicio_;  // where the current line starts
    std::uint64_t de_;      // where the next block starts
    bool depoisDeCR_ = false;
};

// Lines of UTF-8 or Windows-1252 bytes into a list. A Windows-1252 line is
// decoded once it is whole: its bytes CR and LF are the characters CR and
// LF, and no UTF-8 sequence holds those bytes, so splitting before decoding
// gives the same lines as decoding the whole text first.
class TLinhasDecodificadas {
public:
    TLinhasDecodificadas(TStrings& ALinhas, bool AUtf8) : linhas_(ALinhas), utf8_(AUtf8)
    {
        linhas_.BeginUpdate();
        linhas_.Clear();
    }
    ~TLinhasDecodificadas() { linhas_.EndUpdate(); }
    TLinhasDecodificadas(const TLinhasDecodificadas&) = delete;
    TLinhasDecodificadas& operator=(const TLinhasDecodificadas&) = delete;

    void Trecho(std::string_view bytes) { linha_.append(bytes); }
    void Fim(std::uint64_t, std::uint64_t)
    {
        const bool ascii = utf8_ || InicioNaoAscii(linha_) == linha_.size();
        linhas_.Add(ascii ? linha_ : Cp1252ToUtf8(linha_));
        linha_.clear();
    }

private:
    TStrings& linhas_;
    bool utf8_;
    std::string linha_;
};

}  // namespace

void DecodificarLinhas(std::string_view ABytes, TStrings& ALinhas)
{
    if (Utf16(ABytes)) {
        ALinhas.SetText(Utf16ParaUtf8(ABytes.substr(2), ABytes[0] == '\xFE'));
        return;
    }
    const bool utf8 = ABytes.starts_with("\xEF\xBB\xBF");
    TLinhasDecodificadas destino(ALinhas, utf8);
    TDivisorLinhas divisor(destino);
    divisor.Dividir(utf8 ? ABytes.substr(3) : ABytes);
    divisor.Terminar();
}

std::string CodificarLinhas(const TStrings& ALinhas)
{
    std::string bytes;
    for (int i = 0; i < ALinhas.Count(); ++i) {
        bytes += Utf8ToCp1252(ALinhas[i]);
        bytes += "\r\n";
    }
    return bytes;
}

void LerArquivoLinhas(const std::string& ANomeArquivo, TStrings& ALinhas)
{
    std::ifstream arquivo(ANomeArquivo, std::ios::binary);
    if (!arquivo)
        throw EInOutError(Format("Cannot open file \"%s\". %s", ANomeArquivo, MensagemErro(errno)));
    // The file is split as it is read, a block at a time, so that only its
    // lines are held; a UTF-16 file is read whole and decoded as one text.
    std::string bloco(std::size_t(1) << 20, '\0');
    auto ler = [&] {
        arquivo.read(bloco.data(), static_cast<std::streamsize>(bloco.size()));
        if (arquivo.bad())
            throw EInOutError(Format("Cannot read file \"%s\". %s", ANomeArquivo, MensagemErro(errno)));
        return std::string_view(bloco.data(), static_cast<std::size_t>(arquivo.gcount()));
    };
    std::string_view lido = ler();
    if (Utf16(lido)) {
        std::string bytes(lido);
        for (lido = ler(); !lido.empty(); lido = ler()) bytes.append(lido);
        DecodificarLinhas(bytes, ALinhas);
        return;
    }
    const bool utf8 = lido.starts_with("\xEF\xBB\xBF");
    TLinhasDecodificadas destino(ALinhas, utf8);
    TDivisorLinhas divisor(destino);
    for (divisor.Dividir(utf8 ? lido.substr(3) : lido); !lido.empty();) {
        lido = ler();
        divisor.Dividir(lido);
    }
    divisor.Terminar();
}

// ---------------------------------------------------------------------------
// The lines of a return file

// How much of the file one read takes.
constexpr std::size_t kBlocoArquivo = std::size_t(1) << 20;

struct TLinhasRetorno::TUsoBloco::TBloco {
    int Usos = 0;
    // Bytes views the first bytes of Espaco (which only grows), read from
    // Inicio on.
    std::unique_ptr<char[]> Espaco;
    std::size_t Capacidade = 0;
    std::string_view Bytes;
    std::uint64_t Inicio = 0;
};

TLinhasRetorno::TUsoBloco::TUsoBloco(TBloco* ABloco) : bloco_(ABloco)
{
    ++bloco_->Usos;
}

TLinhasRetorno::TUsoBloco::TUsoBloco(const TUsoBloco& AOutro) : bloco_(AOutro.bloco_)
{
    if (bloco_) ++bloco_->Usos;
}

void TLinhasRetorno::TUsoBloco::Soltar()
{
    if (bloco_ && --bloco_->Usos == 0) delete bloco_;
    bloco_ = nullptr;
}

struct TLinhasRetorno::TArquivo {
    using TBloco = TUsoBloco::TBloco;
    std::string Nome;
    int Descritor = -1;
    bool Utf8 = false;
    // Where each line starts and ends (one past its last byte) in the file.
    std::vector<std::uint64_t> Inicios;
    std::vector<std::uint64_t> Fins;
    // The blocks read, each held here and by the line readers viewing it;
    // one held only here is read over when another part of the file is
    // needed. A reader kept while the file is read on (a header) holds one
    // block, so there are seldom more than two.
    std::vector<TUsoBloco> Blocos;
    // A UTF-16 file, decoded whole.
    TStringList Propria;

    ~TArquivo()
    {
        if (Descritor >= 0) ::close(Descritor);
    }

    // Up to ATamanho bytes from ADe, into a block no reader holds.
    TBloco& Ler(std::uint64_t ADe, std::size_t ATamanho)
    {
        TBloco* livre = nullptr;
        for (TUsoBloco& uso : Blocos)
            if (uso.bloco_->Usos == 1) {
                livre = uso.bloco_;
                break;
            }
        if (!livre) {
            Blocos.push_back(TUsoBloco(new TBloco));
            livre = Blocos.back().bloco_;
        }
        TBloco& b = *livre;
        if (b.Capacidade < ATamanho) {
            b.Espaco = std::make_unique_for_overwrite<char[]>(ATamanho);
            b.Capacidade = ATamanho;
        }
        b.Bytes = {};
        b.Inicio = ADe;
        std::size_t lido = 0;
        while (lido < ATamanho) {
            const ssize_t n = ::pread(Descritor, b.Espaco.get() + lido, ATamanho - lido, static_cast<off_t>(ADe + lido));
            if (n < 0) {
                if (errno == EINTR) continue;
                throw EInOutError(Format("Cannot read file \"%s\". %s", Nome, MensagemErro(errno)));
            }
            if (n == 0) break;
            lido += static_cast<std::size_t>(n);
        }
        b.Bytes = std::string_view(b.Espaco.get(), lido);
        return b;
    }

    // A block holding the ATamanho bytes from ADe, read when none does.
    TBloco& Bloco(std::uint64_t ADe, std::size_t ATamanho)
    {
        for (TUsoBloco& uso : Blocos) {
            TBloco& b = *uso.bloco_;
            if (ADe >= b.Inicio && ADe + ATamanho <= b.Inicio + b.Bytes.size()) return b;
        }
        return Ler(ADe, std::max(ATamanho, kBlocoArquivo));
    }
};

TLinhasRetorno::TLinhasRetorno(const TStrings& ALinhas) : lista_(&ALinhas) {}
TLinhasRetorno::TLinhasRetorno(TLinhasRetorno&&) noexcept = default;
TLinhasRetorno& TLinhasRetorno::operator=(TLinhasRetorno&&) noexcept = default;
TLinhasRetorno::~TLinhasRetorno() = default;

TLinhasRetorno TLinhasRetorno::Arquivo(const std::string& ANomeArquivo)
{
    TLinhasRetorno linhas;
    linhas.arquivo_ = std::make_unique<TArquivo>();
    TArquivo& a = *linhas.arquivo_;
    a.Nome = ANomeArquivo;
    a.Descritor = ::open(ANomeArquivo.c_str(), O_RDONLY | O_CLOEXEC);
    if (a.Descritor < 0)
        throw EInOutError(Format("Cannot open file \"%s\". %s", ANomeArquivo, MensagemErro(errno)));
    const TArquivo::TBloco* bloco = &a.Ler(0, kBlocoArquivo);
    if (Utf16(bloco->Bytes)) {
        LerArquivoLinhas(ANomeArquivo, a.Propria);
        linhas.lista_ = &a.Propria;
        return linhas;
    }

    // The places of the lines, split as LerArquivoLinhas splits them.
    a.Utf8 = bloco->Bytes.starts_with("\xEF\xBB\xBF");
    struct TLugares {
        TArquivo& A;
        void Trecho(std::string_view) {}
        void Fim(std::uint64_t AInicio, std::uint64_t AFim)
        {
            A.Inicios.push_back(AInicio);
            A.Fins.push_back(AFim);
        }
    } lugares{a};
    TDivisorLinhas divisor(lugares, a.Utf8 ? 3 : 0);
    divisor.Dividir(bloco->Bytes.substr(a.Utf8 ? 3 : 0));
    for (std::uint64_t de = bloco->Bytes.size(); !bloco->Bytes.empty(); de += bloco->Bytes.size()) {
        bloco = &a.Ler(de, kBlocoArquivo);
        divisor.Dividir(bloco->Bytes);
    }
    divisor.Terminar();
    return linhas;
}

int TLinhasRetorno::Count() const
{
    return lista_ ? lista_->Count() : static_cast<int>(arquivo_->Inicios.size());
}

bool TLinhasRetorno::Vazia(int AIndice) const
{
    if (lista_) return (*lista_)[AIndice].empty();
    return arquivo_->Inicios.at(static_cast<std::size_t>(AIndice)) == arquivo_->Fins[static_cast<std::size_t>(AIndice)];
}

std::string_view TLinhasRetorno::Ver(int AIndice, std::string& AEspaco, TUsoBloco& AUso, std::size_t& AAscii) const
{
    if (lista_) {
        const std::string& linha = (*lista_)[AIndice];
        AAscii = InicioNaoAscii(linha);
        return linha;
    }
    TArquivo& a = *arquivo_;
    const std::uint64_t de = a.Inicios.at(static_cast<std::size_t>(AIndice));
    const std::size_t tamanho = static_cast<std::size_t>(a.Fins[static_cast<std::size_t>(AIndice)] - de);
    TArquivo::TBloco& bloco = a.Bloco(de, tamanho);
    const std::string_view bytes = bloco.Bytes.substr(static_cast<std::size_t>(de - bloco.Inicio), tamanho);
    AAscii = InicioNaoAscii(bytes);
    if (AAscii == bytes.size() || a.Utf8) {
        AUso = TUsoBloco(&bloco);
        return bytes;
    }
    // The banks' code page, a byte a character, into UTF-8 once for the
    // line: its ASCII start as it stands, the rest decoded.
    const std::string_view resto = bytes.substr(AAscii);
    AEspaco.resize(AAscii + 3 * resto.size());
    std::memcpy(AEspaco.data(), bytes.data(), AAscii);
    AEspaco.resize(AAscii + Cp1252ToUtf8(resto, AEspaco.data() + AAscii));
    return AEspaco;
}

const std::string& TLinhasRetorno::Linha(int AIndice, std::string& AEspaco) const
{
    if (lista_) return (*lista_)[AIndice];
    TUsoBloco uso;
    std::size_t ascii = 0;
    const std::string_view linha = Ver(AIndice, AEspaco, uso, ascii);
    if (linha.data() != AEspaco.data()) AEspaco.assign(linha);
    return AEspaco;
}

void GravarArquivoLinhas(const std::string& ANomeArquivo, const TStrings& ALinhas)
{
    const std::string bytes = CodificarLinhas(ALinhas);
    report::WriteFileAtomically(ANomeArquivo, [&](const std::string& temporario) {
        std::ofstream arquivo(temporario, std::ios::binary | std::ios::trunc);
        arquivo.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        arquivo.close();
        if (!arquivo)
            throw EInOutError(Format("Cannot write file \"%s\". %s", ANomeArquivo, MensagemErro(errno)));
    });
}

// ---------------------------------------------------------------------------
// Writing records

TRegistroCnab::TRegistroCnab(int ATamanho, const TbsTitulo* ATitulo)
    : linha_(static_cast<std::size_t>(ATamanho), ' '), titulo_(ATitulo)
{
}

void TRegistroCnab::FalharCampo(const std::string& AMotivo) const
{
    if (titulo_) FalharTituloRemessa(*titulo_, AMotivo);
    throw Exception(AMotivo + " em remessa");
}

void TRegistroCnab::Colocar(int APosicao, int AComprimento, const std::string& AValor)
{
    // The fields of a layout are fixed by code: a field outside the record or
    // a value of another width is a fault of the layout routine itself.
    if (APosicao < 1 || AComprimento < 0 ||
        APosicao - 1 + AComprimento > static_cast<int>(linha_.size()) ||
        static_cast<int>(AValor.size()) != AComprimento)
        throw Exception(Format("Campo inválido no registro: posição %d, tamanho %d, valor '%s'",
                               APosicao, AComprimento, AValor));
    linha_.replace(static_cast<std::size_t>(APosicao - 1), static_cast<std::size_t>(AComprimento), AValor);
}

TRegistroCnab& TRegistroCnab::Fixo(int APosicao, std::string_view AValor)
{
    Colocar(APosicao, static_cast<int>(AValor.size()), std::string(AValor));
    return *this;
}

void TRegistroCnab::ExigirDigitos(const std::string& AValor, const char* ACampo) const
{
    // Only blanks are passed over: a sign, a letter or a control character
    // would be dropped or kept by the fitting, and the bank would read
    // another number.
    const std::size_t de = AValor.find_first_not_of(' ');
    if (de == std::string::npos) return;
    const std::size_t ate = AValor.find_last_not_of(' ') + 1;
    for (std::size_t i = de; i < ate; ++i)
        if (AValor[i] < '0' || AValor[i] > '9')
            FalharCampo(Format("Campo %s com valor '%s' não numérico", ACampo, AValor));
}

TRegistroCnab& TRegistroCnab::Numero(int APosicao, int AComprimento, const std::string& AValor, const char* ACampo)
{
    ExigirDigitos(AValor, ACampo);
    if (Length(NossoNumeroSignificativo(AValor)) > AComprimento)
        FalharCampo(Format("Campo %s com valor %s maior que os %d dígitos do registro", ACampo, Trim(AValor),
                           AComprimento));
    Colocar(APosicao, AComprimento, AjustarCampo(AValor, AComprimento));
    return *this;
}

TRegistroCnab& TRegistroCnab::Numero(int APosicao, int AComprimento, long long AValor)
{
    return Quantidade(APosicao, AComprimento, AValor, "NumeroRegistro");
}

TRegistroCnab& TRegistroCnab::TextoZeros(int APosicao, int AComprimento, const std::string& AValor,
                                         const char* ACampo)
{
    if (Length(AValor) > AComprimento)
        FalharCampo(Format("Campo %s com valor %s maior que os %d caracteres do registro", ACampo, AValor,
                           AComprimento));
    Colocar(APosicao, AComprimento, AjustarCampo(AValor, AComprimento));
    return *this;
}

TRegistroCnab& TRegistroCnab::Texto(int APosicao, int AComprimento, const std::string& AValor)
{
    Colocar(APosicao, AComprimento, AjustarCampo(AValor, AComprimento, true, ' '));
    return *this;
}

TRegistroCnab& TRegistroCnab::TextoDireita(int APosicao, int AComprimento, const std::string& AValor)
{
    Colocar(APosicao, AComprimento, AjustarCampo(AValor, AComprimento, false, ' '));
    return *this;
}

TRegistroCnab& TRegistroCnab::NumeroZerosDireita(int APosicao, int AComprimento, const std::string& AValor,
                                                 const char* ACampo)
{
    ExigirDigitos(AValor, ACampo);
    Colocar(APosicao, AComprimento, AjustarCampo(AValor, AComprimento, true, '0'));
    return *this;
}

TRegistroCnab& TRegistroCnab::Repetir(int APosicao, int AComprimento, char ACaractere)
{
    Colocar(APosicao, AComprimento, std::string(static_cast<std::size_t>(AComprimento), ACaractere));
    return *this;
}

namespace {

// The largest number of ADigitos digits (up to 18).
long long MaximoDigitos(int ADigitos)
{
    long long maximo = 1;
    for (int i = 0; i < ADigitos && i < 18; ++i) maximo *= 10;
    return maximo - 1;
}

}  // namespace

TRegistroCnab& TRegistroCnab::Valor(int APosicao, int AComprimento, Currency AValor, const char* ACampo)
{
    const long long centavos = AValor.Round(2).Raw() / (Currency::Scale / 100);
    if (centavos < 0 || centavos > MaximoDigitos(AComprimento))
        FalharCampo(Format("Campo %s com valor %s %s", ACampo, FormatCurr("#,##0.00", AValor),
                           centavos < 0 ? std::string("negativo")
                                        : Format("maior que os %d dígitos do registro", AComprimento)));
    Colocar(APosicao, AComprimento, AjustarCampo(IntToStr(centavos), AComprimento));
    return *this;
}

TRegistroCnab& TRegistroCnab::Quantidade(int APosicao, int AComprimento, long long AValor, const char* ACampo)
{
    if (AValor < 0 || AValor > MaximoDigitos(AComprimento))
        FalharCampo(Format("Campo %s com valor %d %s", ACampo, AValor,
                           AValor < 0 ? std::string("negativo")
                                      : Format("maior que os %d dígitos do registro", AComprimento)));
    Colocar(APosicao, AComprimento, AjustarCampo(IntToStr(AValor), AComprimento));
    return *this;
}

TRegistroCnab& TRegistroCnab::DataDDMMAA(int APosicao, TDateTime AData, const char* ACampo)
{
    if (AData == 0) FalharCampo(Format("Campo %s não informado", ACampo));
    return Fixo(APosicao, ::DataDDMMAA(AData));
}

TRegistroCnab& TRegistroCnab::DataDDMMAAAA(int APosicao, TDateTime AData, const char* ACampo)
{
    if (AData == 0) FalharCampo(Format("Campo %s não informado", ACampo));
    return Fixo(APosicao, ::DataDDMMAAAA(AData));
}

TRegistroCnab& TRegistroCnab::Inscricao(int APosicao, int AComprimento, const std::string& AValor)
{
    return Numero(APosicao, AComprimento, SomenteDigitos(AValor), "NumeroCPFCGC");
}

TRegistroCnab& TRegistroCnab::NossoNumero(int APosicao, int AComprimento, const std::string& AValor)
{
    if (AValor.find_first_not_of(' ') == std::string::npos) FalharCampo("Campo NossoNumero não informado");
    return Numero(APosicao, AComprimento, AValor, "NossoNumero");
}

std::string SomenteDigitos(const std::string& AValor)
{
    std::string digitos;
    for (char c : AValor)
        if (c >= '0' && c <= '9') digitos += c;
    return digitos;
}

std::string NossoNumeroSignificativo(const std::string& AValor)
{
    const std::string t = Trim(AValor);
    const std::size_t inicio = t.find_first_not_of('0');
    return inicio == std::string::npos ? std::string() : t.substr(inicio);
}

std::string DataDDMMAA(TDateTime AData)
{
    return FormatDateTime("ddmmyy", AData);
}

std::string DataDDMMAAAA(TDateTime AData)
{
    return FormatDateTime("ddmmyyyy", AData);
}

std::string HoraHHMMSS(TDateTime AData)
{
    return FormatDateTime("hhnnss", AData);
}

std::string CodigoInscricao400(TTipoInscricao ATipo)
{
    switch (ATipo) {
    case tiPessoaFisica: return "01";
    case tiPessoaJuridica: return "02";
    default: return "03";
    }
}

std::string EnderecoCompleto(const TbsEndereco& AEndereco)
{
    return AEndereco.Rua + " " + AEndereco.Numero + " " + AEndereco.Complemento;
}

void SacadoCnab400(TRegistroCnab& ARegistro, const TbsPessoa& ASacado, int ALarguraNome)
{
    const TbsEndereco& endereco = ASacado.Endereco;
    ARegistro.Fixo(219, CodigoInscricao400(ASacado.TipoInscricao))
        .Inscricao(221, 14, ASacado.NumeroCPFCGC)
        .Texto(235, ALarguraNome, ASacado.Nome)
        .Texto(275, 40, EnderecoCompleto(endereco))
        .Texto(315, 12, endereco.Bairro)
        .NumeroZerosDireita(327, 8, endereco.CEP, "CEP")
        .Texto(335, 15, endereco.Cidade)
        .TextoDireita(350, 2, endereco.Estado);
}

void GerarRemessa400(const std::string& ACodigoBanco, const std::string& ANomeBanco, const TbsCobranca& ACobranca,
                     TStrings& ARemessa, const std::function<void(TRegistroCnab&, const TbsTitulo&)>& AHeader,
                     const std::function<std::string(const TbsTitulo&, int)>& ADetalhe)
{
    ARemessa.Clear();
    const TbsTitulo& primeiro = ACobranca.Titulos[0];
    const TbsContaBancaria& conta = primeiro.Cedente.ContaBancaria;
    // The header's fields are the first title's: a fault there names it.
    TRegistroCnab header(400, &primeiro);
    header.Fixo(1, "01REMESSA01")
        .Texto(12, 15, "COBRANCA")
        .Numero(27, 4, conta.CodigoAgencia, "CodigoAgencia")
        .Texto(47, 30, primeiro.Cedente.Nome)
        .Numero(77, 3, conta.Banco.Codigo, "Banco")
        .Fixo(95, DataDDMMAA(ACobranca.DataArquivo))
        .Fixo(395, "000001");
    AHeader(header, primeiro);
    ARemessa.Add(header.Linha());
    const int quantidade = ACobranca.Titulos.Count();
    for (int i = 0; i < quantidade; ++i) {
        const TbsTitulo& t = ACobranca.Titulos[i];
        if (AjustarCampo(t.Cedente.ContaBancaria.Banco.Codigo, 3) != ACodigoBanco)
            throw Exception(Format("Titulo não pertence ao banco %s - %s", ACodigoBanco, ANomeBanco));
        ARemessa.Add(ADetalhe(t, i));
    }
    ARemessa.Add(TRegistroCnab(400).Fixo(1, "9").Numero(395, 6, quantidade + 2).Linha());
}

void FalharTituloRemessa(const TbsTitulo& ATitulo, const std::string& AMotivo)
{
    throw Exception(Format("%s em remessa - Nosso número: %s / Seu número: %s", AMotivo, ATitulo.NossoNumero,
                           ATitulo.SeuNumero));
}

void FalharOcorrenciaRemessa(const TbsTitulo& ATitulo)
{
    FalharTituloRemessa(ATitulo, "Ocorrência inválida");
}

// ---------------------------------------------------------------------------
// Reading records

TLinhaRetorno TLinhaRetorno::Header(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno)
{
    ACobranca.Titulos.Clear();
    if (ARetorno.Count() == 0) throw Exception("O retorno está vazio. Não há dados para processar");
    return TLinhaRetorno(ARetorno, 0);
}

namespace {

// The characters of more than a byte of the UTF-8 text, from its first
// byte above 0x7F on (APrimeiro: the characters before it are a byte each),
// into ALargos (at most kLargos of them), and the text's length in
// characters into ATamanho. False when the text holds what UTF-16 does not
// write as one code unit a character as it stands (a character beyond the
// first plane, or bytes that are no UTF-8, each read as U+FFFD), or more
// such characters than the line keeps.
bool IndexarCaracteres(std::string_view texto, std::size_t APrimeiro, TLinhaRetorno::TLargo* ALargos, int& ALargosLidos,
                       int& ATamanho)
{
    if (texto.size() > INT32_MAX) return false;
    std::size_t i = APrimeiro;
    std::uint32_t caractere = static_cast<std::uint32_t>(APrimeiro);
    std::uint32_t excesso = 0;
    int largos = 0;
    auto continuacao = [&](std::size_t k) { return (static_cast<unsigned char>(texto[k]) & 0xC0) == 0x80; };
    while (i < texto.size()) {
        // Runs of ASCII eight bytes at a time.
        if (i + 8 <= texto.size()) {
            std::uint64_t oito;
            std::memcpy(&oito, texto.data() + i, 8);
            if (!(oito & 0x8080808080808080ULL)) {
                i += 8;
                caractere += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(texto[i]);
        std::uint32_t bytes;
        if (c < 0x80) {
            ++i;
            ++caractere;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < texto.size() && continuacao(i + 1)) {
            bytes = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < texto.size() && continuacao(i + 1) && continuacao(i + 2)) {
            const unsigned segundo = static_cast<unsigned char>(texto[i + 1]);
            // Neither written in more bytes than it needs nor a surrogate.
            if ((c == 0xE0 && segundo < 0xA0) || (c == 0xED && segundo >= 0xA0)) return false;
            bytes = 3;
        } else {
            return false;
        }
        if (largos == TLinhaRetorno::kLargos) return false;
        excesso += bytes - 1;
        ALargos[largos++] = TLinhaRetorno::TLargo{caractere, excesso};
        i += bytes;
        ++caractere;
    }
    ALargosLidos = largos;
    ATamanho = static_cast<int>(caractere);
    return true;
}

}  // namespace

// Whether every line after AIndice is empty or holds only blanks and 0x1A.
static bool SoSemConteudoDepois(const TLinhasRetorno& ALinhas, int AIndice)
{
    for (int i = AIndice + 1; i < ALinhas.Count(); ++i)
        if (!ALinhas.Vazia(i) && !TLinhaRetorno(ALinhas, i).SemConteudo()) return false;
    return true;
}

TLinhaRetorno::TLinhaRetorno(const TLinhasRetorno& ALinhas, int AIndice) : indice_(AIndice)
{
    if (AIndice < 0 || AIndice >= ALinhas.Count())
        throw EConvertError(Format("Arquivo retorno incompleto: falta a linha %d", AIndice + 1));
    texto_ = ALinhas.Ver(AIndice, espaco_, bloco_, primeiro_);
    // The end-of-file byte 0x1A written straight after the last record,
    // with no line break before it, ends the file: it is not part of the
    // record.
    if (!texto_.empty() && texto_.back() == '\x1A' && SoSemConteudoDepois(ALinhas, AIndice)) {
        while (!texto_.empty() && texto_.back() == '\x1A') texto_.remove_suffix(1);
        primeiro_ = std::min(primeiro_, texto_.size());
    }
    ascii_ = primeiro_ == texto_.size();
    if (ascii_) {
        tamanho_ = static_cast<int>(texto_.size());
    } else if (!IndexarCaracteres(texto_, primeiro_, largos_, largosLidos_, tamanho_)) {
        utf16_ = true;
        linha_ = Utf8ToUtf16(texto_);
        tamanho_ = static_cast<int>(linha_.size());
    }
}

TLinhaRetorno::TLinhaRetorno(const TLinhaRetorno& AOutra)
    : espaco_(AOutra.espaco_),
      texto_(AOutra.texto_.data() == AOutra.espaco_.data() ? std::string_view(espaco_) : AOutra.texto_),
      bloco_(AOutra.bloco_),
      ascii_(AOutra.ascii_),
      utf16_(AOutra.utf16_),
      tamanho_(AOutra.tamanho_),
      primeiro_(AOutra.primeiro_),
      largosLidos_(AOutra.largosLidos_),
      linha_(AOutra.linha_),
      indice_(AOutra.indice_)
{
    std::copy(AOutra.largos_, AOutra.largos_ + largosLidos_, largos_);
}

const TLinhaRetorno& TLinhaRetorno::ExigirTamanho(int ALargura) const
{
    if (Tamanho() != ALargura)
        throw EConvertError(Format("Linha %d do arquivo retorno: registro com %d caracteres, esperados %d",
                                   NumeroLinha(), Tamanho(), ALargura));
    return *this;
}

void TLinhaRetorno::FalharTipoRegistro() const
{
    throw EConvertError(Format("Linha %d do arquivo retorno: o registro não é header, detalhe nem trailer do layout",
                               NumeroLinha()));
}

void TLinhaRetorno::FalharSegundoHeader() const
{
    throw EConvertError(Format(
        "Linha %d do arquivo retorno: registro header de outro arquivo (dois arquivos juntados em um)",
        NumeroLinha()));
}

bool TLinhaRetorno::SemConteudo() const
{
    if (!ascii_) return false;
    for (char c : texto_)
        if (c != ' ' && c != '\x1A') return false;
    return true;
}

char TipoRegistroRetorno400(const TLinhaRetorno& ALinha)
{
    ALinha.ExigirTamanho(400);
    const std::string_view tipo = ALinha.Campo(1, 1);
    if (tipo == "0") ALinha.FalharSegundoHeader();
    if (tipo != "1" && tipo != "9") ALinha.FalharTipoRegistro();
    ALinha.ExigirContagem(395, 6, ALinha.NumeroLinha(), "NumeroSequencial");
    return tipo[0];
}

int InicioTrailersRetorno(const TLinhasRetorno& ARetorno, int APrimeiroDetalhe, int ALargura,
                          std::initializer_list<TMarcaTrailer> ATrailers)
{
    int fim = ARetorno.Count();
    while (fim > APrimeiroDetalhe && (ARetorno.Vazia(fim - 1) || TLinhaRetorno(ARetorno, fim - 1).SemConteudo())) --fim;
    const int inicio = fim - static_cast<int>(ATrailers.size());
    if (inicio < APrimeiroDetalhe) throw EConvertError("Arquivo retorno incompleto: falta o registro trailer");
    int i = inicio;
    for (const TMarcaTrailer& marca : ATrailers) {
        TLinhaRetorno trailer(ARetorno, i++);
        if (trailer.Texto(marca.Posicao, 1) != std::string(1, marca.Marca))
            throw EConvertError("Arquivo retorno incompleto: falta o registro trailer");
        trailer.ExigirTamanho(ALargura);
    }
    return inicio;
}

void TLinhaRetorno::Falhar(int APosicao, const std::string& AMotivo) const
{
    throw EConvertError(Format("Linha %d, coluna %d do arquivo retorno: %s", NumeroLinha(), APosicao, AMotivo));
}

void TLinhaRetorno::FalharCampo(int APosicao, const char* ACampo, const std::string& AMotivo) const
{
    throw EConvertError(
        Format("Linha %d, coluna %d do arquivo retorno, campo %s: %s", NumeroLinha(), APosicao, ACampo, AMotivo));
}

std::string TLinhaRetorno::Texto(int APosicao, int AComprimento) const
{
    if (!utf16_) return std::string(Campo(APosicao, AComprimento));
    std::size_t inicio = static_cast<std::size_t>(APosicao > 1 ? APosicao - 1 : 0);
    if (inicio >= static_cast<std::size_t>(Tamanho()) || AComprimento <= 0) return {};
    return Utf16ToUtf8(std::u16string_view(linha_).substr(inicio, static_cast<std::size_t>(AComprimento)));
}

// A text field of a line that is not plain ASCII: the bytes of its
// characters viewed in place; the same bytes that the characters written
// back from UTF-16 would be.
std::string_view TLinhaRetorno::CampoOutro(int APosicao, int AComprimento) const
{
    if (utf16_) {
        campo_ = Texto(APosicao, AComprimento);
        return campo_;
    }
    const std::size_t inicio = static_cast<std::size_t>(APosicao > 1 ? APosicao - 1 : 0);
    const std::size_t tamanho = static_cast<std::size_t>(tamanho_);
    if (inicio >= tamanho || AComprimento <= 0) return {};
    const std::size_t fim = std::min(tamanho, inicio + static_cast<std::size_t>(AComprimento));
    // Where the character k starts: k bytes, and those that the characters
    // of more than a byte before it take beyond one each.
    auto lugar = [&](std::size_t k) -> std::size_t {
        std::size_t excesso = 0;
        for (int j = 0; j < largosLidos_ && largos_[j].Caractere < k; ++j) excesso = largos_[j].Excesso;
        return k + excesso;
    };
    const std::size_t de = lugar(inicio);
    return texto_.substr(de, lugar(fim) - de);
}

std::string TLinhaRetorno::Aparado(int APosicao, int AComprimento) const
{
    return Trim(Texto(APosicao, AComprimento));
}

bool TLinhaRetorno::EmBranco(int APosicao, int AComprimento) const
{
    return TrimmedView(Campo(APosicao, AComprimento)).empty();
}

void TLinhaRetorno::FalharIncompleto(int APosicao) const
{
    Falhar(APosicao, Format("registro incompleto (a linha tem %d caracteres)", Tamanho()));
}

inline std::string_view TLinhaRetorno::Numerico(int APosicao, int AComprimento) const
{
    if (APosicao - 1 + AComprimento > Tamanho()) FalharIncompleto(APosicao);
    return Campo(APosicao, AComprimento);
}

namespace {

// The field as a message shows it: control characters (a NUL of a damaged
// file, a terminal's escape) written as \xNN, so they neither vanish nor
// reach the screen.
std::string Visivel(std::string_view campo)
{
    std::string texto;
    for (char c : campo) {
        const auto b = static_cast<unsigned char>(c);
        texto += b < 0x20 || b == 0x7F ? Format("\\x%.2X", static_cast<int>(b)) : std::string(1, c);
    }
    return texto;
}

// Whether the eight characters (as read from memory on a little-endian
// machine) are all digits, and their value, the first character the most
// significant.
bool OitoDigitos(std::uint64_t oito, std::uint64_t& valor)
{
    if ((((oito & 0xF0F0F0F0F0F0F0F0ULL) | (((oito + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) >> 4))) !=
        0x3333333333333333ULL)
        return false;
    oito = ((oito & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
    oito = ((oito & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
    valor = ((oito & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
    return true;
}

// The digits of the text after the blanks it may start with (a bank pads on
// the left); false when it holds anything else or nothing. A blank after the
// first digit is refused: the field's digits would stand one place off, and
// an amount in cents would read ten times too small. Only blanks are passed
// over: a control character (a NUL of a damaged file) is no digit.
bool SoDigitos(std::string_view texto, long long& valor)
{
    // A field of 8 to 16 digits only (the amounts): its last eight
    // characters and the ones before them (read as eight with zeros in front)
    // at once, giving what the loop below gives.
    if constexpr (std::endian::native == std::endian::little) {
        if (texto.size() >= 8 && texto.size() <= 16) {
            const std::size_t antes = texto.size() - 8;
            std::uint64_t cauda, cabeca = 0x3030303030303030ULL;
            std::memcpy(&cauda, texto.data() + antes, 8);
            if (antes > 0) {
                std::uint64_t primeiros;
                std::memcpy(&primeiros, texto.data(), 8);
                cabeca = (primeiros << (8 * (8 - antes))) | (cabeca >> (8 * antes));
            }
            std::uint64_t alto = 0, baixo = 0;
            const bool cabecaDigitos = OitoDigitos(cabeca, alto);
            const bool caudaDigitos = OitoDigitos(cauda, baixo);
            if (cabecaDigitos && caudaDigitos) {
                valor = static_cast<long long>(alto * 100000000 + baixo);
                return true;
            }
        }
    }
    std::size_t de = 0, ate = texto.size();
    while (de < ate && texto[de] == ' ') ++de;
    if (de == ate || ate - de > 18) return false;
    long long numero = 0;
    for (; de < ate; ++de) {
        const unsigned digito = static_cast<unsigned char>(texto[de]) - unsigned('0');
        if (digito > 9) return false;
        numero = numero * 10 + digito;
    }
    valor = numero;
    return true;
}

}  // namespace

const TLinhaRetorno& TLinhaRetorno::ExigirContagem(int APosicao, int AComprimento, long long AEsperado,
                                                   const char* ACampo) const
{
    const std::string_view campo = Campo(APosicao, AComprimento);
    long long valor = 0;
    bool digitos = static_cast<int>(campo.size()) == AComprimento;
    for (char c : campo) {
        if (c < '0' || c > '9') {
            digitos = false;
            break;
        }
        valor = valor * 10 + (c - '0');
    }
    if (!digitos || valor != AEsperado)
        FalharCampo(APosicao, ACampo,
                    Format("'%s', esperado %d: falta ou sobra registro no arquivo", Visivel(Texto(APosicao, AComprimento)),
                           AEsperado));
    return *this;
}


int TLinhaRetorno::Inteiro(int APosicao, int AComprimento, const char* ACampo) const
{
    const std::string_view campo = Numerico(APosicao, AComprimento);
    long long valor = 0;
    if (!SoDigitos(campo, valor) || valor > 2147483647LL)
        FalharCampo(APosicao, ACampo, Format("'%s' não é um número", Visivel(campo)));
    return static_cast<int>(valor);
}

Currency TLinhaRetorno::Valor(int APosicao, int AComprimento, const char* ACampo) const
{
    const std::string_view campo = Numerico(APosicao, AComprimento);
    long long centavos = 0;
    // Fifteen digits of cents are the widest amount of the layouts and stay
    // well inside the range of the fixed-point amount.
    if (!SoDigitos(campo, centavos) || centavos > 999999999999999LL)
        FalharCampo(APosicao, ACampo, Format("'%s' não é um número", Visivel(campo)));
    return Currency::FromRaw(centavos * (Currency::Scale / 100));
}

TDateTime TLinhaRetorno::Data(int APosicao, int AComprimento, const char* ACampo) const
{
    const std::string_view campo = Numerico(APosicao, AComprimento);
    // Records without the date (a title not yet paid has no credit date)
    // carry blanks or zeros there.
    if (std::all_of(campo.begin(), campo.end(), [](char c) { return c == ' ' || c == '0'; })) return 0;
    if (!std::all_of(campo.begin(), campo.end(), [](char c) { return c >= '0' && c <= '9'; }))
        FalharCampo(APosicao, ACampo, Format("'%s' não é uma data válida", Visivel(campo)));
    // Only digits here.
    auto numero = [&](std::size_t de, std::size_t ate) {
        int n = 0;
        for (std::size_t i = de; i < ate; ++i) n = n * 10 + (campo[i] - '0');
        return n;
    };
    int dia = numero(0, 2);
    int mes = numero(2, 4);
    int ano = numero(4, campo.size());
    if (AComprimento == 6) ano += ano > 69 ? 1900 : 2000;
    TDateTime data = 0;
    if (!TryEncodeDate(ano, mes, dia, data)) FalharCampo(APosicao, ACampo, Format("'%s' não é uma data válida", Visivel(campo)));
    return data;
}

TDateTime TLinhaRetorno::DataDDMMAA(int APosicao, const char* ACampo) const
{
    return Data(APosicao, 6, ACampo);
}

TDateTime TLinhaRetorno::DataDDMMAAAA(int APosicao, const char* ACampo) const
{
    return Data(APosicao, 8, ACampo);
}

void LerValoresRetorno400(const TLinhaRetorno& ALinha, TbsTitulo& ATitulo, TbsPropriedadesLidas& ALidas)
{
    const auto ler = ALidas.Marcador(ATitulo);
    ler(ATitulo.ValorDocumento) = ALinha.Valor(153, 13, "ValorDocumento");
    ler(ATitulo.ValorDespesaCobranca) = ALinha.Valor(176, 13, "ValorDespesaCobranca");
    ler(ATitulo.ValorIOF) = ALinha.Valor(215, 13, "ValorIOF");
    ler(ATitulo.ValorAbatimento) = ALinha.Valor(228, 13, "ValorAbatimento");
    ler(ATitulo.ValorDesconto) = ALinha.Valor(241, 13, "ValorDesconto");
    ler(ATitulo.ValorMoraJuros) = ALinha.Valor(267, 13, "ValorMoraJuros");
    ler(ATitulo.ValorOutrosCreditos) = ALinha.Valor(280, 13, "ValorOutrosCreditos");
}

void EntregarTituloRetorno400(const TbsReceberTitulo& ATitulo, TbsTitulo& ATrabalho,
                              const TbsPropriedadesLidas& ALidas)
{
    if (!ATitulo.Toma()) {
        ATitulo(ATrabalho, ALidas);
        return;
    }
    TbsTitulo proximo;
    ALidas.Copiar(ATrabalho, proximo);
    ATitulo(ATrabalho, ALidas);
    ATrabalho = std::move(proximo);
}
