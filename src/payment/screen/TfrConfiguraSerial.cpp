/*
 * Builds the serial-port form in code and keeps its controls and the settings in step, both ways.
 * exibe copies the settings into the controls with exibindo_ raised, so the change signals this
 * sets off are not written back. A change by the user arrives with the flag down and goes straight
 * into Device or the two buffer fields. Cancelar only sets the dialog's result and does not undo
 * changes already written, so the opener has to look at the result before using them.
 */
#include "payment/screen/TfrConfiguraSerial.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace morvela::payment {

namespace {

// The parent owns the combo, so nobody deletes it by hand.
QComboBox* ComboSerial(QWidget* pai, const char* nome, const QStringList& itens, bool editavel) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  c->addItems(itens);
  c->setEditable(editavel);
  return c;
}

}  // namespace

TfrConfiguraSerial::TfrConfiguraSerial(QWidget* parent) : ui::Form(parent) {
  setObjectName("frConfiguraSerial");
  setWindowTitle("Porta Serial");
  setMinimumSize(180, 350);
  QStringList portas;
  // Offers COM1 to COM9; the box is editable, so a port such as COM12 can be typed.
  for (int i = 1; i <= 9; ++i) portas << QString("COM%1").arg(i);
  // Filling a list selects its first item and emits change signals. The connections are made
  // further down, so none of this reaches Device.
  cmbPortaSerial = ComboSerial(this, "cmbPortaSerial", portas, true);
  cmbBaudRate = ComboSerial(
      this, "cmbBaudRate",
      {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200"},
      true);
  cmbDataBits = ComboSerial(this, "cmbDataBits", {"5", "6", "7", "8"}, false);
  // For this list, the stop bits and the handshake, the item's position is cast to the device enum
  // and back. List and enum must keep the same order: an item inserted in the middle would shift
  // the meaning of those after it.
  cmbParity = ComboSerial(this, "cmbParity", {"None", "Odd", "Even", "Mark", "Space"}, false);
  cmbStopBits = ComboSerial(this, "cmbStopBits", {"1", "1,5", "2"}, false);
  cmbHandShaking = ComboSerial(this, "cmbHandShaking", {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"}, false);
  chHardFlow = new QCheckBox("HardFlow", this);
  chHardFlow->setObjectName("chHardFlow");
  chSoftFlow = new QCheckBox("SoftFlow", this);
  chSoftFlow->setObjectName("chSoftFlow");
  edSendBytesCount = new QSpinBox(this);
  edSendBytesCount->setObjectName("edSendBytesCount");
  // Without a range of its own a QSpinBox stops at 99. A stored value outside the range is shown
  // clamped, while the field keeps its number until the user edits it.
  edSendBytesCount->setRange(0, 999999);
  edSendBytesInterval = new QSpinBox(this);
  edSendBytesInterval->setObjectName("edSendBytesInterval");
  edSendBytesInterval->setRange(0, 9999);
  btOk = new QPushButton("&OK", this);
  btOk->setObjectName("btOk");
  btCancelar = new QPushButton("Cancelar", this);
  btCancelar->setObjectName("btCancelar");

  auto* l = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  f->addRow("Porta Serial", cmbPortaSerial);
  f->addRow("Baud rate (Bits por Segundo)", cmbBaudRate);
  f->addRow("Data Bits (Bits de Dados)", cmbDataBits);
  f->addRow("Parity (Paridade)", cmbParity);
  f->addRow("Stop Bits (Bits de Parada)", cmbStopBits);
  f->addRow("Handshaking (Controle de Fluxo)", cmbHandShaking);
  f->addRow(chHardFlow);
  f->addRow(chSoftFlow);
  l->addLayout(f);
  auto* envio = new QGroupBox("Envio de Dados", this);
  auto* fe = new QFormLayout(envio);
  fe->addRow("Buffer de Envio:", edSendBytesCount);
  fe->addRow("Espera Buffer:", edSendBytesInterval);
  l->addWidget(envio);
  auto* b = new QHBoxLayout;
  b->addWidget(btOk);
  b->addWidget(btCancelar);
  l->addLayout(b);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // Esc is the key of "Cancelar", wherever the focus is.
  setKeyPreview(true);
  functionKeys().bind(Qt::Key_Escape, [this] { btCancelar->click(); });

  // Each change goes to the device at once.
  connect(cmbPortaSerial, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!exibindo_) Device.port = t.trimmed().toStdString();
  });
  // The box is editable, so this runs on each keystroke: typing 9600 stores 9, 96, 960 and then
  // 9600.
  connect(cmbBaudRate, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!exibindo_ && ok) Device.baudRate = v;  // a text that is not a number keeps the rate
  });
  connect(cmbDataBits, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!exibindo_) Device.dataBits = t.toInt();
  });
  connect(cmbParity, &QComboBox::currentIndexChanged, this, [this](int i) {
    // Index -1 means that nothing is selected and must not be cast to the enum.
    if (!exibindo_ && i >= 0) Device.parity = static_cast<devices::Parity>(i);
  });
  connect(cmbStopBits, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!exibindo_ && i >= 0) Device.stopBits = static_cast<devices::StopBits>(i);
  });
  // Handshake and the two flow boxes are one setting of the device seen three ways.
  connect(cmbHandShaking, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (exibindo_ || i < 0) return;
    Device.handshake = static_cast<devices::Handshake>(i);
    exibe();
  });
  connect(chHardFlow, &QCheckBox::toggled, this, [this](bool v) {
    if (exibindo_) return;
    // Ticking HardFlow while SoftFlow is ticked stores RtsCts, and exibe then clears SoftFlow.
    // That second toggle is ignored because exibindo_ is up; otherwise it would set the handshake
    // back to None.
    Device.handshake = v ? devices::Handshake::RtsCts : devices::Handshake::None;
    exibe();
  });
  connect(chSoftFlow, &QCheckBox::toggled, this, [this](bool v) {
    if (exibindo_) return;
    Device.handshake = v ? devices::Handshake::XonXoff : devices::Handshake::None;
    exibe();
  });
  connect(edSendBytesCount, &QSpinBox::valueChanged, this, [this](int v) {
    if (!exibindo_) BufferEnvio = v;
  });
  connect(edSendBytesInterval, &QSpinBox::valueChanged, this, [this](int v) {
    if (!exibindo_) EsperaBuffer = v;
  });
}

void TfrConfiguraSerial::showEvent(QShowEvent* e) {
  // The settings are public fields filled after construction, so they are loaded each time the
  // form is shown.
  exibe();
  ui::Form::showEvent(e);
}

void TfrConfiguraSerial::exibe() {
  // Qt emits these signals inside the setter calls, so a plain flag held up until the last setter
  // covers them all.
  exibindo_ = true;
  cmbPortaSerial->setCurrentText(QString::fromStdString(Device.port));
  cmbBaudRate->setCurrentIndex(cmbBaudRate->findText(QString::number(Device.baudRate)));
  // findText gives -1 for a value outside the list: nothing is selected, and Device keeps its
  // value.
  cmbDataBits->setCurrentIndex(cmbDataBits->findText(QString::number(Device.dataBits)));
  cmbParity->setCurrentIndex(static_cast<int>(Device.parity));
  cmbStopBits->setCurrentIndex(static_cast<int>(Device.stopBits));
  cmbHandShaking->setCurrentIndex(static_cast<int>(Device.handshake));
  // Both boxes are derived from the one handshake value, so at most one is ticked, and neither for
  // DTR/DSR.
  chHardFlow->setChecked(Device.handshake == devices::Handshake::RtsCts);
  chSoftFlow->setChecked(Device.handshake == devices::Handshake::XonXoff);
  edSendBytesCount->setValue(BufferEnvio);
  edSendBytesInterval->setValue(EsperaBuffer);
  exibindo_ = false;
}

}  // namespace morvela::payment
