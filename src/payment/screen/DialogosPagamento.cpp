/*
 * Builds three modal boxes that collect an NSU, a service charge and a cashback amount, and leave
 * the result in the object for the caller to read after closing. Each box resets its state when
 * shown, so values set earlier may be overwritten at that moment. Keys are routed to the same
 * buttons the mouse uses in the service and cashback boxes, which keeps their checks and cancel
 * handling in one place. Amounts with too many decimals are refused with a message and the box
 * stays open.
 */
#include "payment/screen/DialogosPagamento.h"

#include "platform/types/ValorDigitado.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/TextRule.h"
#include "platform/ui/WidgetHelpers.h"
#include "shell/util/funx/Funx.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace morvela::payment {

namespace {

// Text that cannot be read as a Brazilian amount counts as zero, so callers cannot tell it from a
// typed zero.
Currency valorDe(const QString& texto) {
  Currency v;
  return Currency::TryParseBR(texto.trimmed().toStdString(), v) ? v : Currency();
}
}  // namespace

// --- NSU ----------------------------------------------------------------------------------------

TFrm_Entra_NSU::TFrm_Entra_NSU(int tipoTEF, const QString& especie, QWidget* parent)
    : ui::Form(parent, ui::FormStyle{.borderless = true, .escapeCloses = true}) {
  setObjectName("Frm_Entra_NSU");
  setWindowTitle("NSU");
  // `especie` is used only when tipoTEF is 2; every other value gets the general prompt.
  Label1 = new QLabel(tipoTEF == 2 ? "Entre NSU do " + especie : QString("Entre com o NSU da Transação"), this);
  Label1->setObjectName("Label1");
  Edt_NSU = ui::newLineEdit(this, "Edt_NSU");
  Edt_NSU->setAlignment(Qt::AlignRight);
  ui::forceUpperCase(Edt_NSU);
  Btn_Confirma = ui::newButton(this, "Btn_Confirma", "Confirma");
  auto* l = new QVBoxLayout(this);
  l->addWidget(Label1);
  l->addWidget(Edt_NSU);
  l->addWidget(Btn_Confirma);
  connect(Btn_Confirma, &QPushButton::clicked, this, [this] { accept(); });
  ui::onKeyPress(Edt_NSU, [this](QKeyEvent& e) {
    if (ui::isEnter(e)) {
      // The field is disabled before closing, so no more keys reach it while the box goes away.
      // NSU() still reads its text.
      Edt_NSU->setEnabled(false);
      accept();
      return true;
    }
    return false;  // Esc closes the dialog wherever the focus is
  });
}

// Runs at each showing, so a text set by the caller beforehand is replaced by "0". Confirming
// without typing therefore makes NSU() return "0", not an empty text.
void TFrm_Entra_NSU::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  Edt_NSU->setText("0");
  Edt_NSU->setFocus();
}

QString TFrm_Entra_NSU::NSU() const { return Edt_NSU->text(); }

// --- service fee --------------------------------------------------------------------------------

TFrm_Entra_Servico::TFrm_Entra_Servico(QWidget* parent) : ui::Form(parent, ui::FormStyle{.borderless = true}) {
  setObjectName("Frm_Entra_Servico");
  setWindowTitle("Serviço");
  setKeyPreview(true);
  auto* titulo = new QLabel("Entre com o Serviço", this);
  Edt_Servico = ui::newLineEdit(this, "Edt_Servico");
  Edt_Servico->setAlignment(Qt::AlignRight);
  auto* dica = new QLabel("Use Vírgula para Fração", this);
  auto* grupo = new QGroupBox("Tipo Serviço", this);
  Rb_Percentual = new QRadioButton("Percentual", grupo);
  Rb_Percentual->setObjectName("Rb_Percentual");
  Rb_Valor = new QRadioButton("Valor", grupo);
  Rb_Valor->setObjectName("Rb_Valor");
  auto* gl = new QHBoxLayout(grupo);
  gl->addWidget(Rb_Percentual);
  gl->addWidget(Rb_Valor);
  Btn_Confirma = ui::newButton(this, "Btn_Confirma", "&Enter - Confirma");
  Btn_Cancela = ui::newButton(this, "Btn_Cancela", "&Cancela - Esc");
  auto* l = new QVBoxLayout(this);
  l->addWidget(titulo);
  l->addWidget(Edt_Servico);
  l->addWidget(dica);
  l->addWidget(grupo);
  auto* bl = new QHBoxLayout;
  bl->addWidget(Btn_Confirma);
  bl->addWidget(Btn_Cancela);
  l->addLayout(bl);

  connect(Btn_Confirma, &QPushButton::clicked, this, [this] { Btn_ConfirmaClick(); });
  connect(Btn_Cancela, &QPushButton::clicked, this, [this] { Btn_CancelaClick(); });
  // A change of choice makes both buttons emit toggled, one with false and one with true;
  // Rdg_TipoClick acts only on the true one.
  for (QRadioButton* rb : {Rb_Percentual, Rb_Valor})
    connect(rb, &QRadioButton::toggled, this, [this](bool on) { Rdg_TipoClick(on); });
  ui::holdTextTo(Edt_Servico, ui::valueFieldText);
  ui::onKeyPress(Edt_Servico, [this](QKeyEvent& e) {
    if (ui::isEnter(e)) {
      // Goes through the button, so Enter gets the same decimals check as a mouse click.
      Btn_Confirma->click();
      return true;
    }
    return ui::refusesKey(*Edt_Servico, e);  // a refused character is dropped
  });
}

// Keeps tipo_ in step with the marked button and selects the old text, so the next key replaces
// it.
void TFrm_Entra_Servico::Rdg_TipoClick(bool marcado) {
  if (!marcado) return;
  tipo_ = Rb_Percentual->isChecked() ? 0 : 1;
  Edt_Servico->setFocus();
  Edt_Servico->selectAll();
}

// Starts over with 0,00 and percent each time. tipo_ is also set by hand because setChecked emits
// nothing when the button was already marked, and a cancelled showing would have left -1.
void TFrm_Entra_Servico::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  Edt_Servico->setText("0,00");
  Rb_Percentual->setChecked(true);
  tipo_ = 0;
  Edt_Servico->setFocus();
  Edt_Servico->selectAll();
}

// Esc has to pass through Btn_Cancela: a plain close would leave tipo_ at 0 or 1, and the caller
// would take the box as not cancelled.
bool TFrm_Entra_Servico::previewKey(QKeyEvent& e) {
  if (ui::isEscape(e)) {
    Btn_Cancela->click();
    return true;
  }
  return ui::Form::previewKey(e);
}

Currency TFrm_Entra_Servico::Valor() const { return valorDe(Edt_Servico->text()); }

// The decimals check applies to a value only; a percentage may have more than two. Other
// unreadable text is not stopped here and comes out of Valor() as zero.
void TFrm_Entra_Servico::Btn_ConfirmaClick() {
  // A charge in money takes at most two decimals: a third is refused, never rounded, and the box stays open.
  if (Rb_Valor->isChecked() &&
      LeValorDigitado(Edt_Servico->text().trimmed().toStdString()).leitura == LeituraValor::CasasDemais) {
    ui::dialogs().message(QString::fromUtf8(kValorCasasDemais));
    Edt_Servico->setFocus();
    Edt_Servico->selectAll();
    return;
  }
  tipo_ = Rb_Percentual->isChecked() ? 0 : (Rb_Valor->isChecked() ? 1 : -1);
  accept();
}

// Clears both results, so after a cancellation Valor() gives zero and Tipo() gives -1, whatever
// had been typed.
void TFrm_Entra_Servico::Btn_CancelaClick() {
  Edt_Servico->setText("0,00");
  tipo_ = -1;
  reject();
}

// --- cashback -----------------------------------------------------------------------------------

TFrm_CashBack::TFrm_CashBack(const ClienteCashback& cliente, Currency saldoPagar, QWidget* parent)
    : ui::Form(parent), cliente_(cliente), saldoPagar_(saldoPagar) {
  setObjectName("Frm_CashBack");
  setWindowTitle("Sistema PDV - CashBack");
  Edt_Codigo = ui::displayOnly(ui::newLineEdit(this, "Edt_Codigo"));
  Edt_Nome = ui::displayOnly(ui::newLineEdit(this, "Edt_Nome"));
  Edt_Usa_CashBack = ui::displayOnly(ui::newLineEdit(this, "Edt_Usa_CashBack"));
  Edt_Valor_CashBack = ui::displayOnly(ui::newLineEdit(this, "Edt_Valor_CashBack"));
  Edt_Valor_Utilizado = ui::newLineEdit(this, "Edt_Valor_Utilizado");
  Edt_Valor_Utilizado->setAlignment(Qt::AlignRight);
  Btn_Confirmar = ui::newButton(this, "Btn_Confirmar", "Confirmar");
  Btn_Cancelar = ui::newButton(this, "Btn_Cancelar", "Cancelar");
  // The customer's data is shown for information. The checks on confirming use the copies kept in
  // cliente_ and saldoPagar_, not the text of these fields.
  Edt_Codigo->setText(QString::number(cliente.CODIGO));
  Edt_Nome->setText(QString::fromStdString(cliente.NOME));
  Edt_Usa_CashBack->setText(QString::fromStdString(cliente.USA_CASHBACK));
  Edt_Valor_CashBack->setText(QString::fromStdString(cliente.VALOR_CASHBACK.FormatBR()));
  // Suggests the whole balance as the amount to use, written without grouping because this field
  // is edited and read back.
  Edt_Valor_Utilizado->setText(QString::fromStdString(cliente.VALOR_CASHBACK.FormatBRNoGrouping()));

  auto* f = new QFormLayout(this);
  f->addRow("Código", Edt_Codigo);
  f->addRow("Nome", Edt_Nome);
  f->addRow("Usa CashBack", Edt_Usa_CashBack);
  f->addRow("Valor CashBack", Edt_Valor_CashBack);
  f->addRow("Valor a ser Utilizado", Edt_Valor_Utilizado);
  auto* bl = new QHBoxLayout;
  bl->addWidget(Btn_Confirmar);
  bl->addWidget(Btn_Cancelar);
  f->addRow(bl);
  connect(Btn_Confirmar, &QPushButton::clicked, this, [this] { Btn_ConfirmarClick(); });
  connect(Btn_Cancelar, &QPushButton::clicked, this, [this] { Btn_CancelarClick(); });
  // Esc is the key of "Cancelar" (no cashback used), wherever the focus is.
  setKeyPreview(true);
  functionKeys().bind(Qt::Key_Escape, [this] { Btn_Cancelar->click(); });
}

// Resets the results of an earlier showing but keeps the amount in the field, selected so that
// typing replaces it.
void TFrm_CashBack::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  Valor_utilizado = false;
  valor_Cash = Currency();
  Edt_Valor_Utilizado->setFocus();
  Edt_Valor_Utilizado->selectAll();
}

// Reads the amount, has ConfereValorCashback judge it against the customer's balance and the
// balance to pay, and closes only when the result is neither Ignorado nor AcimaDoDisponivel.
void TFrm_CashBack::Btn_ConfirmarClick() {
  const std::string texto = funx::RetiraPonto(Edt_Valor_Utilizado->text().trimmed().toStdString());
  const ValorDigitado lido = LeValorDigitado(texto);
  if (lido.leitura == LeituraValor::CasasDemais) {
    ui::dialogs().message(QString::fromUtf8(kValorCasasDemais));
    Edt_Valor_Utilizado->setFocus();
    Edt_Valor_Utilizado->selectAll();
    return;
  }
  // Text that is not an amount is judged as zero.
  const Currency digitado = lido.Lido() ? lido.valor : Currency();
  const ConferenciaCashback c = ConfereValorCashback(digitado, cliente_.VALOR_CASHBACK, saldoPagar_);
  // Stored before the result is examined, so it may hold an amount that was not accepted. Callers
  // must test Valor_utilizado first.
  valor_Cash = c.valor;
  // Neither closes nor shows a message; the operator can type again or cancel.
  if (c.resultado == ResultadoCashback::Ignorado) return;
  if (c.resultado == ResultadoCashback::AcimaDoDisponivel) {
    ui::dialogs().message("Valor acima do disponível para utilização");
    return;
  }
  Valor_utilizado = true;
  accept();
}

// Only the flag is withdrawn; it is what tells the caller that no cashback was used.
void TFrm_CashBack::Btn_CancelarClick() {
  Valor_utilizado = false;
  reject();
}

}  // namespace morvela::payment
