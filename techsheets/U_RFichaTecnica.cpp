// TF_RFichaTecnica: form description, the two reports built in code (the
// technical document of a product and its fiscal data), the preparation of
// a layout, the memo heights, preview/print of the ticked layouts and the
// PDF written for the blocking flow.
#include "techsheets/U_RFichaTecnica.h"

#include "common/U_ZEPRA.h"
#include "forms/C_Base.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/U_Preview.h"
#include "platform/db/DBTables.h"
#include "platform/net/Shell.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Graphics.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace rtl;
using namespace report;

// Builds a product's technical sheet and its fiscal report, then shows, prints or saves them for
// one product key. The constructor creates controls, closed queries and both report trees; nothing
// is read from the database until a layout is run. A run puts the layout's letter in tipoRelatorio
// and opens the main query, and the group header's handler then calls AbreConsultasLayout, which
// opens the detail queries and shows or hides parts for that letter. Detail keys come from the
// current row of the query above, so the opening order matters: main product, Q_Produto, details.
// Memo heights are worked out while bands print.
TF_RFichaTecnica* F_RFichaTecnica = nullptr;

// The letter is the value AbreConsultasLayout compares against and must match the ones
// B_VisualizaClick pairs with its check boxes. The fiscal layout is "I", since "F" already stands
// for the factory one. A value outside the enumeration gives an empty string, for which
// AbreConsultasLayout opens just Q_Produto.
std::string LetraLayout(TLayoutType layout) {
    switch (layout) {
    case ltComercial: return "C";
    case ltExportacao: return "E";
    case ltFabrica: return "F";
    case ltPD: return "P";
    case ltFiscal: return "I";
    }
    return "";
}

// Estimates height by counting characters, not by measuring the font: the text is cut at line
// feeds and each piece is divided by the line size, rounding up. With 150 a line, 150 characters
// give (150 + 149) / 150 = 1 line and 151 give 300 / 150 = 2. An empty text gives 0, which
// AlturaMemo turns into one line.
float retornaTamanhoMemo(const std::string& pTexto, int pTamanhoLinha, double pAlturaLinha) {
    // Must come before the loop: the size is a divisor, and a negative one would turn into a huge
    // unsigned number in the sum with tamanho.
    if (pTamanhoLinha <= 0) throw Exception("Tamanho de linha inválido");
    long linhas = 0;
    std::size_t inicio = 0;
    // Counting in UTF-16 units makes an accented letter such as "ç" count as one character; in
    // UTF-8 it takes two bytes and would make Portuguese text look longer than it prints.
    const std::u16string texto = Utf8ToUtf16(pTexto);
    // The test is <= so that the piece after the last line feed is handled too. When no line feed
    // is left, fim becomes the text's size and inicio ends at size + 1, which stops the loop.
    while (inicio <= texto.size()) {
        std::size_t fim = texto.find(u'\n', inicio);
        if (fim == std::u16string::npos) fim = texto.size();
        std::size_t tamanho = fim - inicio;
        // A Windows line end leaves a carriage return at the end of the piece; it is not printed
        // and must not push a full line over the limit. Testing tamanho first keeps fim - 1 from
        // going below zero.
        if (tamanho > 0 && texto[fim - 1] == u'\r') --tamanho;
        linhas += static_cast<long>((tamanho + pTamanhoLinha - 1) / pTamanhoLinha);
        inicio = fim + 1;
    }
    return static_cast<float>(linhas * pAlturaLinha);
}

// Decides by the file name's extension alone, in capitals so that "foto.jpg" and "FOTO.JPG" agree;
// the picture's bytes are not looked at. A missing or unlisted extension falls to "MetaFile", the
// one answer the photo bands test for.
std::string TipoGraficoImagem(const std::string& NomeArquivo) {
    const std::string ext = AnsiUpperCase(std::filesystem::path(NomeArquivo).extension().string());
    if (ext == ".BMP") return "Bitmap";
    if (ext == ".GIF") return "GIF";
    if (ext == ".ICO") return "Icon";
    if (ext == ".JPEG" || ext == ".JPG") return "JPEG";
    if (ext == ".PNG") return "PNG";
    return "MetaFile";
}

namespace {

// Line height of the variable memos and the room below their boxes, inches.
constexpr double AlturaLinha = 0.1667;
// Added to the memo's height to get the box's height: a one-line memo gives 0.1667 + 0.0937 =
// 0.2604 inch.
constexpr double MargemCaixa = 0.0937;
// Gap between the box's bottom and the part below it. It is used both when the bands are built and
// in AjustaDescritivo, so the built and the adjusted positions agree for a one-line memo.
constexpr double EspacoAposCaixa = 0.15;

// Creates a label with a fixed 2 by 0.17 inch frame. Text that has to wrap needs its bounds and
// AutoSize set again by the caller, as the nutrition note does.
TLabel& Rotulo(TBand& b, const std::string& nome, const std::string& texto, double l, double t, bool negrito = false,
               int tamanho = 8) {
    auto& r = b.Add<TLabel>(nome);
    r.Caption = texto;
    r.SetBounds(l, t, 2, 0.17);
    r.Font.Bold = negrito;
    r.Font.Size = tamanho;
    return r;
}

// Creates a text bound to a field. The control's name is made from the field name, so binding the
// same field twice in one band would produce two controls with one name. The reference is returned
// so that callers can add a format, an alignment or a text handler.
TDBText& Campo(TBand& b, TPipeline* p, const std::string& campo, double l, double t, double w) {
    auto& d = b.Add<TDBText>("ppDBText" + campo);
    d.DataPipeline = p;
    d.DataField = campo;
    d.SetBounds(l, t, w, 0.17);
    d.Font.Size = 8;
    return d;
}

// A heading band over the whole width with a frame below.
void Titulo(TCustomReport& r, const std::string& nome, const std::string& texto) {
    TBand& b = r.AddBand(btTitle, 0.25, nome);
    auto& l = Rotulo(b, "lbl" + nome, texto, 0.05, 0.04, true, 9);
    (void)l;
}

// A4 in inches with the document's margins, printable to a file.
void ConfiguraRelatorio(TReport& r, const std::string& titulo) {
    // Sets the unit for the positions that follow, so it comes first in both report builders.
    r.ReportUnits = TUnits::utInches;
    r.Page.LeftMargin = r.Page.RightMargin = r.Page.TopMargin = r.Page.BottomMargin = 6.35;
    r.AllowPrintToFile = true;
    r.Title = titulo;
}

// The page footer: the user label at the left, page n of m at the right.
TLabel* RodapeUsuario(TReport& r, const std::string& banda, const std::string& rotulo, const std::string& paginas) {
    TBand& pf = r.AddBand(btPageFooter, 0.25, banda);
    // The caption stays empty here because the user is read at print time; the caller keeps the
    // returned pointer and its BeforePrint handler fills it in.
    TLabel* usuario = &Rotulo(pf, rotulo, "", 0.05, 0.05, false, 7);
    auto& pag = pf.Add<TSysData>(paginas);
    pag.Data = sdPageOfPages;
    pag.SetBounds(6.5, 0.05, 1.2, 0.17);
    pag.Font.Size = 7;
    return usuario;
}

// The height of a variable memo: 150 characters a line, 1/6 inch a line;
// one line when the text cannot be measured or is empty.
float AlturaMemo(const std::string& texto) {
    float h = AlturaLinha;
    try {
        // With 400 characters in one paragraph this is (400 + 149) / 150 = 3 lines, or 0.5001
        // inch.
        h = retornaTamanhoMemo(texto, 150, AlturaLinha);
    } catch (const std::exception&) {
        h = AlturaLinha;  // a text that cannot be measured prints one line high
    }
    return h > 0 ? h : static_cast<float>(AlturaLinha);
}

}  // namespace

TF_RFichaTecnica::TF_RFichaTecnica(ui::TComponent* AOwner) : TF_Print_Form5(AOwner) { CriaComponentes(); }

TF_RFichaTecnica::~TF_RFichaTecnica() = default;

// Prepares a query without opening it. The form is passed as owner, and the component name is the
// one that DatasetsAbertos later records. Parameters are bound just before the query is opened, in
// the Abre methods and the fiscal band handler.
db::TQuery* TF_RFichaTecnica::NovaConsulta(const std::string& Nome, const std::string& SQL) {
    auto* Q = new db::TQuery(this);
    Q->SetName(Nome);
    Q->SetDatabaseName("data_base");
    Q->SQL().SetText(SQL);
    return Q;
}

// Wraps a query as a row source and a pipeline for the reports. Both vectors hold unique_ptr, so
// the raw pointers handed to bands and handlers stay valid when the vectors grow. The source has
// to be stored first because the pipeline is built on its address.
TPipeline* TF_RFichaTecnica::Pipe(db::TQuery* Q, const std::string& Nome) {
    fontes_.push_back(std::make_unique<TDataSetRowSource>(Q));
    pipes_.push_back(std::make_unique<TPipeline>(Nome, fontes_.back().get()));
    return pipes_.back().get();
}

// Runs once, from the constructor, in an order that matters: controls, then queries, then the
// columns of the in-memory tables, and the reports last, since their pipelines are built from the
// query pointers.
void TF_RFichaTecnica::CriaComponentes() {
    SetDesignName("F_RFichaTecnica");
    SetCaption("Ficha Técnica");
    SetBounds(0, 0, 778, 266);
    // Both buttons run the same handler; the sender picks screen or printer.
    B_Visualiza->OnClick = UI_METHOD(B_VisualizaClick);
    B_Imprime->OnClick = UI_METHOD(B_VisualizaClick);

    pnlProduto = CriaControle<ui::TPanel>(this, this, "pnlProduto", 0, 42, 778, 45);
    // The panels stack under the tool bar: without the product's panel the
    // report kinds move up.
    pnlProduto->SetAlign(ui::TAlign::alTop);
    lblProduto = CriaControle<ui::TLabel>(this, pnlProduto, "lblProduto", 8, 14, 45, 13);
    lblProduto->SetCaption("Produto");
    edtProduto = CriaControle<TNumEdit>(this, pnlProduto, "edtProduto", 60, 10, 90, 21);
    // The field takes a whole product code, so it has neither decimals nor thousands separator.
    edtProduto->SetDecimals(0);
    edtProduto->SetShowSeparator(false);
    edtProduto->OnExit = UI_METHOD(edtProdutoExit);
    edtProduto->OnKeyDown = UI_METHOD(edtProdutoKeyDown);
    btnProduto = CriaControle<ui::TSpeedButton>(this, pnlProduto, "btnProduto", 152, 9, 23, 22);
    btnProduto->OnClick = UI_METHOD(btnProdutoClick);
    txtProduto = CriaControle<ui::TLabel>(this, pnlProduto, "txtProduto", 182, 14, 500, 13);
    txtProduto->SetCaption("");

    pnlTipoRelatorio = CriaControle<ui::TPanel>(this, this, "pnlTipoRelatorio", 0, 87, 778, 150);
    pnlTipoRelatorio->SetAlign(ui::TAlign::alTop);
    // Makes a check box of the layout list; left edge, width and panel are shared and just the top
    // changes, 23 pixels from one box to the next.
    auto caixa = [&](const std::string& nome, const std::string& texto, int topo) {
        auto* c = CriaControle<ui::TCheckBox>(this, pnlTipoRelatorio, nome, 16, topo, 200, 17);
        c->SetCaption(texto);
        return c;
    };
    ckbLayoutComercial = caixa("ckbLayoutComercial", "Layout Comercial", 10);
    ckbLayoutComercial->SetChecked(true);
    ckbLayoutExportacao = caixa("ckbLayoutExportacao", "Layout Exportação", 33);
    ckbLayoutFabrica = caixa("ckbLayoutFabrica", "Layout Fábrica", 56);
    // The doubled ampersand shows as a single "&"; a lone one would be taken as the mark of a
    // shortcut key.
    ckbLayoutPD = caixa("ckbLayoutPD", "Layout P&&D", 79);
    ckbLayoutFiscal = caixa("ckbLayoutFiscal", "Layout Fiscal", 102);

    // The products to print: only the given one (the IN-list of key 1 holds
    // the sheet list's keys, not products).
    const std::string ColunasProduto =
        "SELECT P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, P.SIF, P.REGISTRO_ROTULO, P.DESCRICAO, P.DESCRICAO_MINISTERIO,\n"
        "       P.QUANTIDADE_MINIMA_PECAS || ' à ' || P.QUANTIDADE_MAXIMA_PECAS || ' pças' QTDE_PECAS_CAIXA,\n"
        "       P.QUANTIDADE_MINIMA_PECAS, P.QUANTIDADE_MAXIMA_PECAS,\n"
        "       P.PESO_PECA_MINIMO || ' kg à ' || P.PESO_PECA_MAXIMO || ' kg' CLASSIFICACAO_PESO_PECA,\n"
        "       P.LIMITE_PESO_MINIMO, P.LIMITE_PESO_MAXIMO, P.DIAS_VALIDADE, P.ID_FICHA_TECNICA, P.PESO_BRUTO,\n"
        "       P.PESO_BRUTO || ' kg' PESO_MEDIO_CAIXA, 'N/A' CONTRA_MARCA_CLIENTE, 'N/A' INFORMACOES_ADICIONAIS,\n"
        "       P.TIPO_EMBALAGEM_PRIMARIA, P.CARACTERISTICA_PRODUTO, P.DESCRITIVO_EMBALAGEM_PRIMARIA,\n"
        "       P.OBS_ADIC_EMBALAGEM_PRIMARIA, P.DESCRITIVO_EMB_SECUNDARIA, P.OBS_ADIC_EMB_SECUNDARIA,\n"
        "       P.INF_ADICIONAIS_FICHA, P.TEMPERATURA_CONSERVACAO,\n"
        "       (SELECT E.CODIGO_EAN FROM ZEPRA_VEN.PRODUTO_EAN E WHERE E.ID_PRODUTO_EAN =\n"
        "          (SELECT MIN(E2.ID_PRODUTO_EAN) FROM ZEPRA_VEN.PRODUTO_EAN E2 WHERE E2.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
        "              AND E2.CODIGO_EMPRESA = :CODIGO_EMPRESA AND E2.PADRAO = '13')) GTIM_13,\n"
        "       (SELECT E.CODIGO_EAN FROM ZEPRA_VEN.PRODUTO_EAN E WHERE E.ID_PRODUTO_EAN =\n"
        "          (SELECT MIN(E2.ID_PRODUTO_EAN) FROM ZEPRA_VEN.PRODUTO_EAN E2 WHERE E2.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
        "              AND E2.CODIGO_EMPRESA = :CODIGO_EMPRESA AND E2.PADRAO = '14')) GTIM_14,\n"
        "       TRUNC(SYSDATE) DATA_EMISSAO,\n"
        "       LPAD(NVL((SELECT MAX(R.NUMERO_REVISAO) FROM ZEPRA_PCP.REVISAO_FICHA_TECNICA R\n"
        "                  WHERE R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), 0), 3, '0') NUMERO_REVISAO,\n"
        "       NVL((SELECT MAX(R.DATA_REVISAO) FROM ZEPRA_PCP.REVISAO_FICHA_TECNICA R\n"
        "             WHERE R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), NVL(P.DATA_CRIACAO, P.DATA_ALTERACAO)) DATA_REVISAO,\n"
        "       (SELECT MAX(F.NOME) FROM ZEPRA_RH.FUNCIONARIO F WHERE UPPER(F.USERNAME) = UPPER(P.USUARIO_CRIACAO)) NOME_USUARIO_PD,\n"
        "       (SELECT MAX(H.ID_HISTORICO_BLOQUEIO_MATERIAL) FROM ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL H\n"
        "         WHERE H.CODIGO_MATERIAL = P.CODIGO_MATERIAL) ID_HISTORICO_BLOQUEIO_MATERIAL,\n"
        "       (SELECT MAX(F.NOME) FROM ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL H, ZEPRA_RH.FUNCIONARIO F\n"
        "         WHERE H.ID_HISTORICO_BLOQUEIO_MATERIAL = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO_MATERIAL)\n"
        "                 FROM ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL H2 WHERE H2.CODIGO_MATERIAL = P.CODIGO_MATERIAL)\n"
        "           AND H.SITUACAO_APROVACAO = 'A' AND H.TIPO = 'D'\n"
        "           AND UPPER(F.USERNAME) = UPPER(H.USUARIO_APROVACAO)) NOME_USUARIO_APROVA\n"
        "  FROM ZEPRA_VEN.PRODUTO P\n"
        " WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n";
    // Both product queries share the statement. The first drives the report's group and header;
    // Q_Produto is reopened per printed product and feeds the body and the detail keys. MIN over
    // the EAN key keeps the barcode subqueries to one row, where two would raise an error. A
    // product without revisions shows "000", and revision 7 shows "007". The approver is empty
    // unless the latest block history entry has status 'A' and type 'D'.
    Q_ProdutoPrincipal = NovaConsulta("Q_ProdutoPrincipal", ColunasProduto + " ORDER BY P.CODIGO_PRODUTO");
    Q_Produto = NovaConsulta("Q_Produto", ColunasProduto);
    // INITCAP capitalises the first letter of each word and lowers the rest, so a language stored
    // as "INGLÊS" gives the row label "Descrição Inglês". UNICODE travels with the text because
    // the print handler needs it to decide whether to decode.
    Q_DescricaoIdiomas = NovaConsulta("Q_DescricaoIdiomas",
        "SELECT INITCAP('Descrição ' || I.DESCRICAO) NOME_COLUNA, PP.DESCRICAO_MINISTERIO, I.UNICODE\n"
        "  FROM ZEPRA_VEN.PRODUTO_PCP PP, ZEPRA_PCP.IDIOMA I\n"
        " WHERE I.ID_IDIOMA = PP.ID_IDIOMA AND PP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
        " ORDER BY PP.ID_IDIOMA");
    // Quality and microbiological standards live in the same table and differ by TIPO_PADRAO, 'Q'
    // here and 'M' in the next query.
    Q_PadraoQualidade = NovaConsulta("Q_PadraoQualidade",
        "SELECT DESCRICAO, REFERENCIA FROM ZEPRA_PCP.PADRAO_PRODUTO\n"
        " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND TIPO_PADRAO = 'Q' ORDER BY ID_PADRAO_PRODUTO");
    Q_PadraoMicrobiologico = NovaConsulta("Q_PadraoMicrobiologico",
        "SELECT DESCRICAO, REFERENCIA FROM ZEPRA_PCP.PADRAO_PRODUTO\n"
        " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND TIPO_PADRAO = 'M' ORDER BY ID_PADRAO_PRODUTO");
    Q_InformacaoNutricional = NovaConsulta("Q_InformacaoNutricional",
        "SELECT DESCRICAO, QUANTIDADE, PERCENTUAL_DIARIO FROM ZEPRA_VEN.TABELA_NUTRICIONAL\n"
        " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO ORDER BY ID_TABELA_NUTRICIONAL");
    // The picture kind is joined into the statement's text, so it has to stay a fixed literal, as
    // in the three calls below; the product goes in as a parameter.
    auto imagens = [&](const std::string& nome, const std::string& tipo) {
        return NovaConsulta(nome,
            "SELECT ARQUIVO, DESCRICAO, NOME_ARQUIVO FROM ZEPRA_PCP.IMAGENS_FICHA_TECNICA\n"
            " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND TIPO_IMAGEM = '" + tipo + "'\n"
            " ORDER BY ID_IMAGENS_FICHA_TECNICA");
    };
    Q_ImagensProduto = imagens("Q_ImagensProduto", "PR");
    Q_ImagensEmbalagemPrimaria = imagens("Q_ImagensEmbalagemPrimaria", "EP");
    Q_ImagensEmbalagemSecundaria = imagens("Q_ImagensEmbalagemSecundaria", "ES");
    // NOCYCLE: a sheet that contains itself still prints its materials.
    auto materiais = [&](const std::string& nome, const std::string& tipo) {
        // Starts at the lines of the product's sheet and follows each component's own sheet
        // downwards. The packaging filter stands outside the inner SELECT, so it applies after the
        // walk: a component that is not packaging is dropped from the list, yet the packaging
        // inside its sheet is still reached.
        return NovaConsulta(nome,
            "SELECT M.CODIGO_MATERIAL, M.NOME FROM (SELECT FTI.* FROM ZEPRA_PCP.FICHA_TECNICA_ITEM FTI "
            "CONNECT BY NOCYCLE PRIOR FTI.ID_FICHA_TECNICA_COMPONENTE = FTI.ID_FICHA_TECNICA "
            "START WITH FTI.ID_FICHA_TECNICA = :ID_FICHA_TECNICA ) TMP, ZEPRA_MAT.MATERIAL M "
            "WHERE M.CODIGO_MATERIAL = TMP.CODIGO_MATERIAL AND TMP.ESPECIE = 'E' AND TMP.TIPO_EMBALAGEM = '" + tipo + "'");
    };
    Q_EmbalagemPrimaria = materiais("Q_EmbalagemPrimaria", "P");
    Q_EmbalagemSecundaria = materiais("Q_EmbalagemSecundaria", "S");
    // The sort by NUMERO_REVISAO is a condition of MontaRevisao, which joins neighbouring rows
    // with the same number; in another order one revision would come out as several rows. Rows
    // without a number are left out here because a null could not be told from a number there.
    Q_Revisao = NovaConsulta("Q_Revisao",
        "SELECT NUMERO_REVISAO, DESCRITIVO FROM ZEPRA_PCP.REVISAO_FICHA_TECNICA\n"
        " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND NUMERO_REVISAO IS NOT NULL\n"
        " ORDER BY NUMERO_REVISAO, DATA_REVISAO, ID_REVISAO_FICHA_TECNICA");
    // Code and description pairs are joined in the statement, so each prints as one field. DECODE
    // has no default, so a TIPO_PECA outside 1 to 6 comes back null.
    Q_ProdutoFiscal = NovaConsulta("Q_ProdutoFiscal",
        "SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO PRODUTO,\n"
        "       P.CODIGO_CLASSIFICACAO_FISCAL || ' - ' || P.DESCRICAO_CLASSIFICACAO CLASSIFICACAO_FISCAL, P.CODIGO_NCM NCM,\n"
        "       P.CODIGO_GRUPO_ICMS || ' - ' || P.DESCRICAO_GRUPO_ICMS GRUPO_ICMS,\n"
        "       P.DESTACA_IPI_BASE_CALCULO_ICMS, P.SUBSTITUICAO_PIS_COFINS, P.DESCONTA_DIFERENCA_ICMS,\n"
        "       P.SUBSTITUICAO_RETENCAO, P.PAPEL_IMUNE, P.NUMERO_RECOPI, P.DESCRICAO_FATURAMENTO, P.DESCRICAO_MINISTERIO,\n"
        "       P.TIPO_FRETE, DECODE(P.TIPO_PECA, 1, 'Traseiro', 2, 'PA', 3, 'Dianteiro', 4, 'TR+PA', 5, 'Corte Menor',\n"
        "       6, 'DI+TR+PA') TIPO_PECA, P.NBM, P.CODIGO_INAC, P.HAM, P.CREDITO_PRESUMIDO, P.COMESTIVEL,\n"
        "       P.UTILIZA_PAGAMENTO_ICMS, P.PRINCIPAL, P.CODIGO_TIPO_EFD || ' - ' || P.DESC_TIPO_EFD TIPO_EFD,\n"
        "       P.CODIGO_GENERO || ' - ' || P.DESC_GENERO GENERO_EFD,\n"
        "       P.CODIGO_CLASSIFICACAO || ' - ' || P.DESC_CLASSIFICACAO CLASSIFICACAO_EFD,\n"
        "       P.CODIGO_EX_IPI, P.CODIGO_LST, P.ALIQUOTA_ICMS_INTERNO, P.CODIGO_PRODUTO_ANP, P.DESCRICAO_PRODUTO_ANP,\n"
        "       P.ANP_PERCENTUAL_MIXGN\n"
        "  FROM ZEPRA_VEN.V_PRODUTO P\n"
        " WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");
    // Lists changes still pending, status 'P'. A null status is read as 'A' and so stays out. The
    // old and new values are joined into one text, such as "NCM: 1 => 2", for the memo of the
    // changes list.
    Q_ProdutoFiscalLog = NovaConsulta("Q_ProdutoFiscalLog",
        "SELECT L.NOME_CAMPO || ': ' || L.VALOR_ANTERIOR || ' => ' || L.VALOR_NOVO DESCRITIVO,\n"
        "       L.USUARIO USUARIO_ALTERACAO, L.DATA DATA_ALTERACAO\n"
        "  FROM ZEPRA_VEN.LOG_PRODUTO_FISCAL L\n"
        " WHERE L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND NVL(L.SITUACAO_APROVACAO, 'A') = 'P'\n"
        " ORDER BY L.DATA, L.ID_LOG_PRODUTO_FISCAL");

    // MontaNutricional adds its values by position: the row number, three values for the left and
    // three for the right. The column order here and the order in which it fills a row have to
    // change together.
    NutricionalColunas.AddColumn("LINHA", TFieldKind::fkInteger);
    for (const char* c : {"DESCRICAO_1", "QUANTIDADE_1", "PERCENTUAL_DIARIO_1", "DESCRICAO_2", "QUANTIDADE_2",
                          "PERCENTUAL_DIARIO_2"})
        NutricionalColunas.AddColumn(c);
    // Filled by position in MontaRevisao: the number as text, then the joined description, which
    // is a memo because its length has no fixed limit.
    RevisaoLinhas.AddColumn("NUMERO_REVISAO");
    RevisaoLinhas.AddColumn("DESCRITIVO", TFieldKind::fkMemo);

    CriaRelatorio();
    CriaRelatorioFiscal();
}

// ppRelatorio: one group per product; the product sub-report stacks its
// parts, each placed below the one before it so that hidden parts give
// their room to the next.
void TF_RFichaTecnica::CriaRelatorio() {
    TReport& r = ppRelatorio;
    ConfiguraRelatorio(r, "Ficha Técnica");
    // Two pipelines over the same statement: ppDBPrincipal moves the report from product to
    // product, pProduto serves the sub-report's body and is refreshed for each group header.
    TPipeline* ppDBPrincipal = Pipe(Q_ProdutoPrincipal, "ppDBPrincipal");
    TPipeline* pProduto = Pipe(Q_Produto, "ppBDERelatorioProduto");
    r.DataPipeline = ppDBPrincipal;
    // Runs at print time, when the database user is known. The logo flag keeps later runs of the
    // same form from loading the picture again.
    r.BeforePrint = [this](TCustomReport&) {
        CarregaLogotipo(*ppImage1, logoCarregado_);
        ppLblNomeUsuario->Caption = "Usuário: " + RetornaUsuarioBanco();
    };
    // Usable width in inches: A4 is 8.27 wide, less a margin of 6.35 mm, or 0.25 inch, on both
    // sides, which leaves 7.77.
    const double W = 7.77;

    // The group breaks on CODIGO_PRODUTO with a header of 0.9 inch and a footer of 0.4 inch, so
    // title, revision data and signatures belong to one product.
    TGroup& g = r.AddGroup("ppGroup1", "CODIGO_PRODUTO", 0.9, 0.4);
    TBand& gh = *g.HeaderBand;
    gh.Name = "ppGroupHeaderBand1";
    g.NewPage = true;
    ppImage1 = &gh.Add<TImage>("ppImage1");
    ppImage1->SetBounds(0.05, 0.05, 1.4, 0.7);
    ppImage1->Stretch = ppImage1->MaintainAspectRatio = true;
    auto& tit = Rotulo(gh, "ppLabelTitulo", "FICHA TÉCNICA DE CORTES \"IN NATURA\"", 1.6, 0.1, true, 12);
    (void)tit;
    Rotulo(gh, "ppLabelEmissao", "DATA DE EMISSÃO", 5.3, 0.05, true, 7);
    // Campo is given pProduto but the pipeline is replaced at once, so the issue date comes from
    // the main query like the header's other fields.
    Campo(gh, pProduto, "DATA_EMISSAO", 6.5, 0.05, 1.2).DataPipeline = ppDBPrincipal;
    Rotulo(gh, "ppLabelDataRevisao", "DATA DA REVISÃO", 5.3, 0.25, true, 7);
    Campo(gh, ppDBPrincipal, "DATA_REVISAO", 6.5, 0.25, 1.2).DisplayFormat = "dd/mm/yyyy";
    Rotulo(gh, "ppLabelNumeroRevisao", "NÚMERO DA REVISÃO", 5.3, 0.45, true, 7);
    Campo(gh, ppDBPrincipal, "NUMERO_REVISAO", 6.5, 0.45, 1.2);
    Rotulo(gh, "ppLabelPaginas", "PÁGINAS", 5.3, 0.65, true, 7);
    auto& pag = gh.Add<TSysData>("ppSystemVariable1");
    pag.Data = sdPageOfPages;
    pag.SetBounds(6.5, 0.65, 1.2, 0.17);
    pag.Font.Size = 8;
    // The header prints before the detail, which makes this the place to load the product's data.
    // The letter is read from the member when printing, not captured when the report is built, so
    // tipoRelatorio must be set before Print or the preview starts.
    gh.BeforePrint = [this](TBand&, bool&) { AbreConsultasLayout(tipoRelatorio); };

    TBand& gf = *g.FooterBand;
    gf.Name = "ppGroupFooterBand1";
    Rotulo(gf, "ppLabelElaboracao", "Elaboração:", 0.05, 0.1, true);
    Campo(gf, ppDBPrincipal, "NOME_USUARIO_PD", 1.0, 0.1, 2.5);
    Rotulo(gf, "ppLabelAprovado", "Aprovado por:", 4.0, 0.1, true);
    Campo(gf, ppDBPrincipal, "NOME_USUARIO_APROVA", 5.1, 0.1, 2.5);

    ppLblNomeUsuario = RodapeUsuario(r, "ppFooterBand1", "ppLblNomeUsuario", "ppSystemVariable2");

    TBand& det = r.AddBand(btDetail, 0.3, "ppDetailBand1");
    // The detail holds one sub-report and nothing else; the visible parts of the document live in
    // its band, where they can shift against each other.
    auto& spProduto = det.Add<TSubReport>("ppSubReportProduto");
    spProduto.SetBounds(0, 0, W, 0.3);
    TChildReport& pr = spProduto.Report();
    pr.DataPipeline = pProduto;
    TBand& pd = pr.AddBand(btDetail, 4.0, "ppDetailBand2");

    // Running top for the parts. Each block is placed at y and then moves y on, which sets the
    // built order; hidden or growing parts are dealt with by ShiftRelativeTo.
    double y = 0;
    // Type and industrial descriptions.
    ppRegionProduto = &pd.Add<TRegion>("ppRegionProduto");
    ppRegionProduto->SetBounds(0, y, W, 0.45);
    {
        auto& a = Rotulo(pd, "ppLabelDescricaoTipo", "Descrição de Tipo:", 0.05, y + 0.03, true);
        auto& b = Campo(pd, pProduto, "DESCRICAO_MINISTERIO", 1.6, y + 0.03, 6.1);
        auto& c = Rotulo(pd, "ppLabelDescricaoIndustrial", "Descrição Industrial", 0.05, y + 0.23, true);
        auto& d = Campo(pd, pProduto, "DESCRICAO", 1.6, y + 0.23, 6.1);
        // The controls are created on the band and then handed to the region, so hiding the region
        // for the export layout takes all four with it. The casts give the list a common type,
        // since labels and fields are different classes.
        for (TPrintable* p : {static_cast<TPrintable*>(&a), static_cast<TPrintable*>(&b), static_cast<TPrintable*>(&c),
                              static_cast<TPrintable*>(&d)})
            ppRegionProduto->Add(*p);
    }
    // Kept for AbreConsultasLayout: the region sits at 0 and the languages at 0.5, and in the
    // export layout the languages move up to the region's place.
    topoRegiao_ = y;
    y += 0.5;
    // Descriptions per language.
    ppSubReportIdiomas = &pd.Add<TSubReport>("ppSubReportIdiomas");
    ppSubReportIdiomas->SetBounds(0, y, W, 0.2);
    topoIdiomas_ = y;
    {
        TPipeline* pi = Pipe(Q_DescricaoIdiomas, "ppBDERelatorioIdioma");
        TChildReport& ir = ppSubReportIdiomas->Report();
        ir.DataPipeline = pi;
        // Without descriptions in other languages the sub-report prints nothing.
        ir.PrintIfEmpty = false;
        TBand& b = ir.AddBand(btDetail, 0.2, "ppDetailBandIdiomas");
        Campo(b, pi, "NOME_COLUNA", 0.05, 0.02, 1.5).Font.Bold = true;
        auto& d = Campo(b, pi, "DESCRICAO_MINISTERIO", 1.6, 0.02, 6.1);
        // Languages kept as hexadecimal UTF-16 print as their text.
        d.OnGetText = [pi](TCustomText&, std::string& t) {
            if (pi->Value("UNICODE").AsInteger() == 1) t = HexParaStr(t);
        };
    }
    y += 0.25;
    // The product block.
    auto& regBloco = pd.Add<TRegion>("ppRegionBloco");
    regBloco.SetBounds(0, y, W, 1.25);
    regBloco.ShiftRelativeTo = ppSubReportIdiomas;
    {
        // Pairs a caption with its field. The two tables below run side by side, row by row, so
        // both must keep six entries, the count the loop uses.
        struct Par {
            const char* rotulo;
            const char* campo;
        };
        const Par esquerda[] = {{"Código Produto:", "CODIGO_PRODUTO"},
                                {"Registro SIF/DIPOA", "REGISTRO_ROTULO"},
                                {"Classificação de Peso da Peça:", "CLASSIFICACAO_PESO_PECA"},
                                {"Qtde. Peças por Caixa:", "QTDE_PECAS_CAIXA"},
                                {"GTIN-13:", "GTIM_13"},
                                {"Informações Adicionais:", "INFORMACOES_ADICIONAIS"}};
        const Par direita[] = {{"Validade:", "DIAS_VALIDADE"},
                               {"Temp. de Conservação:", "TEMPERATURA_CONSERVACAO"},
                               {"Tipo de Embalagem Primária:", "TIPO_EMBALAGEM_PRIMARIA"},
                               {"Peso Médio por Caixa:", "PESO_MEDIO_CAIXA"},
                               {"GTIN-14:", "GTIM_14"},
                               {"Contra Marca do Cliente:", "CONTRA_MARCA_CLIENTE"}};
        for (int i = 0; i < 6; ++i) {
            // Rows are 0.2 inch apart. The sixth starts 0.03 + 5 * 0.2 = 1.03 below y and, being
            // 0.17 high, ends at 1.20, inside the region's 1.25. A seventh row would need a taller
            // region and a larger step of y after it.
            const double t = y + 0.03 + i * 0.2;
            regBloco.Add(Rotulo(pd, std::string("ppLabelE") + std::to_string(i), esquerda[i].rotulo, 0.05, t, true));
            regBloco.Add(Campo(pd, pProduto, esquerda[i].campo, 2.0, t, 1.8));
            regBloco.Add(Rotulo(pd, std::string("ppLabelD") + std::to_string(i), direita[i].rotulo, 3.9, t, true));
            auto& valor = Campo(pd, pProduto, direita[i].campo, 5.8, t, 1.9);
            regBloco.Add(valor);
            // The weight is written with the module's decimal separator, as
            // every other number of the document (the statement's join
            // writes the server's point).
            if (std::string(direita[i].campo) == "PESO_MEDIO_CAIXA")
                valor.OnGetText = [pProduto](TCustomText&, std::string& t) {
                    // Reads the plain number instead of the joined text. A null weight gives just
                    // " kg", which is also what the statement's join returns, as Oracle treats
                    // null as an empty string there.
                    const rtl::Variant Peso = pProduto->Value("PESO_BRUTO");
                    t = (Peso.IsNull() ? std::string() : rtl::FloatToStr(Peso.AsFloat())) + " kg";
                };
        }
    }
    y += 1.3;
    // Quality and microbiological standards.
    RegionPadraoProduto = &pd.Add<TRegion>("RegionPadraoProduto");
    // Holds both standards lists, so that the parts below need a single anchor whichever list
    // grows.
    RegionPadraoProduto->SetBounds(0, y, W, 0.3);
    RegionPadraoProduto->ShiftRelativeTo = &regBloco;
    // Builds one standards list: a sub-report with its own pipeline, a heading and two columns,
    // placed inside the region. It returns the sub-report so that the second list can be tied to
    // the first.
    auto padrao = [&](const std::string& nome, db::TQuery* q, const std::string& pipe, const std::string& titulo,
                      double topo) {
        auto& s = pd.Add<TSubReport>(nome);
        s.SetBounds(0, topo, W, 0.2);
        TPipeline* pp = Pipe(q, pipe);
        TChildReport& c = s.Report();
        c.DataPipeline = pp;
        Titulo(c, "ppTitle" + nome, titulo);
        TBand& b = c.AddBand(btDetail, 0.2, "ppDetail" + nome);
        auto& d = Campo(b, pp, "DESCRICAO", 0.05, 0.02, 4.5);
        // Long descriptions wrap within their 4.5 inches and grow downwards instead of running
        // into the reference column.
        d.Stretch = true;
        d.WordWrap = true;
        Campo(b, pp, "REFERENCIA", 4.7, 0.02, 3.0);
        RegionPadraoProduto->Add(s);
        return &s;
    };
    padrao("ppSubReportPadraoQualidade", Q_PadraoQualidade, "ppBDERelatorioPadraoQualidade",
           "CARACTERÍSTICAS DA QUALIDADE", y);
    auto* micro = padrao("ppSubReportPadraoMicrobiologia", Q_PadraoMicrobiologico, "ppBDERelatorioPadraoMicrobiologico",
                         "PADRÃO MICROBIOLÓGICO", y + 0.25);
    // Finds the first list by its name, so this text must stay equal to the name passed to padrao
    // above. The tie lets the microbiological list move down as the quality list grows.
    micro->ShiftRelativeTo = pd.FindPrintable("ppSubReportPadraoQualidade");
    y += 0.55;
    // Nutrition table in two column pairs.
    ppSubReportTabelaNutricional = &pd.Add<TSubReport>("ppSubReportTabelaNutricional");
    ppSubReportTabelaNutricional->SetBounds(0, y, W, 0.2);
    ppSubReportTabelaNutricional->ShiftRelativeTo = RegionPadraoProduto;
    {
        TChildReport& c = ppSubReportTabelaNutricional->Report();
        // The bound fields are the columns of NutricionalColunas, not those of the query: the
        // table is printed from the paired rows that MontaNutricional builds.
        c.DataPipeline = &pipeNutricional_;
        TBand& t = c.AddBand(btTitle, 0.45, "ppTitleNutricional");
        Rotulo(t, "ppLabelNutricional", "INFORMAÇÃO NUTRICIONAL - PORÇÃO DE 100G (1/2 PRATO FUNDO)", 0.05, 0.03, true, 9);
        Rotulo(t, "ppLabelQtde1", "Quantidade por porção", 1.8, 0.25, true, 7);
        Rotulo(t, "ppLabelVD1", "%VD**", 3.1, 0.25, true, 7);
        Rotulo(t, "ppLabelQtde2", "Quantidade por porção", 5.6, 0.25, true, 7);
        Rotulo(t, "ppLabelVD2", "%VD**", 6.9, 0.25, true, 7);
        TBand& b = c.AddBand(btDetail, 0.18, "ppDetailNutricional");
        Campo(b, &pipeNutricional_, "DESCRICAO_1", 0.05, 0.01, 1.7);
        Campo(b, &pipeNutricional_, "QUANTIDADE_1", 1.8, 0.01, 1.2);
        Campo(b, &pipeNutricional_, "PERCENTUAL_DIARIO_1", 3.1, 0.01, 0.7);
        Campo(b, &pipeNutricional_, "DESCRICAO_2", 3.9, 0.01, 1.7);
        Campo(b, &pipeNutricional_, "QUANTIDADE_2", 5.6, 0.01, 1.2);
        Campo(b, &pipeNutricional_, "PERCENTUAL_DIARIO_2", 6.9, 0.01, 0.7);
        TBand& s = c.AddBand(btSummary, 0.55, "ppSummaryNutricional");
        auto& n1 = Rotulo(s, "ppLabelNota1",
                          "** Valores Diários com base em uma dieta de 2.000 kcal ou 8.400 kJ. Seus valores diários podem ser "
                          "maiores ou menores dependendo de suas necessidades energéticas.",
                          0.05, 0.03, false, 7);
        // The note is far longer than Rotulo's 2 inches. Turning AutoSize off and setting the
        // bounds after it makes the text wrap inside a frame 7.6 inches wide.
        n1.AutoSize = false;
        n1.WordWrap = true;
        n1.SetBounds(0.05, 0.03, 7.6, 0.3);
        Rotulo(s, "ppLabelNota2", "** Não estabelecidos", 0.05, 0.35, false, 7);
    }
    y += 0.25;
    // A part with a heading, a variable memo in its box, its photos and,
    // for packaging, the material list.
    auto parte = [&](const std::string& nome, const std::string& titulo, const std::string& campoMemo,
                     db::TQuery* qFotos, const std::string& pipeFotos, const std::string& tituloFotos,
                     db::TQuery* qMateriais, const std::string& nomeMateriais, const std::string& pipeMateriais,
                     const std::string& nomeBanda, TSubReport*& materiaisOut, TSubReport*& fotosOut) {
        // The part takes the current y and moves it on by 0.35 before returning, so the order of
        // the calls is the order on paper. The material and photo sub-reports go back through the
        // last two arguments; the material one is null when no material query is given.
        auto& s = pd.Add<TSubReport>(nome);
        s.SetBounds(0, y, W, 0.3);
        TChildReport& c = s.Report();
        Titulo(c, "ppTitle" + nome, titulo);
        TBand& b = c.AddBand(btDetail, 0.8, nomeBanda);
        auto& caixa = b.Add<TShape>("ppShape" + nome);
        // Built for a single line of text. AjustaDescritivo changes the height of box and memo for
        // the product's real text just before the band prints.
        caixa.SetBounds(0.05, 0.02, W - 0.1, AlturaLinha + MargemCaixa);
        auto& memo = b.Add<TDBMemo>("ppDBMemo" + nome);
        memo.DataPipeline = pProduto;
        memo.DataField = campoMemo;
        memo.SetBounds(0.1, 0.05, W - 0.2, AlturaLinha);
        memo.Font.Size = 8;
        TSubReport* materiais = nullptr;
        // Top of whatever follows the box: 0.02 + 0.1667 + 0.0937 + 0.15 = 0.4304 inch. With a
        // material list, that list takes this place and the photos start 0.25 lower, at 0.6804.
        double topo = 0.02 + AlturaLinha + MargemCaixa + EspacoAposCaixa;
        if (qMateriais) {
            materiais = &b.Add<TSubReport>(nomeMateriais);
            materiais->SetBounds(0.05, topo, W - 0.1, 0.2);
            TPipeline* pm = Pipe(qMateriais, pipeMateriais);
            TChildReport& mc = materiais->Report();
            mc.DataPipeline = pm;
            TBand& mt = mc.AddBand(btTitle, 0.2, "ppTitle" + nomeMateriais);
            Rotulo(mt, "ppLabelCodigo" + nomeMateriais, "CÓDIGO", 0.05, 0.02, true, 7);
            Rotulo(mt, "ppLabelDescricao" + nomeMateriais, "DESCRIÇÃO", 1.2, 0.02, true, 7);
            TBand& md = mc.AddBand(btDetail, 0.18, "ppDetail" + nomeMateriais);
            Campo(md, pm, "CODIGO_MATERIAL", 0.05, 0.01, 1.1);
            Campo(md, pm, "NOME", 1.2, 0.01, 6.2);
            topo += 0.25;
        }
        auto& fotos = b.Add<TSubReport>("ppSubReportImagem" + nome);
        fotos.SetBounds(0.05, topo, W - 0.1, 0.3);
        // Materials vary in number, so the photos are tied to the end of the list and move down
        // with it.
        if (materiais) fotos.ShiftRelativeTo = materiais;
        TPipeline* pf2 = Pipe(qFotos, pipeFotos);
        TChildReport& fc = fotos.Report();
        fc.DataPipeline = pf2;
        fc.PrintIfEmpty = false;
        // Two photos side by side: the picture width below, (7.77 - 0.3) / 2 = 3.735 inches, is
        // chosen to fit this column count and has to change with it.
        fc.Columns = 2;
        fc.ColumnSpacing = 0.1;
        TBand& ft = fc.AddBand(btTitle, 0.22, "ppTitleFotos" + nome);
        Rotulo(ft, "ppLabelFotos" + nome, tituloFotos, 0.05, 0.02, true, 8);
        TBand& fd = fc.AddBand(btDetail, 2.3, "ppDetailFotos" + nome);
        auto& img = fd.Add<TDBImage>("ppDBImage" + nome);
        img.DataPipeline = pf2;
        img.DataField = "ARQUIVO";
        img.SetBounds(0.05, 0.02, (W - 0.3) / 2, 2.0);
        img.Stretch = img.MaintainAspectRatio = true;
        // The picture's type follows its file name, as the photo was stored.
        img.OnPrint = [pf2](TPrintable& p) { p.Tag = TipoGraficoImagem(pf2->DisplayText("NOME_ARQUIVO")) == "MetaFile"; };
        Campo(fd, pf2, "DESCRICAO", 0.05, 2.05, (W - 0.3) / 2).Alignment = taCenter;
        // The handler runs at print time, after parte has returned. That is why campoMemo, a
        // parameter, and the materiais pointer are captured by copy, while memo, box and photos
        // are references to the controls themselves, which live on in the report.
        b.BeforePrint = [this, campoMemo, &memo, &caixa, materiais, &fotos](TBand&, bool&) {
            AjustaDescritivo(campoMemo, memo, caixa, materiais, fotos);
        };
        materiaisOut = materiais;
        fotosOut = &fotos;
        y += 0.35;
        return &s;
    };
    // Locals receive the outputs that parte fills in: this part has no material list, and its
    // photos are reached through the band's handler.
    TSubReport* semLista = nullptr;
    TSubReport* fotosProduto = nullptr;
    ppSubReportCaracteristicasProduto =
        parte("ppSubReportCaracteristicasProduto", "CARACTERÍSTICAS PRODUTO", "CARACTERISTICA_PRODUTO", Q_ImagensProduto,
              "ppBDEImagensProduto", "FOTOS", nullptr, "", "", "ppDetailBand10", semLista, fotosProduto);
    // Starting anchor for layouts with a nutrition table. AbreConsultasLayout sets it again on
    // each run, because the export layout hides that table.
    ppSubReportCaracteristicasProduto->ShiftRelativeTo = ppSubReportTabelaNutricional;
    ppSubReportEmbalagemPrimaria =
        parte("ppSubReportEmbalagemPrimaria", "EMBALAGEM PRIMÁRIA", "DESCRITIVO_EMBALAGEM_PRIMARIA",
              Q_ImagensEmbalagemPrimaria, "ppBDEImagensEmbalagemPrimaria", "FOTOS", Q_EmbalagemPrimaria,
              "ppSubReportMaterialEmbalagemPrimaria", "ppBDEEmbalagemPrimaria", "ppDetailBand11",
              ppSubReportMaterialEmbalagemPrimaria, ppSubReportImagemPrimaria);
    ppSubReportEmbalagemPrimaria->ShiftRelativeTo = ppSubReportCaracteristicasProduto;
    ppSubReportEmbalagemSecundaria =
        parte("ppSubReportEmbalagemSecundaria", "EMBALAGEM SECUNDÁRIA", "DESCRITIVO_EMB_SECUNDARIA",
              Q_ImagensEmbalagemSecundaria, "ppBDEImagensEmbalagemSecundaria", "FOTO", Q_EmbalagemSecundaria,
              "ppSubReportMaterialEmbalagemSecundaria", "ppBDEEmbalagemSecundaria", "ppDetailBand12",
              ppSubReportMaterialEmbalagemSecundaria, ppSubReportImagemSecundaria);
    ppSubReportEmbalagemSecundaria->ShiftRelativeTo = ppSubReportEmbalagemPrimaria;

    // Revisions: number and the description between vertical lines.
    ppSubReportRevisao = &pd.Add<TSubReport>("ppSubReportRevisao");
    ppSubReportRevisao->SetBounds(0, y, W, 0.3);
    ppSubReportRevisao->ShiftRelativeTo = ppSubReportEmbalagemSecundaria;
    {
        TChildReport& c = ppSubReportRevisao->Report();
        // Reads the rows prepared by MontaRevisao, with one row per revision, and not Q_Revisao,
        // which can hold several rows for the same number.
        c.DataPipeline = &pipeRevisao_;
        TBand& t = c.AddBand(btTitle, 0.22, "ppTitleRevisao");
        Rotulo(t, "ppLabelRevisao", "REVISÃO", 0.1, 0.03, true);
        Rotulo(t, "ppLabelDescricaoRevisao", "DESCRIÇÃO", 1.1, 0.03, true);
        TBand& b = c.AddBand(btDetail, 0.3, "ppDetailBand15");
        Campo(b, &pipeRevisao_, "NUMERO_REVISAO", 0.1, 0.03, 0.8);
        auto& memo = b.Add<TDBMemo>("ppDBMemoDescritivoRevisao");
        memo.DataPipeline = &pipeRevisao_;
        memo.DataField = "DESCRITIVO";
        memo.SetBounds(1.1, 0.03, W - 1.2, AlturaLinha);
        memo.Font.Size = 8;
        TShape* linhas[3];
        // Left edge, the divider between number and description, and the right edge, drawn 0.01
        // inside the width.
        const double xs[3] = {0.0, 1.0, W - 0.01};
        const char* nomes[3] = {"ppLine40", "ppLine41", "ppLine42"};
        for (int i = 0; i < 3; ++i) {
            linhas[i] = &b.Add<TShape>(nomes[i]);
            linhas[i]->Shape = stLeftLine;
            linhas[i]->SetBounds(xs[i], 0, 0.02, AlturaLinha + 0.06);
        }
        auto& sep = b.Add<TShape>("ppLineDescritivoRevisao");
        sep.Shape = stBottomLine;
        sep.SetBounds(0, AlturaLinha + 0.05, W, 0.02);
        // linhas is a local array, so it is captured by copy and its three pointers outlast this
        // method. For one line of text the verticals are 0.1667 + 0.06 = 0.2267 high and the
        // bottom rule starts at 0.03 + 0.1667 + 0.05 - 0.02 = 0.2267, so they meet. Both use the
        // same h, which keeps them joined at other heights.
        b.BeforePrint = [this, &memo, linhas, &sep](TBand&, bool&) {
            const float h = AlturaMemo(VarToStr(pipeRevisao_.Value("DESCRITIVO")));
            memo.Height = h;
            for (TShape* l : linhas) l->Height = h + 0.06;
            sep.Top = memo.Top + h + 0.05 - sep.Height;
        };
    }
}

void TF_RFichaTecnica::CriaRelatorioFiscal() {
    TReport& r = ppReportFiscal;
    r.Name = "ppReportFiscal";
    ConfiguraRelatorio(r, "Produtos - Fiscal");
    TPipeline* pf = Pipe(Q_ProdutoFiscal, "ppBDERelatorioFiscal");
    TPipeline* pl = Pipe(Q_ProdutoFiscalLog, "ppBDERelatorioFiscalLog");
    // The fiscal report has no group; its detail band prints once per row of the fiscal query, and
    // the log pipeline serves the changes list inside it.
    r.DataPipeline = pf;
    r.BeforePrint = [this](TCustomReport&) {
        CarregaLogotipo(*ppImage2, logoFiscalCarregado_);
        ppLblNomeUsuarioFiscal->Caption = "Usuário: " + RetornaUsuarioBanco();
    };
    const double W = 7.77;
    TBand& t = r.AddBand(btTitle, 0.8, "ppTitleBand2");
    ppImage2 = &t.Add<TImage>("ppImage2");
    ppImage2->SetBounds(0.05, 0.05, 1.4, 0.7);
    ppImage2->Stretch = ppImage2->MaintainAspectRatio = true;
    Rotulo(t, "ppLabelFiscal", "Produtos - Fiscal", 3.0, 0.25, true, 14);

    TBand& d = r.AddBand(btDetail, 5.6, "ppDetailBand16");
    double y = 0.05;
    // Writes a caption and its field at the current y. It captures y by reference and does not
    // move it, so callers advance it themselves and can put two things on one line. The field's
    // width shrinks as the left edge moves right.
    auto linha = [&](const std::string& rotulo, const std::string& campo, double l = 0.05, double wl = 1.9) {
        Rotulo(d, "ppLbl" + campo, rotulo, l, y, true);
        return &Campo(d, pf, campo, l + wl, y, 5.5 - l);
    };
    // The box is ticked when the field's text equals verdade. Like linha it leaves y alone, which
    // lets two or three boxes share a line.
    auto marca = [&](const std::string& nome, const std::string& rotulo, const std::string& campo,
                     const std::string& verdade, double l) {
        auto& c = d.Add<TDBCheckBox>(nome);
        c.DataPipeline = pf;
        c.DataField = campo;
        c.BooleanTrue = verdade;
        c.SetBounds(l, y, 0.15, 0.15);
        Rotulo(d, "ppLbl" + nome, rotulo, l + 0.2, y);
    };
    // Unlike linha and marca, this one moves y by itself: 0.1 before the heading and 0.25 after,
    // 0.35 in total.
    auto secao = [&](const std::string& nome, const std::string& texto) {
        y += 0.1;
        Rotulo(d, nome, texto, 0.05, y, true, 9);
        y += 0.25;
    };
    linha("Produto:", "PRODUTO");
    y += 0.2;
    linha("Classificação Fiscal:", "CLASSIFICACAO_FISCAL");
    y += 0.2;
    linha("Grupo ICMS:", "GRUPO_ICMS");
    y += 0.22;
    marca("ppDBCheckBox1", "Destaca IPI Base de Cálculo Imposto", "DESTACA_IPI_BASE_CALCULO_ICMS", "1", 0.05);
    marca("ppDBCheckBox2", "Substituição Tributária PIS/CONFINS", "SUBSTITUICAO_PIS_COFINS", "1", 3.9);
    y += 0.2;
    marca("ppDBCheckBox3", "Permite Desconto Diferença ICMS", "DESCONTA_DIFERENCA_ICMS", "1", 0.05);
    marca("ppDBCheckBox4", "Substituição Tributária Retenção", "SUBSTITUICAO_RETENCAO", "1", 3.9);
    y += 0.2;
    marca("ppDBCheckBox5", "Papel Imune", "PAPEL_IMUNE", "1", 0.05);
    y += 0.2;
    linha("Número RECOPI:", "NUMERO_RECOPI");
    y += 0.2;
    secao("ppLabelFaturamento", "FATURAMENTO");
    linha("Descrição Faturamento:", "DESCRICAO_FATURAMENTO");
    y += 0.2;
    linha("Descrição Ministério:", "DESCRICAO_MINISTERIO");
    y += 0.2;
    Rotulo(d, "ppLblTipoFrete", "Tipo de Frete:", 0.05, y, true);
    // Three boxes read the same field with different true values, so a TIPO_FRETE of "S" ticks
    // Sebo and leaves the other two blank.
    marca("ppDBCheckBoxCarne", "Carne", "TIPO_FRETE", "C", 1.95);
    marca("ppDBCheckBoxSebo", "Sebo", "TIPO_FRETE", "S", 2.9);
    marca("ppDBCheckBoxFarinha", "Farinha", "TIPO_FRETE", "F", 3.85);
    y += 0.2;
    linha("NBM:", "NBM");
    y += 0.2;
    linha("Código INAC:", "CODIGO_INAC");
    y += 0.2;
    linha("HAM:", "HAM");
    y += 0.2;
    // Two decimals with thousands grouping; the part after the semicolon is the form for negative
    // values.
    linha("Crédito Presumido:", "CREDITO_PRESUMIDO")->DisplayFormat = "#,0.00;-#,0.00";
    y += 0.22;
    marca("ppDBCheckBoxComestivel", "Comestível", "COMESTIVEL", "1", 0.05);
    marca("ppDBCheckBoxPagamento", "Utiliza Pagamento de Imposto à Vista", "UTILIZA_PAGAMENTO_ICMS", "1", 1.6);
    marca("ppDBCheckBoxPrincipal", "Principal", "PRINCIPAL", "1", 5.0);
    y += 0.2;
    secao("ppLabelEFD", "EFD");
    linha("Tipo:", "TIPO_EFD");
    y += 0.2;
    linha("Gênero", "GENERO_EFD");
    y += 0.2;
    linha("Classificação:", "CLASSIFICACAO_EFD");
    y += 0.2;
    linha("Código EX:", "CODIGO_EX_IPI");
    y += 0.2;
    linha("Código do Serviço:", "CODIGO_LST");
    y += 0.2;
    linha("Alíquota ICMS:", "ALIQUOTA_ICMS_INTERNO")->DisplayFormat = "0.00 %";
    y += 0.2;
    secao("ppLabelCombustivel", "COMBUSTÍVEL");
    linha("Código ANP:", "CODIGO_PRODUTO_ANP");
    y += 0.2;
    linha("Descrição ANP:", "DESCRICAO_PRODUTO_ANP");
    y += 0.2;
    // This caption is longer than the others, so its field starts 2.4 inches to the right of it
    // instead of the default 1.9.
    linha("Percentual de Gás Natural p/ GLP:", "ANP_PERCENTUAL_MIXGN", 0.05, 2.4);
    y += 0.3;
    // Replaces the 5.6 given when the band was added. The steps above bring y to 6.04, so the band
    // becomes 6.44 high and has room for the changes list, 0.3 high and placed at y. Inserted
    // lines are therefore counted in without editing a number.
    d.Height = y + 0.4;
    // The pending changes of the product being printed.
    d.BeforePrint = [this](TBand&, bool&) {
        // The log is closed before the parameter changes and opened again for the row being
        // printed, so the changes listed below belong to this product. It has to happen before the
        // band prints, as the sub-report reads the log from inside it.
        Q_ProdutoFiscalLog->Close();
        Q_ProdutoFiscalLog->ParamByName("SEQUENCIAL_PRODUTO")
            ->SetAsFloat(Q_ProdutoFiscal->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
        Q_ProdutoFiscalLog->Open();
    };

    auto& alt = d.Add<TSubReport>("ppSubReportAlteracoes");
    alt.SetBounds(0, y, W, 0.3);
    TChildReport& c = alt.Report();
    c.DataPipeline = pl;
    TBand& at = c.AddBand(btTitle, 0.45, "ppTitleAlteracoes");
    Rotulo(at, "ppLabelAlteracoes", "ALTERAÇÕES", 0.05, 0.02, true, 9);
    Rotulo(at, "ppLabelDescricaoLog", "Descrição", 0.05, 0.25, true);
    Rotulo(at, "ppLabelUsuarioLog", "Usuário", 5.2, 0.25, true);
    Rotulo(at, "ppLabelDataLog", "Data", 6.4, 0.25, true);
    TBand& ad = c.AddBand(btDetail, 0.2, "ppDetailBand17");
    auto& memo = ad.Add<TDBMemo>("ppDBMemoDescritivoLogFiscal");
    memo.DataPipeline = pl;
    memo.DataField = "DESCRITIVO";
    memo.SetBounds(0.05, 0.01, 5.0, AlturaLinha);
    memo.Font.Size = 8;
    Campo(ad, pl, "USUARIO_ALTERACAO", 5.2, 0.01, 1.1);
    Campo(ad, pl, "DATA_ALTERACAO", 6.4, 0.01, 1.3);
    // Sets the memo's height row by row, since one change may need more lines than the next. pl is
    // a copied pointer and memo a reference to the control, both still valid when the report
    // prints.
    ad.BeforePrint = [pl, &memo](TBand&, bool&) {
        memo.Height = AlturaMemo(VarToStr(pl->Value("DESCRITIVO")));
    };

    ppLblNomeUsuarioFiscal = RodapeUsuario(r, "ppFooterBand2", "ppLblNomeUsuarioFiscal", "ppSystemVariableFiscal");
}

void TF_RFichaTecnica::CarregaLogotipo(TImage& Logo, bool& Carregado) {
    // A hidden logo returns without setting the flag, so it can still be loaded once it is made
    // visible.
    if (!Logo.Visible || Carregado) return;
    // Set before the attempt, so a logo that fails to load is not asked for again on later prints
    // of this form.
    Carregado = true;
    try {
        if (auto pic = RetornaLogotipoEmpresa()) Logo.LoadFromBytes(pic->Data());
    } catch (const std::exception&) {
        // The document prints without the logo when it cannot be read.
    }
}

// The base class sets itself up first; the form then starts in the mode where the user picks the
// product.
void TF_RFichaTecnica::FormCreate(ui::TObject* Sender) {
    TF_Print_Form5::FormCreate(Sender);
    habilitaPesquisaProduto(true);
}

// Takes the internal product key, not the code typed in the form. Call it after
// habilitaPesquisaProduto(true), which sets the key back to 0.
void TF_RFichaTecnica::setSequencialProduto(const Variant& pSequencialProduto) { vSequencialProduto = pSequencialProduto; }

// Switches between picking the product in the form and having it given by the caller. Turning the
// search on clears field, description and key, so that no earlier product stays selected behind an
// empty field. Turning it off keeps the key and shortens the form by the panel, 266 - 45 = 221.
void TF_RFichaTecnica::habilitaPesquisaProduto(bool ativar) {
    pnlProduto->SetVisible(ativar);
    if (ativar) {
        edtProduto->SetValue(0);
        vSequencialProduto = Variant(0);
        txtProduto->SetCaption("");
        SetHeight(266);
    } else {
        SetHeight(266 - pnlProduto->Height());
    }
}

// Opens a detail query for the product in Q_Produto's current row, so Q_Produto has to be open
// first. The name is added to DatasetsAbertos after Open, which keeps a query that failed to open
// out of the list and records the opening order.
void TF_RFichaTecnica::AbreParaProduto(db::TQuery* Q, const std::string& Nome) {
    Q->Close();
    Q->ParamByName("SEQUENCIAL_PRODUTO")->SetAsFloat(Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
    Q->Open();
    DatasetsAbertos.push_back(Nome);
}

// Closing first makes the query run again with the new values and start at its first row, even
// when the product is the same as last time. The company selects which barcodes the statement
// returns.
void TF_RFichaTecnica::AbreProdutoPrincipal() {
    Q_ProdutoPrincipal->Close();
    Q_ProdutoPrincipal->ParamByName("CODIGO_EMPRESA")->SetAsFloat(RetornaEmpresa().AsFloat());
    Q_ProdutoPrincipal->ParamByName("SEQUENCIAL_PRODUTO")->SetAsFloat(vSequencialProduto.AsFloat());
    Q_ProdutoPrincipal->Open();
}

// The fiscal report's counterpart of AbreProdutoPrincipal; its statement needs no company.
void TF_RFichaTecnica::AbreProdutoFiscal() {
    Q_ProdutoFiscal->Close();
    Q_ProdutoFiscal->ParamByName("SEQUENCIAL_PRODUTO")->SetAsFloat(vSequencialProduto.AsFloat());
    Q_ProdutoFiscal->Open();
}

// Lines k <= h = round(n / 2) on the left of row k, the others on the
// right of row k - h.
void TF_RFichaTecnica::MontaNutricional() {
    // The rows are copied to a vector first because the pairing has to know their number and reach
    // two lines at a time, which a forward pass over the query cannot do.
    NutricionalColunas.Clear();
    std::vector<std::array<std::string, 3>> linhas;
    for (Q_InformacaoNutricional->First(); !Q_InformacaoNutricional->Eof(); Q_InformacaoNutricional->Next())
        linhas.push_back({Q_InformacaoNutricional->FieldByName("DESCRICAO")->AsString(),
                          Q_InformacaoNutricional->FieldByName("QUANTIDADE")->AsString(),
                          Q_InformacaoNutricional->FieldByName("PERCENTUAL_DIARIO")->AsString()});
    const std::size_t n = linhas.size();
    // For five lines h is 3, and the rows are 1 and 4, 2 and 5, then 3 alone. For four lines h is
    // 2: 1 and 3, 2 and 4. Without lines h is 0 and no row is added.
    const std::size_t h = (n + 1) / 2;  // round half up, as the database rounds
    for (std::size_t k = 0; k < h; ++k) {
        std::vector<Variant> row{Variant(static_cast<int>(k + 1))};
        for (const auto& v : linhas[k]) row.emplace_back(v);
        // Fails just for the last row of an odd count. The three nulls then keep the row at seven
        // values, as many as the table has columns.
        if (k + h < n)
            for (const auto& v : linhas[k + h]) row.emplace_back(v);
        else
            for (int i = 0; i < 3; ++i) row.emplace_back(Null());
        NutricionalColunas.AddRow(std::move(row));
    }
}

// "000" "INCLUSÃO" first, then one row per revision number with its
// descriptions joined; "," becomes ";" and ";;" becomes ";".
void TF_RFichaTecnica::MontaRevisao() {
    RevisaoLinhas.Clear();
    RevisaoLinhas.AddRow({Variant("000"), Variant("INCLUSÃO")});
    Q_Revisao->First();
    while (!Q_Revisao->Eof()) {
        const int numero = Q_Revisao->FieldByName("NUMERO_REVISAO")->AsInteger();
        std::string texto;
        bool primeiro = true;
        // The inner loop moves the query on, so the outer one does not call Next. Eof is tested
        // first because no number can be read past the last row. The loop depends on the query's
        // order by number.
        while (!Q_Revisao->Eof() && Q_Revisao->FieldByName("NUMERO_REVISAO")->AsInteger() == numero) {
            if (!primeiro) texto += ",";
            texto += Q_Revisao->FieldByName("DESCRITIVO")->AsString();
            primeiro = false;
            Q_Revisao->Next();
        }
        // The order matters: commas first become semicolons, then doubled ones are reduced.
        // "Peso," joined with "Rótulo" is "Peso,,Rótulo", then "Peso;;Rótulo", then "Peso;Rótulo".
        // Commas inside a description change as well.
        texto = SubstituiTexto(SubstituiTexto(texto, ",", ";"), ";;", ";");
        char numeroTexto[16];
        // Three digits with leading zeros, so 7 prints as "007", in the style of the header's
        // revision number. Sixteen characters hold the longest int with its sign.
        std::snprintf(numeroTexto, sizeof numeroTexto, "%03d", numero);
        RevisaoLinhas.AddRow({Variant(std::string(numeroTexto)), Variant(texto)});
    }
}

void TF_RFichaTecnica::AbreConsultasLayout(const std::string& Letra) {
    // Everything from the previous layout or product is closed first. The layouts share one report
    // and the tests on Active at the end decide what is built, so a query left open would carry
    // its rows into a layout that does not want them.
    for (db::TQuery* q : {Q_DescricaoIdiomas, Q_PadraoMicrobiologico, Q_PadraoQualidade, Q_InformacaoNutricional,
                          Q_ImagensProduto, Q_ImagensEmbalagemPrimaria, Q_ImagensEmbalagemSecundaria,
                          Q_EmbalagemPrimaria, Q_EmbalagemSecundaria, Q_Revisao, Q_Produto})
        q->Close();
    NutricionalColunas.Clear();
    RevisaoLinhas.Clear();
    DatasetsAbertos.clear();
    // The key is taken from the main query's current row, which must be open and placed on the
    // product being printed.
    Q_Produto->ParamByName("CODIGO_EMPRESA")->SetAsFloat(RetornaEmpresa().AsFloat());
    Q_Produto->ParamByName("SEQUENCIAL_PRODUTO")
        ->SetAsFloat(Q_ProdutoPrincipal->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
    Q_Produto->Open();

    const bool exportacao = Letra == "E";
    // The factory and P&D layouts share the material lists; the revisions are added for P&D alone,
    // further down.
    const bool materiais = Letra == "F" || Letra == "P";
    // The visibility and position settings are written for both cases, not just switched off,
    // because the same controls serve the next ticked layout.
    ppRegionProduto->Visible = !exportacao;
    ppSubReportIdiomas->Visible = exportacao;
    // The languages take the top of the product sub-report in the export layout.
    ppSubReportIdiomas->Top = exportacao ? topoRegiao_ : topoIdiomas_;
    ppSubReportTabelaNutricional->Visible = !exportacao;
    // With the nutrition table hidden, the characteristics part is tied to the standards region
    // instead, so it follows the last part that prints above it. The cast gives both sides of the
    // choice one type.
    ppSubReportCaracteristicasProduto->ShiftRelativeTo =
        exportacao ? static_cast<TPrintable*>(RegionPadraoProduto) : ppSubReportTabelaNutricional;
    ppSubReportMaterialEmbalagemPrimaria->Visible = materiais;
    ppSubReportMaterialEmbalagemSecundaria->Visible = materiais;
    ppSubReportRevisao->Visible = Letra == "P";

    auto abre = [&](db::TQuery* q, const std::string& nome) { AbreParaProduto(q, nome); };
    // The material queries are keyed by the product's technical sheet, ID_FICHA_TECNICA, and not
    // by the product, so AbreParaProduto cannot open them.
    auto abreMateriais = [&](db::TQuery* q, const std::string& nome) {
        q->Close();
        q->ParamByName("ID_FICHA_TECNICA")->SetAsFloat(Q_Produto->FieldByName("ID_FICHA_TECNICA")->AsFloat());
        q->Open();
        DatasetsAbertos.push_back(nome);
    };
    // Queries a layout does not name stay closed. The commercial one leaves out languages,
    // materials and revisions; the export one has the languages but no nutrition data.
    if (Letra == "C") {
        abre(Q_PadraoMicrobiologico, "Q_PadraoMicrobiologico");
        abre(Q_PadraoQualidade, "Q_PadraoQualidade");
        abre(Q_InformacaoNutricional, "Q_InformacaoNutricional");
        abre(Q_ImagensProduto, "Q_ImagensProduto");
        abre(Q_ImagensEmbalagemPrimaria, "Q_ImagensEmbalagemPrimaria");
        abre(Q_ImagensEmbalagemSecundaria, "Q_ImagensEmbalagemSecundaria");
    } else if (Letra == "E") {
        abre(Q_PadraoMicrobiologico, "Q_PadraoMicrobiologico");
        abre(Q_DescricaoIdiomas, "Q_DescricaoIdiomas");
        abre(Q_PadraoQualidade, "Q_PadraoQualidade");
        abre(Q_ImagensProduto, "Q_ImagensProduto");
        abre(Q_ImagensEmbalagemPrimaria, "Q_ImagensEmbalagemPrimaria");
        abre(Q_ImagensEmbalagemSecundaria, "Q_ImagensEmbalagemSecundaria");
    } else if (materiais) {
        abre(Q_PadraoMicrobiologico, "Q_PadraoMicrobiologico");
        abre(Q_PadraoQualidade, "Q_PadraoQualidade");
        abre(Q_InformacaoNutricional, "Q_InformacaoNutricional");
        abre(Q_ImagensProduto, "Q_ImagensProduto");
        abreMateriais(Q_EmbalagemPrimaria, "Q_EmbalagemPrimaria");
        abre(Q_ImagensEmbalagemPrimaria, "Q_ImagensEmbalagemPrimaria");
        abre(Q_ImagensEmbalagemSecundaria, "Q_ImagensEmbalagemSecundaria");
        abreMateriais(Q_EmbalagemSecundaria, "Q_EmbalagemSecundaria");
        if (Letra == "P") abre(Q_Revisao, "Q_Revisao");
    }
    // Testing Active instead of the letter keeps this right for whichever layouts opened the query
    // above. The in-memory tables were cleared at the start, so a layout without them prints no
    // old rows.
    if (Q_InformacaoNutricional->Active()) MontaNutricional();
    if (Q_Revisao->Active()) MontaRevisao();
}

// An empty description hides its memo and box and gives their top to the
// next part; otherwise the box grows with the memo.
void TF_RFichaTecnica::AjustaDescritivo(const std::string& Campo, TDBMemo& Memo, TShape& Caixa, TPrintable* Lista,
                                        TPrintable& Fotos) {
    // The part right below the text is the material list when it shows, otherwise the photos. The
    // list's visibility is set by AbreConsultasLayout, which therefore has to run before these
    // bands print.
    TPrintable& proximo = Lista && Lista->Visible ? *Lista : Fotos;
    const std::string texto = Q_Produto->Active() ? Q_Produto->FieldByName(Campo)->AsString() : std::string();
    // A hidden list must not hold the photos to its position, so the tie is dropped; it comes back
    // when a later layout shows the list again.
    if (Lista) Fotos.ShiftRelativeTo = Lista->Visible ? Lista : nullptr;
    // A description of blanks alone counts as empty. The next part then moves from 0.4304 up to
    // the box's own top, 0.02.
    if (Trim(texto).empty()) {
        Memo.Visible = Caixa.Visible = false;
        proximo.Top = Caixa.Top;
        if (Lista && Lista->Visible) Fotos.Top = Lista->Top + Lista->Height + 0.05;
        return;
    }
    // Needed because the controls are reused: an earlier product without a description may have
    // left them hidden.
    Memo.Visible = Caixa.Visible = true;
    const float h = AlturaMemo(texto);
    Memo.Height = h;
    Caixa.Height = h + MargemCaixa;
    // For 400 characters the memo is 0.5001 high and the box 0.5938, so the next part starts at
    // 0.02 + 0.5938 + 0.15 = 0.7638.
    proximo.Top = Caixa.Top + Caixa.Height + EspacoAposCaixa;
    if (Lista && Lista->Visible) Fotos.Top = Lista->Top + Lista->Height + 0.05;
}

// Handles both buttons: checks the product and the ticks, then runs the ticked layouts one after
// another in the order of the table below. Both checks end in Abort, which leaves the handler by
// an exception, so no query is opened and no report starts after a warning.
void TF_RFichaTecnica::B_VisualizaClick(ui::TObject* Sender) {
    TF_Print_Form5::B_VisualizaClick(Sender);
    // A cleared or unknown product is kept as 0, which is why zero is refused together with null
    // and empty.
    if (vSequencialProduto.IsNull() || vSequencialProduto.IsEmpty() || vSequencialProduto.AsFloat() == 0) {
        MessageDlg("Atenção! É necessário informar um produto. Por favor verifique!", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
        Abort();
    }
    // The order here is the order of output, and the letters are the ones LetraLayout returns.
    const std::pair<ui::TCheckBox*, const char*> caixas[] = {{ckbLayoutComercial, "C"},
                                                              {ckbLayoutExportacao, "E"},
                                                              {ckbLayoutFabrica, "F"},
                                                              {ckbLayoutPD, "P"},
                                                              {ckbLayoutFiscal, "I"}};
    bool algum = false;
    for (const auto& [c, l] : caixas) algum = algum || c->Checked();
    if (!algum) {
        MessageDlg("Atenção! É necessário selecionar ao menos uma opção de Relatório. Por favor verifique!",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
        Abort();
    }
    // The preview button is the one compared, so a call from another sender goes to the printer.
    const bool visualiza = Sender == B_Visualiza;
    tipoRelatorio.clear();
    for (const auto& [c, l] : caixas) {
        if (!c->Checked()) continue;
        // Set before the report starts, since the group header reads it to choose the queries and
        // the visible parts.
        tipoRelatorio = l;
        TReport* rel = &ppRelatorio;
        if (tipoRelatorio == "I") {
            rel = &ppReportFiscal;
            AbreProdutoFiscal();
        } else {
            // Opened again for each layout, so the report starts from the first row although the
            // layout before it has already read through the query.
            AbreProdutoPrincipal();
        }
        if (visualiza) {
            rel->DeviceType = dtScreen;
            rel->AllowPrintToFile = true;
            // A new viewer is made for each ticked layout and released at the end of its turn.
            auto viewer = ui::MakeOwned<TF_Preview>(nullptr);
            viewer->Execute(*rel);
        } else {
            rel->DeviceType = dtPrinter;
            rel->Print();
        }
    }
}

// Writes one layout of a product to a PDF and returns its full path, without the form's buttons or
// their checks. The product given here replaces the one set in the form, and errors while printing
// or renaming reach the caller.
std::string TF_RFichaTecnica::gerarPDF(const Variant& pSequencialProduto, TLayoutType layout) {
    setSequencialProduto(pSequencialProduto);
    tipoRelatorio = LetraLayout(layout);
    TReport* rel = &ppRelatorio;
    if (layout == ltFiscal) {
        rel = &ppReportFiscal;
        AbreProdutoFiscal();
    } else {
        AbreProdutoPrincipal();
        // Skipped for an unknown product, since the preparation takes its key from the main
        // query's row. The group header runs the same preparation again while printing.
        if (!Q_ProdutoPrincipal->IsEmpty()) AbreConsultasLayout(tipoRelatorio);
    }
    // A folder of the temporary folder that only this user can read.
    namespace fs = std::filesystem;
    // The user's number is part of the folder name, so users of one machine do not share a folder.
    // For product 123 the file in it is "Produto123.pdf".
    const fs::path pasta = fs::path(net::TempFolder()) / ("fichas-tecnicas-" + std::to_string(::getuid()));
    fs::create_directories(pasta);
    // Applied on each run, not just on creation, because create_directories accepts a folder that
    // already exists and leaves its permissions as they are.
    fs::permissions(pasta, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path arquivo = pasta / ("Produto" + VarToStr(pSequencialProduto) + ".pdf");
    const fs::path provisorio = pasta / ("Produto" + VarToStr(pSequencialProduto) + ".pdf.tmp");
    rel->AllowPrintToFile = true;
    rel->ShowPrintDialog = false;
    rel->DeviceType = dtPDFFile;
    // The report writes to the provisional name and is renamed once complete, so the final name
    // does not show a half-written PDF. Both names are in the same folder, which keeps the rename
    // within one file system.
    rel->TextFileName = provisorio.string();
    try {
        rel->Print();
        fs::rename(provisorio, arquivo);
    } catch (...) {
        // The error_code form of remove does not throw, so a failed clean-up cannot take the place
        // of the error that is passed on below.
        std::error_code ec;
        fs::remove(provisorio, ec);
        throw;
    }
    // The report still holds the provisional name, which no longer exists after the rename.
    rel->TextFileName = arquivo.string();
    return rel->TextFileName;
}

void TF_RFichaTecnica::edtProdutoKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
    // Goes through the button's click, so the key and the mouse take the same path.
    if (Key == ui::VK_F3) btnProduto->Click();
}

void TF_RFichaTecnica::btnProdutoClick(ui::TObject*) {
    // The check also covers direct calls to the handler, where the button's own state would not
    // stop them.
    if (!btnProduto->Enabled()) return;
    edtProduto->SetFocus();
    // The search form is created on first use, owned by the application, and then reused.
    if (!F_PesquisaGlobal5) F_PesquisaGlobal5 = new TF_PesquisaGlobal5(ui::Application);
    const Variant escolha = F_PesquisaGlobal5->Open(
        "SELECT CODIGO_PRODUTO \"Código\", DESCRICAO \"Descrição\" FROM ZEPRA_VEN.PRODUTO ORDER BY DESCRICAO", 1, 2, 3,
        pgWordSearch, "");
    // Without a choice the code and product already in the form stay as they were.
    if (escolha.IsNull() || escolha.IsEmpty()) return;
    edtProduto->SetValue(escolha.AsFloat());
    // Setting the value from code does not leave the field, so the exit handler is called directly
    // to look up the key and the description.
    edtProdutoExit(edtProduto);
}

// Turns the typed code into the internal key that the reports use, and shows the description as
// confirmation. A code of 0 clears the selection without a message, so the field can be left
// empty.
void TF_RFichaTecnica::edtProdutoExit(ui::TObject*) {
    if (edtProduto->Value() == 0) {
        txtProduto->SetCaption("");
        vSequencialProduto = Variant(0);
        return;
    }
    // Has no owner and lives on the stack, so it is released on each way out of the method,
    // including the exception raised by Abort.
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("data_base");
    Q.SQL().SetText("SELECT PR.SEQUENCIAL_PRODUTO, PR.DESCRICAO FROM ZEPRA_VEN.PRODUTO PR WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    Q.ParamByName("CODIGO_PRODUTO")->SetAsFloat(edtProduto->Value());
    Q.Open();
    if (Q.IsEmpty()) {
        MessageDlg("ATENÇÃO! Produto não localizado.", ui::TMsgDlgType::mtWarning, ui::mbOK);
        // The key and caption are cleared before Abort, because nothing after it runs; otherwise
        // the product found earlier would stay selected under a code that does not exist.
        vSequencialProduto = Variant(0);
        txtProduto->SetCaption("");
        Abort();
    }
    vSequencialProduto = Q.FieldByName("SEQUENCIAL_PRODUTO")->Value();
    txtProduto->SetCaption(Q.FieldByName("DESCRICAO")->AsString());
}
