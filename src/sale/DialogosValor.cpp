#include "sale/DialogosValor.h"

#include "platform/types/Currency.h"
#include "platform/types/ValorDigitado.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/TextRule.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvela::sale {

namespace {
// Texts that mean zero: the dialog does not accept them.
bool ehZero(const QString& t) {
  const QString s = t.trimmed();
  if (s.isEmpty()) return true;
  Currency v;
  return Currency::TryParseBR(s.toStdString(), v) && v.IsZero();
}
// A text that is no number the program can hold (too many digits, or not a number at all): said as such, never
// as zero.
bool ehInvalido(const QString& t) {
  const QString s = t.trimmed();
  Currency v;
  return !s.isEmpty() && !Currency::TryParseBR(s.toStdString(), v);
}
}  // namespace

DialogoValor::DialogoValor(QWidget* owner, const QString& titulo, const QString& dica, const QString& inicial,
                           const QString& textoZero, const QString& avisoZero, const QString& confirma,
                           const QString& cancela, bool dinheiro)
    : ui::Form(owner, ui::FormStyle{.borderless = true, .centred = true}),
      textoZero_(textoZero),
      avisoZero_(avisoZero),
      dinheiro_(dinheiro) {
  setStyleSheet("DialogoValor, TFRM_entraqtd, TFRM_entravalor { border: 3px solid #1f4e79; }");
  auto* lbTitulo = new QLabel(titulo, this);
  lbTitulo->setObjectName("Label1");
  QFont f = lbTitulo->font();
  f.setPointSize(16);
  f.setBold(true);
  lbTitulo->setFont(f);
  auto* lbDica = new QLabel(dica, this);
  lbDica->setObjectName("Label2");
  Edit1 = new QLineEdit(inicial, this);
  Edit1->setObjectName("Edit1");
  Edit1->setAlignment(Qt::AlignRight);
  QFont fe = Edit1->font();
  fe.setPointSize(22);
  fe.setBold(true);
  Edit1->setFont(fe);
  Edit1->installEventFilter(this);
  ui::holdTextTo(Edit1, ui::valueFieldText);
  BtnConfirma = new QPushButton(confirma, this);
  BtnConfirma->setObjectName("BtnConfirma");
  BtnCancela = new QPushButton(cancela, this);
  BtnCancela->setObjectName("BtnCancela");
  connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
  connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
  // Esc is the cancel button's key wherever the focus is: on a button too it cancels, never hands the typed
  // value back.
  setKeyPreview(true);
  functionKeys().bind(Qt::Key_Escape, [this] { BtnCancela->click(); });

  auto* botoes = new QHBoxLayout;
  botoes->addWidget(BtnConfirma);
  botoes->addWidget(BtnCancela);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(lbTitulo);
  layout->addWidget(lbDica);
  layout->addWidget(Edit1);
  layout->addLayout(botoes);
  setMinimumWidth(420);
  Edit1->selectAll();
  Edit1->setFocus();
}

std::optional<Currency> DialogoValor::Valor() const {
  if (cancelado_ || result() != QDialog::Accepted) return std::nullopt;
  if (dinheiro_) {
    const ValorDigitado lido = LeValorDigitado(Edit1->text().trimmed().toStdString());
    if (!lido.Lido() || lido.valor.IsZero()) return std::nullopt;
    return lido.valor;
  }
  Currency v;
  if (!Currency::TryParseBR(Edit1->text().trimmed().toStdString(), v) || v.IsZero()) return std::nullopt;
  return v;
}

void DialogoValor::Confirma() {
  if (dinheiro_ && LeValorDigitado(Edit1->text().trimmed().toStdString()).leitura == LeituraValor::CasasDemais) {
    ui::dialogs().message(QString::fromUtf8(kValorCasasDemais));
    Edit1->selectAll();
    Edit1->setFocus();
    return;
  }
  if (ehInvalido(Edit1->text())) {
    ui::dialogs().message(dinheiro_ ? QString::fromUtf8("Atenção - Valor inválido")
                                    : QString::fromUtf8("Atenção - Quantidade inválida"));
    Edit1->selectAll();
    Edit1->setFocus();
    return;
  }
  if (ehZero(Edit1->text())) {
    ui::dialogs().message(avisoZero_);
    Edit1->clear();
    Edit1->setFocus();
    return;
  }
  accept();
}

void DialogoValor::Cancela() {
  Edit1->setText(textoZero_);
  cancelado_ = true;
  reject();
}

bool DialogoValor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: Confirma(); return true;
      case Qt::Key_Backspace: return false;
      case Qt::Key_Escape: return ui::Form::eventFilter(watched, event);  // the cancel button's key
      default: break;
    }
    return !ui::valueFieldAccepts(*Edit1, k->text());
  }
  return ui::Form::eventFilter(watched, event);
}

TFRM_entraqtd::TFRM_entraqtd(QWidget* owner, const QString& inicial)
    : DialogoValor(owner, "Entre com a Quantidade", QString::fromUtf8("Use Vírgula para Produtos Pesados"), inicial,
                   "0", QString::fromUtf8("Atenção - Quantidade está zero"), "&Enter - Confirma", "&Cancela - Esc",
                   false) {
  setObjectName("FRM_entraqtd");
}

TFRM_entravalor::TFRM_entravalor(QWidget* owner)
    : DialogoValor(owner, "Entre com o Valor Produto", QString::fromUtf8("Use Vírgula para  Centavos"), "0,00", "0,00",
                   QString::fromUtf8("Atenção - Valor está zero"), "Confirma", "Cancela", true) {
  setObjectName("FRM_entravalor");
}

QString TextoQuantidadeProposta(Currency quantidade) {
  if (quantidade == Currency::FromUnits(1)) return "1";
  return QString::fromStdString(quantidade.RoundTo(3, Rounding::HalfEven).FormatBRNoGrouping(3));
}

}  // namespace morvela::sale
