/*
 * Asks for a discount as an amount plus a kind, and keeps the answer in its own widgets for the
 * caller to read after closing through Tipo() and Valor(). Keys typed in the amount field pass
 * through eventFilter, which confirms, cancels, switches the kind or drops characters the field
 * does not take. Confirma() may refuse to close, while Cancela() resets the widgets and sets
 * cancelado_, which both getters test before looking at any widget.
 */
#include "sale/comandos/TFrm_Entra_Desconto.h"

#include "platform/types/ValorDigitado.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/TextRule.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace morvela::sale {

TFrm_Entra_Desconto::TFrm_Entra_Desconto(QWidget* owner)
    : ui::Form(owner, ui::FormStyle{.borderless = true, .centred = true}) {
  setObjectName("Frm_Entra_Desconto");
  setWindowTitle(QString::fromUtf8("Formulário Entrada Desconto"));
  setStyleSheet("TFrm_Entra_Desconto { border: 3px solid #1f4e79; }");
  auto* titulo = new QLabel("Entre com o Desconto", this);
  QFont f = titulo->font();
  f.setPointSize(16);
  f.setBold(true);
  titulo->setFont(f);
  auto* dica = new QLabel(QString::fromUtf8("* Use Vírgula para Fração\n"
                                            "** Desconto em valor será multiplicado pela quantidade lançada"),
                          this);
  Edt_Desconto = new QLineEdit("0,00", this);
  Edt_Desconto->setObjectName("Edt_Desconto");
  Edt_Desconto->setAlignment(Qt::AlignRight);
  QFont fe = Edt_Desconto->font();
  fe.setPointSize(22);
  fe.setBold(true);
  Edt_Desconto->setFont(fe);
  Edt_Desconto->installEventFilter(this);
  // Holds the field's text to the value rule however it gets there; the key filter below only sees
  // typed keys.
  ui::holdTextTo(Edt_Desconto, ui::valueFieldText);

  auto* tipo = new QGroupBox("Tipo Desconto", this);
  tipo->setObjectName("Rdg_Tipo_Desconto");
  Rdg_Tipo_Desconto = new QButtonGroup(this);
  auto* lt = new QHBoxLayout(tipo);
  const char* nomes[] = {"Percentual", "Valor"};
  tipo->setToolTip(QString::fromUtf8("As setas trocam entre Percentual e Valor"));
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(nomes[i], tipo);
    // Without focus on the radio buttons, a click or Tab cannot leave the arrows and digits going
    // to them instead of the amount.
    r->setFocusPolicy(Qt::NoFocus);
    Rdg_Tipo_Desconto->addButton(r, i);
    lt->addWidget(r);
  }
  Rdg_Tipo_Desconto->button(0)->setChecked(true);
  // idClicked comes from a user's click, not from setChecked(), so only a mouse choice selects the
  // whole amount again.
  connect(Rdg_Tipo_Desconto, &QButtonGroup::idClicked, this, [this](int) {
    Edt_Desconto->selectAll();
    Edt_Desconto->setFocus();
  });

  BtnConfirma = new QPushButton("&Enter - Confirma", this);
  BtnConfirma->setObjectName("BtnConfirma");
  BtnCancela = new QPushButton("&Cancela - Esc", this);
  BtnCancela->setObjectName("BtnCancela");
  connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
  connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(BtnConfirma);
  botoes->addWidget(BtnCancela);

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(16, 16, 16, 16);
  l->addWidget(titulo);
  l->addWidget(dica);
  l->addWidget(Edt_Desconto);
  l->addWidget(tipo);
  l->addLayout(botoes);
  setMinimumWidth(460);
  setKeyPreview(true);
  Edt_Desconto->selectAll();
  Edt_Desconto->setFocus();
}

// The button ids given in the constructor decide the kind: 0 is Percentual and 1 is Valor. With no
// button checked, checkedId() is -1 and falls to Nenhum.
items::TipoDesconto TFrm_Entra_Desconto::Tipo() const {
  if (cancelado_) return items::TipoDesconto::Nenhum;
  switch (Rdg_Tipo_Desconto->checkedId()) {
    case 0: return items::TipoDesconto::Percentual;
    case 1: return items::TipoDesconto::Valor;
    default: return items::TipoDesconto::Nenhum;
  }
}

Currency TFrm_Entra_Desconto::Valor() const {
  if (cancelado_) return Currency::Zero();
  const std::string texto = Edt_Desconto->text().trimmed().toStdString();
  if (Tipo() == items::TipoDesconto::Valor) {
    // Money: a value with more than two decimals is no discount, whatever road closed the box.
    const ValorDigitado lido = LeValorDigitado(texto);
    // In Valor, "1,234" has three decimals and gives zero here, while as Percentual the same text
    // goes to TryParseBR below.
    return lido.Lido() ? lido.valor : Currency::Zero();
  }
  Currency v;
  if (!Currency::TryParseBR(texto, v)) return Currency::Zero();
  return v;
}

// A discount in value is money: more than two decimals is refused and the box stays open (a percentage keeps its
// fraction).
void TFrm_Entra_Desconto::Confirma() {
  // Only too many decimals keeps the box open. Another text that cannot be read is accepted, and
  // Valor() then returns zero for it.
  if (Rdg_Tipo_Desconto->checkedId() == 1 &&
      LeValorDigitado(Edt_Desconto->text().trimmed().toStdString()).leitura == LeituraValor::CasasDemais) {
    ui::dialogs().message(QString::fromUtf8(kValorCasasDemais));
    Edt_Desconto->selectAll();
    Edt_Desconto->setFocus();
    return;
  }
  accept();
}

void TFrm_Entra_Desconto::Cancela() {
  Edt_Desconto->setText("0,00");
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
  // while both are cleared and then put back.
  Rdg_Tipo_Desconto->setExclusive(false);
  for (auto* b : Rdg_Tipo_Desconto->buttons()) b->setChecked(false);
  Rdg_Tipo_Desconto->setExclusive(true);
  // Set before reject(), so a caller that reads Tipo() or Valor() once the box closes already gets
  // no discount.
  cancelado_ = true;
  reject();
}

bool TFrm_Entra_Desconto::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_Escape) {
    // Esc goes through Cancela() rather than a bare reject(), because nothing else sets
    // cancelado_.
    Cancela();
    return true;
  }
  return false;
}

bool TFrm_Entra_Desconto::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edt_Desconto && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: Confirma(); return true;
      case Qt::Key_Escape: Cancela(); return true;
      case Qt::Key_Backspace: return false;
      // The arrows choose between "Percentual" and "Valor" without leaving the amount.
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right:
        // Keypad arrows can carry KeypadModifier, so they count as plain ones. With Shift or Ctrl
        // the arrow stays with the field, for selecting text or moving the cursor.
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
          // Every arrow toggles: from 1 to 0, otherwise to 1. As setChecked() does not emit
          // idClicked, the amount is not selected again and the next digit does not overwrite it.
          Rdg_Tipo_Desconto->button(Rdg_Tipo_Desconto->checkedId() == 1 ? 0 : 1)->setChecked(true);
          return true;
        }
        return false;
      default: break;
    }
    // Returning true swallows the key, so a character the value rule refuses never reaches the
    // field.
    return !ui::valueFieldAccepts(*Edt_Desconto, k->text());
  }
  return ui::Form::eventFilter(watched, event);
}

}  // namespace morvela::sale
