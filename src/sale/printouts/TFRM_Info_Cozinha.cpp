/*
 * Shows a modal memo and turns it into plain text: confirm accepts it as typed, cancel clears it
 * before rejecting, and InformacoesCozinha then reads what the memo holds. The caller gets no
 * accept or reject result, so an empty string stands for a cancel as well as for a confirmed empty
 * note.
 */
#include "sale/printouts/TFRM_Info_Cozinha.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace morvela::sale::printouts {

TFRM_Info_Cozinha::TFRM_Info_Cozinha(QWidget* parent) : ui::Form(parent) {
  setObjectName("TFRM_Info_Cozinha");
  setWindowTitle(QStringLiteral("Sistema PDV - Formulário Informações Cozinha"));
  Memo_Cozinha = new QPlainTextEdit(this);
  Memo_Cozinha->setObjectName("Memo_Cozinha");
  ImgConfirma = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), this);
  ImgConfirma->setObjectName("ImgConfirma");
  ImgCancela = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
  ImgCancela->setObjectName("ImgCancela");
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(ImgConfirma);
  botoes->addWidget(ImgCancela);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo_Cozinha);
  layout->addLayout(botoes);
  resize(420, 260);
  connect(ImgConfirma, &QPushButton::clicked, this, &TFRM_Info_Cozinha::ImgConfirmaClick);
  connect(ImgCancela, &QPushButton::clicked, this, &TFRM_Info_Cozinha::ImgCancelaClick);
  Memo_Cozinha->setFocus();
}

QString TFRM_Info_Cozinha::Texto() const { return Memo_Cozinha->toPlainText(); }

void TFRM_Info_Cozinha::ImgConfirmaClick() { accept(); }

void TFRM_Info_Cozinha::ImgCancelaClick() {
  // InformacoesCozinha does not look at the modal result, so this clear is what discards the text.
  Memo_Cozinha->clear();
  reject();
}

QString InformacoesCozinha(QWidget* parent) {
  TFRM_Info_Cozinha form(parent);
  form.Memo_Cozinha->clear();
  form.showModal();
  // The form is still alive after showModal ends, so its memo can be read before it is destroyed.
  return form.Texto();
}

}  // namespace morvela::sale::printouts
