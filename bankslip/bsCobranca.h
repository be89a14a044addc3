// Bank-slip object model: titles (boletos) with payee, payer and guarantor,
// their addresses and accounts, the bank, lists of titles and the collection
// batch; the shared text, mask and check-digit routines; the bar code with its
// digitable line and bar image. Bank rules live in the bank classes
// (bsBancos.h and the bsCob<code> units); nothing here touches a database.
#pragma once

#include "bankslip/bsImagem.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

// ---------------------------------------------------------------------------
// Enumerations. The ordinals are part of the interface: print layouts and the
// file routines test them.

enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum TAceiteDocumento { adSim, adNao };
enum TImprimeComprovanteEntrega { aSim, aNao };
enum TImprimeFichaRegistro { tSim, tNao };
enum TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };
enum TLayoutArquivo { laCNAB240, laCNAB400, laOutro };
enum TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

enum TEspecieDocumento {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa,
    edCosseguros, edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao,
    edDuplicataMercantil, edDuplicataMercantialIndicacao, edDuplicataRural,
    edDuplicataServico, edDuplicataServicoIndicacao, edFatura, edLetraCambio,
    edMensalidadeEscolar, edNotaCreditoComercial, edNotaCreditoExportacao,
    edNotaCreditoIndustrial, edNotaCreditoRural, edNotaDebito, edNotaPromissoria,
    edNotaPromissoriaRural, edNotaSeguro, edOutros, edParcelaConsorcio, edRecibo,
    edTriplicataMercantil, edTriplicataServico, edWarrant
};

// Ordinals 0 to 13 are remittance commands, 14 to 70 return events.
enum TTipoOcorrencia {
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta,
    toRemessaConcederAbatimento, toRemessaCancelarAbatimento, toRemessaConcederDesconto,
    toRemessaCancelarDesconto, toRemessaAlterarVencimento, toRemessaProtestar,
    toRemessaCancelarInstrucaoProtesto, toRemessaDispensarJuros,
    toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias,
    toRetornoRegistroConfirmado, toRetornoRegistroRecusado, toRetornoComandoRecusado,
    toRetornoLiquidado, toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente,
    toRetornoLiquidadoSaldoRestante, toRetornoLiquidadoSemRegistro,
    toRetornoLiquidadoPorConta, toRetornoBaixaSolicitada, toRetornoBaixado,
    toRetornoBaixadoPorDevolucao, toRetornoBaixadoFrancoPagamento,
    toRetornoBaixaPorProtesto, toRetornoRecebimentoInstrucaoBaixar,
    toRetornoBaixaOuLiquidacaoEstornada, toRetornoTituloEmSer,
    toRetornoRecebimentoInstrucaoConcederAbatimento, toRetornoAbatimentoConcedido,
    toRetornoRecebimentoInstrucaoCancelarAbatimento, toRetornoAbatimentoCancelado,
    toRetornoRecebimentoInstrucaoConcederDesconto, toRetornoDescontoConcedido,
    toRetornoRecebimentoInstrucaoCancelarDesconto, toRetornoDescontoCancelado,
    toRetornoRecebimentoInstrucaoAlterarDados, toRetornoDadosAlterados,
    toRetornoRecebimentoInstrucaoAlterarVencimento, toRetornoVencimentoAlterado,
    toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa,
    toRetornoRecebimentoInstrucaoProtestar, toRetornoProtestado,
    toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio,
    toRetornoRecebimentoInstrucaoDispensarJuros, toRetornoJurosDispensados,
    toRetornoManutencaoTituloVencido, toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
    toRetornoTipoCobrancaAlterado, toRetornoDespesasProtesto,
    toRetornoDespesasSustacaoProtesto, toRetornoDebitoCustasAntecipadas,
    toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital,
    toRetornoProtestoOuSustacaoEstornado, toRetornoDebitoTarifas,
    toRetornoAcertoDepositaria, toRetornoOutrasOcorrencias
};

// Value names of an enumeration, indexed by ordinal (for files, tools and
// streaming by name).
template <class E> std::span<const char* const> ValoresEnumeracao();
template <> std::span<const char* const> ValoresEnumeracao<TTipoInscricao>();
template <> std::span<const char* const> ValoresEnumeracao<TAceiteDocumento>();
template <> std::span<const char* const> ValoresEnumeracao<TImprimeComprovanteEntrega>();
template <> std::span<const char* const> ValoresEnumeracao<TImprimeFichaRegistro>();
template <> std::span<const char* const> ValoresEnumeracao<TEmissaoBoleto>();
template <> std::span<const char* const> ValoresEnumeracao<TLayoutArquivo>();
template <> std::span<const char* const> ValoresEnumeracao<TTipoMovimento>();
template <> std::span<const char* const> ValoresEnumeracao<TEspecieDocumento>();
template <> std::span<const char* const> ValoresEnumeracao<TTipoOcorrencia>();

// The name of the value; nullptr for a value outside the enumeration.
template <class E>
const char* NomeValorConhecido(E valor)
{
    auto nomes = ValoresEnumeracao<E>();
    auto i = static_cast<std::size_t>(valor);
    return i < nomes.size() ? nomes[i] : nullptr;
}

// The name of the value, or its number for one outside the enumeration.
template <class E>
std::string NomeValor(E valor)
{
    const char* nome = NomeValorConhecido(valor);
    return nome ? nome : std::to_string(static_cast<int>(valor));
}

// False when the name is not a value of E; valor is left unchanged then.
template <class E>
bool ValorPorNome(std::string_view nome, E& valor)
{
    auto nomes = ValoresEnumeracao<E>();
    for (std::size_t i = 0; i < nomes.size(); ++i)
        if (nome == nomes[i]) {
            valor = static_cast<E>(i);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Text properties whose write normalises the value (fixed widths, the bank
// code). They read as a std::string and are written from one.

template <class Regra>
class TTextoNormalizado {
public:
    TTextoNormalizado() = default;
    TTextoNormalizado(const std::string& s) : valor_(Regra::Normalizar(s)) {}
    TTextoNormalizado(const char* s) : valor_(Regra::Normalizar(s)) {}
    TTextoNormalizado& operator=(const std::string& s) { valor_ = Regra::Normalizar(s); return *this; }
    TTextoNormalizado& operator=(const char* s) { valor_ = Regra::Normalizar(s); return *this; }

    operator const std::string&() const noexcept { return valor_; }
    const std::string& Texto() const noexcept { return valor_; }
    bool IsEmpty() const noexcept { return valor_.empty(); }

    friend bool operator==(const TTextoNormalizado&, const TTextoNormalizado&) = default;
    friend bool operator==(const TTextoNormalizado& a, const std::string& b) { return a.valor_ == b; }
    friend bool operator==(const TTextoNormalizado& a, const char* b) { return a.valor_ == b; }

private:
    std::string valor_;
};

// Keeps at most N characters (UTF-16 code units, as the platform counts).
template <int N>
struct TRegraCorte {
    static std::string Normalizar(const std::string& s);
};

// Bank code: fitted to 3 characters with zeros on the left; "000" becomes
// the empty code.
struct TRegraCodigoBanco {
    static std::string Normalizar(const std::string& s);
};

using TEstado = TTextoNormalizado<TRegraCorte<2>>;
using TCEP = TTextoNormalizado<TRegraCorte<8>>;
using TCodigoBanco = TTextoNormalizado<TRegraCodigoBanco>;

extern template struct TRegraCorte<2>;
extern template struct TRegraCorte<8>;

// ---------------------------------------------------------------------------
// Shared routines.

// Cleans the text (upper case, trimmed, accents replaced, signs outside the
// allowed set turned to blanks) and fits it to width characters: padded on the
// left with fill keeping the last width characters, or on the right keeping the
// first. A fill that is not a digit or ASCII letter pads with blanks. With the
// defaults it gives the usual "zeros on the left" fitting.
std::string AjustarCampo(const std::string& ATexto, int ATamanho, bool APreencherDireita = false,
                         char APreenchimento = '0');
// Formats the text through an edit mask ("body;save-literals;blank").
std::string AplicarMascara(const std::string& AMascara, const std::string& ATexto);
// The text from its first '-' or nonzero digit on; empty when there is none.
std::string RemoverZerosEsquerda(const std::string& ATexto);

// Check-digit routines. Every character must be a decimal digit; anything
// else raises rtl::EConvertError naming it as not a valid integer value.
std::string Modulo10(const std::string& ANumero);
std::string Modulo11(const std::string& ANumero, int ABase = 9, bool AResto = false);
std::string Modulo11Base9(const std::string& ANumero);
// Sum of the digits multiplied, from the left, by the weights (digits of
// APesos, repeated as needed).
int SomaPesos(const std::string& ANumero, std::string_view APesos);
// Weights "019731973197319731973"; the number has exactly 21 digits.
std::string Modulo10Pesos(const std::string& ANumero);
// As Modulo11, but remainder 0 gives 1 and remainder 1 gives 0.
std::string Modulo11Variante(const std::string& ANumero, int ABase = 9, bool AResto = false);

// Due-date factor of the bar code: days since 7 October 1997; from
// 3 July 2000 on it runs 1000..9999 and starts again at 1000 every 9000 days
// (22 February 2025 is 1000 again). An unset date (0) gives 0000, "no due
// date". Earlier dates give the plain day count (negative before 1997).
std::string FatorVencimento(rtl::TDateTime ADataVencimento);

// Lines of text that copy with the object holding them (the runtime's string
// list does not copy by itself); writing one copies the given lines.
class TbsLinhas : public rtl::TStringList {
public:
    TbsLinhas() = default;
    TbsLinhas(const TbsLinhas& other) : rtl::TStringList() { Assign(other); }
    TbsLinhas& operator=(const TbsLinhas& other)
    {
        if (this != &other) Assign(other);
        return *this;
    }
    using rtl::TStringList::Assign;
};

// ---------------------------------------------------------------------------
// The model. Plain properties are public fields; object properties are owned
// members, written only through Assign (which copies into the existing
// object). Assign copies every property.
//
// Each class lists its published properties, in published order, through
// Publicadas(visitor): visitor(name, &Class::Member) for every property;
// members of class type are nested objects with a list of their own. Dates
// are the double-typed members.

class TbsTitulo;
class TBoleto;
class TBoleto104;
class TBoleto021;
class TBoletoSemRegistro;
namespace report { class TReport; }

class TbsEndereco {
public:
    std::string Rua;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    std::string Cidade;
    TEstado Estado;
    TCEP CEP;
    std::string EMail;

    void Assign(const TbsEndereco& AEndereco) { *this = AEndereco; }

    template <class V>
    static void Publicadas(V&& v)
    {
        v("Rua", &TbsEndereco::Rua);
        v("Numero", &TbsEndereco::Numero);
        v("Complemento", &TbsEndereco::Complemento);
        v("Bairro", &TbsEndereco::Bairro);
        v("Cidade", &TbsEndereco::Cidade);
        v("Estado", &TbsEndereco::Estado);
        v("CEP", &TbsEndereco::CEP);
        v("EMail", &TbsEndereco::EMail);
    }
};

// A bank named by its code; its name comes from the bank class registered for
// the code (bsBancos.h).
class TbsBanco {
public:
    TCodigoBanco Codigo;

    // Check digit of the code; empty for an empty code.
    std::string Digito() const;
    // Name of the bank; raises "O banco %s não está disponível" when no class
    // is registered for the code.
    std::string Nome() const;

    void Assign(const TbsBanco& ABanco) { *this = ABanco; }

    template <class V>
    static void Publicadas(V&& v)
    {
        v("Codigo", &TbsBanco::Codigo);
    }
};

class TbsContaBancaria {
public:
    TbsBanco Banco;
    std::string CodigoAgencia;
    std::string DigitoAgencia;
    std::string PostoAgencia;
    std::string NumeroConta;
    std::string DigitoConta;
    std::string BancoCorrespondente;
    std::string CodigoAgenciaCorrespondente;
    std::string DigitoAgenciaCorrespondente;
    std::string NumeroContaCorrespondente;
    std::string DigitoContaCorrespondente;
    std::string CIP;
    std::string NomeCliente;
    std::string TipoConta;
    std::string UsoBanco;
    std::string TipoContrato;
    std::string NumeroContrato;
    std::string DigitoContrato;
    int ImprimirDigitoBoleto = 0;
    int NossoNumeroRegraPadrao = 0;
    std::string BoletoResponsabilidade;

    void Assign(const TbsContaBancaria& AContaBancaria) { *this = AContaBancaria; }

    template <class V>
    static void Publicadas(V&& v)
    {
        using C = TbsContaBancaria;
        v("Banco", &C::Banco);
        v("CodigoAgencia", &C::CodigoAgencia);
        v("DigitoAgencia", &C::DigitoAgencia);
        v("PostoAgencia", &C::PostoAgencia);
        v("NumeroConta", &C::NumeroConta);
        v("DigitoConta", &C::DigitoConta);
        v("BancoCorrespondente", &C::BancoCorrespondente);
        v("CodigoAgenciaCorrespondente", &C::CodigoAgenciaCorrespondente);
        v("DigitoAgenciaCorrespondente", &C::DigitoAgenciaCorrespondente);
        v("NumeroContaCorrespondente", &C::NumeroContaCorrespondente);
        v("DigitoContaCorrespondente", &C::DigitoContaCorrespondente);
        v("CIP", &C::CIP);
        v("NomeCliente", &C::NomeCliente);
        v("TipoConta", &C::TipoConta);
        v("UsoBanco", &C::UsoBanco);
        v("TipoContrato", &C::TipoContrato);
        v("NumeroContrato", &C::NumeroContrato);
        v("DigitoContrato", &C::DigitoContrato);
        v("ImprimirDigitoBoleto", &C::ImprimirDigitoBoleto);
        v("NossoNumeroRegraPadrao", &C::NossoNumeroRegraPadrao);
        v("BoletoResponsabilidade", &C::BoletoResponsabilidade);
    }
};

// A person or firm: payer, guarantor, and the base of the payee.
class TbsPessoa {
public:
    TTipoInscricao TipoInscricao = tiPessoaFisica;
    std::string NumeroCPFCGC;
    std::string Nome;
    std::string EnderecoCedente;
    std::string RazaoSocial;
    TbsEndereco Endereco;
    TbsContaBancaria ContaBancaria;

    // Copies the person's own properties; called on a payee with a plain
    // person it leaves the payee's codes alone.
    void Assign(const TbsPessoa& APessoa) { TbsPessoa::operator=(APessoa); }

    template <class V>
    static void Publicadas(V&& v)
    {
        v("TipoInscricao", &TbsPessoa::TipoInscricao);
        v("NumeroCPFCGC", &TbsPessoa::NumeroCPFCGC);
        v("Nome", &TbsPessoa::Nome);
        v("EnderecoCedente", &TbsPessoa::EnderecoCedente);
        v("RazaoSocial", &TbsPessoa::RazaoSocial);
        v("Endereco", &TbsPessoa::Endereco);
        v("ContaBancaria", &TbsPessoa::ContaBancaria);
    }
};

// The payee (beneficiary) with its agreement and payee codes.
class TbsCedente : public TbsPessoa {
public:
    std::string CodigoConvenio;
    std::string IdentificacaoEmpresa;
    std::string CodigoEmpresaBanco;
    std::string CodigoCedente;
    std::string DigitoCodigoCedente;
    std::string LinhaDigitavelRecibPagador;
    bool Cedente7posicoes = false;

    void Assign(const TbsCedente& ACedente) { *this = ACedente; }
    using TbsPessoa::Assign;

    template <class V>
    static void Publicadas(V&& v)
    {
        TbsPessoa::Publicadas(v);
        v("CodigoConvenio", &TbsCedente::CodigoConvenio);
        v("IdentificacaoEmpresa", &TbsCedente::IdentificacaoEmpresa);
        v("CodigoEmpresaBanco", &TbsCedente::CodigoEmpresaBanco);
        v("CodigoCedente", &TbsCedente::CodigoCedente);
        v("DigitoCodigoCedente", &TbsCedente::DigitoCodigoCedente);
        v("LinhaDigitavelRecibPagador", &TbsCedente::LinhaDigitavelRecibPagador);
        v("Cedente7posicoes", &TbsCedente::Cedente7posicoes);
    }
};

// One bar code: the 44 digits, their digitable line and bar image.
class TbsCobCodBar {
public:
    std::string Codigo;

    // Five groups: "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE".
    std::string LinhaDigitavel() const;
    // Interleaved 2 of 5 bars, 50 pixels high, one pixel per narrow element
    // and three per wide one, no quiet zone. A code with a non-digit gives a
    // picture 0 pixels wide.
    TMonoBitmap Imagem() const;
    // Elements as 0 (narrow) and 1 (wide), bar and space alternately, with
    // start "0000" and stop "100"; "Erro" when the code holds a non-digit.
    std::string PadraoBarras() const;
};

// One title (bank slip).
class TbsTitulo {
public:
    TbsTitulo();
    TbsTitulo(const TbsTitulo&) = default;
    TbsTitulo(TbsTitulo&&) = default;
    TbsTitulo& operator=(const TbsTitulo&) = default;
    TbsTitulo& operator=(TbsTitulo&&) = default;
    virtual ~TbsTitulo();

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    std::string OcorrenciaOriginal;
    std::string MotivoRejeicaoComando;
    std::string LocalPagamento;
    TbsCedente Cedente;
    TbsPessoa Sacado;
    TbsPessoa SacadoAvalista;
    std::string SeuNumero;
    std::string NossoNumero;
    std::string NumeroDocumento;
    std::string Carteira;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    rtl::TDateTime DataProcessamento = 0;
    rtl::TDateTime DataDocumento = 0;
    rtl::TDateTime DataVencimento = 0;
    rtl::TDateTime DataOcorrencia = 0;
    rtl::TDateTime DataCredito = 0;
    rtl::TDateTime DataAbatimento = 0;
    rtl::TDateTime DataDesconto = 0;
    rtl::TDateTime DataMoraJuros = 0;
    rtl::TDateTime DataProtesto = 0;
    rtl::TDateTime DataBaixa = 0;
    rtl::Currency ValorDocumento;
    rtl::Currency ValorDespesaCobranca;
    rtl::Currency ValorAbatimento;
    rtl::Currency ValorDesconto;
    rtl::Currency ValorMoraJuros;
    rtl::Currency ValorIOF;
    rtl::Currency ValorOutrasDespesas;
    rtl::Currency ValorOutrosCreditos;
    TbsLinhas Instrucoes;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    rtl::Currency DescontoAbatimento;
    rtl::Currency ValorCobrado;
    std::string Parcela;
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1;
    std::string DataJuliana;
    std::string ChaveASBACE;
    int GeraObsevacaoPadraoVariaveis = 0;

    // Copies every property of ATitulo into this title.
    void Assign(const TbsTitulo& ATitulo);

    // The check digit of NossoNumero by the rule of the payee's bank. Raises
    // "Os boletos para o banco %s não estão disponíveis" for an unregistered
    // bank.
    std::string CalcularDigitoNossoNumero() const;
    std::string DigitoNossoNumero() const { return CalcularDigitoNossoNumero(); }

    // Builds the 44-digit bar code of the title (and sets ChaveASBACE). Raises
    // a clear error for an amount that is negative or does not fit ten digits
    // of cents, a due date before 7 October 1997, or a bank free field that is
    // not 25 characters long.
    TbsCobCodBar CodigoBarra();

    // Sum of three decimal numbers written with the process's separator.
    std::string ModuloHsbc(const std::string& Valor1, const std::string& Valor2,
                           const std::string& Valor3);

    // The printed slip (bsBoletoSaida.cpp), built anew on every call from the
    // title's current values on the layout chosen by its bank code.
    // Visualizar shows the preview window and returns when it is closed.
    void Visualizar();
    // Sends one copy of every page to the report's printer.
    void Imprimir();
    // Writes the slip as a PDF file in the temporary folder and returns its
    // path; MensagemInstrucao receives the instruction lines printed on the
    // slip. Operacao "I..." then prints it, "V..." previews it; OrigemGeracao
    // other than "A" first points the report at a PDF printer.
    std::string GerarPDF(const std::string& Operacao, const std::string& OrigemGeracao,
                         rtl::TStrings& MensagemInstrucao);
    // The first page of the general layout as a one-bit picture at the design
    // scale (96 pixels per inch).
    TMonoBitmap ImagemBoleto();
    // The compensation slip cut from its page picture.
    TMonoBitmap ImagemFichaCompensacao();
    // Makes the first installed printer whose name holds "PDF" the report's
    // printer; with none the report's printer stays.
    void SelecionarImpressoraPDF(report::TReport& ARelatorio);

    template <class V>
    static void Publicadas(V&& v)
    {
        using T = TbsTitulo;
        v("TipoOcorrencia", &T::TipoOcorrencia);
        v("OcorrenciaOriginal", &T::OcorrenciaOriginal);
        v("MotivoRejeicaoComando", &T::MotivoRejeicaoComando);
        v("LocalPagamento", &T::LocalPagamento);
        v("Cedente", &T::Cedente);
        v("Sacado", &T::Sacado);
        v("SacadoAvalista", &T::SacadoAvalista);
        v("SeuNumero", &T::SeuNumero);
        v("NossoNumero", &T::NossoNumero);
        v("NumeroDocumento", &T::NumeroDocumento);
        v("Carteira", &T::Carteira);
        v("AceiteDocumento", &T::AceiteDocumento);
        v("ImprimeComprovanteEntrega", &T::ImprimeComprovanteEntrega);
        v("ImprimeFichaRegistro", &T::ImprimeFichaRegistro);
        v("EspecieDocumento", &T::EspecieDocumento);
        v("DataProcessamento", &T::DataProcessamento);
        v("DataDocumento", &T::DataDocumento);
        v("DataVencimento", &T::DataVencimento);
        v("DataOcorrencia", &T::DataOcorrencia);
        v("DataCredito", &T::DataCredito);
        v("DataAbatimento", &T::DataAbatimento);
        v("DataDesconto", &T::DataDesconto);
        v("DataMoraJuros", &T::DataMoraJuros);
        v("DataProtesto", &T::DataProtesto);
        v("DataBaixa", &T::DataBaixa);
        v("ValorDocumento", &T::ValorDocumento);
        v("ValorDespesaCobranca", &T::ValorDespesaCobranca);
        v("ValorAbatimento", &T::ValorAbatimento);
        v("ValorDesconto", &T::ValorDesconto);
        v("ValorMoraJuros", &T::ValorMoraJuros);
        v("ValorIOF", &T::ValorIOF);
        v("ValorOutrasDespesas", &T::ValorOutrasDespesas);
        v("ValorOutrosCreditos", &T::ValorOutrosCreditos);
        v("Instrucoes", &T::Instrucoes);
        v("EmissaoBoleto", &T::EmissaoBoleto);
        v("DescontoAbatimento", &T::DescontoAbatimento);
        v("ValorCobrado", &T::ValorCobrado);
        v("Parcela", &T::Parcela);
        v("TipoIdentificadorBoleto", &T::TipoIdentificadorBoleto);
        v("CobrancaRegistrada", &T::CobrancaRegistrada);
        v("DataJuliana", &T::DataJuliana);
        v("ChaveASBACE", &T::ChaveASBACE);
        v("GeraObsevacaoPadraoVariaveis", &T::GeraObsevacaoPadraoVariaveis);
    }

private:
    // The fills of the four layouts (bsBoletoPreencher.cpp), reached through
    // CriarBoletoPreenchido (bsBoleto.h).
    friend struct TbsAcessoPreenchimento;
    void PreencherBoleto(TBoleto& ARelatorio);
    void PreencherBoleto104(TBoleto104& ARelatorio);
    void PreencherBoleto021(TBoleto021& ARelatorio);
    void PreencherBoletoSemRegistro(TBoletoSemRegistro& ARelatorio);
};

// Whether T lists published properties (a nested object of the model).
template <class T>
concept TemPropriedadesPublicadas = requires { &T::template Publicadas<void (*)(const char*, int)>; };

// Calls f(path, value) for every published property of obj that is not a
// nested object, in published order; nested objects are walked in place and
// their properties named "Object.Property". The value is a reference to the
// member (const when obj is const).
template <class T, class F>
void PercorrerPropriedades(T& obj, F&& f, const std::string& prefixo = {})
{
    std::remove_const_t<T>::Publicadas([&](const char* nome, auto membro) {
        auto& valor = obj.*membro;
        using V = std::remove_cvref_t<decltype(valor)>;
        if constexpr (TemPropriedadesPublicadas<V>)
            PercorrerPropriedades(valor, f, prefixo + nome + ".");
        else
            f(prefixo + nome, valor);
    });
}

// The properties of a title that a return file's reader set, each known by
// its place in the title, so that a writer can leave out what the file did
// not carry without comparing values (a carried value may equal the
// default). The places are the same in every title, so one record serves all
// the titles a reader sets alike.
class TbsPropriedadesLidas {
public:
    // Records a property of ATitulo as set; gives the property back so the
    // reader writes it in the same statement: ler(t.NossoNumero) = ...
    class TMarcador {
    public:
        template <class V>
        V& operator()(V& AMembro) const
        {
            lidas_.Marcar(titulo_, &AMembro);
            return AMembro;
        }

    private:
        friend class TbsPropriedadesLidas;
        TMarcador(TbsPropriedadesLidas& ALidas, const TbsTitulo& ATitulo) : lidas_(ALidas), titulo_(ATitulo) {}
        TbsPropriedadesLidas& lidas_;
        const TbsTitulo& titulo_;
    };
    TMarcador Marcador(const TbsTitulo& ATitulo) { return TMarcador(*this, ATitulo); }

    void Marcar(const TbsTitulo& ATitulo, const void* AMembro)
    {
        const auto inicio = reinterpret_cast<const char*>(&ATitulo);
        const auto membro = static_cast<const char*>(AMembro);
        if (membro < inicio || membro >= inicio + sizeof(TbsTitulo)) FalharMarcar();
        const auto lugar = static_cast<std::size_t>(membro - inicio);
        lugares_[lugar / 64] |= std::uint64_t(1) << (lugar % 64);
    }
    // Whether a property set lies within the ATamanho bytes at AMembro of
    // ATitulo: the property itself, or any property of a nested object.
    bool Contem(const TbsTitulo& ATitulo, const void* AMembro, std::size_t ATamanho) const
    {
        const auto inicio = reinterpret_cast<const char*>(&ATitulo);
        const auto membro = static_cast<const char*>(AMembro);
        if (membro < inicio || membro >= inicio + sizeof(TbsTitulo) || ATamanho == 0) return false;
        const auto de = static_cast<std::size_t>(membro - inicio);
        const std::size_t ate = de + ATamanho < sizeof(TbsTitulo) ? de + ATamanho : sizeof(TbsTitulo);
        if (de / 64 == (ate - 1) / 64) {  // within one word: most properties
            const std::size_t bits = ate - de;
            const std::uint64_t mascara = (bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1) << (de % 64);
            return (lugares_[de / 64] & mascara) != 0;
        }
        return ContemEmPalavras(de, ate);
    }
    bool Vazia() const;
    bool operator==(const TbsPropriedadesLidas&) const = default;

    // Copies the recorded properties of ADe into APara (titles alike).
    void Copiar(const TbsTitulo& ADe, TbsTitulo& APara) const;

private:
    bool ContemEmPalavras(std::size_t ADe, std::size_t AAte) const;
    [[noreturn]] static void FalharMarcar();
    // One bit per byte of the title, set at the first byte of each property
    // recorded: a fixed block, cheap to copy from title to title.
    static constexpr std::size_t kPalavras = (sizeof(TbsTitulo) + 63) / 64;
    std::uint64_t lugares_[kPalavras] = {};
};

// Receives each title a return reader has finished, with the properties the
// file set on it. A receiver either looks at each title, which stays the
// reader's (a 400-column reader goes on with it to the next detail), or,
// made with Tomar, takes each title over: the title is moved to it and the
// reader goes on with a copy of what it carries.
class TbsReceberTitulo {
public:
    using TVer = std::function<void(const TbsTitulo&, const TbsPropriedadesLidas&)>;
    using TTomar = std::function<void(TbsTitulo&&, const TbsPropriedadesLidas&)>;

    template <class F>
        requires std::is_invocable_v<F&, const TbsTitulo&, const TbsPropriedadesLidas&>
    TbsReceberTitulo(F AVer) : ver_(std::move(AVer))
    {
    }
    static TbsReceberTitulo Tomar(TTomar ATomar)
    {
        TbsReceberTitulo r;
        r.tomar_ = std::move(ATomar);
        return r;
    }

    bool Toma() const { return static_cast<bool>(tomar_); }
    // Hands ATitulo over: moved when the receiver takes titles.
    void operator()(TbsTitulo& ATitulo, const TbsPropriedadesLidas& ALidas) const
    {
        if (tomar_)
            tomar_(std::move(ATitulo), ALidas);
        else
            ver_(ATitulo, ALidas);
    }

private:
    TbsReceberTitulo() = default;
    TVer ver_;
    TTomar tomar_;
};

// An owning list of titles.
class TbsTituloList {
public:
    TbsTituloList() = default;
    TbsTituloList(const TbsTituloList&) = delete;
    TbsTituloList& operator=(const TbsTituloList&) = delete;

    int Count() const { return static_cast<int>(itens_.size()); }
    // Appends a copy of ATitulo (the caller keeps its own) and returns its index.
    int Add(const TbsTitulo& ATitulo);
    // Appends ATitulo itself, moved into the list, and returns its index.
    int Add(TbsTitulo&& ATitulo);
    // Inserts the title itself at Index (0..Count); the list owns it.
    void Insert(int Index, std::unique_ptr<TbsTitulo> ATitulo);
    // "List index out of bounds (%d)" outside 0..Count-1.
    TbsTitulo& Items(int Index) const;
    TbsTitulo& operator[](int Index) const { return Items(Index); }
    // Stores ATitulo at Index; the title stored there before is freed.
    void SetItems(int Index, std::unique_ptr<TbsTitulo> ATitulo);
    // Removes and frees the title; its former index, or -1 when not listed.
    int Remove(const TbsTitulo* ATitulo);
    int IndexOf(const TbsTitulo* ATitulo) const;
    void Delete(int Index);
    void Clear() { itens_.clear(); }

    // Index of the first title from AStartAt on whose class is exactly T
    // (AExact) or is T or derives from it; -1 when none.
    template <class T>
    int FindInstanceOf(bool AExact = true, int AStartAt = 0) const
    {
        for (int i = AStartAt < 0 ? 0 : AStartAt; i < Count(); ++i) {
            TbsTitulo* t = itens_[i].get();
            if (AExact ? typeid(*t) == typeid(T) : dynamic_cast<T*>(t) != nullptr)
                return i;
        }
        return -1;
    }

private:
    void CheckIndex(int Index, int limit) const;
    std::vector<std::unique_ptr<TbsTitulo>> itens_;
};

// A collection batch: file data and a list of titles for remittance and
// return files.
class TbsCobranca {
public:
    std::string NomeArquivo;
    int NumeroArquivo = 0;
    rtl::TDateTime DataArquivo = 0;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TbsTituloList Titulos;

    // Remittance and return files and the report (bsCobrancaArquivo.cpp).
    // GerarRemessa writes the file NomeArquivo through the bank class of the
    // first title; false when that bank produces none (no file is written).
    bool GerarRemessa();
    // Reads the file NomeArquivo into Titulos through the bank class that its
    // first line names; false when it has fewer than three lines or the bank
    // reads no return files.
    bool LerRetorno();
    // A receiver for the readers' title-by-title form that keeps each title
    // in Titulos (moved in, not copied): the list form of every reader.
    TbsReceberTitulo GuardarTitulos();
    // The report of the batch and its titles; the caller owns the list.
    std::unique_ptr<rtl::TStringList> GerarRelatorio() const;
    // The same report in parts, for a caller that does not keep the titles:
    // the batch's opening lines, and the block of one title, each appended
    // to ALinhas, or to ATexto with a line break after each line.
    void RelatorioCabecalho(rtl::TStrings& ALinhas) const;
    static void RelatorioTitulo(const TbsTitulo& ATitulo, rtl::TStrings& ALinhas);
    static void RelatorioTitulo(const TbsTitulo& ATitulo, std::string& ATexto);
    std::unique_ptr<rtl::TStringList> Relatorio() const { return GerarRelatorio(); }

    template <class V>
    static void Publicadas(V&& v)
    {
        v("NomeArquivo", &TbsCobranca::NomeArquivo);
        v("NumeroArquivo", &TbsCobranca::NumeroArquivo);
        v("DataArquivo", &TbsCobranca::DataArquivo);
        v("LayoutArquivo", &TbsCobranca::LayoutArquivo);
        v("TipoMovimento", &TbsCobranca::TipoMovimento);
    }
};
