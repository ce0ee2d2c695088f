/*
 * Asks for one voucher number and closes as accepted only when confere_ approves it. The digits
 * reach BTN_confirmaClick by Enter or by the button; it turns away an empty number, a zero and a
 * number already in daVenda_ before it runs the look-up. A refusal goes through recusa, which
 * readies the field for the next number. A lost connection closes the dialog and is kept in
 * conexaoPerdida_, to be thrown once the dialog's loop has ended.
 */
#include "payment/screen/TFRM_Entra_Vale_Troca.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/TextRule.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvela::payment {

TFRM_Entra_Vale_Troca::TFRM_Entra_Vale_Troca(bool presente, int tipoTEF, Conferencia confere,
                                             std::set<std::string> daVenda, QWidget* parent)
    : ui::Form(parent, ui::FormStyle{.borderless = true}),
      presente_(presente),
      tipoTEF_(tipoTEF),
      confere_(std::move(confere)),
      daVenda_(std::move(daVenda)) {
  setObjectName("FRM_Entra_Vale_Troca");
  setWindowTitle("Entra Vale Troca");
  resize(541, 198);
  Label1 = new QLabel(presente ? "Entre com o nº do Vale Presente" : "Entre com o nº do Vale Troca", this);
  Label1->setObjectName("Label1");
  QFont grande = Label1->font();
  grande.setBold(true);
  grande.setPointSize(grande.pointSize() + 6);
  Label1->setFont(grande);
  Edit1 = new QLineEdit("0", this);
  Edit1->setObjectName("Edit1");
  Edit1->setAlignment(Qt::AlignRight);
  Edit1->setFont(grande);
  BTN_confirma = new QPushButton("&Enter - Confirma", this);
  BTN_confirma->setObjectName("BTN_confirma");
  BTN_cancela = new QPushButton("&Cancela - Esc", this);
  BTN_cancela->setObjectName("BTN_cancela");
  auto* l = new QVBoxLayout(this);
  l->addWidget(Label1);
  l->addWidget(Edit1);
  auto* bl = new QHBoxLayout;
  bl->addWidget(BTN_confirma);
  bl->addWidget(BTN_cancela);
  l->addLayout(bl);

  connect(BTN_confirma, &QPushButton::clicked, this, [this] { BTN_confirmaClick(); });
  connect(BTN_cancela, &QPushButton::clicked, this, [this] { BTN_cancelaClick(); });
  Edit1->installEventFilter(this);
  // Esc is the key of "&Cancela - Esc", wherever the focus is.
  setKeyPreview(true);
  functionKeys().bind(Qt::Key_Escape, [this] { BTN_cancela->click(); });
  ui::holdTextTo(Edit1, ui::digitsText);  // the voucher's number
  ui::onKeyPress(Edit1, [this](QKeyEvent& e) {
    if (ui::isEnter(e)) {
      BTN_confirma->click();
      return true;
    }
    return ui::refusesKey(*Edit1, e);
  });
}

bool TFRM_Entra_Vale_Troca::eventFilter(QObject* watched, QEvent* event) {
  // Focus lost to a popup, such as the edit's context menu, is not leaving the field, and a hidden
  // dialog has no number left to shorten.
  if (watched == Edit1 && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && isVisible())
    Edit1Exit();
  return ui::Form::eventFilter(watched, event);
}

// The field opens on "0" selected, so the number typed replaces it instead of following the zero.
void TFRM_Entra_Vale_Troca::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  Edit1->setFocus();
  Edit1->selectAll();
}

void TFRM_Entra_Vale_Troca::Edit1Exit() {
  // With 1234567890123 in the field, 789012 stays. The result has at most 6 characters, so a
  // second focus loss changes nothing.
  if (tipoTEF_ == 2 && presente_ && Edit1->text().size() > 6) Edit1->setText(Edit1->text().mid(6, 6));
}

// Empties the field after the message, so the next number starts from nothing; Enter on the empty
// field is then refused as NaoInformado.
void TFRM_Entra_Vale_Troca::recusa(ResultadoVale r) {
  ui::dialogs().message(QString::fromStdString(MensagemVale(presente_, r)));
  Edit1->clear();
  Edit1->setFocus();
}

void TFRM_Entra_Vale_Troca::BTN_confirmaClick() {
  const std::string numero = Edit1->text().toStdString();
  ConferenciaVale c;
  if (numero.empty() || numero == "0")
    c.resultado = ResultadoVale::NaoInformado;
  else if (daVenda_.count(numero))
    c.resultado = ResultadoVale::JaNestaVenda;
  else
    try {
      c = confere_(numero);
    } catch (const db::DatabaseError& e) {
      // Other database errors go on to the caller. This one is copied, because the exception
      // object ends with the handler and the opener needs it later.
      if (!e.IsConnectionLost()) throw;
      conexaoPerdida_ = e;
      aceito_ = false;
      reject();
      return;
    }
  if (c.resultado != ResultadoVale::Aceito) {
    recusa(c.resultado);
    return;
  }
  // Both members are set before accept, so they are ready when the dialog's loop returns.
  aceito_ = true;
  vale_ = c;
  accept();
}

void TFRM_Entra_Vale_Troca::BTN_cancelaClick() {
  aceito_ = false;
  reject();
}

}  // namespace morvela::payment
