#include "sale/ItemEntryUiQt.h"

#include "platform/ui/Dialogs.h"
#include "sale/DialogosValor.h"
#include "sale/TFormMensagem.h"
#include "sale/TfrmPDV.h"

#include <QLabel>
#include <QLineEdit>

namespace morvela::sale {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void ItemEntryUiQt::Aviso(const std::string& texto, int intervaloMs) {
  TFormMensagem::Mostra(&form_, q(texto), intervaloMs);
}

void ItemEntryUiQt::Mensagem(const std::string& texto) { ui::dialogs().message(q(texto)); }

std::optional<Currency> ItemEntryUiQt::EntraValor() {
  TFRM_entravalor dialogo(&form_);
  dialogo.showModal();
  return dialogo.Valor();
}

std::optional<Currency> ItemEntryUiQt::EntraQuantidade(const std::string& textoInicial) {
  TFRM_entraqtd dialogo(&form_, q(textoInicial));
  dialogo.showModal();
  return dialogo.Valor();
}

void ItemEntryUiQt::FocoCodigo() {
  if (!form_.Configuracoes.configIni.CheckBoxUsaPainelTouch) form_.EdtCodigo->setFocus();
}

void ItemEntryUiQt::TelaAtualizada(const items::TelaItem& tela) {
  form_.EdtCodigo->setText(q(tela.EdtCodigo));
  form_.Edt_Qtd->setText(q(tela.Edt_Qtd));
  form_.EdtVl_unit->setText(q(tela.EdtVl_unit));
  form_.ED_VL_Prod->setText(q(tela.ED_VL_Prod));
  form_.edt_produto->setText(q(tela.edt_produto));
  form_.edt_produto->setStyleSheet(tela.edt_produto_vermelho ? "color: red;" : "");
  form_.Edt_Total_venda->setText(q(tela.Edt_Total_venda));
  form_.LbQuant->setText(QString::number(tela.LbQuant));
  form_.LabelTroco->setText(q(tela.LabelTroco));
}

}  // namespace morvela::sale
