// The batch's remittance and return driver and its report. The batch knows no
// file layout: the bank class of the first title writes the remittance, the
// bank that a return file's first line names reads it; this unit does the
// file input and output around them and renders the batch as text.
#include "bankslip/bsCobrancaArquivo.h"

#include "bankslip/bsArquivoRemessa.h"
#include "bankslip/bsBancos.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>

using namespace rtl;

namespace {

// The %s takes the bank code. Sending and reading share this text, so a bank without a class fails
// with the same message in both directions.
const char* const kClasseAusente = "Processamento de arquivos remessa / retorno para o banco %s não está disponível";

}  // namespace

// Throws on an empty batch; otherwise returns the bank's own answer. The bank class only fills the
// lines in memory, and the file is written here afterwards.
bool TbsCobranca::GerarRemessa()
{
    // This test must stay ahead of the Titulos[0] access below, which needs at least one title.
    if (Titulos.Count() == 0)
        throw Exception("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
    TStringList remessa;
    // A batch that was last read from a return file still carries tmRetorno, so any type other
    // than the two remittance ones becomes tmRemessa. A test remittance keeps its type.
    if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste) TipoMovimento = tmRemessa;

    // The whole file goes to the bank of the first title.
    const std::string codigo = AjustarCampo(Titulos[0].Cedente.ContaBancaria.Banco.Codigo, 3);
    // The code serves twice: to find the bank class and as the argument of the error messages. The
    // lambda hands remessa over by reference, so the bank's lines are in it once the call is back.
    const bool gerou = ChamarOperacaoBanco(
        codigo, opGerarRemessa, kClasseAusente, "A geração de arquivo remessa para o banco %s não está disponível",
        codigo, [&](const TbsClasseBanco& banco) { return banco.GerarRemessa(*this, remessa); });
    // Written only when the bank reports success, so a refused remittance does not touch a file
    // already standing under NomeArquivo.
    if (gerou) GravarArquivoLinhas(NomeArquivo, remessa);
    return gerou;
}

// Reads the file named in NomeArquivo into this batch. The old titles are dropped and those read
// are added through the receiver that GuardarTitulos makes.
bool TbsCobranca::LerRetorno()
{
    // Cleared before the file is looked up, so a missing file leaves an empty batch after the
    // exception and not the titles of an earlier read.
    Titulos.Clear();
    return LerRetornoCobranca(*this, LinhasArquivoRetorno(NomeArquivo), GuardarTitulos());
}

// Opens a return file as a line source, or throws when the name does not lead to a regular file; a
// directory is refused as well.
TLinhasRetorno LinhasArquivoRetorno(const std::string& ANomeArquivo)
{
    // With the error code passed in, is_regular_file does not throw on a system error. A path that
    // cannot be examined therefore ends in the same "não foi localizado" message as a missing one.
    std::error_code erro;
    if (!std::filesystem::is_regular_file(ANomeArquivo, erro))
        throw Exception(Format("O arquivo %s não foi localizado", ANomeArquivo));
    return TLinhasRetorno::Arquivo(ANomeArquivo);
}

// Makes the receiver that moves each title read into Titulos and ignores the properties that come
// with it. The lambda holds this, so the receiver must not outlive the batch.
TbsReceberTitulo TbsCobranca::GuardarTitulos()
{
    return TbsReceberTitulo::Tomar(
        [this](TbsTitulo&& ATitulo, const TbsPropriedadesLidas&) { Titulos.Add(std::move(ATitulo)); });
}

// For return lines already held in memory: no file is opened, and the titles go into the batch.
// NomeArquivo is still used in the messages about a bad header.
bool LerRetornoCobranca(TbsCobranca& ACobranca, const TStrings& ARetorno)
{
    return LerRetornoCobranca(ACobranca, ARetorno, ACobranca.GuardarTitulos());
}

// Checks the header, picks the bank class and lets it pass each title to ATitulo. Returns false
// for too few lines or on the bank's own refusal; throws when the header is not a return header or
// the bank cannot be served.
bool LerRetornoCobranca(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno, const TbsReceberTitulo& ATitulo)
{
    // Done even when ATitulo sends the titles elsewhere, so that titles from an earlier read do
    // not stay in the batch.
    ACobranca.Titulos.Clear();
    // Too short a file is an answer of false, not an exception, and it leaves the batch's layout
    // and movement type as they were.
    if (ARetorno.Count() < 3) return false;

    // Only the file header is looked at here: its length tells the layout,
    // and the layout where the bank code stands.
    std::string espaco;
    // The line source may use espaco as its working space, so that string is declared outside the
    // call and lives as long as header does.
    const std::string& header = ARetorno.Linha(0, espaco);
    std::string codigo;
    // The length must match exactly: a header of 399 or 401 characters falls to the default branch
    // and is rejected.
    switch (Length(header)) {
    case 240:
        ACobranca.LayoutArquivo = laCNAB240;
        // Copy counts from 1. In CNAB240 position 143 of the file header tells the direction: 1
        // for remittance, 2 for return. The bank code fills the first three positions.
        if (Copy(header, 143, 1) != "2")
            throw Exception(ACobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
        codigo = Copy(header, 1, 3);
        break;
    case 400:
        ACobranca.LayoutArquivo = laCNAB400;
        // The 19 characters are the record type and direction "02RETORNO" followed by the service
        // "01COBRANCA". In this layout the bank code stands in positions 77 to 79.
        if (Copy(header, 1, 19) != "02RETORNO01COBRANCA")
            throw Exception(ACobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
        codigo = Copy(header, 77, 3);
        break;
    default:
        // Set before the throw, so after this failure the batch reports its layout as laOutro.
        ACobranca.LayoutArquivo = laOutro;
        throw Exception(ACobranca.NomeArquivo +
                        " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400");
    }
    // Set only after the header has been accepted, but before the bank is looked up; a failed
    // lookup therefore leaves the batch marked as a return.
    ACobranca.TipoMovimento = tmRetorno;

    // The code as it stands in the header, without fitting.
    TbsFabricaBanco fabrica = ProcurarClasseBanco("TbsBanco" + codigo);
    // fabrica is called right after this without another test, so this step relies on
    // FalharDespacho not coming back. A header code of 341 looks for the class TbsBanco341.
    if (!fabrica) FalharDespacho(kClasseAusente, codigo);
    std::unique_ptr<TbsClasseBanco> banco = fabrica();
    // A bank class may exist without offering return reading. Asking first gives that case its own
    // message, apart from the one for an absent class.
    if (!banco->Publica(opLerRetorno))
        FalharDespacho("O processamento de arquivo retorno do banco %s não está disponível", codigo);
    // The bank's own answer: false when it reads no return files.
    return banco->LerRetornoPorTitulo(ACobranca, ARetorno, ATitulo);
}

// ---------------------------------------------------------------------------
// Report

namespace {

// Gives the report's wording for an occurrence. A new enumeration value needs its own case here,
// or it is reported as not identified.
std::string TextoOcorrencia(TTipoOcorrencia ocorrencia)
{
    switch (ocorrencia) {
    case toRemessaRegistrar: return "Registrar o título no banco";
    case toRemessaBaixar: return "Baixar o título no banco";
    case toRemessaDebitarEmConta: return "Debitar em conta";
    case toRemessaConcederAbatimento: return "Conceder abatimento";
    case toRemessaCancelarAbatimento: return "Cancelar abatimento";
    case toRemessaConcederDesconto: return "Conceder desconto";
    case toRemessaCancelarDesconto: return "Cancelar desconto";
    case toRemessaAlterarVencimento: return "Alterar vencimento";
    case toRemessaProtestar: return "Protestar o título";
    case toRemessaCancelarInstrucaoProtesto: return "Cancelar instrução de protesto";
    case toRemessaDispensarJuros: return "Dispensar juros";
    case toRemessaAlterarNomeEnderecoSacado: return "Alterar nome e endereço do sacado";
    case toRemessaOutrasOcorrencias: return "Outras ocorrências de remessa";
    case toRetornoRegistroConfirmado: return "Registro do título foi confirmado";
    case toRetornoRegistroRecusado: return "Registro do título foi recusado";
    case toRetornoComandoRecusado: return "Comando recusado";
    case toRetornoLiquidado: return "O título foi liquidado";
    case toRetornoBaixado: return "O título foi baixado";
    case toRetornoRecebimentoInstrucaoBaixar: return "Recebimento de instrução para baixar título";
    case toRetornoBaixaOuLiquidacaoEstornada: return "Baixa / liquidação estornada";
    case toRetornoTituloEmSer: return "Título em ser";
    case toRetornoRecebimentoInstrucaoConcederAbatimento: return "Recebimento de instrução para conceder abatimento";
    case toRetornoAbatimentoConcedido: return "Abatimento concedido";
    case toRetornoRecebimentoInstrucaoCancelarAbatimento: return "Recebimento de instrução para cancelar abatimento";
    case toRetornoAbatimentoCancelado: return "Abatimento cancelado";
    case toRetornoRecebimentoInstrucaoConcederDesconto: return "Recebimento de instrução para conceder desconto";
    case toRetornoDescontoConcedido: return "Desconto concedido";
    case toRetornoRecebimentoInstrucaoCancelarDesconto: return "Recebimento de instrução para cancelar desconto";
    case toRetornoDescontoCancelado: return "Desconto cancelado";
    case toRetornoRecebimentoInstrucaoAlterarDados: return "Recebimento de instrução para alterar dados";
    case toRetornoDadosAlterados: return "Dados alterados";
    case toRetornoRecebimentoInstrucaoAlterarVencimento: return "Recebimento de instrução para alterar vencimento";
    case toRetornoVencimentoAlterado: return "Vencimento alterado";
    case toRetornoRecebimentoInstrucaoProtestar: return "Recebimento de instrução para protestar título";
    case toRetornoProtestado: return "Título protestado";
    case toRetornoRecebimentoInstrucaoSustarProtesto: return "Recebimento de instrução para sustar protesto";
    case toRetornoProtestoSustado: return "Protesto sustado";
    case toRetornoDebitoEmConta: return "Debitado em conta";
    case toRetornoRecebimentoInstrucaoAlterarNomeSacado: return "Recebimento de instrução para alterar nome do sacado";
    case toRetornoNomeSacadoAlterado: return "Nome do sacado alterado";
    case toRetornoRecebimentoInstrucaoAlterarEnderecoSacado:
        return "Recebimento instrução para alterar endereço do sacado";
    case toRetornoEnderecoSacadoAlterado: return "Endereço do sacado alterado";
    case toRetornoEncaminhadoACartorio: return "Título encaminhado para cartório";
    case toRetornoRetiradoDeCartorio: return "Título retirado do cartório";
    case toRetornoRecebimentoInstrucaoDispensarJuros: return "Recebimento de instrucão para dispensar juros";
    case toRetornoJurosDispensados: return "Juros dispensados";
    case toRetornoManutencaoTituloVencido: return "Manutenção de título vencido";
    case toRetornoRecebimentoInstrucaoAlterarTipoCobranca:
        return "Recebimento de instrução para alterar tipo de cobrança";
    case toRetornoTipoCobrancaAlterado: return "Tipo de cobrança alterado";
    case toRetornoDespesasProtesto: return "Despesas com protesto";
    case toRetornoDespesasSustacaoProtesto: return "Despesas com sustação de protesto";
    case toRetornoProtestoOuSustacaoEstornado: return "Protesto ou sustação estornado";
    case toRetornoDebitoTarifas: return "Débito de tarifas";
    case toRetornoOutrasOcorrencias: return "Outra ocorrência de retorno";
    // Also catches values outside the enumeration, so the function returns a text for every input.
    default: return "Outra ocorrência não identificada";
    }
}

// FormatCurr("#,##0.00", valor), held in place. A whole number of cents
// (every amount a return file carries) is written here the way that mask
// writes it, digits grouped by three, without parsing the mask for each of
// the report's many amounts; any other amount is rounded by FormatCurr
// itself.
class Dinheiro {
public:
    // Takes one of two ways: whole cents are written into digitos_, anything else goes through
    // FormatCurr into outro_. Either way texto_ ends up viewing storage inside this object.
    explicit Dinheiro(Currency valor)
    {
        // Raw units per cent. With a Scale of 10000 this is 100, so 1234.56 is held as 12345600
        // and makes 123456 cents.
        constexpr std::int64_t porCentavo = Currency::Scale / 100;
        const std::int64_t bruto = valor.Raw();
        // A remainder means fractions of a cent, which need rounding. INT64_MIN is sent the same
        // way because its negation below would overflow.
        if (bruto % porCentavo != 0 || bruto == INT64_MIN) {
            outro_ = FormatCurr("#,##0.00", valor);
            texto_ = outro_;
            return;
        }
        // The sign is dropped here and put back at the end, so the digit arithmetic works on a
        // non-negative number.
        std::uint64_t centavos = static_cast<std::uint64_t>(bruto < 0 ? -bruto : bruto) / porCentavo;
        // Written from the end: the cents, the decimal separator, then the
        // whole part in groups of three.
        char* p = digitos_ + sizeof digitos_;
        *--p = static_cast<char>('0' + centavos % 10);
        *--p = static_cast<char>('0' + centavos / 10 % 10);
        *--p = FormatSettings.DecimalSeparator;
        // For 1234567.89 the cents are 123456789: 9, 8 and the decimal separator are already
        // written, and 1234567 is left for the loop.
        std::uint64_t inteiros = centavos / 100;
        int escritos = 0;
        // The body runs at least once, so an amount below one still gets its leading zero: 5 cents
        // become 0,05 when the comma is the decimal separator.
        do {
            // The separator goes in only when another digit follows a full group. For 1234567 it
            // comes before the 4 and before the 1, while 123 gets none in front.
            if (escritos > 0 && escritos % 3 == 0) *--p = FormatSettings.ThousandSeparator;
            *--p = static_cast<char>('0' + inteiros % 10);
            inteiros /= 10;
            ++escritos;
        } while (inteiros != 0);
        if (bruto < 0) *--p = '-';
        // The text is right-aligned in the buffer and has no terminating zero, so it must be used
        // with its length.
        texto_ = std::string_view(p, static_cast<std::size_t>(digitos_ + sizeof digitos_ - p));
    }
    // A copy's texto_ would still point into the buffer of the object it was copied from, so
    // copying is ruled out.
    Dinheiro(const Dinheiro&) = delete;
    Dinheiro& operator=(const Dinheiro&) = delete;
    // The view is good only while the object lives. A temporary passed to Adicionar lasts until
    // that call is finished, which is long enough.
    operator std::string_view() const { return texto_; }

private:
    // An int64 has at most 19 digits. Two of them are cents, so 17 whole digits, 5 group
    // separators, the decimal separator, the cents and a sign need 26 characters.
    char digitos_[40];
    std::string outro_;
    std::string_view texto_;
};

// DateToStr(valor). The report's dates are few and repeat from title to
// title: the last one written in the default form (dd/mm/yyyy) is kept with
// its separator (plain statics behind a lock, as TextoBanco keeps its text).
std::string DataTexto(TDateTime valor)
{
    // Any other date format bypasses the kept text, because only the separator, and not the
    // format, is part of what is compared below.
    if (FormatSettings.ShortDateFormat != "dd/mm/yyyy") return DateToStr(valor);
    static std::mutex trava;
    static TDateTime ultima = 0;
    static char separador = 0;
    static std::string escrita;
    // Held until the returned copy has been made, so another thread cannot change escrita while it
    // is being copied.
    std::lock_guard lock(trava);
    // The empty test covers the first call: a date of 0 would otherwise match the starting value
    // of ultima and return an empty text.
    if (escrita.empty() || valor != ultima || separador != FormatSettings.DateSeparator) {
        // Converted before the keys are updated, so if DateToStr throws, the kept date and text
        // still belong together.
        escrita = DateToStr(valor);
        ultima = valor;
        separador = FormatSettings.DateSeparator;
    }
    return escrita;
}

// Whether any of the texts holds more than what Trim takes away (control
// characters and blanks): the same as Trim of the texts joined, without
// joining them.
template <class... T>
bool Preenchido(const T&... textos)
{
    // The cast matters for accented letters: where char is signed, their bytes are negative and
    // would count as blanks without it.
    auto preenchido = [](std::string_view texto) {
        return std::any_of(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20; });
    };
    // Stops at the first text with visible content. Each argument is taken as a std::string, so
    // field types that convert to one can be passed directly.
    return (preenchido(static_cast<const std::string&>(textos)) || ...);
}

// Report lines appended to a text, each followed by a line break.
struct TLinhasTexto {
    // Only refers to the caller's string, which must outlive this object. The type exists to
    // select the appending overload of Adicionar.
    std::string& Texto;
};

// A part of a report line: a text, or a literal (whose length is known).
template <class P>
std::string_view Parte(const P& parte)
{
    return std::string_view(parte);
}

// N counts the terminating zero, hence N - 1. A label passed on as a const char* takes the general
// overload, which measures it at run time.
template <std::size_t N>
std::string_view Parte(const char (&literal)[N])
{
    return std::string_view(literal, N - 1);
}

// One report line made of its parts: appended part by part to a text, or
// joined and added to a list.
template <class... P>
void Adicionar(TLinhasTexto& r, const P&... partes)
{
    (r.Texto.append(Parte(partes)), ...);
    // The break follows every line, so a single empty part produces a blank line.
    r.Texto += '\n';
}

// The parts are joined first because a list takes whole items; a line break inside a part stays
// within that one item.
template <class... P>
void Adicionar(TStrings& r, const P&... partes)
{
    std::string linha;
    (linha.append(Parte(partes)), ...);
    r.Add(linha);
}

// "341-7 - Banco Itaú S.A.": code, digit and name of the bank, kept for the
// next title of the same bank (a return file's titles share one); a plain
// static behind a lock, as a thread-local's destructor would keep a loaded
// module from unloading.
std::string TextoBanco(const TbsBanco& ABanco)
{
    static std::mutex trava;
    static std::string ultimoCodigo;
    static std::string ultimoTexto;
    std::lock_guard lock(trava);
    // Only the code is compared, so the digit and name kept must be the same for all banks with
    // that code. The empty test forces the text to be built on the first call.
    if (ABanco.Codigo.Texto() != ultimoCodigo || ultimoTexto.empty()) {
        ultimoTexto = ABanco.Codigo.Texto() + "-" + ABanco.Digito() + " - " + ABanco.Nome();
        ultimoCodigo = ABanco.Codigo.Texto();
    }
    return ultimoTexto;
}

// Writes the lines shared by cedente and sacado. The name line is always written; address and bank
// account appear only when there is something to show. R is either the text wrapper or a list.
template <class R>
void LinhasPessoa(R& r, const TbsPessoa& pessoa)
{
    // The registration type chooses the mask: as a CPF, 12345678909 comes out as 123.456.789-09. A
    // number of another type has no known form and is written as it stands.
    switch (pessoa.TipoInscricao) {
    case tiPessoaFisica:
        Adicionar(r, " Nome / CPF      : ", pessoa.Nome, " / ",
                  AplicarMascara("!000\\.000\\.000\\-00;0; ", pessoa.NumeroCPFCGC));
        break;
    case tiPessoaJuridica:
        Adicionar(r, " Nome / CNPJ     : ", pessoa.Nome, " / ",
                  AplicarMascara("!00\\.000\\.000\\/0000\\-00;0; ", pessoa.NumeroCPFCGC));
        break;
    default:
        Adicionar(r, " Nome / Inscrição: ", pessoa.Nome, " / ", pessoa.NumeroCPFCGC);
        break;
    }

    const TbsEndereco& e = pessoa.Endereco;
    const std::string& estado = e.Estado;
    const std::string& cep = e.CEP;
    // One filled field is enough for the whole line. The separators are fixed, so empty fields
    // leave their dashes standing.
    if (Preenchido(e.Rua, e.Numero, e.Complemento, e.Bairro, e.Cidade, estado, cep))
        Adicionar(r, " Endereço        : ", e.Rua, " ", e.Numero, " ", e.Complemento, " - ", e.Bairro, " - ",
                  e.Cidade, " - ", estado, " - ", AplicarMascara("00000-00;0; ", cep));

    const TbsContaBancaria& conta = pessoa.ContaBancaria;
    // The bank code decides about this line: without it, branch and account are left out even if
    // they are filled.
    if (!conta.Banco.Codigo.IsEmpty()) {
        Adicionar(r, " Banco/Ag./Conta : ", TextoBanco(conta.Banco), " / ", TrimmedView(conta.CodigoAgencia), " / ",
                  TrimmedView(conta.NumeroConta), "-", TrimmedView(conta.DigitoConta));
    }
}

// Writes one title between a blank line and a dashed rule. Both RelatorioTitulo overloads come
// through here, so list and text reports have the same content and order.
template <class R>
void BlocoTitulo(R& r, const TbsTitulo& t)
{
    // A date of 0 counts as not given, and its line is left out.
    auto data = [&](const char* rotulo, TDateTime valor) {
        if (valor != 0) Adicionar(r, rotulo, DataTexto(valor));
    };

    Adicionar(r, "");
    Adicionar(r, "Tipo ocorrência  : ", TextoOcorrencia(t.TipoOcorrencia));
    if (Preenchido(t.MotivoRejeicaoComando)) Adicionar(r, "Motivo rejeição  : ", t.MotivoRejeicaoComando);
    if (Preenchido(t.SeuNumero)) Adicionar(r, "Seu número       : ", t.SeuNumero);
    if (Preenchido(t.NossoNumero)) {
        // The check digit is calculated only when the account asks for it to be printed.
        if (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1)
            Adicionar(r, "Nosso número     : ", t.NossoNumero, "-", t.CalcularDigitoNossoNumero());
        else
            Adicionar(r, "Nosso número     : ", t.NossoNumero);
    }
    if (Preenchido(t.Carteira)) Adicionar(r, "Carteira         : ", t.Carteira);
    if (Preenchido(t.NumeroDocumento)) Adicionar(r, "Número documento : ", t.NumeroDocumento);
    data("Data documento   : ", t.DataDocumento);
    data("Data vencimento  : ", t.DataVencimento);
    data("Data ocorrência  : ", t.DataOcorrencia);
    data("Data crédito     : ", t.DataCredito);
    // Unlike the amounts below, this one is written even when it is zero.
    Adicionar(r, "Valor documento  : ", Dinheiro(t.ValorDocumento));
    if (t.ValorDespesaCobranca > 0) Adicionar(r, "Despesa cobrança : ", Dinheiro(t.ValorDespesaCobranca));
    data("Abatimento até   : ", t.DataAbatimento);
    if (t.ValorAbatimento > 0) Adicionar(r, "Valor abatimento : ", Dinheiro(t.ValorAbatimento));
    // With a date the amount is labelled as a discount per day valid until then; without one it is
    // a single discount. The interest further down follows the same pattern.
    if (t.ValorDesconto > 0) {
        if (t.DataDesconto != 0) {
            Adicionar(r, "Desconto até     : ", DataTexto(t.DataDesconto));
            Adicionar(r, "Vr. desconto/dia : ", Dinheiro(t.ValorDesconto));
        } else {
            Adicionar(r, "Valor desconto   : ", Dinheiro(t.ValorDesconto));
        }
    }
    if (t.ValorMoraJuros > 0) {
        if (t.DataMoraJuros != 0) {
            Adicionar(r, "Juros a partir de: ", DataTexto(t.DataMoraJuros));
            Adicionar(r, "Valor juros/dia  : ", Dinheiro(t.ValorMoraJuros));
        } else {
            Adicionar(r, "Valor mora/juros : ", Dinheiro(t.ValorMoraJuros));
        }
    }
    if (t.ValorOutrosCreditos > 0) Adicionar(r, "Outros acréscimos: ", Dinheiro(t.ValorOutrosCreditos));
    if (t.ValorIOF > 0) Adicionar(r, "Valor IOF        : ", Dinheiro(t.ValorIOF));
    // Shown only when a credit date exists. A document of 1000.00 with 2.50 collection cost, 10.00
    // discount, 5.00 interest and 1.50 other expenses gives 991.00.
    if (t.DataCredito != 0)
        Adicionar(r, "Valor do crédito : ",
                  Dinheiro(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento - t.ValorDesconto +
                           t.ValorMoraJuros + t.ValorOutrosCreditos - t.ValorOutrasDespesas));
    data("Protestar em     : ", t.DataProtesto);
    data("Baixar em        : ", t.DataBaixa);

    Adicionar(r, "CEDENTE");
    LinhasPessoa(r, t.Cedente);
    // Either half is enough to bring the line out, and the dash is written even when the other
    // half is blank.
    if (Preenchido(t.Cedente.CodigoCedente, t.Cedente.DigitoCodigoCedente))
        Adicionar(r, " Código cedente  : ", TrimmedView(t.Cedente.CodigoCedente), "-",
                  TrimmedView(t.Cedente.DigitoCodigoCedente));
    Adicionar(r, "SACADO");
    LinhasPessoa(r, t.Sacado);

    // The instruction lines one under the other, as one item.
    std::string instrucoes;
    // The break goes before each line but the first, so the joined text has none at its end.
    for (int i = 0; i < t.Instrucoes.Count(); ++i) instrucoes += (i > 0 ? "\n" : "") + t.Instrucoes[i];
    // Line breaks count as blank in Preenchido, so a list of empty instructions writes neither the
    // heading nor the text.
    if (Preenchido(instrucoes)) {
        Adicionar(r, "<INSTRUÇÕES>     :");
        Adicionar(r, instrucoes);
    }
    Adicionar(r, "");
    Adicionar(r, std::string(80, '-'));
}

}  // namespace

void TbsCobranca::RelatorioTitulo(const TbsTitulo& ATitulo, TStrings& ALinhas)
{
    BlocoTitulo(ALinhas, ATitulo);
}

// Appends to ATexto without clearing it, so the caller can collect several titles in one string.
void TbsCobranca::RelatorioTitulo(const TbsTitulo& ATitulo, std::string& ATexto)
{
    TLinhasTexto linhas{ATexto};
    BlocoTitulo(linhas, ATitulo);
}

// The caller owns the returned list. Titles follow the header in batch order; an empty batch
// yields the header alone.
std::unique_ptr<TStringList> TbsCobranca::GerarRelatorio() const
{
    auto r = std::make_unique<TStringList>();
    RelatorioCabecalho(*r);
    for (int i = 0; i < Titulos.Count(); ++i) RelatorioTitulo(Titulos[i], *r);
    return r;
}

// Adds the batch's own data between two double rules. The values are those of the moment of the
// call, so after a read they show the layout and movement type set from the return header.
void TbsCobranca::RelatorioCabecalho(TStrings& ALinhas) const
{
    TStrings* r = &ALinhas;
    r->Add(std::string(80, '='));
    r->Add("");
    r->Add("Nome do arquivo  : " + NomeArquivo);
    r->Add("Número do arquivo: " + IntToStr(NumeroArquivo));
    r->Add("Data do arquivo  : " + DateTimeToStr(DataArquivo));
    switch (LayoutArquivo) {
    case laCNAB240: r->Add("Layout do arquivo: CNAB240"); break;
    case laCNAB400: r->Add("Layout do arquivo: CNAB400"); break;
    // Covers laOutro, which a rejected header leaves behind, and any other layout without a name
    // here.
    default: r->Add("Layout do arquivo: Outro"); break;
    }
    switch (TipoMovimento) {
    case tmRemessa: r->Add("Tipo de movimento: Remessa"); break;
    case tmRetorno: r->Add("Tipo de movimento: Retorno"); break;
    case tmRemessaTeste: r->Add("Tipo de movimento: Remessa - Teste"); break;
    case tmRetornoTeste: r->Add("Tipo de movimento: Retorno - Teste"); break;
    default: r->Add("Tipo de movimento: Outro"); break;
    }
    r->Add("");
    r->Add(std::string(80, '='));
}
