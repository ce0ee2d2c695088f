#pragma once
// What item entry needs of the sale screen: the refusal notice, message
// boxes, the price and quantity dialogs, the focus rule and the screen's
// fields. The sale form implements it with its widgets; tests script it.

#include <optional>
#include <string>

#include "platform/types/Currency.h"

namespace morvela::sale::items {

// Beep intervals of the refusal notice (TFormMensagem).
inline constexpr int kAvisoContinuo = 100;     // not found: continuous beeping
inline constexpr int kAvisoPorSegundo = 1000;  // inactive, no stock: one beep a second

// The controls item entry writes, as texts.
struct TelaItem {
  std::string EdtCodigo;
  std::string Edt_Qtd;
  // The quantity the next item takes (Quant_Prod), shown in Edt_Qtd while it is empty; empty while no sale is open.
  std::string QuantidadeSeguinte;
  std::string EdtVl_unit;
  std::string ED_VL_Prod;
  std::string edt_produto;
  bool edt_produto_vermelho = false;  // the description shows a warning in red
  std::string Edt_Total_venda = "0,00";
  int LbQuant = 0;
};

class ItemEntryUi {
 public:
  virtual ~ItemEntryUi() = default;
  // The full-screen refusal notice, shown modally until Esc.
  virtual void Aviso(const std::string& texto, int intervaloMs) = 0;
  // A message box with OK.
  virtual void Mensagem(const std::string& texto) = 0;
  // The price dialog (TFRM_entravalor): the value confirmed, nullopt when cancelled.
  virtual std::optional<Currency> EntraValor() = 0;
  // The quantity dialog (TFRM_entraqtd) starting at `textoInicial`: the quantity
  // confirmed (never zero), nullopt when cancelled.
  virtual std::optional<Currency> EntraQuantidade(const std::string& textoInicial) = 0;
  // The focus rule: back to the code field unless the touch panel is in use.
  virtual void FocoCodigo() {}
  // The screen's fields changed.
  virtual void TelaAtualizada(const TelaItem&) {}
  // An entry of a code ended, whatever it found: the change of the last sale leaves the screen.
  virtual void EntradaTerminada() {}
};

// The checkout scale as item entry uses it: one reading that raises the
// reading event (EntradaItem::PdkBAL1LePeso) before it returns; then off.
class BalancaCheckout {
 public:
  virtual ~BalancaCheckout() = default;
  virtual void LerPeso() = 0;  // throws on a port or model failure
  virtual void Desativar() noexcept = 0;
};

}  // namespace morvela::sale::items
