#include "sale/TFormAvisoPerdaConexao.h"

#include "platform/types/Clock.h"
#include "shell/util/log/DailyLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvela::sale {

TFormAvisoPerdaConexao::TFormAvisoPerdaConexao(QWidget* owner, std::function<void()> reconecta,
                                               std::function<void()> reiniciaVenda, std::function<void()> fechaSistema)
    : ui::Form(owner),
      reconecta_(std::move(reconecta)),
      reiniciaVenda_(std::move(reiniciaVenda)),
      fechaSistema_(std::move(fechaSistema)) {
  setObjectName("FormAvisoPerdaConexao");
  setWindowTitle("Sistema PDV - Aviso Perda Conexao");
  auto* texto = new QLabel(
      "Este problema pode estar ocorrendo por problemas na conexão\n"
      "desta estação com a rede, ou por problemas de configuração ou firewals.\n"
      "Caso a rede tenha sido reestabelecida você pode tentar acessar o sistema novamente pressionando"
      "\"RECONECTAR\"  ou \"FECHAR SISTEMA\"",
      this);
  texto->setObjectName("Label1");
  BtnReconectar = new QPushButton("Reconectar", this);
  BtnReconectar->setObjectName("BtnReconectar");
  BtnFechar = new QPushButton("Fechar sistema", this);
  BtnFechar->setObjectName("BtnFechar");
  connect(BtnReconectar, &QPushButton::clicked, this, [this] { BtnReconectarClick(); });
  connect(BtnFechar, &QPushButton::clicked, this, [this] { BtnFecharClick(); });

  auto* botoes = new QHBoxLayout;
  botoes->addWidget(BtnReconectar);
  botoes->addWidget(BtnFechar);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(texto);
  layout->addLayout(botoes);

  setKeyPreview(true);
  functionKeys().bind(
      Qt::Key_R, [this] { ReconectaEReinicia(); }, Qt::ControlModifier);
}

bool TFormAvisoPerdaConexao::reconecta() {
  try {
    if (reconecta_) reconecta_();
    return true;
  } catch (const std::exception&) {
    shell::GeraLog("Problemas de conexão com servidor:(data/hora)" +
                   clock::Format(clock::LocalNow(), "%d:%m:%Y %H:%M"));
    return false;
  }
}

void TFormAvisoPerdaConexao::BtnReconectarClick() {
  if (reconecta()) accept();
}

void TFormAvisoPerdaConexao::BtnFecharClick() {
  if (fechaSistema_) fechaSistema_();
  reject();
}

void TFormAvisoPerdaConexao::ReconectaEReinicia() {
  if (!reconecta()) return;
  if (reiniciaVenda_) reiniciaVenda_();
  accept();
}

}  // namespace morvela::sale
