// Tests of the slip layouts and their fills: the selection rule by bank
// code, the designs (unique names, parts and page breaks, positions the
// variants change), the fill rules of the general layout step by step, the
// variants 104, 021 and unregistered 399, and the failures of the fill.
#include "bankslip/bsBoleto.h"

#include "bsBoletoTestes.h"

#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Checks the slip layouts as report objects, mostly without rendering: a title is built, given the
// few values a case is about, filled through CriarBoletoPreenchido, and the captions, fonts,
// positions and visible logos of the result are read back by component name. Tests about stacking,
// drawing order or the bar picture go one step further and call Prepare to get the pages. The
// suffix of a name selects the part: none for the payer's receipt S1, "2" for S2, "3" for the
// compensation slip S3 and "Entrega" for the delivery receipt. Banks must be registered and the
// clock fixed before a slip is filled, which the fixture does for each test.
class Boleto : public ::testing::Test {
protected:
    // The fill looks the bank up by its code, so without this registration the slips below would
    // end in the error that FillFailures expects for an unknown bank.
    void SetUp() override { RegistrarBancos(); }
    // Processing date of the slips: today, as the clock gives it.
    TRelogioFixo relogio_{rtl::EncodeDate(2025, 2, 20) + 0.5};
};

// Takes the title by value, so what the fill writes into a title stays in this copy and the test's
// own title can be filled again unchanged. A test that wants to see those writes must call
// CriarBoletoPreenchido itself.
std::unique_ptr<TBoleto> Preenchido(TbsTitulo t, bool geral = false) { return CriarBoletoPreenchido(t, geral); }

// Top of a printable on its page, in design pixels from the page's top.
double TopoNaPagina(const report::TPreparedReport& p, int pagina, const std::string& nome)
{
    // Returns -1 when the component put nothing on that page, which no real position equals. If it
    // left several items, the first one counts. A page index out of range throws.
    auto itens = p.Pages.at(static_cast<std::size_t>(pagina)).ItemsOf(nome);
    if (itens.empty()) return -1;
    double topo = 0;
    // The prepared items are of different kinds. Those with a box give its top; the others have no
    // box and give the height of their first point.
    std::visit([&](const auto& i) {
        if constexpr (requires { i.Box; }) topo = i.Box.Top;
        else topo = i.Y1;
    }, itens.front()->Item);
    // Prepared pages measure in points, the designs in screen pixels. With 96 pixels and 72 points
    // to the inch, 289.5 points become 386 pixels; rounding removes the conversion's remainder.
    return std::round(topo * report::ScreenPixelsPerInch / report::PointsPerInch);
}

TEST_F(Boleto, LayoutIsChosenByTheBankCode)
{
    // Bank 399 gets its own layout only when the collection is unregistered, and both 1 and 2 lead
    // to the general one. For 104 the registration makes no difference.
    struct {
        const char* Banco;
        int Registrada;
        TLayoutBoleto Layout;
    } casos[] = {
        {"399", 0, TLayoutBoleto::lbBoletoSemRegistro}, {"399", 1, TLayoutBoleto::lbBoleto},
        {"399", 2, TLayoutBoleto::lbBoleto},             {"104", 0, TLayoutBoleto::lbBoleto104},
        {"104", 1, TLayoutBoleto::lbBoleto104},          {"021", 1, TLayoutBoleto::lbBoleto021},
        {"341", 0, TLayoutBoleto::lbBoleto},             {"237", 1, TLayoutBoleto::lbBoleto},
    };
    for (const auto& c : casos) {
        TbsTitulo t = TituloBoleto({{"Banco", c.Banco}, {"CobrancaRegistrada", std::to_string(c.Registrada)}});
        EXPECT_EQ(SelecionarLayoutBoleto(t), c.Layout) << c.Banco << " " << c.Registrada;
        std::unique_ptr<TBoleto> r = Preenchido(t);
        // The variants derive from TBoleto, so a cast to TBoleto would accept them too. The
        // general layout is therefore checked by its exact type, the variants by a cast.
        const bool tipoCerto = c.Layout == TLayoutBoleto::lbBoletoSemRegistro ? dynamic_cast<TBoletoSemRegistro*>(r.get()) != nullptr
                             : c.Layout == TLayoutBoleto::lbBoleto104     ? dynamic_cast<TBoleto104*>(r.get()) != nullptr
                             : c.Layout == TLayoutBoleto::lbBoleto021     ? dynamic_cast<TBoleto021*>(r.get()) != nullptr
                                                                          : typeid(*r) == typeid(TBoleto);
        EXPECT_TRUE(tipoCerto) << c.Banco << " " << c.Registrada;
        // The general layout when asked for, whatever the bank.
        EXPECT_EQ(typeid(*Preenchido(t, true)), typeid(TBoleto)) << c.Banco;
    }
}

TEST_F(Boleto, EveryLayoutNamesEachComponentOnce)
{
    // The layouts are built without a title, so this is a check of the bare designs.
    std::unique_ptr<TBoleto> layouts[] = {std::make_unique<TBoleto>(), std::make_unique<TBoleto104>(),
                                          std::make_unique<TBoleto021>(), std::make_unique<TBoletoSemRegistro>()};
    for (const auto& r : layouts) {
        std::set<std::string> nomes;
        int componentes = 0;
        for (const auto& banda : r->Bands())
            for (const auto& p : banda->Printables()) {
                // insert reports false when the name is already in the set. Unique names matter
                // because the fill and these tests reach the components by name, and a duplicate
                // would hide one of the two.
                ++componentes;
                EXPECT_TRUE(nomes.insert(p->Name).second) << typeid(*r).name() << ": " << p->Name;
            }
        // Guards the loop above: a layout that failed to build its components would have no
        // duplicates and pass without this.
        EXPECT_GT(componentes, 150) << typeid(*r).name();
    }
}

TEST_F(Boleto, DesignBoxesOfTheLayouts)
{
    // One row per box worth pinning down, with its position and size in design pixels. A font size
    // of 0 means that the size is not checked for that row, as for the logo imgNomeBanco.
    struct {
        int Layout;  // 0 TBoleto, 1 TBoleto104, 2 TBoleto021, 3 TBoletoSemRegistro
        const char* Nome;
        int X, Y, W, H;
        double Fonte;
        bool Negrito;
        report::TAlignment Alinhamento;
    } casos[] = {
        {0, "txtNossoNumero3", 510, 96, 179, 15, 8, false, report::taRightJustify},
        {0, "txtLinhaDigitavel", 224, 17, 481, 18, 11, false, report::taRightJustify},
        {0, "txtLinhaDigitavel3", 225, 16, 481, 19, 12, false, report::taCenter},
        {0, "txtCodigoBancoEntrega", 141, 7, 84, 30, 16, true, report::taCenter},
        {0, "lblEspecieMoeda", 184, 109, 47, 33, 6, false, report::taLeftJustify},
        {0, "imgNomeBanco", 4, 4, 108, 27, 0, true, report::taCenter},
        {1, "txtCarteira2", 113, 116, 53, 15, 8, false, report::taCenter},
        {1, "txtLinhaDigitavel4", 224, 16, 481, 19, 12, false, report::taCenter},
        {1, "lblReciboSacado", 581, 1, 125, 19, 9, false, report::taRightJustify},
        {1, "txtNomeBanco3", 0, 10, 136, 19, 10, true, report::taCenter},
        {2, "txtChaveASBACE2", 5, 236, 504, 12, 6, true, report::taLeftJustify},
        {2, "txtCodigoBanco", 135, 6, 84, 30, 18, true, report::taCenter},
        {3, "txtParcela", 519, 46, 78, 17, 9, true, report::taCenter},
        {3, "txtDataVencimento2", 615, 43, 98, 16, 9, true, report::taCenter},
        {3, "QRLabel13", 516, 202, 190, 11, 6, false, report::taLeftJustify},
        {3, "txtNossoNumeroEntrega", 304, 73, 137, 13, 7, false, report::taLeftJustify},
    };
    // The order must match the numbers in the Layout column, since they are used as indexes into
    // this array.
    std::unique_ptr<TBoleto> layouts[] = {std::make_unique<TBoleto>(), std::make_unique<TBoleto104>(),
                                          std::make_unique<TBoleto021>(), std::make_unique<TBoletoSemRegistro>()};
    for (const auto& c : casos) {
        const report::TLabel& l = layouts[c.Layout]->Rotulo(c.Nome);
        EXPECT_EQ(std::tuple(l.Left, l.Top, l.Width, l.Height), std::tuple(c.X, c.Y, c.W, c.H)) << c.Nome;
        // Rows with size 0 skip the size alone. Weight and alignment are still compared for them.
        if (c.Fonte > 0) {
            EXPECT_EQ(l.Font.Size, c.Fonte) << c.Nome;
        }
        EXPECT_EQ(l.Font.Bold, c.Negrito) << c.Nome;
        EXPECT_EQ(l.Alignment, c.Alinhamento) << c.Nome;
    }
    // Components a variant does not have.
    EXPECT_FALSE(layouts[1]->Possui("txtCIP") || layouts[1]->Possui("txtLinhaDigitavel") || layouts[1]->Possui("QRLabel1"));
    // A variant drops some components of the general design instead of hiding them, so a caller
    // has to ask Possui before reading such a name.
    EXPECT_FALSE(layouts[2]->Possui("txtNomeBanco") || layouts[2]->Possui("txtNomeBancoEntrega"));
    EXPECT_FALSE(layouts[3]->Possui("txtCip2") || layouts[3]->Possui("txtEnderecoCedente3"));
    // In this layout the captions of the two amount boxes are in the design itself, so they are
    // there before a title is filled in.
    EXPECT_EQ(layouts[3]->Rotulo("QRLabel1").Caption, "(-) Outras Deduções");
    EXPECT_EQ(layouts[3]->Rotulo("QRLabel2").Caption, "(+) Outros Acréscimos");
}

TEST_F(Boleto, PartsAreStackedAndBreakToASecondPage)
{
    // From the numbers below, the delivery receipt takes 573 - 386 = 187 pixels, S1 takes 386 - 19
    // = 367 and S2 takes 725 - 386 = 339. With all of them the compensation slip would start at 19
    // + 187 + 367 + 339 = 912, so it moves to the top of page 2.
    struct {
        TImprimeComprovanteEntrega Entrega;
        TImprimeFichaRegistro Ficha;
        int Paginas;
        // Counted from 0, as an index into the prepared pages, unlike the page numbers that the
        // PDF tools take.
        int PaginaFicha;
        double TopoFicha;  // design pixels of the compensation slip on its page
    } casos[] = {
        {aNao, tNao, 1, 0, 386},
        {aSim, tNao, 1, 0, 573},
        {aNao, tSim, 1, 0, 725},
        {aSim, tSim, 2, 1, 19},
    };
    for (const auto& c : casos) {
        TbsTitulo t = TituloBoleto();
        t.ImprimeComprovanteEntrega = c.Entrega;
        t.ImprimeFichaRegistro = c.Ficha;
        std::unique_ptr<TBoleto> r = Preenchido(t);
        const report::TPreparedReport& p = r->Prepare();
        // Must stop the test on failure, because the checks below index the pages by number.
        ASSERT_EQ(p.PageCount(), c.Paginas);
        for (const report::TPage& pagina : p.Pages) {
            // The pages are in points: A4 is 210 by 297 mm, which is 595.28 by 841.89, hence the
            // tolerance of 0.1.
            EXPECT_NEAR(pagina.Width, 595.3, 0.1);
            EXPECT_NEAR(pagina.Height, 841.9, 0.1);
        }
        // The band is looked up by its own name, so this is the top edge of the whole compensation
        // slip and not of one of its fields.
        EXPECT_EQ(TopoNaPagina(p, c.PaginaFicha, "bandDetalhe"), c.TopoFicha) << c.Entrega << c.Ficha;
        // The receipts start at the top margin, 19 px; S1 right below E.
        EXPECT_EQ(TopoNaPagina(p, 0, "lblLocalPagamento"), (c.Entrega == aSim ? 206 : 19) + 37);
        // QRLabel7 belongs to the delivery receipt and lblFichaCaixa to S2. A part that was not
        // asked for must leave no item at all on the page.
        EXPECT_EQ(!p.Pages[0].ItemsOf("QRLabel7").empty(), c.Entrega == aSim);
        EXPECT_EQ(!p.Pages[0].ItemsOf("lblFichaCaixa").empty(), c.Ficha == tSim);
    }
}

// Step 6 to 8: heading, name box, logo and code box of the general layout.
TEST_F(Boleto, HeadingNameBoxLogoAndCodeBoxByBank)
{
    // Heading, name box and logo are chosen separately. A bank may show a name and a logo (399), a
    // logo alone (341) or a name alone (001). The correspondent in the second column can change
    // the heading and the digit behind the bank code, as 237 shows with 237-2 and 237-4.
    struct {
        const char* Banco;
        const char* Corresp;
        const char* Cabecalho;  // of S1
        const char* NomeS1;
        const char* LogoS1;     // the logo that prints, "" for none
        // Size of the bank's name in the delivery receipt. It varies by bank, from 8 for the long
        // name of 004 up to 15 for 033.
        double FonteNomeE;
        const char* LogoE;
        const char* Codigo;
    } casos[] = {
        {"341", "", "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)", "", "imgNomeBancoItau", 9,
         "imgNomeBancoEntregaItau", "341-7"},
        {"399", "", "Local de Pagamento (Pagar preferencialmente em agência do HSBC)", "HSBC", "imgNomeBanco", 9,
         "imgNomeBancoEntrega", "399-9"},
        {"409", "", "Local de Pagamento:   Até o vencimento pagável em qualquer Banco.", "UNIBANCO", "", 10, "", "409-0"},
        {"001", "", "Local de Pagamento", "Banco do Brasil SA", "", 10, "", "001-9"},
        {"329", "", "Local de Pagamento", "", "imgNomeBancoQI", 9, "imgNomeBancoEntregaQI", "329-8"},
        {"237", "229", "Local de Pagamento", "BRADESCO S.A.", "", 10, "", "237-2"},
        {"237", "707", "Local de Pagamento", "BRADESCO S.A.", "", 10, "", "237-4"},
        {"237", "", "Local de Pagamento (Pagável preferencialmente em qualquer Agência BRADESCO S.A.)", "BRADESCO S.A.",
         "", 10, "", "237-2"},
        {"748", "", "Local de Pagamento (Pagável preferencialmente em qualquer Agência )", "", "imgNomeBancoSicredi", 9,
         "imgNomeBancoEntregaSicredi", "748-X"},
        {"356", "", "Local de Pagamento (Pagável preferencialmente em qualquer Agência Banco Real ABN AMRO)",
         "Banco Real ABN AMRO", "imgNomeBancoReal", 9, "imgNomeBancoEntregaReal", "356-5"},
        {"033", "", "Local de Pagamento (Pagável preferencialmente em qualquer Agência )", "", "imgNomeBancoSantander",
         15, "", "033-7"},
        {"707", "", "Local de Pagamento (Pagável preferencialmente em qualquer Agência )", "", "imgNomeBancoDaycoval1", 9,
         "", "707-2"},
        {"224", "", "Local de Pagamento (Pagável preferencialmente em qualquer Agência )", "", "imgNomeBancoFibra1", 9,
         "", "224-0"},
        {"004", "", "Local de Pagamento (Pagável preferencialmente em qualquer Agência BANCO DO NORDESTE)",
         "BANCO DO NORDESTE", "", 8, "", "004-3"},
    };
    for (const auto& c : casos) {
        // A nosso número every bank's bar code holds.
        TbsTitulo t = TituloBoleto({{"Banco", c.Banco}, {"Corresp", c.Corresp}, {"NN", "1234567"}});
        // Both optional parts are asked for, so the boxes of the delivery receipt and of S2 are
        // read from a slip that prints them.
        t.ImprimeComprovanteEntrega = aSim;
        t.ImprimeFichaRegistro = tSim;
        std::unique_ptr<TBoleto> r = Preenchido(t);
        const std::string caso = std::string(c.Banco) + "/" + c.Corresp;
        // The three parts must agree: the same heading, name and code box whatever the suffix, so
        // one expected value serves for S1, S2 and S3.
        for (const char* s : {"", "2", "3"}) {
            EXPECT_EQ(Legenda(*r, std::string("lblLocalPagamento") + s), c.Cabecalho) << caso << s;
            EXPECT_EQ(Legenda(*r, std::string("txtNomeBanco") + s), c.NomeS1) << caso << s;
            EXPECT_EQ(Legenda(*r, std::string("txtCodigoBanco") + s), c.Codigo) << caso << s;
        }
        EXPECT_EQ(Legenda(*r, "txtCodigoBancoEntrega"), c.Codigo) << caso;
        const std::vector<std::string> logosS1 = LogosVisiveis(*r->QRSubDetail1);
        // The list of visible logos must be exactly the expected one, or empty. This also catches
        // a second logo left visible from another bank. The dereferenced pointer tests for the
        // empty string.
        EXPECT_EQ(logosS1, *c.LogoS1 ? std::vector<std::string>{c.LogoS1} : std::vector<std::string>{}) << caso;
        const std::vector<std::string> logosE = LogosVisiveis(*r->QRBandComprovanteEntrega);
        EXPECT_EQ(logosE, *c.LogoE ? std::vector<std::string>{c.LogoE} : std::vector<std::string>{}) << caso;
        EXPECT_EQ(r->Rotulo("txtNomeBancoEntrega").Font.Size, c.FonteNomeE) << caso;
    }
}

TEST_F(Boleto, ShownLogosAreDrawnAboveTheNameBoxButThe399LogoOfTheDeliveryReceipt)
{
    // Bank 399 shows both a name and a logo, so the two lie in the same place and their order on
    // the page decides which one covers the other.
    TbsTitulo t = TituloBoleto({{"Banco", "399"}});
    t.ImprimeComprovanteEntrega = aSim;
    std::unique_ptr<TBoleto> r = Preenchido(t);
    const report::TPreparedReport& p = r->Prepare();
    // Gives the index of the first item a component produced, or -1 if it produced none. Items are
    // drawn in list order, so a higher index lies on top.
    auto ordem = [&](const std::string& nome) {
        const auto& itens = p.Pages[0].Items;
        for (std::size_t i = 0; i < itens.size(); ++i)
            if (itens[i].Source == nome) return static_cast<int>(i);
        return -1;
    };
    // Without this check a logo that did not print would give -1, and the "less than" comparison
    // for the delivery receipt below would pass for the wrong reason.
    ASSERT_GE(ordem("imgNomeBanco"), 0);
    EXPECT_GT(ordem("imgNomeBanco"), ordem("txtNomeBanco"));
    ASSERT_GE(ordem("imgNomeBancoEntrega"), 0);
    EXPECT_LT(ordem("imgNomeBancoEntrega"), ordem("txtNomeBancoEntrega"));
}

// Step 9: the payment place.
TEST_F(Boleto, PaymentPlaceByBank)
{
    // The same text goes in for each bank. Bank 409 prints it as written, the others in upper case
    // with the accents kept, and 001 uses a font one point smaller.
    struct {
        const char* Banco;
        const char* Texto;
        double Fonte;
    } casos[] = {
        {"409", "Pagável em qualquer banco até o vencimento", 8},
        {"001", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO", 7},
        {"341", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO", 8},
    };
    for (const auto& c : casos) {
        TbsTitulo t = TituloBoleto({{"Banco", c.Banco}});
        t.LocalPagamento = "Pagável em qualquer banco até o vencimento";
        t.ImprimeComprovanteEntrega = aSim;
        std::unique_ptr<TBoleto> r = Preenchido(t);
        // The three fields listed cover the delivery receipt, S1 and S3; S2 is not printed in this
        // test.
        for (const char* nome : {"txtLocalPagamentoEntrega", "txtLocalPagamento", "txtLocalPagamento3"}) {
            EXPECT_EQ(Legenda(*r, nome), c.Texto) << c.Banco << " " << nome;
            EXPECT_EQ(r->Rotulo(nome).Font.Size, c.Fonte) << c.Banco << " " << nome;
        }
    }
}

// Step 10: the payer's receipt with or without the digitable line.
TEST_F(Boleto, PayersReceiptShowsTheDigitableLineOnlyWhenAskedFor)
{
    // Only the value "1" switches the line on. "0" and an empty setting behave alike, so a payee
    // without the setting gets the plain receipt.
    for (const char* valor : {"1", "0", ""}) {
        TbsTitulo t = TituloBoleto();
        t.Cedente.LinhaDigitavelRecibPagador = valor;
        const std::string linha = TbsTitulo(t).CodigoBarra().LinhaDigitavel();
        std::unique_ptr<TBoleto> r = Preenchido(t);
        // The two headings exclude each other: lblReciboPagador goes with the digitable line, and
        // lblReciboSacado is shown when the line is not.
        const bool com = std::string(valor) == "1";
        EXPECT_EQ(r->Rotulo("txtLinhaDigitavel").Visible, com) << valor;
        // A field that is switched off is emptied as well as hidden, so its text cannot be left
        // over from the design.
        EXPECT_EQ(Legenda(*r, "txtLinhaDigitavel"), com ? linha : "") << valor;
        EXPECT_EQ(r->Rotulo("lblReciboPagador").Visible, com) << valor;
        EXPECT_EQ(Legenda(*r, "lblReciboPagador"), com ? "Recibo Pagador" : "") << valor;
        EXPECT_EQ(r->Rotulo("lblReciboSacado").Visible, !com) << valor;
        // The compensation slip carries the line in each of the three cases, since the setting
        // concerns the payer's receipt alone.
        EXPECT_EQ(Legenda(*r, "txtLinhaDigitavel3"), linha);
    }
}

// Step 11: payee name and address line.
TEST_F(Boleto, PayeeNameAndAddressLine)
{
    // Correspondent 707 adds its bank's name in each part, the delivery receipt included.
    // Correspondent 637 adds the payee's CNPJ, unmasked, in S1 to S3 only, and adds nothing when
    // the payee has no document.
    struct {
        const char* Corresp;
        const char* Documento;
        const char* Nome;       // S1 to S3
        const char* NomeE;
    } nomes[] = {
        {"707", "12345678000195", "FRIGORÍFICO EXEMPLO LTDA / BANCO DAYCOVAL S.A", "FRIGORÍFICO EXEMPLO LTDA / BANCO DAYCOVAL S.A"},
        {"637", "12345678000195", "FRIGORÍFICO EXEMPLO LTDA      CNPJ: 12345678000195", "FRIGORÍFICO EXEMPLO LTDA"},
        {"637", "", "FRIGORÍFICO EXEMPLO LTDA", "FRIGORÍFICO EXEMPLO LTDA"},
        {"", "12345678000195", "FRIGORÍFICO EXEMPLO LTDA", "FRIGORÍFICO EXEMPLO LTDA"},
    };
    for (const auto& c : nomes) {
        TbsTitulo t = TituloBoleto({{"Corresp", c.Corresp}});
        t.Cedente.NumeroCPFCGC = c.Documento;
        t.ImprimeComprovanteEntrega = aSim;
        t.ImprimeFichaRegistro = tSim;
        std::unique_ptr<TBoleto> r = Preenchido(t);
        // S1, S2 and S3 share one expected name. The delivery receipt is compared on its own
        // below, because 637 treats it differently.
        for (const char* s : {"", "2", "3"}) EXPECT_EQ(Legenda(*r, std::string("txtNomeCedente") + s), c.Nome) << c.Corresp << s;
        EXPECT_EQ(Legenda(*r, "txtNomeCedenteEntrega"), c.NomeE) << c.Corresp;
    }

    struct {
        const char* Sufixo;
        // The name has two places. With an address line it stands at x 48 beside its caption,
        // leaving room below for the address; without one it goes back to x 8, under the caption.
        // In S1 that is 48,61 against 8,71.
        int ComX, ComY, ComLegenda, SemX, SemY, SemLegenda, Endereco;
    } posicoes[] = {{"", 48, 61, 63, 8, 71, 61, 74}, {"2", 48, 59, 61, 8, 68, 59, 72}, {"3", 48, 63, 65, 8, 72, 61, 76}};
    for (const bool comEndereco : {true, false}) {
        TbsTitulo t = TituloBoleto();
        // An empty address means that the payee does not want the line. The separate address
        // fields filled in by TituloBoleto do not bring it back.
        t.Cedente.EnderecoCedente = comEndereco ? "Rua das Indústrias, 100 - Limeira/SP" : "";
        t.ImprimeFichaRegistro = tSim;
        std::unique_ptr<TBoleto> r = Preenchido(t);
        for (const auto& p : posicoes) {
            const std::string s = p.Sufixo;
            const report::TLabel& nome = r->Rotulo("txtNomeCedente" + s);
            const report::TLabel& endereco = r->Rotulo("txtEnderecoCedente" + s);
            // Left and Top are compared as a pair, so a name that moved in one direction only
            // fails as well.
            const std::pair<double, double> esperado =
                comEndereco ? std::pair<double, double>(p.ComX, p.ComY) : std::pair<double, double>(p.SemX, p.SemY);
            EXPECT_EQ(std::pair(nome.Left, nome.Top), esperado) << s;
            EXPECT_EQ(r->Rotulo("lblNomeCedente" + s).Top, comEndereco ? p.ComLegenda : p.SemLegenda) << s;
            // The address box itself never moves; just its visibility and text change. The name
            // and its caption make room for it.
            EXPECT_EQ(endereco.Top, p.Endereco) << s;
            EXPECT_EQ(endereco.Visible, comEndereco) << s;
            EXPECT_EQ(endereco.Caption, comEndereco ? t.Cedente.EnderecoCedente : "") << s;
        }
    }
}

// Step 4: the instruction list.
TEST_F(Boleto, InstructionListOrderAndStandardLines)
{
    // The order of the standard lines is fixed: protest, rebate, discount, interest. Each one is
    // there because the title has the date or amount it speaks of.
    const std::vector<std::string> padrao = {
        "Protestar em 10/04/2025",
        "Conceder abatimento de R$ 1.500,00 para pagamento até 15/03/2025",
        "Conceder desconto de R$ 12,34 para pagamento até 10/03/2025",
        "Cobrar juros de R$ 0,41 por dia de atraso para pagamento a partir de 16/03/2025",
    };
    const std::vector<std::string> proprias = {"Não receber após 30 dias do vencimento", "Multa de 2% após o vencimento"};
    // The three lines added for correspondent 320. They use the payee's registered name and not
    // the short one, and the document is printed without its mask.
    const std::vector<std::string> cessao = {
        "Titulo cedido fiduciariamente, não pagar diretamente a Frigorífico Exemplo Indústria e Comércio Ltda",
        "Frigorífico Exemplo Indústria e Comércio Ltda CNPJ: 12345678000195",
        "Rua das Indústrias, 100 - 13480000 Distrito Industrial Limeira SP",
    };
    // Joins the lists in the order given, so that the expected texts can be written once and the
    // cases state just the order of the blocks.
    auto juntar = [](std::initializer_list<std::vector<std::string>> partes) {
        std::vector<std::string> r;
        for (const auto& p : partes) r.insert(r.end(), p.begin(), p.end());
        return r;
    };
    // Bank 329 puts the title's own lines before the standard ones, the other cases the reverse.
    // With Gera at 0 only the title's own lines are left.
    struct {
        const char* Banco;
        const char* Corresp;
        int Gera;
        std::vector<std::string> Esperado;
    } casos[] = {
        {"341", "", 1, juntar({padrao, proprias})},
        {"329", "", 1, juntar({proprias, padrao})},
        {"341", "320", 1, juntar({padrao, proprias, cessao})},
        {"341", "", 0, proprias},
    };
    for (const auto& c : casos) {
        TbsTitulo t = TituloBoleto({{"Banco", c.Banco}, {"Corresp", c.Corresp}});
        t.GeraObsevacaoPadraoVariaveis = c.Gera;
        t.DataProtesto = rtl::EncodeDate(2025, 4, 10);
        // No date goes with the rebate, so the line falls back to the due date, 15/03/2025. The
        // discount and the interest below bring dates of their own.
        t.ValorAbatimento = rtl::Currency(1500);  // no date: the due date
        t.ValorDesconto = rtl::Currency(12.34);
        t.DataDesconto = rtl::EncodeDate(2025, 3, 10);
        t.ValorMoraJuros = rtl::Currency(0.41);
        t.DataMoraJuros = rtl::EncodeDate(2025, 3, 16);
        t.ImprimeFichaRegistro = tSim;
        std::unique_ptr<TBoleto> r = Preenchido(t);
        // The three memos hold the same list, so a change to the order has to reach each part of
        // the slip.
        for (const char* memo : {"txtInstrucoes", "txtInstrucoes2", "txtInstrucoes3"})
            EXPECT_EQ(LinhasMemo(*r, memo), c.Esperado) << c.Banco << "/" << c.Corresp << " " << memo;
    }

    // Lines without their optional dates; nothing at all.
    TbsTitulo t = TituloBoleto();
    t.GeraObsevacaoPadraoVariaveis = 1;
    // Amounts without dates: the sentences end before "para pagamento". No protest date or rebate
    // is set, so those two lines are missing entirely, unlike the rebate above that borrowed the
    // due date.
    t.ValorDesconto = rtl::Currency(5);
    t.ValorMoraJuros = rtl::Currency(1);
    // The title's own lines are removed so that the comparison below sees nothing but the
    // generated ones.
    t.Instrucoes.Clear();
    EXPECT_EQ(LinhasMemo(*Preenchido(t), "txtInstrucoes"),
              (std::vector<std::string>{"Conceder desconto de R$ 5,00", "Cobrar juros de R$ 1,00 por dia de atraso"}));
    // Of the values used here only 1 asks for the standard lines. With 2, and no lines of the
    // title's own, the memos must come out empty and not show a text from the design.
    t.GeraObsevacaoPadraoVariaveis = 2;
    std::unique_ptr<TBoleto> vazio = Preenchido(t);
    for (const char* memo : {"txtInstrucoes", "txtInstrucoes3"}) EXPECT_TRUE(LinhasMemo(*vazio, memo).empty());
}

TEST_F(Boleto, InstructionCaptionNamesWhoIsResponsible)
{
    // "S" makes the drawer or guarantor responsible for the text, "N" the payee. The caption
    // always names one of them.
    for (const char* resp : {"S", "N"}) {
        TbsTitulo t = TituloBoleto();
        t.Cedente.ContaBancaria.BoletoResponsabilidade = resp;
        std::unique_ptr<TBoleto> r = Preenchido(t);
        EXPECT_EQ(Legenda(*r, "lblInstrucoes3"),
                  std::string("Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do ") +
                      (*resp == 'S' ? "Sacador/Avalista.)" : "beneficiário.)"));
    }
}

// Step 12: portfolio and amounts.
TEST_F(Boleto, PortfolioAndAmountBoxes)
{
    // The amounts are paired with the text expected for them. Zero and negative amounts print as
    // blanks, which the -1 in the third row covers. For unregistered collection the portfolio, the
    // amounts and their captions all stay empty.
    struct {
        const char* Banco;
        const char* Cart;
        int Registrada;
        double Desconto, Cobrado, Outros;
        // Normally the number as given. Bank 033 prints its portfolio 101 as RCR, while 102 stays
        // 102.
        const char* Carteira;
        const char* TxtDesconto;
        const char* TxtCobrado;
        const char* TxtOutros;
        bool Legendas;  // "(-) Outras Deduções" and "(+) Outros Acréscimos" shown
    } casos[] = {
        {"341", "109", 1, 10.5, 1234.56, 2, "109", "10,50", "1.234,56", "2,00", true},
        {"341", "109", 0, 10.5, 1234.56, 2, "", "", "", "", false},
        {"033", "101", 1, 0, -1, 0, "RCR", "", "", "", true},
        {"033", "102", 1, 0, 0, 0, "102", "", "", "", true},
    };
    for (const auto& c : casos) {
        TbsTitulo t = TituloBoleto({{"Banco", c.Banco}, {"Cart", c.Cart}, {"CobrancaRegistrada", std::to_string(c.Registrada)}});
        // Each amount has its own box: the discount goes to txtValorDescontoAbatimento, the amount
        // charged to txtValorCobrado and the other credits to txtValorMoraMultaB.
        t.DescontoAbatimento = rtl::Currency(c.Desconto);
        t.ValorCobrado = rtl::Currency(c.Cobrado);
        t.ValorOutrosCreditos = rtl::Currency(c.Outros);
        t.ImprimeFichaRegistro = tSim;
        std::unique_ptr<TBoleto> r = Preenchido(t);
        const std::string caso = std::string(c.Banco) + "/" + c.Cart + "/" + std::to_string(c.Registrada);
        for (const char* s : {"", "2", "3"}) {
            const std::string x = s;
            EXPECT_EQ(Legenda(*r, "txtCarteira" + x), c.Carteira) << caso;
            EXPECT_EQ(Legenda(*r, "txtValorDescontoAbatimento" + x), c.TxtDesconto) << caso;
            EXPECT_EQ(Legenda(*r, "txtValorCobrado" + x), c.TxtCobrado) << caso;
            EXPECT_EQ(Legenda(*r, "txtValorMoraMultaB" + x), c.TxtOutros) << caso;
            // These two boxes stay blank even when amounts are given. A value appearing here would
            // mean that the fill had used the neighbouring box.
            EXPECT_EQ(Legenda(*r, "txtValorDescontoAbatimentoB" + x), "") << caso;
            EXPECT_EQ(Legenda(*r, "txtValorMoraMulta" + x), "") << caso;
            EXPECT_EQ(Legenda(*r, "lblOutrasDeducoes" + x), c.Legendas ? "(-) Outras Deduções" : "") << caso;
            EXPECT_EQ(Legenda(*r, "lblOutrosAcrescimos" + x), c.Legendas ? "(+) Outros Acréscimos" : "") << caso;
        }
    }
}

// Step 12: the remaining fields of the parts.
TEST_F(Boleto, FieldsOfThePartsAndTheDeliveryReceipt)
{
    // The portfolio is given explicitly because the nosso número printed for bank 341 starts with
    // it, as the check after the list shows.
    TbsTitulo t = TituloBoleto({{"Banco", "341"}, {"Cart", "109"}});
    t.ImprimeComprovanteEntrega = aSim;
    t.AceiteDocumento = adSim;
    t.Cedente.ContaBancaria.CIP = "123";
    std::unique_ptr<TBoleto> r = Preenchido(t);
    // The bank's own formatting of the numbers is taken from ValoresBoleto and not written out, so
    // the list tests that the fill puts it in the right boxes.
    const TbsValoresBoleto v = ValoresBoleto(t);
    // Names with different suffixes are mixed on purpose, so that each field is looked at in at
    // least one part. Texts show the printed form: the CEP 01234567 becomes 01234-567 and the
    // payer's data is in upper case.
    const struct {
        const char* Nome;
        std::string Valor;
    } campos[] = {
        {"txtDataVencimento", "15/03/2025"},
        {"txtDataDocumento3", "14/02/2025"},
        {"txtNumeroDocumento", "NF4711"},
        {"txtEspecieDocumento3", "DM"},
        {"txtAceite", "S"},
        {"txtDataProcessamento3", "20/02/2025"},
        {"txtNossoNumero3", v.NossoNumero},
        {"txtAgenciaCodigoCedente3", v.AgenciaCodigoCedente},
        {"txtValorDocumento3", "1.234,56"},
        {"txtUsoBanco", ""},
        {"txtCIP3", "123"},
        {"txtEspecieMoeda", "R$"},
        {"txtQuantidadeMoeda", ""},
        {"txtValorMoeda3", ""},
        {"txtSacadoNome3", "AÇOUGUE SÃO JOSÉ"},
        {"txtSacadoCPFCGC", "CNPJ: 11.222.333/0001-81"},
        {"txtSacadoRuaNumeroComplemento3", "AVENIDA BRASIL, 55   LOJA 2"},
        {"txtSacadoCEPBairroCidadeEstado", "01234-567    JARDIM AMÉRICA    SÃO PAULO    SP"},
        {"txtCodigoBaixa3", v.NossoNumero},
        {"txtSacadoNomeEntrega", "AÇOUGUE SÃO JOSÉ"},
        {"txtNossoNumeroEntrega", v.NossoNumero},
        {"txtAgenciaCodigoCedenteEntrega", v.AgenciaCodigoCedente},
        {"txtDataVencimentoEntrega", "15/03/2025"},
        {"txtNumeroDocumentoEntrega", "NF4711"},
        {"txtEspecieMoedaEntrega", "R$"},
        {"txtValorDocumentoEntrega", "1.234,56"},
        {"txtDataProcessamentoEntrega", "20/02/2025"},
    };
    for (const auto& c : campos) EXPECT_EQ(Legenda(*r, c.Nome), c.Valor) << c.Nome;
    // Pins down one value that the list took from ValoresBoleto: portfolio, slash, number, hyphen
    // and the check digit, which the title computes itself.
    EXPECT_EQ(v.NossoNumero, "109/12345678-" + t.CalcularDigitoNossoNumero());
    // The title starts with a blank. The preview window uses the same text as its caption.
    EXPECT_EQ(r->Title, " Cobrança - NF4711  Banco Itaú S.A. - Sacado: Açougue São José");

    // Bank 399 (registered) on the general layout.
    TbsTitulo hsbc = TituloBoleto({{"Banco", "399"}});
    // A registered title of bank 399 falls to the general layout but keeps its own words: PD as
    // the kind of document and REAL instead of R$.
    hsbc.ImprimeComprovanteEntrega = aSim;
    std::unique_ptr<TBoleto> h = Preenchido(hsbc);
    EXPECT_EQ(Legenda(*h, "txtEspecieDocumento"), "PD");
    EXPECT_EQ(Legenda(*h, "txtEspecieMoeda3"), "REAL");
    EXPECT_EQ(Legenda(*h, "txtEspecieMoedaEntrega"), "REAL");
    EXPECT_EQ(Legenda(*h, "txtAgenciaCodigoCedente"), ValoresBoleto(hsbc).AgenciaCodigoCedente);
    EXPECT_EQ(Legenda(*h, "txtCodigoBaixa"), ValoresBoleto(hsbc).NossoNumero);
    // Unregistered 399 drawn on the general layout has no write-off code.
    hsbc.CobrancaRegistrada = 0;
    // The general layout has to be forced, because an unregistered 399 title would otherwise get
    // its own layout. The write-off code repeats the nosso número in registered collection, so
    // without registration the box stays empty.
    EXPECT_EQ(Legenda(*Preenchido(hsbc, true), "txtCodigoBaixa3"), "");
}

// Payer and guarantor documents follow their kind (the guarantor's too).
TEST_F(Boleto, PayerAndGuarantorDocuments)
{
    // The payer is shown by its kind; the guarantor always as a firm, with
    // the CNPJ mask, whatever its kind (left unset, a CNPJ is not shown as a
    // CPF).
    struct {
        TTipoInscricao Tipo;
        const char* Numero;
        const char* Texto;
        // The CNPJ mask is filled from the right. The 11 digits of the CPF leave three blanks in
        // front, which gives "  . 12.345/6789-09". X-99 fills the last four places, so its own
        // hyphen stands next to the mask's: "X--99".
        const char* Avalista;
    } casos[] = {
        {tiPessoaFisica, "12345678909", "CPF: 123.456.789-09", "CNPJ:   . 12.345/6789-09"},
        {tiPessoaJuridica, "11222333000181", "CNPJ: 11.222.333/0001-81", "CNPJ: 11.222.333/0001-81"},
        {tiOutro, "X-99", "X-99", "CNPJ:   .   .   /  X--99"},
        {TbsPessoa().TipoInscricao, "12345678000195", nullptr, "CNPJ: 12.345.678/0001-95"},
    };
    for (const auto& c : casos) {
        TbsTitulo t = TituloBoleto();
        t.Sacado.TipoInscricao = c.Tipo;
        t.Sacado.NumeroCPFCGC = c.Numero;
        t.SacadoAvalista.Nome = "Garantidora Ltda";
        t.SacadoAvalista.TipoInscricao = c.Tipo;
        t.SacadoAvalista.NumeroCPFCGC = c.Numero;
        std::unique_ptr<TBoleto> r = Preenchido(t);
        // The guarantor's caption and name are checked in S1 and S3, the two parts a slip always
        // has.
        for (const char* s : {"", "3"}) {
            const std::string x = s;
            // A null pointer marks the case where the kind was left unset. There just the
            // guarantor's text is fixed, and the payer's is not compared.
            if (c.Texto) {
                EXPECT_EQ(Legenda(*r, "txtSacadoCPFCGC" + x), c.Texto);
            }
            EXPECT_EQ(Legenda(*r, "txtSacadoAvalistaNome" + x), "GARANTIDORA LTDA");
            EXPECT_EQ(Legenda(*r, "txtSacadoAvalistaCPFCGC" + x), c.Avalista);
            EXPECT_EQ(Legenda(*r, "lblSacadoAvalista" + x), "Sacador / Avalista ");
        }
    }
    // Without a guarantor the caption disappears along with the name and the document, so no label
    // is left standing beside an empty field.
    std::unique_ptr<TBoleto> semAvalista = Preenchido(TituloBoleto());
    for (const char* nome : {"txtSacadoAvalistaNome", "txtSacadoAvalistaCPFCGC", "lblSacadoAvalista", "lblSacadoAvalista3"})
        EXPECT_EQ(Legenda(*semAvalista, nome), "") << nome;
}

TEST_F(Boleto, CompensationSlipGetsTheDigitableLineAndTheBarPicture)
{
    TbsTitulo t = TituloBoleto();
    // Taken from a copy of the title, as a second computation independent of the fill. The line
    // and the bars of the slip must agree with it.
    TbsCobCodBar cb = TbsTitulo(t).CodigoBarra();
    std::unique_ptr<TBoleto> r = Preenchido(t);
    EXPECT_EQ(Legenda(*r, "txtLinhaDigitavel3"), cb.LinhaDigitavel());
    const report::TImage& barras = r->Imagem("imgCodigoBarras3");
    // Has to stop the test, since the next lines read through the picture.
    ASSERT_TRUE(barras.Picture);
    EXPECT_EQ(barras.Picture->Width(), 405);
    EXPECT_EQ(barras.Picture->Height(), 50);
    // The picture's size is not the printed size: it is stretched to its box on the slip, so the
    // comparison is made on the picture before drawing.
    EXPECT_TRUE(barras.Stretch);
    const TMonoBitmap imagem = cb.Imagem();
    // Bars run from top to bottom, so one row is enough to compare them. 0xFF000000 is opaque
    // black, and any other colour counts as white.
    for (int x = 0; x < 405; ++x)
        ASSERT_EQ(barras.Picture->Pixel(x, 10) == 0xFF000000u, imagem.Pixel(x, 10)) << x;
    // The before-print handler puts the fill's picture back before S3 prints.
    r->Imagem("imgCodigoBarras3").Clear();
    // The picture was cleared after the fill, so an item on the page can only come from the
    // handler having set it again during Prepare.
    const report::TPreparedReport& p = r->Prepare();
    EXPECT_EQ(p.Pages[0].ItemsOf("imgCodigoBarras3").size(), 1u);
}

// ---------------------------------------------------------------------------
// Variants

TEST_F(Boleto, Layout104)
{
    // Correspondent 320 is set so that the extra instruction lines are tested in this layout too.
    TbsTitulo t = TituloBoleto({{"Banco", "104"}, {"Corresp", "320"}});
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    t.Cedente.ContaBancaria.BoletoResponsabilidade = "S";
    const std::string linha = TbsTitulo(t).CodigoBarra().LinhaDigitavel();
    std::unique_ptr<TBoleto> r = Preenchido(t);
    ASSERT_NE(dynamic_cast<TBoleto104*>(r.get()), nullptr);
    for (const char* s : {"Entrega", "", "2", "3"}) {
        const std::string x = s;
        // No hint about where to pay follows the heading in this layout, and the name box stays
        // empty because the logo takes its place.
        EXPECT_EQ(Legenda(*r, "lblLocalPagamento" + x), "Local de Pagamento") << s;
        EXPECT_EQ(Legenda(*r, "txtNomeBanco" + x), "") << s;
        EXPECT_EQ(Legenda(*r, "txtCodigoBanco" + x), "104-0") << s;
        EXPECT_EQ(Legenda(*r, "txtAgenciaCodigoCedente" + x), "1234/7654321") << s;
    }
    // One logo per part and no other, which shows that the logos of other banks do not come
    // through in the variant.
    EXPECT_EQ(LogosVisiveis(*r->QRSubDetail1), std::vector<std::string>{"imgNomeBanco"});
    EXPECT_EQ(LogosVisiveis(*r->bandDetalhe), std::vector<std::string>{"imgNomeBanco3"});
    // This layout has a second field for the digitable line, with the suffix 4, that is filled
    // whatever the payee's setting; the title here does not ask for the line.
    EXPECT_EQ(Legenda(*r, "txtLinhaDigitavel4"), linha);
    EXPECT_EQ(Legenda(*r, "txtLinhaDigitavel3"), linha);
    // The captions of S1 and S2 differ by the full stop before the parenthesis, so they are
    // compared separately and not in a loop.
    EXPECT_EQ(Legenda(*r, "lblInstrucoes"), "Instruções (Texto de Responsabilidade do Sacador/Avalista)");
    EXPECT_EQ(Legenda(*r, "lblInstrucoes2"), "Instruções (Texto de Responsabilidade do Sacador/Avalista.)");
    EXPECT_EQ(Legenda(*r, "txtEspecieDocumento"), ValoresBoleto(t).EspecieDocumento);
    EXPECT_EQ(Legenda(*r, "txtCodigoBaixa3"), ValoresBoleto(t).NossoNumero);
    EXPECT_EQ(Legenda(*r, "txtEspecieMoedaEntrega"), "R$");
    // The standard lines, the title's lines, then the three of correspondent 320.
    const std::vector<std::string> memo = LinhasMemo(*r, "txtInstrucoes");
    // No standard lines are asked for here, so the five are the title's own two plus the three of
    // the correspondent. That puts the first of the three at index 2.
    ASSERT_EQ(memo.size(), 5u);
    EXPECT_EQ(memo[2].rfind("Titulo cedido fiduciariamente", 0), 0u);
    EXPECT_EQ(r->Memo("txtInstrucoes").Font.Size, 6);
    EXPECT_FALSE(r->Memo("txtInstrucoes3").Justify);

    // An empty setting counts as the payee being responsible, and then the three captions are the
    // same text.
    t.Cedente.ContaBancaria.BoletoResponsabilidade = "";
    std::unique_ptr<TBoleto> b = Preenchido(t);
    for (const char* s : {"", "2", "3"})
        EXPECT_EQ(Legenda(*b, std::string("lblInstrucoes") + s), "Instruções (Texto de Responsabilidade do Beneficiário)");
    // Band heights and the page break of the four parts.
    EXPECT_EQ(b->QRSubDetail1->Height, 390);
    EXPECT_EQ(b->bandDetalhe->Height, 380);
    EXPECT_EQ(b->Prepare().PageCount(), 2);
}

TEST_F(Boleto, Layout021PrintsTheAsbaceKeyOnTheFirstOutput)
{
    TbsTitulo t = TituloBoleto({{"Banco", "021"}, {"Corresp", "707"}});
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    t.Cedente.EnderecoCedente = "Rua das Indústrias, 100";
    // The key must be empty at the start, otherwise the check below could not tell that the fill
    // computed it.
    ASSERT_TRUE(t.ChaveASBACE.empty());
    // Called directly and not through Preenchido, which works on a copy: the fill stores the key
    // in the title it is given, and that is what this test looks at.
    std::unique_ptr<TBoleto> r = CriarBoletoPreenchido(t);
    ASSERT_NE(dynamic_cast<TBoleto021*>(r.get()), nullptr);
    ASSERT_EQ(t.ChaveASBACE.size(), 25u);
    // The bar code has 44 digits and the key is the part after the first 19, so 44 - 19 = 25
    // digits remain.
    EXPECT_EQ(t.ChaveASBACE, TbsTitulo(t).CodigoBarra().Codigo.substr(19));
    for (const char* nome : {"txtChaveASBACE1", "txtChaveASBACE2", "txtChaveASBACE3"})
        EXPECT_EQ(Legenda(*r, nome), "CHAVE ASBACE: " + t.ChaveASBACE) << nome;

    // Headings keep their design; the payment place is 8 pt everywhere.
    EXPECT_EQ(Legenda(*r, "lblLocalPagamento3"),
              "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)");
    // The delivery receipt's heading is the short one, without the hint that S3 carries. Both come
    // from the design and not from a rule about the bank.
    EXPECT_EQ(Legenda(*r, "lblLocalPagamentoEntrega"), "Local de Pagamento");
    EXPECT_EQ(r->Rotulo("txtLocalPagamentoEntrega").Font.Size, 8);
    EXPECT_EQ(LogosVisiveis(*r->QRBandComprovanteEntrega), std::vector<std::string>{"imgNomeBancoEntregaBanestes"});
    EXPECT_EQ(Legenda(*r, "txtCodigoBanco"), "021-3");
    EXPECT_EQ(Legenda(*r, "txtAgenciaCodigoCedente"), "1234/7654321");
    // Only S2 applies the correspondent's name rule.
    EXPECT_EQ(Legenda(*r, "txtNomeCedente"), "FRIGORÍFICO EXEMPLO LTDA");
    // With correspondent 707 the general layout would add the bank's name in each part. Here S2
    // alone does so, and the neighbouring checks make sure that the others stay plain.
    EXPECT_EQ(Legenda(*r, "txtNomeCedente2"), "FRIGORÍFICO EXEMPLO LTDA / BANCO DAYCOVAL S.A");
    EXPECT_EQ(Legenda(*r, "txtNomeCedente3"), "FRIGORÍFICO EXEMPLO LTDA");
    EXPECT_EQ(Legenda(*r, "txtNomeCedenteEntrega"), "FRIGORÍFICO EXEMPLO LTDA");
    // The payee address shows in S1 and S2, never in S3.
    EXPECT_TRUE(r->Rotulo("txtEnderecoCedente").Visible);
    // The title has an address line, so its absence in S3 is a rule of the layout and not a matter
    // of missing data.
    EXPECT_TRUE(r->Rotulo("txtEnderecoCedente2").Visible);
    EXPECT_FALSE(r->Rotulo("txtEnderecoCedente3").Visible);
    // These are the positions the general layout uses in S3 without an address line: the name at
    // 8,72 and its caption at 61. S3 is laid out as if the address were empty.
    EXPECT_EQ(std::pair(r->Rotulo("txtNomeCedente3").Left, r->Rotulo("txtNomeCedente3").Top), std::pair(8.0, 72.0));
    EXPECT_EQ(r->Rotulo("lblNomeCedente3").Top, 61);
    // No standard or correspondent lines of its own order.
    EXPECT_EQ(LinhasMemo(*r, "txtInstrucoes"),
              (std::vector<std::string>{"Não receber após 30 dias do vencimento", "Multa de 2% após o vencimento"}));
}

TEST_F(Boleto, LayoutOfUnregisteredCollection)
{
    // The title asks for the digit to be printed, so the nosso número without it, checked below,
    // shows that this layout does not follow the setting.
    TbsTitulo t = TituloBoleto({{"Banco", "399"}, {"CobrancaRegistrada", "0"}, {"ImprimirDigitoBoleto", "1"},
                                {"Corresp", "320"}});
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.ValorDesconto = rtl::Currency(7.5);
    t.DataDesconto = rtl::EncodeDate(2025, 3, 1);
    // The complement goes in because this layout prints it in a field of its own, as the check of
    // txtCedenteCEPEstado shows.
    t.Cedente.Endereco.Complemento = "Galpão 3";
    t.DescontoAbatimento = rtl::Currency(7.5);
    std::unique_ptr<TBoleto> r = Preenchido(t);
    ASSERT_NE(dynamic_cast<TBoletoSemRegistro*>(r.get()), nullptr);
    // Differs from the general layout's title: no blank in front, and HSBC written out in place of
    // the bank's registered name.
    EXPECT_EQ(r->Title, "Cobrança - NF4711 - HSBC - Sacado: Açougue São José");
    // S1 to S3 are filled alike. The kind of document, acceptance, processing date and write-off
    // code stay blank although the title could supply them.
    for (const char* s : {"", "2", "3"}) {
        const std::string x = s;
        EXPECT_EQ(Legenda(*r, "txtNossoNumero" + x), "12345678") << s;  // without its digit
        EXPECT_EQ(Legenda(*r, "txtEspecieDocumento" + x), "") << s;
        EXPECT_EQ(Legenda(*r, "txtAceite" + x), "") << s;
        EXPECT_EQ(Legenda(*r, "txtDataProcessamento" + x), "") << s;
        EXPECT_EQ(Legenda(*r, "txtCodigoBaixa" + x), "") << s;
        EXPECT_EQ(Legenda(*r, "txtEspecieMoeda" + x), "REAL") << s;
        EXPECT_EQ(Legenda(*r, "txtParcela" + x), "1") << s;
        EXPECT_EQ(Legenda(*r, "txtNomeCedente" + x), "FRIGORÍFICO EXEMPLO LTDA      CNPJ: 12345678000195") << s;
        EXPECT_EQ(Legenda(*r, "txtNomeBanco" + x), "HSBC") << s;
        EXPECT_EQ(Legenda(*r, "txtValorDescontoAbatimento" + x), "7,50") << s;
    }
    // The delivery receipt takes part in this loop as well, so the heading is the same in four
    // places and not just in three.
    for (const char* s : {"Entrega", "", "2", "3"})
        EXPECT_EQ(Legenda(*r, std::string("lblLocalPagamento") + s),
                  "Local de Pagamento (Pagar preferencialmente em agência do HSBC)") << s;
    // The delivery receipt shows the bare name, while S1 to S3 add the CNPJ behind it.
    EXPECT_EQ(Legenda(*r, "txtNomeCedenteEntrega"), "FRIGORÍFICO EXEMPLO LTDA");
    EXPECT_EQ(Legenda(*r, "txtEspecieMoedaEntrega"), "REAL");
    // The two fields hold less than their names suggest: the first has the street without number
    // or district, the second has the complement.
    EXPECT_EQ(Legenda(*r, "txtCedenteRuaNumeroComplementoBairro"), "Rua das Indústrias");
    EXPECT_EQ(Legenda(*r, "txtCedenteCEPEstado"), "Galpão 3");
    EXPECT_EQ(Legenda(*r, "QRLabel11"), "(-) Outras Deduções");
    EXPECT_EQ(LogosVisiveis(*r->QRSubDetail1), std::vector<std::string>{"imgNomeBanco"});
    EXPECT_EQ(LogosVisiveis(*r->QRBandComprovanteEntrega), std::vector<std::string>{"imgNomeBancoEntrega"});
    // The order is standard lines, the title's own, then the correspondent's. For 320 this layout
    // adds two lines and leaves out the sentence about the assigned title that the general layout
    // puts first.
    EXPECT_EQ(LinhasMemo(*r, "txtInstrucoes"),
              (std::vector<std::string>{"Conceder desconto de R$ 7,50 para pagamento até 01/03/2025",
                                        "Não receber após 30 dias do vencimento", "Multa de 2% após o vencimento",
                                        "Frigorífico Exemplo Indústria e Comércio Ltda CNPJ: 12345678000195",
                                        "Rua das Indústrias, 100 - 13480000 Distrito Industrial Limeira SP"}));
    // Here the handler is absent, so the fill itself has to leave the bar picture in place;
    // nothing puts it back before printing as in the general layout.
    EXPECT_FALSE(r->bandDetalhe->BeforePrint);
    // The bar picture is there without the before-print handler.
    EXPECT_TRUE(r->Imagem("imgCodigoBarras3").Picture);
    EXPECT_EQ(r->Prepare().PageCount(), 2);
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(Boleto, FillFailures)
{
    // Blank and the different ways to write zero are refused with one message that quotes the text
    // as given. "0,0" shows that the value counts and not the spelling.
    for (const char* nn : {"", "0", "000", "0,0"}) {
        TbsTitulo t = TituloBoleto({{"NN", nn}});
        EXPECT_EQ(MensagemDe([&] { CriarBoletoPreenchido(t); }),
                  std::string("Nosso Número em branco ou Inválido (") + nn + ")!") << nn;
    }
    // Letters are a different failure from a blank number: the text cannot be converted, so the
    // conversion error comes through instead of the message above.
    TbsTitulo letras = TituloBoleto({{"NN", "12A45"}});
    EXPECT_THROW(CriarBoletoPreenchido(letras), rtl::EConvertError);
    TbsTitulo semBanco = TituloBoleto({{"Banco", "999"}});
    EXPECT_EQ(MensagemDe([&] { CriarBoletoPreenchido(semBanco); }), "O banco 999 não está disponível");
    // The same unknown bank gives another message when the digit is to be printed. A caller that
    // matches on the text has to know both.
    TbsTitulo semClasseComDigito = TituloBoleto({{"Banco", "999"}, {"ImprimirDigitoBoleto", "1"}});
    EXPECT_EQ(MensagemDe([&] { CriarBoletoPreenchido(semClasseComDigito); }),
              "Os boletos para o banco 999 não estão disponíveis");
}

}  // namespace
