#include "sale/TFormMensagem.h"

#include "platform/som/Tom.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace morvela::sale {

TFormMensagem* FormMensagem = nullptr;

TFormMensagem::TFormMensagem(QWidget* owner) : ui::Form(owner, ui::FormStyle{.borderless = true, .centred = true}) {
  setObjectName("FormMensagem");
  setFixedSize(830 + 20, 289 + 20);
  setStyleSheet("#FormMensagem { border: 10px solid #b00000; background: white; }");
  LblMensagem = new QLabel(QString::fromUtf8("Produto Não Localizado"), this);
  LblMensagem->setObjectName("LblMensagem");
  LblMensagem->setAlignment(Qt::AlignCenter);
  LblMensagem->setWordWrap(true);
  QFont f("Arial");
  f.setPixelSize(64);
  f.setBold(true);
  LblMensagem->setFont(f);
  LblMensagem->setStyleSheet("color: red;");
  Label1 = new QLabel("Pressione ESC para sair....", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  BitBtn1 = new QPushButton("OK", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setVisible(false);
  BitBtn1->setEnabled(false);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->addWidget(LblMensagem, 1);
  layout->addWidget(Label1);
  layout->addWidget(BitBtn1, 0, Qt::AlignCenter);
  setKeyPreview(true);
}

void TFormMensagem::Mostra(QWidget* owner, const QString& texto, int intervaloMs) {
  TFormMensagem aviso(owner);
  aviso.LblMensagem->setText(texto);
  aviso.Timer1->setInterval(intervaloMs);
  FormMensagem = &aviso;
  aviso.showModal();
  FormMensagem = nullptr;
}

// The refusal tone, 2800 Hz for 360 ms, on the sound device; the bell where there is none.
void TFormMensagem::Timer1Timer() {
  using namespace std::chrono_literals;
  if (!som::TocaTom(2800, 360ms)) QApplication::beep();
}

bool TFormMensagem::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  QApplication::beep();  // the error beep: the key is not taken
  return true;
}

void TFormMensagem::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  Timer1->start();
  activateWindow();
  setFocus();
}

void TFormMensagem::hideEvent(QHideEvent* e) {
  Timer1->stop();
  ui::Form::hideEvent(e);
}

}  // namespace morvela::sale
