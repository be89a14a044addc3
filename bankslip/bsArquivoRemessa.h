// Remittance and return files of bank collection: reading and writing whole
// files of lines (CR LF, the Windows-1252 code page older bank software uses,
// a byte-order signature when present), and the fixed-position records of
// the CNAB layouts: a builder that places fitted fields at their columns and
// a reader of return lines that names the line and column of a bad field.
#pragma once

#include "bankslip/bsCobranca.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Files

// Splits the bytes of a file into lines. A byte-order signature selects UTF-8
// or UTF-16 (little or big endian); without one the bytes are Windows-1252.
// Lines end at CR, LF or CR LF; a break at the very end adds no empty line.
void DecodificarLinhas(std::string_view ABytes, rtl::TStrings& ALinhas);
// The lines in Windows-1252 (characters it lacks become '?'), each followed
// by CR LF.
std::string CodificarLinhas(const rtl::TStrings& ALinhas);

// Reads the whole file into ALinhas (replacing what they held). Raises
// rtl::EInOutError when the file cannot be read.
void LerArquivoLinhas(const std::string& ANomeArquivo, rtl::TStrings& ALinhas);
// Writes the lines as the whole file, replacing any file of that name. The
// file appears whole or not at all: it is written under a temporary name in
// the same folder and renamed over the target. Raises an rtl::Exception
// naming the file when it cannot be written; the target is then left as it
// was.
void GravarArquivoLinhas(const std::string& ANomeArquivo, const rtl::TStrings& ALinhas);

// ---------------------------------------------------------------------------
// Writing records

// One record of a remittance file: a line of ATamanho blanks on which the
// fields are placed at their positions (counted from 1). Numbers are fitted
// with zeros on the left; texts with blanks on the right keeping the first
// characters, upper-cased and cleaned of accents (AjustarCampo). Fields left
// unwritten are blanks.
//
// Numbers, amounts, counts and the nosso número are never cut: a value that
// does not fit its field (or is negative) would be read by the bank as
// another value (another account, another file), so it raises an error
// naming the field and, for a record built for ATitulo, the title
// (FalharTituloRemessa); leading zeros may go. For the same reason a number
// field takes digits only (blanks around them allowed), the nosso número
// must be given, and a required date must be set.
class TRegistroCnab {
public:
    explicit TRegistroCnab(int ATamanho, const TbsTitulo* ATitulo = nullptr);

    // A constant of its own width.
    TRegistroCnab& Fixo(int APosicao, std::string_view AValor);
    // The digits fitted to AComprimento with zeros on the left; anything but
    // digits (and blanks around them), or more significant digits than the
    // field holds, raises naming ACampo.
    TRegistroCnab& Numero(int APosicao, int AComprimento, const std::string& AValor, const char* ACampo);
    // A count of the code's own (a record number), refused as Quantidade
    // refuses it (as NumeroRegistro).
    TRegistroCnab& Numero(int APosicao, int AComprimento, long long AValor);
    // A text the layout pads with zeros on the left, fitted as it stands; one
    // longer than the field raises naming ACampo.
    TRegistroCnab& TextoZeros(int APosicao, int AComprimento, const std::string& AValor, const char* ACampo);
    // The value fitted to AComprimento with blanks on the right.
    TRegistroCnab& Texto(int APosicao, int AComprimento, const std::string& AValor);
    // The value fitted to AComprimento with blanks on the left.
    TRegistroCnab& TextoDireita(int APosicao, int AComprimento, const std::string& AValor);
    // The digits fitted to AComprimento with zeros on the right, refused as
    // Numero refuses them.
    TRegistroCnab& NumeroZerosDireita(int APosicao, int AComprimento, const std::string& AValor,
                                      const char* ACampo);
    // A required date as ddmmyy or ddmmyyyy: an unset date (0) raises naming
    // ACampo instead of being written as 30/12/1899.
    TRegistroCnab& DataDDMMAA(int APosicao, rtl::TDateTime AData, const char* ACampo);
    TRegistroCnab& DataDDMMAAAA(int APosicao, rtl::TDateTime AData, const char* ACampo);
    // AComprimento copies of the character.
    TRegistroCnab& Repetir(int APosicao, int AComprimento, char ACaractere);
    // Amount in cents (rounded half away from zero) with zeros on the left;
    // ACampo names the amount in the error for a negative value or one of
    // more digits than the field.
    TRegistroCnab& Valor(int APosicao, int AComprimento, rtl::Currency AValor, const char* ACampo);
    // A count (of days) with zeros on the left, refused as Valor is.
    TRegistroCnab& Quantidade(int APosicao, int AComprimento, long long AValor, const char* ACampo);
    // A taxpayer number (CPF or CNPJ): only its digits, fitted and refused
    // as Numero (as NumeroCPFCGC), so the punctuation of a masked number
    // cannot push digits out.
    TRegistroCnab& Inscricao(int APosicao, int AComprimento, const std::string& AValor);
    // The nosso número fitted with zeros on the left; one that is not given,
    // holds anything but digits or more significant digits than the field
    // holds raises (leading zeros may go).
    TRegistroCnab& NossoNumero(int APosicao, int AComprimento, const std::string& AValor);

    const std::string& Linha() const { return linha_; }

private:
    void Colocar(int APosicao, int AComprimento, const std::string& AValor);
    // Raises naming ACampo unless AValor is digits, blanks around them allowed.
    void ExigirDigitos(const std::string& AValor, const char* ACampo) const;
    [[noreturn]] void FalharCampo(const std::string& AMotivo) const;
    std::string linha_;
    const TbsTitulo* titulo_;
};

// The digits of a taxpayer number, its mask's dots, bars and dashes dropped.
std::string SomenteDigitos(const std::string& AValor);
// The characters of a nosso número from its first significant one on (leading
// zeros and blanks dropped).
std::string NossoNumeroSignificativo(const std::string& AValor);

// A date as ddmmyy, ddmmyyyy and its time as hhmmss (0 is 30/12/1899).
std::string DataDDMMAA(rtl::TDateTime AData);
std::string DataDDMMAAAA(rtl::TDateTime AData);
std::string HoraHHMMSS(rtl::TDateTime AData);

// Code of the inscription type in the 400-column files: "01" individual,
// "02" firm, "03" other.
std::string CodigoInscricao400(TTipoInscricao ATipo);
// Street, number and complement joined by blanks, as the layouts write them.
std::string EnderecoCompleto(const TbsEndereco& AEndereco);
// The payer of a 400-column detail, positions 219 to 351: inscription type,
// number, name (ALarguraNome characters from 235), address, district, postal
// code (zeros on the right), town and state (blanks on the left).
void SacadoCnab400(TRegistroCnab& ARegistro, const TbsPessoa& ASacado, int ALarguraNome);
// The frame of a 400-column remittance: clears ARemessa; adds the header of
// the first title (an empty batch fails there with the list's index error)
// with the fields every bank writes ("01REMESSA01", "COBRANCA", the branch at
// 27, the payee's name at 47, the bank code at 77, DataArquivo at 95 and the
// sequence 000001), to which AHeader adds the bank's own; then for each title
// checks that its payee's bank, fitted to three digits, is ACodigoBanco (else
// "Titulo não pertence ao banco %s - %s" with the code and ANomeBanco) and
// adds its detail; and ends with the trailer "9" numbered titles + 2.
void GerarRemessa400(const std::string& ACodigoBanco, const std::string& ANomeBanco, const TbsCobranca& ACobranca,
                     rtl::TStrings& ARemessa, const std::function<void(TRegistroCnab&, const TbsTitulo&)>& AHeader,
                     const std::function<std::string(const TbsTitulo&, int)>& ADetalhe);
// Raises AMotivo followed by " em remessa - Nosso número: %s / Seu número: %s"
// with the title's numbers.
[[noreturn]] void FalharTituloRemessa(const TbsTitulo& ATitulo, const std::string& AMotivo);
// Raises "Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s"
// for a title whose occurrence the bank's remittance cannot code.
[[noreturn]] void FalharOcorrenciaRemessa(const TbsTitulo& ATitulo);

// ---------------------------------------------------------------------------
// Reading records

// The lines of a return file as the readers take them: a list of lines
// already read (held by the caller), or the file itself, indexed in one pass
// and read a block at a time, so that reading a file of any size holds
// little more than the place of each line. Not for two threads at once.
class TLinhasRetorno {
public:
    TLinhasRetorno(const rtl::TStrings& ALinhas);
    // The file ANomeArquivo, its lines split and decoded as LerArquivoLinhas
    // does (a UTF-16 file is read whole into a list of its own). Raises
    // rtl::EInOutError when the file cannot be read.
    static TLinhasRetorno Arquivo(const std::string& ANomeArquivo);
    TLinhasRetorno(TLinhasRetorno&&) noexcept;
    TLinhasRetorno& operator=(TLinhasRetorno&&) noexcept;
    ~TLinhasRetorno();

    int Count() const;
    bool Vazia(int AIndice) const;
    // The line AIndice (0..Count-1): the list's own string, or the line read
    // into AEspaco (then valid while AEspaco is).
    const std::string& Linha(int AIndice, std::string& AEspaco) const;

    // A block of the file read, held by the line readers viewing it: a block
    // still held is never read over (the next one goes to another block).
    // Counted without atomics, as the lines are.
    class TUsoBloco {
    public:
        TUsoBloco() = default;
        TUsoBloco(const TUsoBloco& AOutro);
        TUsoBloco& operator=(TUsoBloco AOutro) noexcept
        {
            std::swap(bloco_, AOutro.bloco_);
            return *this;
        }
        ~TUsoBloco()
        {
            if (bloco_) Soltar();
        }

    private:
        friend class TLinhasRetorno;
        struct TBloco;
        explicit TUsoBloco(TBloco* ABloco);
        void Soltar();
        TBloco* bloco_ = nullptr;
    };
    // The line AIndice as its characters stand (UTF-8): a view of the list's
    // string, of the file's block (held in AUso) or of the decoded line in
    // AEspaco; AAscii tells how many of its first bytes are plain ASCII (all
    // of them for an ASCII line).
    std::string_view Ver(int AIndice, std::string& AEspaco, TUsoBloco& AUso, std::size_t& AAscii) const;

private:
    struct TArquivo;
    TLinhasRetorno() = default;
    const rtl::TStrings* lista_ = nullptr;
    std::unique_ptr<TArquivo> arquivo_;
};

class TLinhaRetorno;
// A trailer record of a return layout: the character that marks it and its
// position.
struct TMarcaTrailer {
    int Posicao;
    char Marca;
};
// Where the details of a return file end: the index of the first of its
// trailer records, which must be the file's last lines (lines after them
// that hold nothing but blanks and the end-of-file byte 0x1A are passed
// over), each ALargura characters long and marked as ATrailers says, in
// order, after the line APrimeiroDetalhe - 1. Otherwise raises "Arquivo
// retorno incompleto: falta o registro trailer", so a file cut short is
// never read as if whole.
int InicioTrailersRetorno(const TLinhasRetorno& ARetorno, int APrimeiroDetalhe, int ALargura,
                          std::initializer_list<TMarcaTrailer> ATrailers);

// A record of a 400-column return after its header, line AIndice: 400
// characters long, a detail (type 1) or a trailer (type 9), numbered at 395
// to 400 by its line, as the header is 000001; gives its type. A header
// there is a second file joined on and refused (FalharSegundoHeader); any
// other type is refused (FalharTipoRegistro); a number that is not the
// line's says a record before it was dropped or doubled (ExigirContagem).
char TipoRegistroRetorno400(const TLinhaRetorno& ALinha);

// The amounts of a 400-column return detail, in cents at the same columns for
// every bank: ValorDocumento (153), ValorDespesaCobranca (176), ValorIOF
// (215), ValorAbatimento (228), ValorDesconto (241), ValorMoraJuros (267)
// and ValorOutrosCreditos (280), 13 digits each; recorded in ALidas.
void LerValoresRetorno400(const TLinhaRetorno& ALinha, TbsTitulo& ATitulo, TbsPropriedadesLidas& ALidas);
// Hands the working title of a 400-column reader to ATitulo. Its values carry
// over to the next detail: to a receiver that takes titles over, the
// finished title is moved and the next working title is a new title with the
// recorded properties copied.
void EntregarTituloRetorno400(const TbsReceberTitulo& ATitulo, TbsTitulo& ATrabalho,
                              const TbsPropriedadesLidas& ALidas);

// One line of a return file, read field by field. Positions count characters
// from 1. A text field past the end of the line gives what the line holds
// there (possibly nothing); a number or date field that is cut short or does
// not hold what it should raises rtl::EConvertError naming the line (from 1)
// and column of the field, so a truncated or damaged file is refused with a
// clear message; the number and date readers name the field (ACampo) too. A
// number field holds digits, with blanks (and only blanks) allowed before
// them: a blank after the first digit is refused.
class TLinhaRetorno {
public:
    // The header of a return file about to be read into the batch: empties
    // the batch's titles, raises "O retorno está vazio. Não há dados para
    // processar" when there are no lines, and gives the first line.
    static TLinhaRetorno Header(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno);

    // The line AIndice (from 0) of ALinhas, which must outlive the reader;
    // raises a clear error when the file has no such line.
    TLinhaRetorno(const TLinhasRetorno& ALinhas, int AIndice);
    TLinhaRetorno(const TLinhaRetorno& AOutra);
    TLinhaRetorno& operator=(const TLinhaRetorno&) = delete;

    // The line's length in characters (UTF-16 code units, as positions count).
    int Tamanho() const { return tamanho_; }
    int NumeroLinha() const { return indice_ + 1; }
    // Raises "Linha %d do arquivo retorno: registro com %d caracteres,
    // esperados %d" unless the line is exactly ALargura characters long: a
    // record one character off would be read with every later field shifted.
    const TLinhaRetorno& ExigirTamanho(int ALargura) const;
    // Raises "Linha %d do arquivo retorno: o registro não é header, detalhe
    // nem trailer do layout": a record of no kind the layout has (its type
    // byte damaged) would otherwise drop a title without a word.
    [[noreturn]] void FalharTipoRegistro() const;
    // Raises "Linha %d do arquivo retorno: registro header de outro arquivo
    // (dois arquivos juntados em um)": a header after the first line starts
    // a second file, whose titles would be booked again or as another bank's.
    [[noreturn]] void FalharSegundoHeader() const;
    // Raises "Linha %d, coluna %d do arquivo retorno, campo %s: '%s',
    // esperado %d: falta ou sobra registro no arquivo" unless the field holds
    // the number AEsperado (zeros on the left): a record number or a count
    // of records that differs says a record was dropped or doubled.
    const TLinhaRetorno& ExigirContagem(int APosicao, int AComprimento, long long AEsperado,
                                        const char* ACampo) const;
    // Whether the line holds nothing but blanks and 0x1A (or nothing).
    bool SemConteudo() const;

    // The characters as they stand.
    std::string Texto(int APosicao, int AComprimento) const;
    // The same characters viewed, valid while the line lives and until the
    // next field is read: assigned to a text, they reuse its room.
    std::string_view Campo(int APosicao, int AComprimento) const
    {
        const std::size_t inicio = static_cast<std::size_t>(APosicao > 1 ? APosicao - 1 : 0);
        // The characters before primeiro_ are a byte each: a field among them is viewed in place.
        if (!ascii_ && (AComprimento <= 0 || inicio + static_cast<std::size_t>(AComprimento) > primeiro_))
            return CampoOutro(APosicao, AComprimento);
        if (inicio >= texto_.size() || AComprimento <= 0) return {};
        return texto_.substr(inicio, static_cast<std::size_t>(AComprimento));
    }

    // A character of more than a byte of a line that is not plain ASCII:
    // its position (from 0) and the bytes the characters up to it take
    // beyond a byte each. A line keeps kLargos of them; one with more is
    // read as UTF-16.
    struct TLargo {
        std::uint32_t Caractere, Excesso;
    };
    static constexpr int kLargos = 48;
    // The characters without surrounding blanks.
    std::string Aparado(int APosicao, int AComprimento) const;
    // Whether Aparado gives nothing: the characters are blanks or control
    // characters only (or none).
    bool EmBranco(int APosicao, int AComprimento) const;
    // The digits (blanks before them allowed) as a whole number.
    int Inteiro(int APosicao, int AComprimento, const char* ACampo) const;
    // An amount in cents, divided by 100.
    rtl::Currency Valor(int APosicao, int AComprimento, const char* ACampo) const;
    // A date as ddmmyy (a year above 69 is 19yy, otherwise 20yy) or ddmmyyyy.
    // A field of blanks or zeros is no date and gives 0.
    rtl::TDateTime DataDDMMAA(int APosicao, const char* ACampo) const;
    rtl::TDateTime DataDDMMAAAA(int APosicao, const char* ACampo) const;

private:
    // The field of a number or date, checked to lie within the line; valid
    // until the next call.
    std::string_view Numerico(int APosicao, int AComprimento) const;
    // The field of a line that is not plain ASCII: viewed through largos_,
    // or through Texto into campo_ for a line read as UTF-16.
    std::string_view CampoOutro(int APosicao, int AComprimento) const;
    [[noreturn]] void Falhar(int APosicao, const std::string& AMotivo) const;
    [[noreturn]] void FalharCampo(int APosicao, const char* ACampo, const std::string& AMotivo) const;
    [[noreturn]] void FalharIncompleto(int APosicao) const;
    rtl::TDateTime Data(int APosicao, int AComprimento, const char* ACampo) const;

    // The line as the list holds it (the reader lives no longer than the
    // lines), as it lies in the block of the file read for it (held by
    // bloco_), or decoded into espaco_ (a line of the banks' single-byte code
    // page, decoded once). Positions count characters: a line of plain ASCII
    // is read in place, byte for byte; any other through largos_, its
    // characters of more than a byte (all of them from primeiro_ on: the
    // ones before it are ASCII). A line that is not plain UTF-8 of the first
    // plane (a character beyond it, bytes that are no UTF-8), or has more
    // than kLargos such characters, is read as UTF-16 instead (utf16_,
    // linha_), its fields decoded back.
    std::string espaco_;
    std::string_view texto_;
    TLinhasRetorno::TUsoBloco bloco_;
    bool ascii_;
    bool utf16_ = false;
    int tamanho_ = 0;
    std::size_t primeiro_ = 0;
    int largosLidos_ = 0;
    TLargo largos_[kLargos];
    std::u16string linha_;
    mutable std::string campo_;
    int indice_;
};
