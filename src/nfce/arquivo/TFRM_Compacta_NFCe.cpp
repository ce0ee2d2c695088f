/*
 * Builds the packing window by hand and ties it to ApresentadorCompactaNFCe, which holds all the
 * state shown. The constructor fills in the choosers the caller left empty, points aoProgredir at
 * Renderiza and only then hands the environment to the presenter. A click runs the whole packing
 * on the UI thread; progress calls repaint the widgets and pump events on the way, and a last
 * Renderiza shows the final state.
 */
#include "nfce/arquivo/TFRM_Compacta_NFCe.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvela::nfce::arquivo {

TFRM_Compacta_NFCe::TFRM_Compacta_NFCe(AmbienteCompacta a, QWidget* parent) : ui::Form(parent) {
  setObjectName("FRM_Compacta_NFCe");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Gera Arquivo XMLs para Contabilidade"));
  resize(560, 260);
  auto* l = new QVBoxLayout(this);
  Label3 = new QLabel(this);
  Label1 = new QLabel(this);
  ProgressBar1 = new QProgressBar(this);
  Label2 = new QLabel(this);
  ProgressBar2 = new QProgressBar(this);
  Compactar = new QPushButton("Compactar", this);
  BitBtn1 = new QPushButton("Sair", this);
  ListBox1 = new QListWidget(this);
  // Left out of the layout and hidden, yet still filled by Renderiza; the form owns it as its
  // parent.
  ListBox1->hide();
  for (QWidget* w :
       std::initializer_list<QWidget*>{Label3, Label1, ProgressBar1, Label2, ProgressBar2, Compactar, BitBtn1})
    l->addWidget(w);
  Label3->setObjectName("Label3");
  Label1->setObjectName("Label1");
  ProgressBar1->setObjectName("ProgressBar1");
  Label2->setObjectName("Label2");
  ProgressBar2->setObjectName("ProgressBar2");
  Compactar->setObjectName("Compactar");
  BitBtn1->setObjectName("BitBtn1");
  ListBox1->setObjectName("ListBox1");
  // Only an empty chooser gets the Qt dialog, so one supplied by the caller stays in force.
  if (!a.escolheArquivos)
    a.escolheArquivos =
        [this](const std::filesystem::path& pasta) -> std::optional<std::vector<std::filesystem::path>> {
      const QStringList nomes =
          QFileDialog::getOpenFileNames(this, QString::fromUtf8("Selecione as NFCes"),
                                        QString::fromStdString(pasta.string()), "Arquivos XML (*.XML *.xml)");
      // Qt answers a cancelled dialog with an empty list; the presenter expects nullopt for that.
      if (nomes.isEmpty()) return std::nullopt;
      std::vector<std::filesystem::path> r;
      for (const QString& n : nomes) r.emplace_back(n.toStdString());
      return r;
    };
  if (!a.escolhePasta)
    a.escolhePasta = [this]() -> std::optional<std::filesystem::path> {
      const QString d =
          QFileDialog::getExistingDirectory(this, QString::fromUtf8("Pasta do arquivo para a contabilidade"));
      if (d.isEmpty()) return std::nullopt;
      return std::filesystem::path(d.toStdString());
    };
  // The packing blocks the UI thread, so without this the window would not repaint until the end.
  // It delivers clicks as well, which is why CompactarClick turns the button off.
  if (!a.processaEventos) a.processaEventos = [] { QApplication::processEvents(); };
  // Replaces whatever the caller set, and must come before the move below, after which a is no
  // longer the presenter's environment.
  a.aoProgredir = [this] { Renderiza(); };
  apresentador_ = std::make_unique<ApresentadorCompactaNFCe>(std::move(a));
  connect(Compactar, &QPushButton::clicked, this, [this] { CompactarClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  // Needs apresentador_, so it comes after its creation; the labels have no text until then.
  Renderiza();
}

void TFRM_Compacta_NFCe::CompactarClick() {
  // Keeps a click delivered by processEvents from starting a second packing inside the first.
  Compactar->setEnabled(false);
  apresentador_->Compactar();
  Compactar->setEnabled(true);
  Renderiza();
}

void TFRM_Compacta_NFCe::Renderiza() {
  Label3->setText(QString::fromStdString(apresentador_->Status()));
  Label1->setText(QString::fromStdString(apresentador_->TextoArquivo()));
  Label2->setText(QString::fromStdString(apresentador_->TextoGeral()));
  ProgressBar1->setValue(apresentador_->BarraArquivo());
  ProgressBar2->setValue(apresentador_->BarraGeral());
  // Comparing counts is enough because the presenter only appends to its list. It also spares
  // rebuilding the items on every progress call.
  if (ListBox1->count() != static_cast<int>(apresentador_->Lista().size())) {
    ListBox1->clear();
    for (const auto& p : apresentador_->Lista()) ListBox1->addItem(QString::fromStdString(p.string()));
  }
}

}  // namespace morvela::nfce::arquivo
