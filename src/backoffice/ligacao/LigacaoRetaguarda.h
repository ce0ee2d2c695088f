#pragma once
// Puts the back office behind the sale form: its connection (start-up with USA_VOXA = 'S' and
// Ctrl+Home) and the master-data load window, and gives the sale completion the two stock routines
// bound to the form's operator and settings.
//
// Include as: #include "backoffice/ligacao/LigacaoRetaguarda.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/ConexaoRetaguarda.h"
#include "platform/db/Database.h"

namespace morvela::sale {
class TfrmPDV;
}

namespace morvela::backoffice {

// Fills form.Ganchos.ConectaBancoRetaguarda and CarregaTabelasPDV over `retaguarda` (the data
// module's IBDatabase_VOXA). The returned connection lives as long as the hooks; its Banco() is
// the back-office database for the cash push.
std::shared_ptr<ConexaoRetaguarda> LigaRetaguarda(sale::TfrmPDV& form, db::Database& terminal,
                                                  db::Database& retaguarda);

struct GanchosEstoque {
  // The order's stock on the terminal database, inside the caller's unit of work (no commit).
  std::function<void(std::int32_t numeroPedido)> AtualizaSaldo_Deposito;
  // The push of the pending sold quantities to the back office, after the commit; the order number
  // is not needed (every pending movement goes, each under its own key).
  std::function<void(std::int32_t numeroPedido)> AtualizaSaldo_VOXA;
  // The failures AtualizaSaldo_Deposito held back (shown once the unit of work has ended); taking
  // them empties the list.
  std::function<std::vector<std::string>()> AvisosRetidos;
};

GanchosEstoque GanchosEstoqueDoPDV(sale::TfrmPDV& form, db::Database& terminal,
                                   std::shared_ptr<ConexaoRetaguarda> conexao);

}  // namespace morvela::backoffice
