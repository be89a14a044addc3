// The 400-column remittance and return files of banks 341 (Itaú) and 653
// (Indusval - Voiter): one header, a detail record per title and a trailer.
// Both banks use the same records; only the bank's own code and name in the
// checks and messages differ.
#include "bankslip/bsCnab.h"

#include "bankslip/bsArquivoRemessa.h"
#include "bankslip/bsBancos.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

using namespace rtl;

namespace {

// Builds the 400-column remittance and reads the matching return, for whichever bank's class
// object is passed in. On the way out GerarRemessa400 receives two callbacks, one for the header
// fields and Detalhe for a title's record, where enum values become two-digit codes. On the way
// back the header is checked for length, kind and bank before a title is read. Each detail record
// then passes through the opposite tables into one work title, which is handed on before the next
// record is read.
std::string CodigoOcorrenciaRemessa(const TbsTitulo& t)
{
    switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaAlterarNumeroControle: return "08";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "18";
    case toRemessaDispensarJuros: return "47";
    // FalharOcorrenciaRemessa must not return, because nothing follows it and the function would
    // end without a value. A further occurrence needs its own case above.
    default: FalharOcorrenciaRemessa(t);
    }
}

std::string CodigoEspecieRemessa(TEspecieDocumento especie)
{
    // Several kinds share a code, so the trip is not reversible: edDuplicataMercantialIndicacao
    // goes out as 01, and EspecieRetorno turns 1 into edDuplicataMercantil. A kind without a case
    // goes out as 99, which comes back as edOutros.
    switch (especie) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return "01";
    case edNotaPromissoria:
    case edNotaPromissoriaRural: return "02";
    case edNotaSeguro: return "03";
    case edMensalidadeEscolar: return "04";
    case edRecibo: return "05";
    case edContrato: return "06";
    case edCosseguros: return "07";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return "08";
    case edLetraCambio: return "09";
    case edNotaDebito: return "13";
    default: return "99";
    }
}

TTipoOcorrencia OcorrenciaRetorno(int codigo)
{
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: return toRetornoRegistroRecusado;
    case 6:
    case 8: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 11: return toRetornoTituloEmSer;
    case 12: return toRetornoAbatimentoConcedido;
    case 13: return toRetornoAbatimentoCancelado;
    case 14: return toRetornoVencimentoAlterado;
    case 16:
    case 17: return toRetornoComandoRecusado;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 32: return toRetornoProtestado;
    case 34:
    case 45: return toRetornoDespesasProtesto;
    case 35:
    case 46: return toRetornoDespesasSustacaoProtesto;
    // The gaps in this list matter: 31, 47, 49 and 50 have no case and become
    // toRetornoOutrasOcorrencias, as does an unknown code, so neither stops the reading.
    case 26: case 27: case 28: case 29: case 30: case 33:
    case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 43: case 44:
    case 48: case 51: case 52: case 53: case 54: case 55: case 56:
        return toRetornoDebitoTarifas;
    default: return toRetornoOutrasOcorrencias;
    }
}

TEspecieDocumento EspecieRetorno(int codigo)
{
    switch (codigo) {
    case 1: return edDuplicataMercantil;
    case 2: return edNotaPromissoria;
    case 3: return edNotaSeguro;
    case 4: return edMensalidadeEscolar;
    case 5: return edRecibo;
    case 6: return edContrato;
    case 7: return edCosseguros;
    case 8: return edDuplicataServico;
    case 9: return edLetraCambio;
    case 13: return edNotaDebito;
    default: return edOutros;
    }
}

// Compares the two columns as text, so only the exact "01" and "02" match; a blank field gives
// tiOutro instead of an error.
TTipoInscricao InscricaoRetorno(std::string_view codigo)
{
    if (codigo == "01") return tiPessoaFisica;
    if (codigo == "02") return tiPessoaJuridica;
    return tiOutro;
}

std::string Detalhe(const TbsTitulo& t, int indice)
{
    const TbsContaBancaria& conta = t.Cedente.ContaBancaria;
    TRegistroCnab r(400, &t);
    r.Fixo(1, "1")
        .Fixo(2, CodigoInscricao400(t.Cedente.TipoInscricao))
        .Inscricao(4, 14, t.Cedente.NumeroCPFCGC)
        .Numero(18, 4, conta.CodigoAgencia, "CodigoAgencia")
        .Fixo(22, "00")
        .Numero(24, 5, conta.NumeroConta, "NumeroConta")
        .Texto(29, 1, conta.DigitoConta)
        .Texto(38, 25, t.SeuNumero)
        .NossoNumero(63, 8, t.NossoNumero)
        .Repetir(71, 13, '0')
        .Numero(84, 3, t.Carteira, "Carteira")
        .Fixo(108, "I")
        .Fixo(109, CodigoOcorrenciaRemessa(t))
        .Texto(111, 10, t.NumeroDocumento)
        .DataDDMMAA(121, t.DataVencimento, "DataVencimento")
        .Valor(127, 13, t.ValorDocumento, "ValorDocumento")
        .Numero(140, 3, conta.Banco.Codigo, "Banco")
        .Repetir(143, 5, '0')
        .Fixo(148, CodigoEspecieRemessa(t.EspecieDocumento))
        .Fixo(150, t.AceiteDocumento == adSim ? "A" : "N")
        .Fixo(151, DataDDMMAA(t.DataDocumento))
        .Valor(161, 13, t.ValorMoraJuros, "ValorMoraJuros")
        .Fixo(174, t.DataDesconto != 0 ? DataDDMMAA(t.DataDesconto) : "000000")
        .Valor(180, 13, t.ValorDesconto, "ValorDesconto")
        .Valor(193, 13, t.ValorIOF, "ValorIOF")
        .Valor(206, 13, t.ValorAbatimento, "ValorAbatimento")
        .Numero(395, 6, indice + 2);
    SacadoCnab400(r, t.Sacado, 30);
    return r.Linha();
}

}  // namespace

bool GerarRemessaCnab400Itau(const TbsClasseBanco& ABanco, TbsCobranca& ACobranca, TStrings& ARemessa)
{
    GerarRemessa400(ABanco.CodigoBanco(), ABanco.GetNomeBanco(), ACobranca, ARemessa,
                    [](TRegistroCnab& header, const TbsTitulo& primeiro) {
                        // The account and bank name in the header come from the first title alone.
                        const TbsContaBancaria& conta = primeiro.Cedente.ContaBancaria;
                        header.Fixo(31, "00")
                            .Numero(33, 5, conta.NumeroConta, "NumeroConta")
                            .Texto(38, 1, conta.DigitoConta)
                            .Texto(80, 15, conta.Banco.Nome());
                    },
                    Detalhe);
    // Reached only when GerarRemessa400 returns, so a failure shows as an exception and not as
    // false.
    return true;
}

bool LerRetornoCnab400Itau(const TbsClasseBanco& ABanco, TbsCobranca& ACobranca, const TStrings& ARetorno)
{
    // The fourth argument selects the overload below, so both entry points share one parser; here
    // the receiver comes from GuardarTitulos().
    return LerRetornoCnab400Itau(ABanco, ACobranca, ARetorno, ACobranca.GuardarTitulos());
}

bool LerRetornoCnab400Itau(const TbsClasseBanco& ABanco, TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno,
                           const TbsReceberTitulo& ATitulo)
{
    TbsTitulo trabalho;
    TbsPropriedadesLidas lidas;
    TLinhaRetorno header = TLinhaRetorno::Header(ACobranca, ARetorno);
    // Comes first because the reads that follow go by fixed columns.
    header.ExigirTamanho(400);
    if (header.Texto(1, 19) != "02RETORNO01COBRANCA")
        throw Exception(ACobranca.NomeArquivo + " não é um arquivo de retorno de cobrança");
    const std::string banco = header.Texto(77, 3);
    if (banco != ABanco.CodigoBanco())
        throw Exception(Format("Este não é um retorno de cobrança do banco %s - %s", ABanco.CodigoBanco(),
                               ABanco.GetNomeBanco()));
    const std::string nomeCedente = header.Aparado(47, 30);
    const TCodigoBanco codigoBanco = banco;  // fitted once for every title
    // Set after the bank check, so another bank's file leaves both properties as they were. The
    // line numbers are checked later, so a file refused for those has already changed them.
    ACobranca.DataArquivo = header.DataDDMMAA(95, "DataArquivo");
    ACobranca.NumeroArquivo = header.Inteiro(109, 5, "NumeroArquivo");

    // Every line between the header and the trailer that is a detail record;
    // a trailer record there is passed over, any other record is refused, and
    // every record up to the trailer must carry its line's number.
    header.ExigirContagem(395, 6, 1, "NumeroSequencial");
    const int trailer = InicioTrailersRetorno(ARetorno, 1, 400, {{1, '9'}});
    for (int i = 1; i <= trailer; ++i) {
        TLinhaRetorno linha(ARetorno, i);
        if (TipoRegistroRetorno400(linha) == '9') continue;

        const auto ler = lidas.Marcador(trabalho);
        TbsCedente& cedente = trabalho.Cedente;
        TbsContaBancaria& conta = cedente.ContaBancaria;
        ler(cedente.TipoInscricao) = InscricaoRetorno(linha.Campo(2, 2));
        ler(cedente.NumeroCPFCGC) = linha.Campo(4, 14);
        ler(conta.CodigoAgencia) = linha.Campo(18, 4);
        ler(conta.NumeroConta) = linha.Campo(24, 5);
        ler(conta.DigitoConta) = linha.Campo(29, 1);
        ler(trabalho.SeuNumero) = linha.Campo(38, 25);
        ler(trabalho.NossoNumero) = linha.Campo(63, 8);
        ler(trabalho.Carteira) = linha.Campo(83, 3);
        // The code is matched as a number: "06" is read as 6 and gives toRetornoLiquidado.
        ler(trabalho.TipoOcorrencia) = OcorrenciaRetorno(linha.Inteiro(109, 2, "TipoOcorrencia"));
        // A blank kind is tested first and never reaches Inteiro; it gives edOutros, the same as
        // an unlisted code.
        ler(trabalho.EspecieDocumento) =
            linha.EmBranco(174, 2) ? edOutros : EspecieRetorno(linha.Inteiro(174, 2, "EspecieDocumento"));
        LerValoresRetorno400(linha, trabalho, lidas);
        ler(trabalho.DataCredito) = linha.DataDDMMAA(296, "DataCredito");
        ler(trabalho.Sacado.Nome) = linha.Campo(325, 30);

        ler(conta.Banco.Codigo) = codigoBanco;
        // The payee code has no columns of its own here and repeats the account, so these two
        // lines must stay below the reads of NumeroConta and DigitoConta.
        ler(cedente.CodigoCedente) = conta.NumeroConta;
        ler(cedente.DigitoCodigoCedente) = conta.DigitoConta;
        ler(cedente.Nome) = nomeCedente;
        ler(trabalho.Sacado.TipoInscricao) = tiOutro;
        // Titles are handed on one by one, so when a later record is refused the earlier ones have
        // already been passed to EntregarTituloRetorno400.
        EntregarTituloRetorno400(ATitulo, trabalho, lidas);
    }
    return true;
}
