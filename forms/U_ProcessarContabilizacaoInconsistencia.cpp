// TF_ProcessarContabilizacaoInconsistencia: form description, the report's
// bands, and the handlers that fill the header and print.
#include "forms/U_ProcessarContabilizacaoInconsistencia.h"

#include "common/U_ZEPRA.h"
#include "platform/rtl/Format.h"

using namespace ui;

// Builds a form that lists rows of accounting inconsistencies in a grid and prints the same rows
// as an A4 report. One query feeds both: the grid through a data source, the report through a row
// adapter and a pipeline. The constructor sets up the query, the grid and the report bands, and
// FormCreate prepares the company and period texts. When the user prints, the report's BeforePrint
// hook copies those texts into the header labels before the pages are made.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

// The order of the two calls matters: CreateReport hands Q_Inconsistencia to the row adapter, and
// that pointer has no value until CreateComponents has run.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(TComponent* AOwner)
    : TF_Single_Form5(AOwner), Q_Relatorio("Q_Relatorio") {
    CreateComponents();
    CreateReport();
}

// The global is cleared only when it still points at this instance, so destroying one form does
// not wipe the pointer to another.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    if (F_ProcessarContabilizacaoInconsistencia == this) F_ProcessarContabilizacaoInconsistencia = nullptr;
}

// Builds the button, the query and the grid in order of dependence: query, data source, view,
// columns. The query is opened last, when the whole chain to the grid is in place.
void TF_ProcessarContabilizacaoInconsistencia::CreateComponents() {
    SetDesignName("F_ProcessarContabilizacaoInconsistencia");
    SetCaption("Inconsistências Contábeis");
    SetBounds(0, 0, 800, 480);

    B_Imprime = CriaBotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");
    B_Imprime->OnClick = UI_METHOD(B_ImprimeClick);

    Q_Inconsistencia = new db::TQuery(this);
    Q_Inconsistencia->SetName("Q_Inconsistencia");
    Q_Inconsistencia->SetDatabaseName("Data_Base");
    // The row carries the error text twice: descricao, cut to 250 characters for the grid, and the
    // full descricao_erro that comes with i.*. A text of 400 characters therefore shows 250 in the
    // grid and all 400 in the report.
    Q_Inconsistencia->SQL().Add(
        "select i.*, substr(i.descricao_erro, 1, 250) descricao from zepra_fis.inconsistencia_contabilizacao i order by i.data, i.especie");

    DS_Inconsistencia = new db::TDataSource(this);
    DS_Inconsistencia->SetName("DS_Inconsistencia");
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

    // The starting height fills the form below the top 37 pixels, as 37 + 443 = 480; the client
    // alignment then takes over the sizing.
    cxGrid1 = CriaControle<TcxGrid>(this, this, "cxGrid1", 0, 37, 800, 443);
    cxGrid1->SetAlign(TAlign::alClient);
    cxGrid1Level1 = cxGrid1->Levels().Add();
    cxGrid1Level1->SetName("cxGrid1Level1");
    cxGrid1DBTableView1 = cxGrid1->CreateView<TcxGridDBTableView>();
    cxGrid1DBTableView1->SetName("cxGrid1DBTableView1");
    cxGrid1Level1->SetGridView(cxGrid1DBTableView1);
    cxGrid1DBTableView1->DataController().SetDataSource(DS_Inconsistencia);
    cxGrid1DBTableView1->OptionsView().SetFooter(true);
    cxGrid1DBTableView1->OptionsData().SetEditing(false);

    // Adds one bound column to the view and returns it, so that each member keeps its own column.
    // The component name is the view's name plus Nome, which matches the member's name.
    auto coluna = [&](const char* Nome, const char* Caption, const char* Campo, int Largura) {
        auto* c = static_cast<TcxGridDBColumn*>(cxGrid1DBTableView1->CreateColumn());
        c->SetName(std::string("cxGrid1DBTableView1") + Nome);
        c->SetCaption(Caption);
        c->DataBinding().SetFieldName(Campo);
        c->SetHeaderAlignmentHorz(TAlignment::taCenter);
        c->SetWidth(Largura);
        return c;
    };
    cxGrid1DBTableView1CODIGO_EMPRESA = coluna("CODIGO_EMPRESA", "Empresa", "CODIGO_EMPRESA", 60);
    cxGrid1DBTableView1DATA = coluna("DATA", "Data", "DATA", 80);
    cxGrid1DBTableView1CHAVE = coluna("CHAVE", "Chave", "CHAVE", 100);
    cxGrid1DBTableView1ESPECIE = coluna("ESPECIE", "Espécie", "ESPECIE", 80);
    cxGrid1DBTableView1DOCUMENTO = coluna("DOCUMENTO", "Documento", "DOCUMENTO", 100);
    cxGrid1DBTableView1DESCRICAO = coluna("DESCRICAO", "Descrição", "DESCRICAO", 360);
    // The footer item counts rows and hangs on the company column, so that column must exist
    // before this call.
    cxGrid1DBTableView1->DataController().Summary().FooterSummaryItems().Add(
        cxGrid1DBTableView1CODIGO_EMPRESA, TcxSummaryKind::skCount, "Total:,0");

    // The query is active in the description: it opens as the form is built.
    Q_Inconsistencia->Open();
}

// Links query, adapter and pipeline, then lays out the header, detail and footer bands. Positions
// are in millimetres because ReportUnits is set to them first.
void TF_ProcessarContabilizacaoInconsistencia::CreateReport() {
    Q_RelatorioDados.SetDataSet(Q_Inconsistencia);
    Q_Relatorio.SetDataSource(&Q_RelatorioDados);

    Relatorio.Name = "Relatorio";
    Relatorio.ReportUnits = report::TUnits::utMillimeters;
    Relatorio.Page.PaperSize = report::TPaperSize::psA4;
    Relatorio.Page.Orientation = report::poPortrait;
    Relatorio.DeviceType = report::dtScreen;
    Relatorio.DataPipeline = &Q_Relatorio;
    // The lambda keeps a plain pointer to the form. That holds because Relatorio is a member and
    // does not outlive it.
    Relatorio.BeforePrint = [this](report::TCustomReport& r) { RelatorioBeforePrint(r); };

    // Adds a label with the common height and font size and returns a reference, so the caller can
    // change what differs, as the title does with its size and weight.
    auto rotulo = [](report::TBand& Banda, const char* Nome, const char* Caption, double Left, double Top) -> report::TLabel& {
        auto& l = Banda.Add<report::TLabel>(Nome);
        l.Caption = Caption;
        l.SetBounds(Left, Top, 0, 4.5);
        l.Font.Size = 9;
        return l;
    };

    // Header: title, company and period, column headings.
    report::TBand& Cabecalho = Relatorio.AddBand(report::btPageHeader, 32, "ppHeaderBand1");
    auto& Titulo = rotulo(Cabecalho, "ppLabel1", "Relação Inconsistências Contabilização", 0, 2);
    Titulo.Font.Size = 14;
    Titulo.Font.Bold = true;
    Titulo.Height = 7;
    rotulo(Cabecalho, "ppLabel2", "Empresa:", 0, 12).Font.Bold = true;
    // The caption stays empty here; the pointer is kept so that RelatorioBeforePrint can fill it
    // at print time.
    pplbEmpresa = &rotulo(Cabecalho, "pplbEmpresa", "", 20, 12);
    rotulo(Cabecalho, "ppLabel3", "Período:", 0, 17).Font.Bold = true;
    pplbPeriodo = &rotulo(Cabecalho, "pplbPeriodo", "", 20, 17);
    struct TColunaRelatorio {
        const char* Titulo;
        const char* Campo;
        double Left, Width;
    };
    // One table drives both headings and detail fields, so they stay aligned. Each column starts 1
    // mm after the previous one ends: Empresa covers 0 to 16 and Data starts at 17. The last ends
    // at 109 + 81 = 190, the length of the ruled lines.
    static const TColunaRelatorio Colunas[] = {
        {"Empresa", "CODIGO_EMPRESA", 0, 16},  {"Data", "DATA", 17, 20},         {"Chave", "CHAVE", 38, 26},
        {"Espécie", "ESPECIE", 65, 18},        {"Documento", "DOCUMENTO", 84, 24}, {"Descrição", "DESCRICAO_ERRO", 109, 81},
    };
    // Numbering goes on after ppLabel1 to ppLabel3. The six headings take ppLabel4 to ppLabel9,
    // and the footer starts at ppLabel10, so a new column means renumbering the footer labels to
    // keep names distinct.
    int n = 4;
    for (const auto& c : Colunas) {
        auto& l = rotulo(Cabecalho, ("ppLabel" + std::to_string(n++)).c_str(), c.Titulo, c.Left, 25);
        l.Font.Bold = true;
    }
    auto& Linha = Cabecalho.Add<report::TShape>("ppLine1");
    Linha.Shape = report::stHorLine;
    Linha.SetBounds(0, 30.5, 190, 1);

    // Detail: one band per row; every column stretches to its full length.
    report::TBand& Detalhe = Relatorio.AddBand(report::btDetail, 5, "ppDetailBand1");
    n = 1;
    for (const auto& c : Colunas) {
        std::string Nome = "ppDBText" + std::to_string(n++);
        report::TCustomText* Texto;
        // The std::string makes this a comparison of text; two bare char pointers would be
        // compared by address. The full error text goes into a memo, the other fields into plain
        // data texts.
        if (std::string(c.Campo) == "DESCRICAO_ERRO") {
            auto& m = Detalhe.Add<report::TDBMemo>(Nome);
            m.DataPipeline = &Q_Relatorio;
            m.DataField = c.Campo;
            m.Stretch = true;
            Texto = &m;
        } else {
            auto& t = Detalhe.Add<report::TDBText>(Nome);
            t.DataPipeline = &Q_Relatorio;
            t.DataField = c.Campo;
            // A value wider than its column folds onto more lines (a long
            // key where it must) rather than run under the next column.
            t.Stretch = true;
            t.WordWrap = true;
            Texto = &t;
        }
        // Both kinds of field share a base class, so position and font are set once here. The box
        // ends at 0.5 + 4 = 4.5 mm, inside the 5 mm band before any stretching.
        Texto->SetBounds(c.Left, 0.5, c.Width, 4);
        Texto->Font.Size = 8;
    }

    // Footer: the system's name, the print date and time, the page number.
    report::TBand& Rodape = Relatorio.AddBand(report::btPageFooter, 10, "ppFooterBand1");
    auto& LinhaRodape = Rodape.Add<report::TShape>("ppLine2");
    LinhaRodape.Shape = report::stHorLine;
    LinhaRodape.SetBounds(0, 0, 190, 1);
    rotulo(Rodape, "ppLabel10", "Zepra - Sistemas Corporativos - RB", 0, 3).Font.Size = 8;
    report::TLabel& RotuloEmissao = rotulo(Rodape, "ppLabel11", "Emissão:", 110, 3);
    RotuloEmissao.Font.Size = 8;
    auto& Emissao = Rodape.Add<report::TSysData>("ppSystemVariable1");
    Emissao.Data = report::sdDateTime;
    // The date starts at 125 mm, or further right if the label needs the room: a label ending at
    // 128 would push it to 128. The label's font size is set before it is measured.
    Emissao.SetBounds(std::max(125.0, report::AfterLabel(RotuloEmissao, Relatorio.Units())), 3, 0, 4.5);
    Emissao.Font.Size = 8;
    rotulo(Rodape, "ppLabel12", "Pag.:", 170, 3).Font.Size = 8;
    auto& Pagina = Rodape.Add<report::TSysData>("ppSystemVariable2");
    Pagina.Data = report::sdPageNumber;
    Pagina.SetBounds(180, 3, 0, 4.5);
    Pagina.Font.Size = 8;
}

// Prepares the header texts once, when the form is created. Both ends of the period are the
// server's current date, and the query does not depend on them.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = RetornaNomeEmpresa(RetornaEmpresa().AsInteger());
    sPeriodoContabil = rtl::DateToStr(RetornaDataHoraServidor()) + " a " + rtl::DateToStr(RetornaDataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(TObject* Sender) { TF_Single_Form5::FormShow(Sender); }

// Runs through the BeforePrint hook. The labels cannot be filled in CreateReport, because the
// constructor builds them before FormCreate has set the two strings.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::TCustomReport&) {
    pplbEmpresa->Caption = sEmpresaContabil;
    pplbPeriodo->Caption = sPeriodoContabil;
}

// The report is designed for the screen, so the device is switched before printing and stays on
// the printer afterwards. The query is not reopened here: the report uses the data set opened when
// the form was built.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject*) {
    Relatorio.DeviceType = report::dtPrinter;
    Relatorio.Print();
}
