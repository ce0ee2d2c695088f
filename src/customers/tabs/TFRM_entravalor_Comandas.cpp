/*
 * Asks for an amount and a payment kind and passes them to the Grava callback, closing as accepted
 * only after the callback returns. The constructor builds the fields and wires the two buttons;
 * previewKey lets the keyboard alone lead through the same path. ConfirmaClick checks the amount,
 * then the kind, then records, and each failed check leaves the box open with the focus on the
 * field to correct. The outcome is kept in valor_ and conexaoPerdida_, which the caller reads once
 * the box has closed.
 */
#include "customers/tabs/TFRM_entravalor_Comandas.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "customers/tabs/AdiantamentoComanda.h"
#include "platform/ui/Dialogs.h"

namespace morvela::customers::tabs {

TFRM_entravalor_Comandas::TFRM_entravalor_Comandas(std::vector<cash::EspecieLista> especies, QWidget* owner)
    : ui::Form(owner), especies_(std::move(especies)) {
  setObjectName("FRM_entravalor_Comandas");
  setWindowTitle("FRM_entravalor_Comandas");
  // With no window frame, the border set by the style sheet below is the only visible edge of the
  // box.
  setWindowFlag(Qt::FramelessWindowHint, true);
  setKeyPreview(true);
  setStyleSheet("QDialog { border: 2px solid #404040; }");
  auto* raiz = new QVBoxLayout(this);
  auto* titulo = new QLabel("Entre com o Valor", this);
  QFont f = titulo->font();
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  titulo->setFont(f);
  raiz->addWidget(titulo);
  Edit1 = new QLineEdit("0,00", this);
  Edit1->setObjectName("Edit1");
  Edit1->setAlignment(Qt::AlignRight);
  Edit1->setFont(f);
  // Digits and one comma with at most two decimals: other keys are dropped.
  Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,12}(,[0-9]{0,2})?"), Edit1));
  raiz->addWidget(Edit1);
  raiz->addWidget(new QLabel(QString::fromUtf8("Use Vírgula para  Centavos"), this));
  RxDBLookupCombo_Especie = new QComboBox(this);
  RxDBLookupCombo_Especie->setObjectName("RxDBLookupCombo_Especie");
  RxDBLookupCombo_Especie->setMaxVisibleItems(8);
  for (const cash::EspecieLista& e : especies_)
    RxDBLookupCombo_Especie->addItem(QString::fromStdString(e.nome), e.codigo);
  // No kind is preselected, so the operator has to choose one; ConfirmaClick refuses index -1.
  RxDBLookupCombo_Especie->setCurrentIndex(-1);
  raiz->addWidget(RxDBLookupCombo_Especie);
  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  BtnConfirma = new QPushButton("Confirma", this);
  BtnConfirma->setObjectName("BtnConfirma");
  BtnCancela = new QPushButton("Cancela", this);
  BtnCancela->setObjectName("BtnCancela");
  botoes->addWidget(BtnConfirma);
  botoes->addWidget(BtnCancela);
  connect(BtnConfirma, &QPushButton::clicked, this, [this] { ConfirmaClick(); });
  connect(BtnCancela, &QPushButton::clicked, this, [this] { CancelaClick(); });
  Edit1->setFocus();
  // The initial "0,00" is selected, so the first digit typed replaces it instead of being added to
  // it.
  Edit1->selectAll();
}

// Runs the checks in the order of the fields, and nothing is recorded until all of them pass.
// valor_ is set only after Grava has returned, so a refused or failed recording never shows up as
// an amount.
void TFRM_entravalor_Comandas::ConfirmaClick() {
  const std::string digitado = Edit1->text().trimmed().toStdString();
  const auto valor = cash::ValorDigitado(digitado);
  if (!valor) {
    // Told what is wrong with it (a third decimal as every money field tells it), never taken for zero.
    ui::dialogs().message(QString::fromStdString(cash::MensagemValorInvalido(digitado)));
    Edit1->setFocus();
    return;
  }
  // This also catches a confirmation with the initial "0,00" untouched.
  if (*valor <= Currency()) {
    ui::dialogs().message(QString::fromUtf8("Atenção - Valor está zero"));
    Edit1->setFocus();
    return;
  }
  const int indice = RxDBLookupCombo_Especie->currentIndex();
  if (indice < 0) {
    ui::dialogs().message(QString::fromUtf8("Atenção - Informe a forma de pagamento"));
    RxDBLookupCombo_Especie->setFocus();
    return;
  }
  try {
    // The code travels as the data of the combo entry, so the position in the list has no meaning
    // for Grava.
    if (Grava) Grava(*valor, RxDBLookupCombo_Especie->itemData(indice).toInt());
  } catch (const AdiantamentoRecusado& e) {
    ui::dialogs().message(QString::fromUtf8(e.what()));
    // The box stays open with the amount and kind as typed, so the operator can change them and
    // confirm again.
    return;
  } catch (const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::DatabaseError*>(&e); d && d->IsConnectionLost()) {
      // Stored as a copy, because the caught exception is gone once this handler ends and
      // LevantaConexaoPerdida() raises it later.
      conexaoPerdida_ = *d;
      valor_ = Currency();
      reject();
      return;
    }
    ui::dialogs().message(
        QString::fromUtf8("Erro PDV 22410 - Valor antecipado - Falha ao gravar o recebimento da mesa/comanda! ") +
            QString::fromUtf8(e.what()),
        {}, ui::MessageKind::Error);
    return;
  }
  valor_ = *valor;
  Edit1->setText(QString::fromStdString(valor->FormatBR(2)));
  accept();
}

void TFRM_entravalor_Comandas::CancelaClick() {
  valor_ = Currency();
  Edit1->setText("0,00");
  reject();
}

// Enter walks from the amount to the kind, then to the button, and a third Enter confirms.
// Returning true marks the key as handled; keys without a rule here go on to the base form.
bool TFRM_entravalor_Comandas::previewKey(QKeyEvent& e) {
  const bool enter = e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
  if (e.key() == Qt::Key_Escape) {
    CancelaClick();
    return true;
  }
  if (enter && Edit1->hasFocus()) {
    RxDBLookupCombo_Especie->setFocus();
    return true;
  }
  if (enter && RxDBLookupCombo_Especie->hasFocus()) {
    BtnConfirma->setFocus();
    return true;
  }
  if (enter && BtnConfirma->hasFocus()) {
    ConfirmaClick();
    return true;
  }
  return ui::Form::previewKey(e);
}

}  // namespace morvela::customers::tabs
