// TF_RFichaTecnica (unit U_RFichaTecnica, caption "Ficha Técnica"): the
// printed technical document of a product in five layouts (commercial,
// export, factory, R&D on ppRelatorio; fiscal on ppReportFiscal). The
// product editor shows it with the product fixed; the blocking flow calls
// gerarPDF to write one layout to a file without a window.
#pragma once

#include "forms/C_Print_Form5.h"
#include "forms/NumEdit.h"
#include "forms/ReportDataSet.h"
#include "platform/report/Report.h"
#include "platform/rtl/Variant.h"

#include <memory>
#include <string>

namespace db {
class TQuery;
}

enum class TLayoutType { ltComercial, ltExportacao, ltFabrica, ltPD, ltFiscal };
using enum TLayoutType;

// The layout letter: "C", "E", "F", "P", and "I" for the fiscal layout.
std::string LetraLayout(TLayoutType layout);

// The height a memo needs: each line of pTexto (split at its line breaks)
// takes ceil(length / pTamanhoLinha) printed lines, an empty line none;
// the total times pAlturaLinha.
float retornaTamanhoMemo(const std::string& pTexto, int pTamanhoLinha, double pAlturaLinha);

// The graphic type a photo is read as, by the upper-cased extension of its
// file name: "Bitmap", "GIF", "Icon", "JPEG", "PNG", else "MetaFile".
std::string TipoGraficoImagem(const std::string& NomeArquivo);

class TF_RFichaTecnica : public TF_Print_Form5 {
public:
    explicit TF_RFichaTecnica(ui::TComponent* AOwner);
    ~TF_RFichaTecnica() override;

    ui::TPanel* pnlProduto;
    ui::TLabel* lblProduto;
    TNumEdit* edtProduto;
    ui::TSpeedButton* btnProduto;
    ui::TLabel* txtProduto;
    ui::TPanel* pnlTipoRelatorio;
    ui::TCheckBox* ckbLayoutComercial;
    ui::TCheckBox* ckbLayoutExportacao;
    ui::TCheckBox* ckbLayoutFabrica;
    ui::TCheckBox* ckbLayoutPD;
    ui::TCheckBox* ckbLayoutFiscal;

    db::TQuery* Q_ProdutoPrincipal;
    db::TQuery* Q_Produto;
    db::TQuery* Q_DescricaoIdiomas;
    db::TQuery* Q_PadraoQualidade;
    db::TQuery* Q_PadraoMicrobiologico;
    db::TQuery* Q_InformacaoNutricional;  // the lines; the report reads them in two columns
    db::TQuery* Q_ImagensProduto;
    db::TQuery* Q_ImagensEmbalagemPrimaria;
    db::TQuery* Q_ImagensEmbalagemSecundaria;
    db::TQuery* Q_EmbalagemPrimaria;
    db::TQuery* Q_EmbalagemSecundaria;
    db::TQuery* Q_Revisao;                // the revision rows; the report reads them joined per number
    db::TQuery* Q_ProdutoFiscal;
    db::TQuery* Q_ProdutoFiscalLog;

    report::TReport ppReportFiscal;

    void setSequencialProduto(const rtl::Variant& pSequencialProduto);
    void habilitaPesquisaProduto(bool ativar);
    // Writes the layout of the product to "Produto<key>.pdf" in a folder of
    // the temporary folder that only the user can read; returns its full name.
    std::string gerarPDF(const rtl::Variant& pSequencialProduto, TLayoutType layout);

    // Closes the layout's datasets, opens Q_Produto for the current row of
    // Q_ProdutoPrincipal and, by the letter, shows and places the parts and
    // opens their datasets (recorded in DatasetsAbertos, in order).
    void AbreConsultasLayout(const std::string& Letra);

    void FormCreate(ui::TObject* Sender) override;
    void B_VisualizaClick(ui::TObject* Sender) override;
    virtual void edtProdutoExit(ui::TObject* Sender);
    virtual void edtProdutoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    virtual void btnProdutoClick(ui::TObject* Sender);

    // What the last AbreConsultasLayout opened after Q_Produto, by name.
    std::vector<std::string> DatasetsAbertos;
    // The rows the nutrition table prints: LINHA, DESCRICAO_1, QUANTIDADE_1,
    // PERCENTUAL_DIARIO_1, DESCRICAO_2, QUANTIDADE_2, PERCENTUAL_DIARIO_2.
    report::TMemoryRowSource NutricionalColunas;
    // The revisions as printed: NUMERO_REVISAO, DESCRITIVO.
    report::TMemoryRowSource RevisaoLinhas;
    // The layout letter being produced.
    const std::string& TipoRelatorio() const { return tipoRelatorio; }
    const rtl::Variant& SequencialProduto() const { return vSequencialProduto; }

private:
    void CriaComponentes();
    void CriaRelatorio();
    void CriaRelatorioFiscal();
    db::TQuery* NovaConsulta(const std::string& Nome, const std::string& SQL);
    void AbreParaProduto(db::TQuery* Q, const std::string& Nome);
    void AbreProdutoPrincipal();
    void AbreProdutoFiscal();
    void MontaNutricional();
    void MontaRevisao();
    void AjustaDescritivo(const std::string& Campo, report::TDBMemo& Memo, report::TShape& Caixa,
                          report::TPrintable* Lista, report::TPrintable& Fotos);
    void CarregaLogotipo(report::TImage& Logo, bool& Carregado);

    rtl::Variant vSequencialProduto;
    std::string tipoRelatorio;
    bool logoCarregado_ = false, logoFiscalCarregado_ = false;

    std::vector<std::unique_ptr<TDataSetRowSource>> fontes_;
    std::vector<std::unique_ptr<report::TPipeline>> pipes_;
    report::TPipeline* Pipe(db::TQuery* Q, const std::string& Nome);
    report::TPipeline pipeNutricional_{"ppBDERelatorioInformacaoNutricional", &NutricionalColunas};
    report::TPipeline pipeRevisao_{"ppBDERevisao", &RevisaoLinhas};

    // Parts that the layout shows, hides and places.
    report::TRegion* ppRegionProduto = nullptr;
    report::TSubReport* ppSubReportIdiomas = nullptr;
    report::TRegion* RegionPadraoProduto = nullptr;
    report::TSubReport* ppSubReportTabelaNutricional = nullptr;
    report::TSubReport* ppSubReportCaracteristicasProduto = nullptr;
    report::TSubReport* ppSubReportEmbalagemPrimaria = nullptr;
    report::TSubReport* ppSubReportEmbalagemSecundaria = nullptr;
    report::TSubReport* ppSubReportRevisao = nullptr;
    report::TSubReport* ppSubReportMaterialEmbalagemPrimaria = nullptr;
    report::TSubReport* ppSubReportMaterialEmbalagemSecundaria = nullptr;
    report::TSubReport* ppSubReportImagemPrimaria = nullptr;
    report::TSubReport* ppSubReportImagemSecundaria = nullptr;
    report::TImage* ppImage1 = nullptr;
    report::TImage* ppImage2 = nullptr;
    report::TLabel* ppLblNomeUsuario = nullptr;
    report::TLabel* ppLblNomeUsuarioFiscal = nullptr;
    double topoIdiomas_ = 0, topoRegiao_ = 0;
};

extern TF_RFichaTecnica* F_RFichaTecnica;
