#pragma once
// The card path of the running program: the payment screen gets the TEF settings read at
// start-up; its card receipts are printed before the NFC-e (IMPTEF_ANTES 'S') or after the
// completed sale; the TEF library is stopped after each completed sale; the sale form's
// cancellation ([F5]) undoes the card transactions the TEF working folder still holds; the fiscal
// menu's "Configurações TEF" opens the set-up form, whose "Consulta TEF" opens the transaction query.

#include <map>
#include <memory>

#include "app/LigacaoConclusao.h"
#include "config/AjustesDoPDV.h"

namespace morvela::sale {
class VendaNaTela;
}
namespace morvela::cash {
struct GanchosMenuFiscal;
}

namespace morvela::app {

// Call after conclusao.Ganchos.Emissao is set (the emitter is wrapped). Fills the fiscal menu's
// ConfiguracaoTEF and SmartTEF.
void LigaTEF(sale::VendaNaTela& form, db::Database& banco, ConclusaoDoFormulario& conclusao,
             cash::GanchosMenuFiscal& menuFiscal);

// The sale form's [F5] service (CancelaTEF): what a payment screen that stopped left approved in the TEF
// working folder is undone, with the TEF settings of `ajustes`; what was undone of each order's cards, by order
// number.
std::function<std::map<int, Currency>()> CancelaTEFDaPasta(const config::AjustesDoPDV& ajustes, db::Database& banco);
// Start-up with TIPO_TEF 3: the SmartTEF orders of terminal `pdv` approved for sales not stored are refunded with
// the service of Config.ini's [SMARTTEF]; what was refunded, by order number.
std::function<std::map<int, Currency>(int pdv)> EstornaSmartTEFNaPartida(db::Database& banco);

}  // namespace morvela::app
