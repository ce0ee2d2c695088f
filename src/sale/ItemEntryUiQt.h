#pragma once
// Item entry's screen on the sale form: its notices, messages and the price
// and quantity prompts go through ui::dialogs() (so tests script them); its
// fields are the sale form's widgets.

#include "sale/items/ItemEntryUi.h"

namespace morvela::sale {

class TfrmPDV;

class ItemEntryUiQt : public items::ItemEntryUi {
 public:
  explicit ItemEntryUiQt(TfrmPDV& form) : form_(form) {}

  void Aviso(const std::string& texto, int intervaloMs) override;
  void Mensagem(const std::string& texto) override;
  std::optional<Currency> EntraValor() override;
  std::optional<Currency> EntraQuantidade(const std::string& textoInicial) override;
  void FocoCodigo() override;
  void TelaAtualizada(const items::TelaItem& tela) override;
  void EntradaTerminada() override;

 private:
  TfrmPDV& form_;
};

}  // namespace morvela::sale
