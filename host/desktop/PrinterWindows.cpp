// The set-up dialog and the preview window of the text-page printer on Qt.
#include "host/desktop/PrinterWindows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/textprint/PdfSink.h"
#include "platform/textprint/TRDprint.h"

namespace desktop {

namespace {

// Shows the printer's set-up dialog, its page preview and its warnings as modal Qt windows. Setup
// fills its fields from the caller's settings record, blocks in the dialog's own event loop and
// writes the record back only after OK. Preview draws one page at a time from the finished report,
// and its result tells the caller whether the person chose to print. No state is kept between
// calls: each window lives on the stack of its method and owns its child widgets through its
// layout. Text crosses between std::string and QString as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

bool TQtPrinterDialogs::Setup(textprint::TRDprint&, textprint::TDadosSetup& dados) {
    QDialog dialog;
    dialog.setWindowTitle(Q(dados.Titulo));
    auto* form = new QFormLayout;

    auto* impressora = new QLineEdit(Q(dados.NomeImpressora));
    impressora->setPlaceholderText("impressora padrão");
    form->addRow("Impressora:", impressora);
    auto* modelo = new QComboBox;
    modelo->addItems({"Epson (ESC/P)", "Texto"});
    // Two entries stand for the model: index 1 is Texto, and every other value shows as Epson. The
    // read-back after OK uses the same mapping.
    modelo->setCurrentIndex(dados.Impressora == textprint::Texto ? 1 : 0);
    form->addRow("Modelo:", modelo);
    auto* preview = new QCheckBox("Visualizar antes de imprimir");
    preview->setChecked(dados.Preview);
    form->addRow("", preview);

    auto* todas = new QRadioButton("Todas");
    auto* atual = new QRadioButton(QString("Atual (%1)").arg(dados.PaginaAtual));
    auto* lista = new QRadioButton("Páginas:");
    auto* grupo = new QButtonGroup(&dialog);
    // The button ids are the enum values themselves, so the choice is set with button(id) and read
    // back with checkedId() without a table.
    grupo->addButton(todas, textprint::piTodas);
    grupo->addButton(atual, textprint::piAtual);
    grupo->addButton(lista, textprint::piLista);
    // The value must be one of the three ids registered above, because button() returns null for
    // an unknown id.
    grupo->button(dados.Paginas)->setChecked(true);
    auto* listaTexto = new QLineEdit(Q(dados.ListaPaginas));
    listaTexto->setPlaceholderText("1,3-5");
    auto* paginas = new QHBoxLayout;
    paginas->addWidget(todas);
    paginas->addWidget(atual);
    paginas->addWidget(lista);
    paginas->addWidget(listaTexto);
    form->addRow(QString("Páginas (%1):").arg(dados.TotalPaginas), paginas);

    auto* paridade = new QComboBox;
    paridade->addItems({"Todas", "Ímpares", "Pares"});
    // The list position is the enum value, here and in the cast after OK, so the order of the
    // entries must follow TParidade.
    paridade->setCurrentIndex(dados.Paridade);
    form->addRow("Imprimir:", paridade);
    auto* copias = new QSpinBox;
    // The spin box clamps what it is given: a count of 0 shows as 1, and after OK 1 is stored.
    copias->setRange(1, 999);
    copias->setValue(dados.Copias);
    form->addRow("Cópias:", copias);
    auto* agrupar = new QCheckBox("Agrupar cópias");
    agrupar->setChecked(dados.Agrupar);
    form->addRow("", agrupar);
    auto* inversa = new QCheckBox("Ordem inversa");
    inversa->setChecked(dados.OrdemInversa);
    form->addRow("", inversa);

    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Installing the layout on the dialog makes it the parent of the widgets created above, which
    // are then freed with it.
    auto* corpo = new QVBoxLayout(&dialog);
    corpo->addLayout(form);
    corpo->addWidget(botoes);
    // Cancel and the close box leave before anything is written, so the caller's settings stay as
    // they were.
    if (dialog.exec() != QDialog::Accepted) return false;

    dados.NomeImpressora = impressora->text().toStdString();
    dados.Impressora = modelo->currentIndex() == 1 ? textprint::Texto : textprint::Epson;
    dados.Preview = preview->isChecked();
    dados.Paginas = static_cast<textprint::TPaginasImprimir>(grupo->checkedId());
    dados.ListaPaginas = listaTexto->text().toStdString();
    dados.Paridade = static_cast<textprint::TParidade>(paridade->currentIndex());
    dados.Copias = copias->value();
    dados.Agrupar = agrupar->isChecked();
    dados.OrdemInversa = inversa->isChecked();
    return true;
}

bool TQtPrinterDialogs::Preview(textprint::TRDprint&, const textprint::TRelatorio& relatorio) {
    const int total = static_cast<int>(relatorio.Paginas.size());
    // With no pages there is nothing to draw, so the answer is the same as for a closed preview:
    // do not print.
    if (total == 0) return false;
    QDialog janela;
    janela.setWindowTitle("Visualizar");
    // As large as the screen allows, its frame included.
    QSize tamanho(1000, 800);
    // For an available area of 1024 x 768 the limit is 1008 x 729, and the window becomes 1000 x
    // 729.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        tamanho = tamanho.boundedTo(tela->availableGeometry().size() - QSize(16, 39));
    janela.resize(tamanho);
    auto* imagem = new QLabel;
    imagem->setAlignment(Qt::AlignCenter);
    auto* rolagem = new QScrollArea;
    rolagem->setWidget(imagem);
    rolagem->setWidgetResizable(true);
    auto* anterior = new QPushButton("< Anterior");
    auto* proxima = new QPushButton("Próxima >");
    auto* indicador = new QLabel;
    auto* imprimir = new QPushButton("Imprimir");
    auto* fechar = new QPushButton("Fechar");
    auto* barra = new QHBoxLayout;
    barra->addWidget(anterior);
    barra->addWidget(indicador);
    barra->addWidget(proxima);
    barra->addStretch();
    barra->addWidget(imprimir);
    barra->addWidget(fechar);
    auto* corpo = new QVBoxLayout(&janela);
    corpo->addLayout(barra);
    corpo->addWidget(rolagem);

    int pagina = 1;
    // Redraws the current page at 96 and brings the label and buttons up to date. Page numbers
    // start at 1; disabling the buttons at both ends is what keeps pagina between 1 and total,
    // since the click handlers don't check it.
    auto mostra = [&] {
        const std::string png = textprint::PaginaPng(relatorio, pagina, 96);
        QImage figura;
        figura.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
        imagem->setPixmap(QPixmap::fromImage(figura));
        indicador->setText(QString("Página %1 de %2").arg(pagina).arg(total));
        anterior->setEnabled(pagina > 1);
        proxima->setEnabled(pagina < total);
    };
    // The handlers hold the locals by reference, which works because exec() below returns before
    // those locals go away.
    QObject::connect(anterior, &QPushButton::clicked, [&] { --pagina; mostra(); });
    QObject::connect(proxima, &QPushButton::clicked, [&] { ++pagina; mostra(); });
    QObject::connect(imprimir, &QPushButton::clicked, &janela, &QDialog::accept);
    QObject::connect(fechar, &QPushButton::clicked, &janela, &QDialog::reject);
    mostra();
    return janela.exec() == QDialog::Accepted;
}

void TQtPrinterDialogs::Mensagem(textprint::TRDprint&, const std::string& texto) {
    QMessageBox::warning(nullptr, "TRDprint", Q(texto));
}

}  // namespace desktop
