// Bank 104 (Caixa Econômica Federal): the 400-column remittance (header, a
// detail record per title, trailer) and return files. Which layout a batch
// or a return file uses is chosen in bsCnab104_240.cpp.
#include "bankslip/bsCnab.h"
#include "bankslip/bsArquivoRemessa.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

using namespace rtl;

namespace {

const char* const kCodigoCaixa = "104";
const char* const kNomeCaixa = "Caixa Econ. Federal";

// The codes are two characters wide and compared as text, so "1" without its leading zero would
// give tiOutro. The 240-column reader has its own version because its code is a single character.
TTipoInscricao InscricaoRetorno(const std::string& codigo)
{
    if (codigo == "01") return tiPessoaFisica;
    if (codigo == "02") return tiPessoaJuridica;
    return tiOutro;
}

// The numbering differs from the 240-column return: 2 is a write-off here but a confirmed
// registration there, so the two tables cannot be merged. A code without a case does not fail; it
// becomes toRetornoOutrasOcorrencias.
TTipoOcorrencia OcorrenciaRetorno(int codigo)
{
    switch (codigo) {
    case 1: return toRetornoRegistroConfirmado;
    case 2:
    case 23:
    case 24: return toRetornoBaixado;
    case 3: return toRetornoAbatimentoConcedido;
    case 4: return toRetornoAbatimentoCancelado;
    case 5: return toRetornoVencimentoAlterado;
    case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 30: return toRetornoDadosAlterados;
    case 20: return toRetornoTituloEmSer;
    case 21:
    case 22: return toRetornoLiquidado;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoEncaminhadoACartorio;
    case 27: return toRetornoProtestoSustado;
    case 28:
    case 29: return toRetornoProtestoOuSustacaoEstornado;
    case 31:
    case 32: return toRetornoDebitoTarifas;
    case 33: return toRetornoBaixaOuLiquidacaoEstornada;
    case 99: return toRetornoRegistroRecusado;
    default: return toRetornoOutrasOcorrencias;
    }
}

// The instruction lines joined by line breaks; the fitting turns the breaks
// into blanks.
std::string TextoInstrucoes(const TbsTitulo& t)
{
    return t.Instrucoes.Text();
}

// Builds the record of one title; GerarRemessaCaixa400 hands this function to GerarRemessa400 as a
// callback.
std::string Detalhe(const TbsTitulo& t, int indice)
{
    const TbsContaBancaria& conta = t.Cedente.ContaBancaria;
    TRegistroCnab r(400, &t);
    // Positions count from 1 and are followed by the width: the branch at 18 with width 4 fills 18
    // to 21, and the account starts at 22. The last field, at 395 with width 6, ends on column
    // 400. It holds indice + 2 because the header is record 1, so index 0 becomes record 2.
    r.Fixo(1, "1")
        .Fixo(2, CodigoInscricao400(t.Cedente.TipoInscricao))
        .Inscricao(4, 14, t.Cedente.NumeroCPFCGC)
        .Numero(18, 4, conta.CodigoAgencia, "CodigoAgencia")
        .Numero(22, 11, conta.NumeroConta, "NumeroConta")
        .Texto(33, 1, conta.DigitoConta)
        .Fixo(36, "00")
        .Texto(38, 25, t.SeuNumero)
        .NossoNumero(63, 10, t.NossoNumero)
        .Numero(73, 1, t.CalcularDigitoNossoNumero(), "DigitoNossoNumero")
        .Texto(77, 30, TextoInstrucoes(t))
        .Numero(107, 2, t.Carteira, "Carteira")
        .Fixo(109, "01")
        .Texto(111, 10, t.SeuNumero)
        .DataDDMMAA(121, t.DataVencimento, "DataVencimento")
        .Valor(127, 13, t.ValorDocumento, "ValorDocumento")
        .Numero(140, 3, conta.Banco.Codigo, "Banco")
        .Fixo(143, "00000")
        .Fixo(148, "09")
        .Fixo(150, "N")
        .Fixo(151, DataDDMMAA(t.DataDocumento))
        .Repetir(161, 58, '0')
        .Repetir(352, 16, '0')
        .Fixo(390, "00")
        .Fixo(392, "00")
        .Fixo(394, "1")
        .Numero(395, 6, indice + 2);
    // Adds the payer to the same record, so it must run before Linha() gives out the text.
    SacadoCnab400(r, t.Sacado, 40);
    return r.Linha();
}

}  // namespace

// The shared routine gets the lambda for this bank's own header fields and Detalhe for the titles.
// The result is true whenever that routine returns, so a refusal reaches the caller only as an
// exception.
bool GerarRemessaCaixa400(TbsCobranca& ACobranca, TStrings& ARemessa)
{
    GerarRemessa400(kCodigoCaixa, kNomeCaixa, ACobranca, ARemessa,
                    [&](TRegistroCnab& header, const TbsTitulo& primeiro) {
                        const TbsContaBancaria& conta = primeiro.Cedente.ContaBancaria;
                        header.Numero(31, 11, conta.NumeroConta, "NumeroConta")
                            .Texto(42, 1, conta.DigitoConta)
                            .Texto(80, 15, "C ECON FEDERAL")
                            .Quantidade(390, 5, ACobranca.NumeroArquivo, "NumeroArquivo");
                    },
                    Detalhe);
    return true;
}

bool LerRetornoCaixa400(TbsCobranca& ACobranca, const TStrings& ARetorno)
{
    // The third argument selects the overload below, so this does not call itself.
    return LerRetornoCaixa400(ACobranca, ARetorno, ACobranca.GuardarTitulos());
}

bool LerRetornoCaixa400(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno, const TbsReceberTitulo& ATitulo)
{
    // This empties the batch's list and sets LayoutArquivo before the checks below, so a file they
    // refuse still leaves both changed.
    TLinhaRetorno header = HeaderRetornoCaixa(ACobranca, ARetorno, 400, laCNAB400);

    if (header.Texto(1, 19) != "02RETORNO01COBRANCA")
        throw Exception(ACobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
    const std::string banco = header.Texto(77, 3);
    if (banco != kCodigoCaixa)
        throw Exception(Format("Este não é um retorno de cobrança do banco %s - %s", kCodigoCaixa, kNomeCaixa));
    const std::string nomeCedente = header.Aparado(47, 30);
    const TCodigoBanco codigoBanco = banco;  // fitted once for every title
    // The batch takes over the file's date and number only once the header has passed the checks
    // above.
    ACobranca.DataArquivo = header.DataDDMMAA(95, "DataArquivo");
    ACobranca.NumeroArquivo = header.Inteiro(390, 5, "NumeroArquivo");

    // Every record sets the same fields, so one working title serves them all.
    TbsTitulo trabalho;
    TbsPropriedadesLidas lidas;
    // A trailer record is passed over; any other record that is no detail is
    // refused, and every record up to the trailer must carry its line's
    // number.
    header.ExigirContagem(395, 6, 1, "NumeroSequencial");
    // Index 0 is the header. With three details the trailer is at index 4, and the loop includes
    // it so that its sequence number is checked too.
    const int trailer = InicioTrailersRetorno(ARetorno, 1, 400, {{1, '9'}});
    for (int i = 1; i <= trailer; ++i) {
        TLinhaRetorno linha(ARetorno, i);
        // Skipping instead of leaving the loop means a '9' record does not cut off the lines after
        // it.
        if (TipoRegistroRetorno400(linha) == '9') continue;

        // The working title is reused, so a field added here must be set for every record; one set
        // only under a condition would keep the previous title's value.
        const auto ler = lidas.Marcador(trabalho);
        TbsCedente& cedente = trabalho.Cedente;
        TbsContaBancaria& conta = cedente.ContaBancaria;
        ler(cedente.Nome) = nomeCedente;
        ler(conta.Banco.Codigo) = codigoBanco;
        ler(cedente.TipoInscricao) = InscricaoRetorno(linha.Texto(2, 2));
        ler(cedente.NumeroCPFCGC) = linha.Texto(4, 14);
        ler(conta.CodigoAgencia) = linha.Texto(18, 4);
        ler(conta.NumeroConta) = linha.Texto(22, 11);
        ler(conta.DigitoConta) = linha.Texto(33, 1);
        ler(trabalho.SeuNumero) = linha.Texto(38, 25);
        ler(trabalho.NossoNumero) = linha.Texto(63, 10);
        ler(trabalho.TipoOcorrencia) = OcorrenciaRetorno(linha.Inteiro(80, 3, "TipoOcorrencia"));
        ler(trabalho.MotivoRejeicaoComando) = linha.Texto(80, 3);
        ler(trabalho.Carteira) = linha.Texto(107, 2);
        // Takes lidas as well, so that the fields it sets can be recorded with the others.
        LerValoresRetorno400(linha, trabalho, lidas);
        ler(trabalho.DataCredito) = linha.DataDDMMAA(294, "DataCredito");
        ler(trabalho.Sacado.Nome) = linha.Texto(325, 30);
        // Must stay last, since the next turn overwrites the working title. Titles handed over
        // before a faulty record have already reached the receiver when the exception is raised.
        EntregarTituloRetorno400(ATitulo, trabalho, lidas);
    }
    return true;
}
