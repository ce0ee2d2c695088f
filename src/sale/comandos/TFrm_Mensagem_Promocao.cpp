/*
 * Shows a promotion's refusal lines in a window that Esc closes, and gives the promotion routines
 * their way to the screen and the log. TelaPromocaoQt builds a new window for each refusal, with
 * owner_ as its parent, and sends plain messages to the shared dialogs instead.
 */
#include "sale/comandos/TFrm_Mensagem_Promocao.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"
#include "shell/startup/ShellLog.h"

namespace morvela::sale {

TFrm_Mensagem_Promocao::TFrm_Mensagem_Promocao(const std::vector<std::string>& linhas, QWidget* owner)
    : ui::Form(owner, ui::FormStyle{.borderless = true, .centred = true}) {
  setObjectName("Frm_Mensagem_Promocao");
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  QFont f("Arial");
  f.setPixelSize(19);
  Memo1->setFont(f);
  for (const auto& l : linhas) Memo1->appendPlainText(QString::fromStdString(l));
  auto* rodape = new QLabel("Pressione ESC para sair....", this);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(4, 4, 4, 4);
  // The stretch of 1 gives the memo all the height the footer leaves in the fixed window.
  l->addWidget(Memo1, 1);
  l->addWidget(rodape);
  setFixedSize(824, 216);
  setKeyPreview(true);
}

bool TFrm_Mensagem_Promocao::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_Escape) {
    accept();
    return true;
  }
  // Other keys are not consumed, so they remain available for scrolling a memo longer than the
  // window.
  return false;
}

void TelaPromocaoQt::MensagemPromocao(const std::vector<std::string>& linhas) {
  TFrm_Mensagem_Promocao janela(linhas, owner_);
  janela.showModal();
}

void TelaPromocaoQt::Mensagem(const std::string& texto) { ui::dialogs().message(QString::fromStdString(texto)); }

void TelaPromocaoQt::Log(const std::string& texto) { shell::registrarLog(QString::fromStdString(texto)); }

}  // namespace morvela::sale
