#pragma once
// Puts the back office behind the sale form: its connection (start-up with USA_VOXA = 'S' and
// Ctrl+Home) and the master-data load window, services given to the form when it is made, and gives the
// sale completion the two stock routines bound to the open sale's operator and the terminal's settings
// (PdvDaRetaguarda).
//
// Include as: #include "app/LigacaoRetaguarda.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/ConexaoRetaguarda.h"
#include "platform/db/Database.h"
#include "sale/ServicosDaVenda.h"

namespace morvela::sale {
struct OperadorVenda;
}
namespace morvela::config {
struct SaleFormSettings;
}

namespace morvela::app {

// What the stock routines read of the sale form, each time one runs; the referenced objects outlive them.
struct PdvDaRetaguarda {
  const config::SaleFormSettings& configuracoes;  // Config.ini (the back office's location) and the table
  const sale::OperadorVenda& operador;            // the open sale's operator
  // A column of the TBCONFIGURACOES row the form keeps open, as text ("" when unset).
  std::function<std::string(const char* coluna)> campoConfiguracao;
  // Shows or hides the sale screen's "server offline" notice.
  std::function<void(bool offline)> servidorOffline;
};

// `servicos` with the sale form's two services over the back office, which share `conexao` (over the data
// module's IBDatabase_VOXA): ConectaBancoRetaguarda connects it where `configuracoes` (Config.ini) says;
// CarregaTabelasPDV opens the master-data load from it into `terminal`, over the form it is given.
sale::ServicosDaVenda ServicosDaRetaguarda(const config::SaleFormSettings& configuracoes, db::Database& terminal,
                                           std::shared_ptr<backoffice::ConexaoRetaguarda> conexao,
                                           sale::ServicosDaVenda servicos = {});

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

GanchosEstoque GanchosEstoqueDoPDV(const PdvDaRetaguarda& pdv, db::Database& terminal,
                                   std::shared_ptr<backoffice::ConexaoRetaguarda> conexao);

}  // namespace morvela::app
