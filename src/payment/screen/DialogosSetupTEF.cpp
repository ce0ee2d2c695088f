/*
 * Restyles the option menu and the timed message for the set-up form and narrows the menu's
 * keyboard. Both classes reuse the widgets and connections made by their base constructors, so
 * only captions, order, fonts and key handling change here.
 */
#include "payment/screen/DialogosSetupTEF.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "platform/ui/KeyHandlers.h"

namespace morvela::payment {

namespace {

void NegritoGrande(QWidget* w) {
  QFont f = w->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  w->setFont(f);
}

}  // namespace

TFormMenuTEF_API::TFormMenuTEF_API(QWidget* parent) : TFormMenuTEF(parent) {
  setObjectName("FormMenuTEF_API");
  setWindowTitle(QString::fromUtf8("Selecione uma opção"));
  NegritoGrande(lbOpcoes);
  btVoltar->setText("Voltar");
  btCancel->setText("Cancelar");
  btOK->setText("&OK");
  // Buttons left to right: "Voltar", "Cancelar", "&OK".
  if (auto* linha = btOK->parentWidget()->layout()->findChildren<QHBoxLayout*>().value(0)) {
    // The buttons are taken out and added again because a box layout shows its widgets in
    // insertion order.
    for (QPushButton* b : {btOK, btCancel, btVoltar}) linha->removeWidget(b);
    for (QPushButton* b : {btVoltar, btCancel, btOK}) linha->addWidget(b);
  }
}

void TFormMenuTEF_API::showEvent(QShowEvent* e) {
  // Calls ui::Form and not TFormMenuTEF, which would move a "Sim" menu to its second option and
  // make Cancel the default.
  ui::Form::showEvent(e);
  digitou_ = false;
  Cancelamento_TEF = false;
  lbOpcoes->setFocus();
  btOK->setDefault(true);
  if (lbOpcoes->count() > 0) lbOpcoes->setCurrentRow(0);
}

bool TFormMenuTEF_API::previewKey(QKeyEvent& e) {
  if (ui::isEscape(e)) {
    btCancel->click();
    return true;
  }
  if (ui::isEnter(e)) {
    btOK->click();
    return true;
  }
  // The base version is not called, so F4, F8, F10, S and N have no special meaning here.
  return false;
}

TFormExibeMensagem_API::TFormExibeMensagem_API(QWidget* parent) : TFormExibeMensagem(parent) {
  setObjectName("FormExibeMensagem_API");
  // Read by setMensagem at each call, so messages set from here on stay out of the log.
  registraNoLog_ = false;
  NegritoGrande(lMensagem);
  lMensagem->setText("Mensagem ao Operador");
  btOK->setDefault(true);
}

}  // namespace morvela::payment
