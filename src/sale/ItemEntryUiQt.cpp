#include "sale/ItemEntryUiQt.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "sale/DialogosValor.h"
#include "sale/TFormMensagem.h"
#include "sale/TfrmPDV.h"

#include <QLabel>
#include <QLineEdit>

namespace morvela::sale {

namespace {}  // namespace

void ItemEntryUiQt::Aviso(const std::string& texto, int intervaloMs) {
  TFormMensagem::Mostra(&form_, ui::toQString(texto), intervaloMs);
}

void ItemEntryUiQt::Mensagem(const std::string& texto) { ui::dialogs().message(ui::toQString(texto)); }

std::optional<Currency> ItemEntryUiQt::EntraValor() {
  TFRM_entravalor dialogo(&form_);
  dialogo.showModal();
  return dialogo.Valor();
}

std::optional<Currency> ItemEntryUiQt::EntraQuantidade(const std::string& textoInicial) {
  TFRM_entraqtd dialogo(&form_, ui::toQString(textoInicial));
  dialogo.showModal();
  return dialogo.Valor();
}

void ItemEntryUiQt::FocoCodigo() { form_.FocaCodigoSemPainel(); }

void ItemEntryUiQt::EntradaTerminada() { form_.Venda.DescartaTroco(); }

void ItemEntryUiQt::TelaAtualizada(const items::TelaItem& tela) {
  form_.MostraCodigo(ui::toQString(tela.EdtCodigo));
  form_.Edt_Qtd->setText(ui::toQString(tela.Edt_Qtd));
  // The emptied field still tells which quantity the next item takes.
  form_.Edt_Qtd->setPlaceholderText(ui::toQString(tela.QuantidadeSeguinte));
  form_.EdtVl_unit->setText(ui::toQString(tela.EdtVl_unit));
  form_.ED_VL_Prod->setText(ui::toQString(tela.ED_VL_Prod));
  form_.MostraStatusDoItem(ui::toQString(tela.edt_produto), tela.edt_produto_vermelho);
  form_.Edt_Total_venda->setText(ui::toQString(tela.Edt_Total_venda));
  form_.LbQuant->setText(QString::number(tela.LbQuant));
}

}  // namespace morvela::sale
