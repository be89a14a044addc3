// Bank 104 (Caixa Econômica Federal): the choice between its two file
// layouts, and the 240-column files: the remittance (file header, one
// service batch with segments P and Q per title, trailers) and the return
// (segments T and U per title).
#include "bankslip/bsCnab.h"

#include "bankslip/bsArquivoRemessa.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <cmath>

using namespace rtl;

namespace {

const char* const kCodigoCaixa = "104";
const char* const kNomeCaixa = "Caixa Econ. Federal";

std::string CodigoInscricaoCedente(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica: return "1";
    case tiPessoaJuridica: return "2";
    default: return "3";
    }
}

std::string CodigoInscricaoSacado(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica: return "1";
    case tiPessoaJuridica: return "2";
    default: return "9";
    }
}

TTipoInscricao InscricaoRetorno(const std::string& codigo)
{
    if (codigo == "1") return tiPessoaFisica;
    if (codigo == "2") return tiPessoaJuridica;
    return tiOutro;
}

std::string CodigoMovimento(const TbsTitulo& t)
{
    switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaConcederDesconto: return "07";
    case toRemessaCancelarDesconto: return "08";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "10";
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado: return "31";
    default: FalharOcorrenciaRemessa(t);
    }
}

// Who issues the slip and who delivers it (positions 61 and 62 of segment P).
std::string CodigoEmissaoEntrega(const TbsTitulo& t)
{
    switch (t.EmissaoBoleto) {
    case ebBancoEmite: return "11";
    case ebClienteEmite: return "22";
    case ebBancoReemite: return "41";
    case ebBancoNaoReemite: return "52";
    default:
        throw Exception(Format("Identificação inválida de emissão de boleto em remessa - Nosso número: %s / Seu número: %s",
                               t.NossoNumero, t.SeuNumero));
    }
}

std::string CodigoEspecie(TEspecieDocumento especie)
{
    switch (especie) {
    case edApoliceSeguro: return "20";
    case edCheque: return "01";
    case edDuplicataMercantil: return "02";
    case edDuplicataMercantialIndicacao: return "03";
    case edDuplicataRural: return "06";
    case edDuplicataServico: return "04";
    case edDuplicataServicoIndicacao: return "05";
    case edFatura: return "18";
    case edLetraCambio: return "07";
    case edMensalidadeEscolar: return "21";
    case edNotaCreditoComercial: return "08";
    case edNotaCreditoExportacao: return "09";
    case edNotaCreditoIndustrial: return "10";
    case edNotaCreditoRural: return "11";
    case edNotaDebito: return "19";
    case edNotaPromissoria: return "12";
    case edNotaPromissoriaRural: return "13";
    case edNotaSeguro: return "16";
    case edParcelaConsorcio: return "22";
    case edRecibo: return "17";
    case edTriplicataMercantil: return "14";
    case edTriplicataServico: return "15";
    default: return "99";
    }
}

TTipoOcorrencia OcorrenciaRetorno(int codigo)
{
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3:
    case 30: return toRetornoRegistroRecusado;
    case 6:
    case 17: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 12: return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13: return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14: return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 24: return toRetornoRetiradoDeCartorio;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoComandoRecusado;
    case 27: return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28: return toRetornoDebitoTarifas;
    case 36: return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37: return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43: return toRetornoProtestoOuSustacaoEstornado;
    case 44: return toRetornoBaixaOuLiquidacaoEstornada;
    case 45: return toRetornoDadosAlterados;
    default: return toRetornoOutrasOcorrencias;
    }
}

void VerificarBanco(const TbsTitulo& t)
{
    if (AjustarCampo(t.Cedente.ContaBancaria.Banco.Codigo, 3) != kCodigoCaixa)
        throw Exception(Format("O título (Nosso Número: %s) não pertence ao banco %s (%s)", t.NossoNumero,
                               kCodigoCaixa, kNomeCaixa));
}

// The payee's account from APosicao on, as the headers and segment P carry
// it: branch (5) and its digit, account (12) and its digit, and the check
// digit of branch and account together.
void ContaCedente(TRegistroCnab& r, int APosicao, const TbsContaBancaria& conta)
{
    r.Numero(APosicao, 5, conta.CodigoAgencia, "CodigoAgencia")
        .Numero(APosicao + 5, 1, conta.DigitoAgencia, "DigitoAgencia")
        .Numero(APosicao + 6, 12, conta.NumeroConta, "NumeroConta")
        .Numero(APosicao + 18, 1, conta.DigitoConta, "DigitoConta")
        .Fixo(APosicao + 19,
              Modulo11(AjustarCampo(conta.CodigoAgencia, 5) + AjustarCampo(conta.NumeroConta, 12), 9, false));
}

// Whole days from one date to a later one, rounded down.
long long DiasEntre(TDateTime de, TDateTime ate)
{
    return static_cast<long long>(std::floor(ate - de));
}

std::string HeaderArquivo(const TbsCobranca& c, const TbsTitulo& primeiro)
{
    const TbsCedente& cedente = primeiro.Cedente;
    const TbsContaBancaria& conta = cedente.ContaBancaria;
    TRegistroCnab r(240, &primeiro);  // the first title's fields: a fault names it
    r.Fixo(1, kCodigoCaixa)
        .Fixo(4, "0000")
        .Fixo(8, "0")
        .Fixo(18, CodigoInscricaoCedente(cedente.TipoInscricao))
        .Inscricao(19, 14, cedente.NumeroCPFCGC)
        .Numero(33, 16, cedente.CodigoCedente, "CodigoCedente")
        .Texto(73, 30, cedente.Nome)
        .Texto(103, 30, "CAIXA ECONOMICA FEDERAL")
        .Fixo(143, "1")
        .Fixo(144, DataDDMMAAAA(c.DataArquivo))
        .Fixo(152, HoraHHMMSS(c.DataArquivo))
        .Quantidade(158, 6, c.NumeroArquivo, "NumeroArquivo")
        .Fixo(164, "030")
        .Fixo(167, "00000")
        .Texto(192, 20, c.TipoMovimento == tmRemessaTeste ? "REMESSA-TESTE" : "");
    ContaCedente(r, 53, conta);
    return r.Linha();
}

std::string HeaderLote(const TbsCobranca& c, const TbsTitulo& primeiro)
{
    const TbsCedente& cedente = primeiro.Cedente;
    const TbsContaBancaria& conta = cedente.ContaBancaria;
    TRegistroCnab r(240, &primeiro);
    r.Fixo(1, kCodigoCaixa)
        .Fixo(4, "0001")
        .Fixo(8, "1")
        .Fixo(9, "R")
        .Fixo(10, "01")
        .Fixo(12, "00")
        .Fixo(14, "020")
        .Fixo(18, CodigoInscricaoCedente(cedente.TipoInscricao))
        .Inscricao(19, 15, cedente.NumeroCPFCGC)
        .Numero(34, 16, cedente.CodigoCedente, "CodigoCedente")
        .Texto(74, 30, cedente.Nome)
        .Quantidade(184, 8, c.NumeroArquivo, "NumeroArquivo")
        .Fixo(192, DataDDMMAAAA(c.DataArquivo));
    ContaCedente(r, 54, conta);
    return r.Linha();
}

std::string SegmentoP(const TbsTitulo& t, int indice, const std::string& movimento, const std::string& emissao)
{
    TRegistroCnab r(240, &t);
    r.Fixo(1, kCodigoCaixa)
        .Fixo(4, "0001")
        .Fixo(8, "3")
        .Numero(9, 5, 2LL * indice + 1)
        .Fixo(14, "P")
        .Fixo(16, movimento)
        .NossoNumero(47, 11, t.NossoNumero)
        .Fixo(58, "111")
        .Fixo(61, emissao)
        .TextoZeros(63, 11, t.SeuNumero, "SeuNumero")
        .DataDDMMAAAA(78, t.DataVencimento, "DataVencimento")
        .Valor(86, 15, t.ValorDocumento, "ValorDocumento")
        .Fixo(101, "00000")
        .Fixo(107, CodigoEspecie(t.EspecieDocumento))
        .Fixo(109, t.AceiteDocumento == adSim ? "A" : "N")
        .Fixo(110, DataDDMMAAAA(t.DataDocumento));

    // A negative interest or discount is refused rather than taken for
    // "none": the bank would then charge or grant nothing without a word.
    r.Valor(127, 15, t.ValorMoraJuros, "ValorMoraJuros").Valor(151, 15, t.ValorDesconto, "ValorDesconto");
    if (t.ValorMoraJuros > 0) {
        r.Fixo(118, "1").Fixo(119, t.DataMoraJuros != 0 ? DataDDMMAAAA(t.DataMoraJuros) : "00000000");
    } else {
        r.Fixo(118, "4").Repetir(119, 8, '0');
    }

    if (t.ValorDesconto > 0) {
        r.Fixo(142, "1").Fixo(143, t.DataDesconto != 0 ? DataDDMMAAAA(t.DataDesconto) : "00000000");
    } else {
        r.Fixo(142, "0").Repetir(143, 8, '0');
    }

    r.Valor(166, 15, t.ValorIOF, "ValorIOF")
        .Valor(181, 15, t.ValorAbatimento, "ValorAbatimento")
        .Texto(196, 25, t.SeuNumero);

    if (t.DataProtesto > t.DataVencimento)
        r.Fixo(221, "1").Quantidade(222, 2, DiasEntre(t.DataVencimento, t.DataProtesto), "DiasProtesto");
    else
        r.Fixo(221, "3").Fixo(222, "00");

    if (t.DataBaixa > t.DataVencimento)
        r.Fixo(224, "1").Quantidade(225, 3, DiasEntre(t.DataVencimento, t.DataBaixa), "DiasBaixa");
    else
        r.Fixo(224, "2").Fixo(225, "000");

    r.Fixo(228, "09");
    ContaCedente(r, 18, t.Cedente.ContaBancaria);
    return r.Linha();
}

std::string SegmentoQ(const TbsTitulo& t, int indice, const std::string& movimento)
{
    const TbsPessoa& sacado = t.Sacado;
    const TbsEndereco& endereco = sacado.Endereco;
    TRegistroCnab r(240, &t);
    r.Fixo(1, kCodigoCaixa)
        .Fixo(4, "0001")
        .Fixo(8, "3")
        .Numero(9, 5, 2LL * indice + 2)
        .Fixo(14, "Q")
        .Fixo(16, movimento)
        .Fixo(18, CodigoInscricaoSacado(sacado.TipoInscricao))
        .Inscricao(19, 15, sacado.NumeroCPFCGC)
        .Texto(34, 40, sacado.Nome)
        .Texto(74, 40, EnderecoCompleto(endereco))
        .Texto(114, 15, endereco.Bairro)
        .NumeroZerosDireita(129, 8, endereco.CEP, "CEP")
        .Texto(137, 15, endereco.Cidade)
        .TextoDireita(152, 2, endereco.Estado)
        .Fixo(154, "0")
        .Repetir(155, 15, '0');
    return r.Linha();
}

std::string TrailerLote(int titulos)
{
    TRegistroCnab r(240);
    r.Fixo(1, kCodigoCaixa)
        .Fixo(4, "0001")
        .Fixo(8, "5")
        .Numero(18, 6, 2LL + 2LL * titulos)
        .Repetir(24, 23, '0')
        .Repetir(70, 23, '0');
    return r.Linha();
}

std::string TrailerArquivo(int titulos)
{
    TRegistroCnab r(240);
    r.Fixo(1, kCodigoCaixa).Fixo(4, "9999").Fixo(8, "9").Fixo(18, "000001").Numero(24, 6, 4LL + 2LL * titulos);
    return r.Linha();
}

// The numbers and counts of the records of a 240-column return, from its
// first service batch's header on (line 2).
class TContagem240 {
public:
    // A record of the detail area: a file header there is a second file
    // joined on; a batch header opens a batch, a batch trailer closes one
    // and must count it; a segment must carry its number in the batch.
    void Contar(const TLinhaRetorno& ALinha)
    {
        switch (ALinha.Campo(8, 1)[0]) {
        case '0': ALinha.FalharSegundoHeader();
        case '1':
            ++lotes_;
            registrosLote_ = 1;
            segmentos_ = 0;
            return;
        case '5':
            ALinha.ExigirContagem(18, 6, registrosLote_ + 1, "QuantidadeRegistrosLote");
            registrosLote_ = 0;
            return;
        case '3': ALinha.ExigirContagem(9, 5, ++segmentos_, "NumeroRegistroLote"); break;
        default: break;
        }
        ++registrosLote_;
    }
    // The trailers of the last batch and of the file.
    void Terminar(const TLinhaRetorno& ALote, const TLinhaRetorno& AArquivo) const
    {
        ALote.ExigirContagem(18, 6, registrosLote_ + 1, "QuantidadeRegistrosLote");
        AArquivo.ExigirContagem(18, 6, lotes_, "QuantidadeLotes");
        AArquivo.ExigirContagem(24, 6, AArquivo.NumeroLinha(), "QuantidadeRegistros");
    }

private:
    int lotes_ = 1;
    int registrosLote_ = 1;
    int segmentos_ = 0;
};

}  // namespace

bool GerarRemessaCaixa(TbsCobranca& ACobranca, TStrings& ARemessa)
{
    switch (ACobranca.LayoutArquivo) {
    case laCNAB240: return GerarRemessaCaixa240(ACobranca, ARemessa);
    case laCNAB400: return GerarRemessaCaixa400(ACobranca, ARemessa);
    default: return false;
    }
}

bool LerRetornoCaixa(TbsCobranca& ACobranca, const TStrings& ARetorno)
{
    return LerRetornoCaixa(ACobranca, ARetorno, ACobranca.GuardarTitulos());
}

bool LerRetornoCaixa(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno, const TbsReceberTitulo& ATitulo)
{
    const int tamanho = TLinhaRetorno::Header(ACobranca, ARetorno).Tamanho();
    if (tamanho == 240) {
        ACobranca.LayoutArquivo = laCNAB240;
        return LerRetornoCaixa240(ACobranca, ARetorno, ATitulo);
    }
    if (tamanho == 400) {
        ACobranca.LayoutArquivo = laCNAB400;
        return LerRetornoCaixa400(ACobranca, ARetorno, ATitulo);
    }
    ACobranca.LayoutArquivo = laOutro;
    throw Exception(Format("Tamanho de registro inválido: %d", tamanho));
}

TLinhaRetorno HeaderRetornoCaixa(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno, int ATamanho,
                                 TLayoutArquivo ALayout)
{
    TLinhaRetorno header = TLinhaRetorno::Header(ACobranca, ARetorno);
    if (header.Tamanho() != ATamanho) {
        ACobranca.LayoutArquivo = laOutro;
        throw Exception(Format("Tamanho de registro diferente de %d bytes. Tamanho = %d bytes", ATamanho,
                               header.Tamanho()));
    }
    ACobranca.LayoutArquivo = ALayout;
    return header;
}

bool GerarRemessaCaixa240(TbsCobranca& ACobranca, TStrings& ARemessa)
{
    ARemessa.Clear();
    if (ACobranca.Titulos.Count() == 0) throw Exception("Não há títulos para gerar remessa");
    const TbsTitulo& primeiro = ACobranca.Titulos[0];
    VerificarBanco(primeiro);
    ARemessa.Add(HeaderArquivo(ACobranca, primeiro));
    ARemessa.Add(HeaderLote(ACobranca, primeiro));

    const int quantidade = ACobranca.Titulos.Count();
    for (int i = 0; i < quantidade; ++i) {
        const TbsTitulo& t = ACobranca.Titulos[i];
        VerificarBanco(t);
        const std::string movimento = CodigoMovimento(t);
        const std::string emissao = CodigoEmissaoEntrega(t);
        ARemessa.Add(SegmentoP(t, i, movimento, emissao));
        ARemessa.Add(SegmentoQ(t, i, movimento));
    }

    ARemessa.Add(TrailerLote(quantidade));
    ARemessa.Add(TrailerArquivo(quantidade));
    return true;
}

bool LerRetornoCaixa240(TbsCobranca& ACobranca, const TStrings& ARetorno)
{
    return LerRetornoCaixa240(ACobranca, ARetorno, ACobranca.GuardarTitulos());
}

bool LerRetornoCaixa240(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno, const TbsReceberTitulo& ATitulo)
{
    TLinhaRetorno header = HeaderRetornoCaixa(ACobranca, ARetorno, 240, laCNAB240);

    if (header.Texto(143, 1) != "2")
        throw Exception(ACobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
    if (header.Texto(1, 3) != kCodigoCaixa)
        throw Exception(Format("Este não é um retorno de cobrança do banco %s - %s", kCodigoCaixa, kNomeCaixa));
    if (header.Texto(8, 1) != "0")
        throw Exception("Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240");

    // The payee of every title, as the file header gives it, set on a model
    // title so that the properties it sets are recorded for every title.
    TbsTitulo modelo;
    TbsPropriedadesLidas lidasCedente;
    {
        const auto ler = lidasCedente.Marcador(modelo);
        TbsCedente& cedente = modelo.Cedente;
        ler(cedente.ContaBancaria.Banco.Codigo) = header.Texto(1, 3);
        ler(cedente.TipoInscricao) = InscricaoRetorno(header.Texto(18, 1));
        ler(cedente.NumeroCPFCGC) = header.Texto(19, 14);
        ler(cedente.CodigoCedente) = header.Texto(33, 16);
        ler(cedente.ContaBancaria.CodigoAgencia) = header.Texto(53, 5);
        ler(cedente.ContaBancaria.DigitoAgencia) = header.Texto(58, 1);
        ler(cedente.ContaBancaria.NumeroConta) = header.Texto(59, 12);
        ler(cedente.ContaBancaria.DigitoConta) = header.Texto(71, 1);
        ler(cedente.Nome) = header.Aparado(73, 30);
    }

    TLinhaRetorno lote(ARetorno, 1);
    lote.ExigirTamanho(240);
    if (lote.Texto(9, 3) != "T01") throw Exception("Este não é um lote de retorno de cobrança");
    ACobranca.NumeroArquivo = lote.Inteiro(184, 8, "NumeroArquivo");
    ACobranca.DataArquivo = lote.DataDDMMAAAA(192, "DataArquivo");

    // The detail area ends before the service-batch trailer and the file
    // trailer. Each title is a segment T, normally followed by its U; every
    // title starts from a new title so that nothing of the one before leaks
    // into it. The header and trailer of a further service batch and the
    // optional segment Y of a title are passed over; any other record (a
    // damaged segment letter, a segment a return does not carry) is refused,
    // as it would drop a title without a word. A U with no T before it would
    // be a title without nosso número or amount that nothing could match, so
    // it is refused too.
    //
    // Every record is counted as the bank numbers and counts them: a segment
    // carries its number in the service batch at 9 to 13, the batch trailer
    // the records of its batch and the file trailer the batches and the
    // records of the file, so a record dropped or doubled is refused.
    const int fim = InicioTrailersRetorno(ARetorno, 2, 240, {{8, '5'}, {8, '9'}});
    TContagem240 contagem;
    int i = 2;
    while (i < fim) {
        TLinhaRetorno linha(ARetorno, i);
        linha.ExigirTamanho(240);
        contagem.Contar(linha);
        const std::string tipo = linha.Texto(8, 1);
        const std::string segmento = linha.Texto(14, 1);
        if (segmento != "T" && segmento != "U") {
            if (tipo != "1" && tipo != "5" && segmento != "Y") linha.FalharTipoRegistro();
            ++i;
            continue;
        }
        if (segmento == "U")
            throw EConvertError(Format("Linha %d do arquivo retorno: segmento U sem o segmento T do título",
                                       linha.NumeroLinha()));

        TbsTitulo titulo;
        titulo.Cedente.Assign(modelo.Cedente);
        TbsPropriedadesLidas lidas = lidasCedente;
        const auto ler = lidas.Marcador(titulo);
        ler(titulo.TipoOcorrencia) = OcorrenciaRetorno(linha.Inteiro(16, 2, "TipoOcorrencia"));
        ler(titulo.NossoNumero) = linha.Texto(47, 10);
        ler(titulo.SeuNumero) = linha.Texto(59, 11);
        ler(titulo.DataVencimento) = linha.DataDDMMAAAA(74, "DataVencimento");
        ler(titulo.ValorDocumento) = linha.Valor(82, 15, "ValorDocumento");
        ler(titulo.Sacado.TipoInscricao) = InscricaoRetorno(linha.Texto(133, 1));
        ler(titulo.Sacado.NumeroCPFCGC) = linha.Texto(134, 15);
        ler(titulo.Sacado.Nome) = linha.Aparado(149, 40);
        ler(titulo.ValorDespesaCobranca) = linha.Valor(199, 15, "ValorDespesaCobranca");
        ler(titulo.MotivoRejeicaoComando) = linha.Texto(214, 10);
        ++i;
        if (i < fim) {
            TLinhaRetorno u(ARetorno, i);
            u.ExigirTamanho(240);
            if (u.Texto(14, 1) == "U") {
                contagem.Contar(u);
                ler(titulo.ValorMoraJuros) = u.Valor(18, 15, "ValorMoraJuros");
                ler(titulo.ValorDesconto) = u.Valor(33, 15, "ValorDesconto");
                ler(titulo.ValorAbatimento) = u.Valor(48, 15, "ValorAbatimento");
                ler(titulo.ValorIOF) = u.Valor(63, 15, "ValorIOF");
                ler(titulo.ValorOutrasDespesas) = u.Valor(108, 15, "ValorOutrasDespesas");
                ler(titulo.ValorOutrosCreditos) = u.Valor(123, 15, "ValorOutrosCreditos");
                ler(titulo.DataCredito) = u.DataDDMMAAAA(146, "DataCredito");
                ++i;
            }
        }
        ATitulo(titulo, lidas);
    }
    contagem.Terminar(TLinhaRetorno(ARetorno, fim), TLinhaRetorno(ARetorno, fim + 1));
    return true;
}
