// The fills of the slip layouts: PreencherBoleto (TBoleto) and its variants
// PreencherBoleto104, PreencherBoleto021 and PreencherBoletoSemRegistro write
// a title into a freshly created layout. One filler walks the steps of the
// general fill; the variants differ from it where each step says. Also the
// creation of a filled layout by the selection rule.
#include "bankslip/bsBancos.h"
#include "bankslip/bsBoleto.h"
#include "bankslip/bsBoletoDesenho.h"
#include "bankslip/bsCobranca.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <optional>
#include <vector>

using namespace rtl;
using report::TLabel;

namespace {

// The order counts: the values index Sufixos and the band table of MostrarLogo, p - pS1 indexes
// the position tables of EnderecoCedente, and the number itself (1 to 3) ends the names of the
// ASBACE labels.
enum TParte { pE, pS1, pS2, pS3 };
// Name endings by part, in the order of TParte. S1 has none, so txtNomeBanco belongs to the
// payer's receipt and txtNomeBanco2 to the registration record.
const char* const Sufixos[4] = {"Entrega", "", "2", "3"};

const char* const MascaraCPF = "!000\\.000\\.000\\-00;0; ";
const char* const MascaraCNPJ = "!00\\.000\\.000\\/0000\\-00;0; ";
const char* const MascaraCEP = "00000-000;0; ";

// A date as the slip prints it; one not set (0) prints blank, not 30/12/1899.
std::string Data(TDateTime d) { return d == 0 ? std::string() : FormatDateTime("dd/mm/yyyy", d); }
std::string Valor(Currency v) { return FormatCurr("#,##0.00", v); }
std::string ValorReais(Currency v) { return FormatCurr("R$ #,##0.00", v); }
// Zero and negative amounts print blank, leaving the box free instead of showing 0,00.
std::string ValorSePositivo(Currency v) { return v > Currency(0) ? Valor(v) : std::string(); }

// A person's taxpayer number as the slip shows it, by its kind.
std::string DocumentoPessoa(const TbsPessoa& p)
{
    switch (p.TipoInscricao) {
    case tiPessoaFisica: return "CPF: " + AplicarMascara(MascaraCPF, p.NumeroCPFCGC);
    case tiPessoaJuridica: return "CNPJ: " + AplicarMascara(MascaraCNPJ, p.NumeroCPFCGC);
    // Any other kind prints the number as stored, with neither prefix nor mask.
    default: return p.NumeroCPFCGC;
    }
}

// Banks whose logo the general layout shows, with the name box emptied.
bool BancoComLogo(const std::string& banco)
{
    // Codes are compared as exact text. 399 and 356 are not listed because NomeELogo shows their
    // logo but keeps the name, and 033 is caught earlier there for the delivery receipt.
    for (const char* b : {"033", "246", "212", "748", "341", "653", "707", "224", "756", "643", "329", "604", "457"})
        if (banco == b) return true;
    return false;
}

// Fills one layout from one title and is used once, as a temporary. Executar checks the title,
// derives the shared values and instruction lines, then writes them part by part; l_ decides which
// rules apply, whatever the bank code. Title and layout are held by reference and must outlive it.
// The layout has to be fresh, because captions blanked and font sizes changed for one title are
// not all set back for another.
class TPreenchimento {
public:
    TPreenchimento(TbsTitulo& ATitulo, TBoleto& ARelatorio, TLayoutBoleto ALayout)
        : t_(ATitulo), r_(ARelatorio), l_(ALayout), conta_(ATitulo.Cedente.ContaBancaria),
          banco_(conta_.Banco.Codigo), corresp_(conta_.BancoCorrespondente)
    {
    }

    void Executar()
    {
        // The number is checked before anything is written, so a title that fails here leaves the
        // layout untouched.
        ConferirNossoNumero();
        ValoresDerivados();
        r_.Title = TituloRelatorio();
        // The delivery receipt and the registration record are optional. A part that is switched
        // off is hidden and not filled, so it keeps its design captions; S1 and S3 are always
        // filled.
        const bool entrega = t_.ImprimeComprovanteEntrega == aSim;
        const bool ficha = t_.ImprimeFichaRegistro == tSim;
        r_.QRBandComprovanteEntrega->Visible = entrega;
        r_.QRFichaRegistro->Visible = ficha;
        // Built once, ahead of the parts, because PreencherParte copies the same lines into the
        // memo of each part.
        MontarInstrucoes();
        // The ASBACE key of bank 021 is set by building the bar code; built
        // first, every key label of the slip shows it.
        if (l_ == TLayoutBoleto::lbBoleto021) CodigoBarras();
        if (entrega) PreencherEntrega();
        PreencherParte(pS1);
        if (ficha) PreencherParte(pS2);
        PreencherParte(pS3);
    }

private:
    bool Geral() const { return l_ == TLayoutBoleto::lbBoleto; }
    bool SemRegistro() const { return l_ == TLayoutBoleto::lbBoletoSemRegistro; }
    bool B104() const { return l_ == TLayoutBoleto::lbBoleto104; }
    bool B021() const { return l_ == TLayoutBoleto::lbBoleto021; }

    static std::string N(const std::string& base, TParte p) { return base + Sufixos[p]; }
    TLabel& L(const std::string& nome) const { return r_.Rotulo(nome); }
    void Texto(const std::string& nome, const std::string& texto) const { L(nome).Caption = texto; }

    // Builds the bar code on the first call and keeps it, so the receipt's line, the slip's line
    // and the bar picture all come from one object. The reference stays valid as long as the
    // filler lives.
    const TbsCobCodBar& CodigoBarras()
    {
        if (!codigoBarras_) codigoBarras_ = t_.CodigoBarra();
        return *codigoBarras_;
    }

    // Step 1.
    void ConferirNossoNumero() const
    {
        const std::string& nn = t_.NossoNumero;
        // Tested apart from the conversion so that an empty number gets this message rather than
        // the non-numeric one.
        if (nn.empty()) throw Exception("Nosso Número em branco ou Inválido (" + nn + ")!");
        double valor = 0;
        try {
            valor = StrToFloat(nn);
        } catch (const EConvertError& e) {
            // Should this call return, valor is still 0 and the next check raises the error
            // anyway.
            FalharCampoNaoNumerico(t_, e);
        }
        // Catches numbers made of zeros only: "0000" converts to 0 and is refused just like an
        // empty one.
        if (valor == 0) throw Exception("Nosso Número em branco ou Inválido (" + nn + ")!");
    }

    void ValoresDerivados()
    {
        // The unregistered layout does not use ValoresBoleto: it takes the payee code, number and
        // portfolio as the title has them. They are set before FormatarValoresBoleto, which
        // receives v_ with them in place.
        if (SemRegistro()) {
            v_.AgenciaCodigoCedente = t_.Cedente.CodigoCedente;
            v_.NossoNumero = t_.NossoNumero;
            v_.Carteira = t_.Carteira;
            FormatarValoresBoleto(t_, v_);
        } else {
            v_ = ValoresBoleto(t_);
            // Has to follow the assignment above, which replaces the whole of v_. Agency "0123"
            // and payee code "45678" give "0123/45678".
            if (B104() || B021()) v_.AgenciaCodigoCedente = conta_.CodigoAgencia + "/" + t_.Cedente.CodigoCedente;
        }
    }

    // Step 2.
    std::string TituloRelatorio() const
    {
        if (SemRegistro())
            return "Cobrança - " + t_.NumeroDocumento + " - " + conta_.Banco.Nome() + " - Sacado: " + t_.Sacado.Nome;
        return " Cobrança - " + t_.NumeroDocumento + "  " + conta_.Banco.Nome() + " - Sacado: " + t_.Sacado.Nome;
    }

    // Step 4.
    void MontarInstrucoes()
    {
        // The order of the lines is the order of printing. Bank 329 in the general layout puts the
        // title's own instructions ahead of the generated ones; otherwise they follow them. Either
        // way they are added exactly once.
        const bool instrucoesPrimeiro = Geral() && banco_ == "329";
        if (instrucoesPrimeiro) AdicionarInstrucoesTitulo();
        // The generated lines appear only when the flag is exactly 1; each one also needs its own
        // date or amount to be set, since a date or amount of 0 means there is nothing to say.
        if (t_.GeraObsevacaoPadraoVariaveis == 1) {
            if (t_.DataProtesto != 0) instrucoes_.push_back("Protestar em " + Data(t_.DataProtesto));
            // An abatement without a date of its own is granted until the due date, so this line
            // always names a day. The discount and interest lines below simply leave the date out
            // instead.
            if (t_.ValorAbatimento != Currency(0))
                instrucoes_.push_back("Conceder abatimento de " + ValorReais(t_.ValorAbatimento) +
                                      " para pagamento até " +
                                      Data(t_.DataAbatimento != 0 ? t_.DataAbatimento : t_.DataVencimento));
            if (t_.ValorDesconto != Currency(0))
                instrucoes_.push_back("Conceder desconto de " + ValorReais(t_.ValorDesconto) +
                                      (t_.DataDesconto != 0 ? " para pagamento até " + Data(t_.DataDesconto)
                                                            : std::string()));
            if (t_.ValorMoraJuros != Currency(0))
                instrucoes_.push_back("Cobrar juros de " + ValorReais(t_.ValorMoraJuros) +
                                      (t_.DataMoraJuros != 0
                                           ? " por dia de atraso para pagamento a partir de " + Data(t_.DataMoraJuros)
                                           : std::string(" por dia de atraso")));
        }
        if (!instrucoesPrimeiro) AdicionarInstrucoesTitulo();
        // Correspondent 320 adds the payee's identification after all other lines: three lines, or
        // two in the unregistered layout, which omits the assignment notice. The layout of bank
        // 021 adds none.
        if (corresp_ == "320" && !B021()) {
            const TbsCedente& c = t_.Cedente;
            const TbsEndereco& e = c.Endereco;
            if (!SemRegistro())
                instrucoes_.push_back("Titulo cedido fiduciariamente, não pagar diretamente a " + c.RazaoSocial);
            instrucoes_.push_back(c.RazaoSocial + " CNPJ: " + c.NumeroCPFCGC);
            instrucoes_.push_back(e.Rua + ", " + e.Numero + " - " + e.CEP.Texto() + " " + e.Bairro + " " +
                                  e.Cidade + " " + e.Estado.Texto());
        }
    }

    void AdicionarInstrucoesTitulo()
    {
        for (int i = 0; i < t_.Instrucoes.Count(); ++i) instrucoes_.push_back(t_.Instrucoes[i]);
    }

    // Step 7: the part's name box and logo.
    void NomeELogo(TParte p)
    {
        if (B021()) return;  // no name boxes; the bank's logo always prints
        TLabel& nome = L(N("txtNomeBanco", p));
        // Only the text goes: the layout's constructor has already tied the bank's logo above this
        // box, so MostrarLogo is not needed.
        if (B104()) {
            nome.Caption.clear();
            return;
        }
        // Set before the cases below, which may clear it again. Cabecalho reads this caption, so
        // the callers run NomeELogo first.
        nome.Caption = conta_.Banco.Nome();
        if (SemRegistro()) {
            MostrarLogo(p, "399", nome);
            return;
        }
        // On the delivery receipt bank 033 shows its name in large type and no logo; in the other
        // parts it falls through to BancoComLogo and shows the logo with the name cleared.
        if (banco_ == "033" && p == pE) {
            MostrarLogo(p, "", nome);
            nome.Font.Size = 15;
        } else if (banco_ == "399" || banco_ == "356") {
            // These two banks keep the name in the box although their logo is shown.
            MostrarLogo(p, banco_, nome);
        } else if (BancoComLogo(banco_)) {
            MostrarLogo(p, banco_, nome);
            nome.Caption.clear();
        } else {
            MostrarLogo(p, "", nome);
            // Without a logo the name itself identifies the bank, at 10 points, or 8 for bank 004.
            nome.Font.Size = banco_ == "004" ? 8 : 10;
        }
    }

    // Blanks every logo of the part but the one of the bank given (none for
    // an empty code), which is drawn above the name box; in the general
    // layout the 399 logo of the delivery receipt is drawn under it.
    void MostrarLogo(TParte p, const std::string& banco, TLabel& nome) const
    {
        // In the order of TParte, so that p picks the band.
        const report::TBand* bandas[4] = {r_.QRBandComprovanteEntrega, r_.QRSubDetail1, r_.QRFichaRegistro,
                                           r_.bandDetalhe};
        const bool sobNome = Geral() && p == pE && banco == "399";
        for (const auto& c : bandas[p]->Printables())
            if (auto* logo = dynamic_cast<TLogoBanco*>(c.get())) {
                // Visibility and tie are set together for each logo: the one shown is tied to the
                // name box, and the others are untied because a hidden logo must not pull the box
                // forward in the drawing order.
                logo->Visible = logo->CodigoBanco == banco;
                bsDesenho::LogoSobreNome(*logo, logo->Visible && !sobNome ? &nome : nullptr);
            }
    }

    // Step 6.
    void Cabecalho(TParte p) const
    {
        if (B021()) return;  // the design captions stay
        std::string texto;
        // The first match wins. The layout is tested before the bank code, so a 104 layout never
        // gets a bank's special wording. Bank 237 gets the short text only with correspondent 229
        // or 707; with any other it takes the last branch, which names the bank from the name box.
        if (B104())
            texto = "Local de Pagamento";
        else if (SemRegistro() || banco_ == "399")
            texto = "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
        else if (banco_ == "341")
            texto = "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)";
        else if (banco_ == "409")
            texto = "Local de Pagamento:   Até o vencimento pagável em qualquer Banco.";
        else if (banco_ == "001" || banco_ == "329" || (banco_ == "237" && (corresp_ == "229" || corresp_ == "707")))
            texto = "Local de Pagamento";
        else
            texto = "Local de Pagamento (Pagável preferencialmente em qualquer Agência " +
                    L(N("txtNomeBanco", p)).Caption + ")";
        Texto(N("lblLocalPagamento", p), texto);
    }

    // Step 8.
    void CodigoBanco(TParte p) const
    {
        std::string texto = conta_.Banco.Codigo.Texto() + "-" + conta_.Banco.Digito();
        // Fixed texts of the general layout, replacing the code and computed digit. Bank 237
        // depends on its correspondent: 229 gives "237-2", 707 gives "237-4", and any other keeps
        // the composed text.
        if (Geral()) {
            if (banco_ == "237" && corresp_ == "229") texto = "237-2";
            else if (banco_ == "748") texto = "748-X";
            else if (banco_ == "237" && corresp_ == "707") texto = "237-4";
            else if (banco_ == "329") texto = "329-8";
        }
        Texto(N("txtCodigoBanco", p), texto);
    }

    // Step 9.
    void LocalPagamento(TParte p) const
    {
        TLabel& local = L(N("txtLocalPagamento", p));
        // Upper case everywhere but for bank 409 in the general layout, whose text prints as
        // typed.
        local.Caption = Geral() && banco_ == "409" ? t_.LocalPagamento : AnsiUpperCase(t_.LocalPagamento);
        // The layouts not named here keep the font size of their design.
        if (Geral()) local.Font.Size = banco_ == "001" ? 7 : 8;
        else if (B021()) local.Font.Size = 8;
    }

    // Step 10: the payer's receipt shows the digitable line or only its title.
    void LinhaDigitavelRecibo()
    {
        TLabel& linha = L("txtLinhaDigitavel");
        TLabel& reciboPagador = L("lblReciboPagador");
        // Only the exact text "1" asks for the line. Then the line and its title show and
        // lblReciboSacado is hidden; otherwise the reverse, so the two titles never print
        // together. The bar code is built here only when the line is wanted.
        const bool comLinha = t_.Cedente.LinhaDigitavelRecibPagador == "1";
        linha.Caption = comLinha ? CodigoBarras().LinhaDigitavel() : std::string();
        linha.Visible = comLinha;
        reciboPagador.Caption = comLinha ? "Recibo Pagador" : "";
        reciboPagador.Visible = comLinha;
        L("lblReciboSacado").Visible = !comLinha;
    }

    // Step 11: the payee's name (E applies only the "707" rule).
    std::string NomeCedente(TParte p) const
    {
        const std::string nome = AnsiUpperCase(t_.Cedente.Nome);
        const std::string& documento = t_.Cedente.NumeroCPFCGC;
        // The order of these tests sets the precedence. Bank 021 prints the bare name except in
        // S2; the 707 suffix then applies to every remaining part, the delivery receipt included,
        // and takes precedence over the CNPJ, which is added only for S1 to S3 and only when there
        // is a number.
        if (B021() && p != pS2) return nome;
        if (corresp_ == "707") return nome + " / BANCO DAYCOVAL S.A";
        if (p == pE) return nome;
        if (corresp_ == "637" || SemRegistro())
            return documento.empty() ? nome : nome + "      CNPJ: " + documento;
        return nome;
    }

    void EnderecoCedente(TParte p) const
    {
        struct TPosicoes {
            int NomeX, NomeY, Endereco, Legenda;
        };
        // Positions with the address line and without it, per part S1..S3.
        const TPosicoes com[3] = {{48, 61, 74, 63}, {48, 59, 72, 61}, {48, 63, 76, 65}};
        // With an address the name sits at x 48 and the address line gets its own row; without one
        // the name moves left to 8 and down. In S1 that is from (48, 61) to (8, 71), with the
        // caption going from 63 to 61.
        const TPosicoes sem[3] = {{8, 71, 74, 61}, {8, 68, 72, 59}, {8, 72, 76, 61}};
        const std::string& endereco = t_.Cedente.EnderecoCedente;
        // Bank 021 never shows the address in S3, so that part uses the positions without it even
        // when the title has one.
        const bool mostrar = !endereco.empty() && !(B021() && p == pS3);
        // p must be pS1, pS2 or pS3: pE would give index -1. PreencherParte, the only caller, is
        // never run for the delivery receipt.
        const TPosicoes& pos = (mostrar ? com : sem)[p - pS1];
        TLabel& linha = L(N("txtEnderecoCedente", p));
        TLabel& nome = L(N("txtNomeCedente", p));
        linha.Caption = mostrar ? endereco : std::string();
        linha.Visible = mostrar;
        linha.Top = pos.Endereco;
        nome.Left = pos.NomeX;
        nome.Top = pos.NomeY;
        L(N("lblNomeCedente", p)).Top = pos.Legenda;
    }

    std::string LegendaInstrucoes(TParte p) const
    {
        // Only the exact text "S" makes the guarantor responsible; anything else, empty included,
        // names the beneficiary.
        const bool avalista = conta_.BoletoResponsabilidade == "S";
        if (B104()) {
            if (!avalista) return "Instruções (Texto de Responsabilidade do Beneficiário)";
            return p == pS2 ? "Instruções (Texto de Responsabilidade do Sacador/Avalista.)"
                            : "Instruções (Texto de Responsabilidade do Sacador/Avalista)";
        }
        return avalista ? "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
                          "Sacador/Avalista.)"
                        : "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
                          "beneficiário.)";
    }

    std::string EspecieMoeda() const
    {
        // Bank 399 reaches the general layout when its collection is registered or when the caller
        // forces that layout, so it is tested there as well.
        if (SemRegistro() || (Geral() && banco_ == "399")) return "REAL";
        return "R$";
    }

    void PreencherEntrega()
    {
        const TParte p = pE;
        NomeELogo(p);
        Cabecalho(p);
        CodigoBanco(p);
        LocalPagamento(p);
        Texto("txtNomeCedenteEntrega", NomeCedente(p));
        Texto("txtAgenciaCodigoCedenteEntrega", v_.AgenciaCodigoCedente);
        Texto("txtSacadoNomeEntrega", AnsiUpperCase(t_.Sacado.Nome));
        Texto("txtNossoNumeroEntrega", v_.NossoNumero);
        Texto("txtDataVencimentoEntrega", Data(t_.DataVencimento));
        Texto("txtNumeroDocumentoEntrega", t_.NumeroDocumento);
        Texto("txtEspecieMoedaEntrega", EspecieMoeda());
        Texto("txtValorDocumentoEntrega", Valor(t_.ValorDocumento));
        // The processing date is the day the slip is filled, not a date of the title.
        Texto("txtDataProcessamentoEntrega", Data(rtl::Date()));
    }

    void PreencherParte(TParte p)
    {
        // NomeELogo must stay ahead of Cabecalho, whose general text reads the caption that it
        // leaves in the name box.
        NomeELogo(p);
        Cabecalho(p);
        CodigoBanco(p);
        LocalPagamento(p);
        // The 104 constructor removed the two labels this step looks up, so calling it for that
        // layout would raise an error.
        if (p == pS1 && (Geral() || B021())) LinhaDigitavelRecibo();

        Texto(N("txtNomeCedente", p), NomeCedente(p));
        if (SemRegistro()) {
            if (p == pS1) {
                Texto("txtCedenteRuaNumeroComplementoBairro", t_.Cedente.Endereco.Rua);
                Texto("txtCedenteCEPEstado", t_.Cedente.Endereco.Complemento);
            }
            Texto(N("txtParcela", p), t_.Parcela);
        } else {
            EnderecoCedente(p);
        }
        Texto(N("lblInstrucoes", p), LegendaInstrucoes(p));
        report::TMemo& memo = r_.Memo(N("txtInstrucoes", p));
        // Cleared first, so that lines already in the memo do not print ahead of the instructions.
        memo.Lines.Clear();
        for (const std::string& linha : instrucoes_) memo.Lines.Add(linha);

        PreencherCampos(p);

        // Here the suffix is the number of the part, 1 to 3, as the 021 constructor named the
        // labels; N would give S1 no digit.
        if (B021()) Texto("txtChaveASBACE" + std::to_string(p), "CHAVE ASBACE: " + t_.ChaveASBACE);
        if (p == pS3) FichaCompensacao();
    }

    // Step 12.
    void PreencherCampos(TParte p)
    {
        Texto(N("txtDataVencimento", p), Data(t_.DataVencimento));
        Texto(N("txtDataDocumento", p), Data(t_.DataDocumento));
        Texto(N("txtNumeroDocumento", p), t_.NumeroDocumento);
        if (SemRegistro()) {
            Texto(N("txtEspecieDocumento", p), "");
            Texto(N("txtAceite", p), "");
            Texto(N("txtDataProcessamento", p), "");
        } else {
            Texto(N("txtEspecieDocumento", p), Geral() && banco_ == "399" ? "PD" : v_.EspecieDocumento);
            Texto(N("txtAceite", p), t_.AceiteDocumento == adSim ? "S" : "N");
            Texto(N("txtDataProcessamento", p), Data(rtl::Date()));
        }
        Texto(N("txtAgenciaCodigoCedente", p), v_.AgenciaCodigoCedente);
        Texto(N("txtNossoNumero", p), v_.NossoNumero);
        Texto(N("txtValorDocumento", p), Valor(t_.ValorDocumento));
        Texto(N("txtUsoBanco", p), v_.UsoBanco);
        // The label of S2 is spelled txtCip2, unlike txtCIP and txtCIP3, so N cannot build its
        // name. The 104 layout has no such labels.
        if (Geral() || B021()) Texto(p == pS2 ? "txtCip2" : N("txtCIP", p), conta_.CIP);
        Texto(N("txtEspecieMoeda", p), EspecieMoeda());
        Texto(N("txtQuantidadeMoeda", p), "");
        Texto(N("txtValorMoeda", p), "");

        // Unregistered collection of bank 341 leaves these boxes empty, and the list also blanks
        // two captions, not just values.
        if (Geral() && banco_ == "341" && t_.CobrancaRegistrada == 0) {
            for (const char* nome : {"txtCarteira", "txtValorDescontoAbatimento", "txtValorCobrado",
                                     "txtValorMoraMultaB", "lblOutrasDeducoes", "lblOutrosAcrescimos"})
                Texto(N(nome, p), "");
        } else {
            // In the general layout, portfolio 101 of bank 033 prints as the letters RCR; every
            // other portfolio prints as derived.
            Texto(N("txtCarteira", p), Geral() && banco_ == "033" && v_.Carteira == "101" ? "RCR" : v_.Carteira);
            Texto(N("txtValorDescontoAbatimento", p), ValorSePositivo(t_.DescontoAbatimento));
            Texto(N("txtValorCobrado", p), ValorSePositivo(t_.ValorCobrado));
            Texto(N("txtValorMoraMultaB", p), ValorSePositivo(t_.ValorOutrosCreditos));
        }
        Texto(N("txtValorDescontoAbatimentoB", p), "");
        Texto(N("txtValorMoraMulta", p), "");

        const TbsEndereco& e = t_.Sacado.Endereco;
        Texto(N("txtSacadoNome", p), AnsiUpperCase(t_.Sacado.Nome));
        Texto(N("txtSacadoCPFCGC", p), DocumentoPessoa(t_.Sacado));
        Texto(N("txtSacadoRuaNumeroComplemento", p), AnsiUpperCase(e.Rua + ", " + e.Numero + "   " + e.Complemento));
        Texto(N("txtSacadoCEPBairroCidadeEstado", p),
              AnsiUpperCase(AplicarMascara(MascaraCEP, e.CEP) + "    " + e.Bairro + "    " + e.Cidade + "    " +
                            e.Estado.Texto()));

        // No write-off code for the unregistered layout, nor for bank 399 in the general layout
        // when the collection is not registered; elsewhere it repeats the bank's number of the
        // title.
        const bool semCodigoBaixa = SemRegistro() || (Geral() && banco_ == "399" && t_.CobrancaRegistrada == 0);
        Texto(N("txtCodigoBaixa", p), semCodigoBaixa ? std::string() : v_.NossoNumero);

        // The guarantor is written in S1 and S3 only; the labels of S2 are not looked up.
        if (p == pS1 || p == pS3) {
            const TbsPessoa& avalista = t_.SacadoAvalista;
            const bool comAvalista = !avalista.Nome.empty();
            Texto(N("txtSacadoAvalistaNome", p), comAvalista ? AnsiUpperCase(avalista.Nome) : std::string());
            // The guarantor is shown as a firm whatever its kind.
            Texto(N("txtSacadoAvalistaCPFCGC", p),
                  comAvalista ? "CNPJ: " + AplicarMascara(MascaraCNPJ, avalista.NumeroCPFCGC) : std::string());
            // Nothing writes this caption back when there is a guarantor, one reason the fill
            // needs a freshly created layout.
            if (!comAvalista) Texto(N("lblSacadoAvalista", p), "");
        }
    }

    // Step 13: the digitable line and the bar picture of the compensation slip.
    void FichaCompensacao()
    {
        // Reuses the bar code built earlier in the fill, if any, so the lines and the bars agree.
        const TbsCobCodBar& cb = CodigoBarras();
        const std::string linha = cb.LinhaDigitavel();
        Texto("txtLinhaDigitavel3", linha);
        if (B104()) Texto("txtLinhaDigitavel4", linha);
        const TMonoBitmap barras = cb.Imagem();
        report::TPictureRef figura;
        // A code that is not all digits has a picture 0 pixels wide: nothing prints.
        if (barras.Width() > 0) {
            std::vector<std::uint32_t> argb;
            // The cast makes the product a size_t, so a large picture does not overflow int.
            argb.reserve(static_cast<std::size_t>(barras.Width()) * barras.Height());
            // Row by row from the top, as FromPixels gets only the sizes and a flat list. Bars
            // become opaque black and gaps opaque white: a row of set, clear, set adds 0xFF000000,
            // 0xFFFFFFFF, 0xFF000000.
            for (int y = 0; y < barras.Height(); ++y)
                for (int x = 0; x < barras.Width(); ++x)
                    argb.push_back(barras.Pixel(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
            figura = report::TPicture::FromPixels(barras.Width(), barras.Height(), argb);
        }
        // Stored twice because the before-print event of the slip band copies ImagemCodigoBarras
        // into the picture box; setting the box alone would be undone at printing. With no bars
        // both become null, which clears any earlier picture.
        r_.ImagemCodigoBarras = figura;
        r_.Imagem("imgCodigoBarras3").Picture = figura;
    }

    TbsTitulo& t_;
    TBoleto& r_;
    TLayoutBoleto l_;
    // Must stay declared ahead of banco_ and corresp_: members are initialised in declaration
    // order, and both are initialised from conta_.
    const TbsContaBancaria& conta_;
    const std::string& banco_;
    const std::string& corresp_;
    TbsValoresBoleto v_;
    std::vector<std::string> instrucoes_;
    std::optional<TbsCobCodBar> codigoBarras_;
};

}  // namespace

// The rules follow the layout value passed here, not the real type of the report. A TBoleto104
// given to this fill would be treated as general and raise an error at the labels its constructor
// removed.
void TbsTitulo::PreencherBoleto(TBoleto& ARelatorio)
{
    TPreenchimento(*this, ARelatorio, TLayoutBoleto::lbBoleto).Executar();
}

void TbsTitulo::PreencherBoleto104(TBoleto104& ARelatorio)
{
    TPreenchimento(*this, ARelatorio, TLayoutBoleto::lbBoleto104).Executar();
}

void TbsTitulo::PreencherBoleto021(TBoleto021& ARelatorio)
{
    TPreenchimento(*this, ARelatorio, TLayoutBoleto::lbBoleto021).Executar();
}

void TbsTitulo::PreencherBoletoSemRegistro(TBoletoSemRegistro& ARelatorio)
{
    TPreenchimento(*this, ARelatorio, TLayoutBoleto::lbBoletoSemRegistro).Executar();
}

// Each fill takes its own layout class, so every case creates the concrete type and hands it back
// as a TBoleto, whose virtual destructor lets the caller delete it properly. If a fill throws, the
// unique_ptr frees the half-filled layout and the error reaches the caller.
struct TbsAcessoPreenchimento {
    static std::unique_ptr<TBoleto> Criar(TbsTitulo& ATitulo, TLayoutBoleto ALayout)
    {
        switch (ALayout) {
        case TLayoutBoleto::lbBoletoSemRegistro: {
            auto r = std::make_unique<TBoletoSemRegistro>();
            ATitulo.PreencherBoletoSemRegistro(*r);
            return r;
        }
        case TLayoutBoleto::lbBoleto104: {
            auto r = std::make_unique<TBoleto104>();
            ATitulo.PreencherBoleto104(*r);
            return r;
        }
        case TLayoutBoleto::lbBoleto021: {
            auto r = std::make_unique<TBoleto021>();
            ATitulo.PreencherBoleto021(*r);
            return r;
        }
        // Leaves the switch for the general layout below, which also serves any value outside the
        // enumeration.
        case TLayoutBoleto::lbBoleto: break;
        }
        auto r = std::make_unique<TBoleto>();
        ATitulo.PreencherBoleto(*r);
        return r;
    }
};

std::unique_ptr<TBoleto> CriarBoletoPreenchido(TbsTitulo& ATitulo, bool AGeral)
{
    // With AGeral set the bank code does not choose the layout: a title of bank 104 is then filled
    // by the general rules, with its logo and name box handled like those of any other bank.
    return TbsAcessoPreenchimento::Criar(ATitulo, AGeral ? TLayoutBoleto::lbBoleto : SelecionarLayoutBoleto(ATitulo));
}
