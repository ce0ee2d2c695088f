#pragma once
// Puts the back office behind the sale form: its connection (start-up with USA_VOXA = 'S' and
// Ctrl+Home) and the master-data load window, and gives the sale completion the two stock routines
// bound to the open sale's operator and the terminal's settings. It sees the sale form only through
// PdvDaRetaguarda.
//
// Include as: #include "app/LigacaoRetaguarda.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/ConexaoRetaguarda.h"
#include "platform/db/Database.h"

class QWidget;

namespace morvela::sale {
struct OperadorVenda;
}
namespace morvela::config {
struct SaleFormSettings;
}

namespace morvela::app {

// What the back-office wiring reads of the sale form, each time a hook runs; the referenced objects
// outlive the hooks.
struct PdvDaRetaguarda {
  const config::SaleFormSettings& configuracoes;  // Config.ini (the back office's location) and the table
  const sale::OperadorVenda& operador;            // the open sale's operator
  // A column of the TBCONFIGURACOES row the form keeps open, as text ("" when unset).
  std::function<std::string(const char* coluna)> campoConfiguracao;
  // Shows or hides the sale screen's "server offline" notice.
  std::function<void(bool offline)> servidorOffline;
  QWidget* janela = nullptr;  // the master-data load window's parent
};

// The two hooks of the sale form over the back office, and the connection they share.
struct GanchosRetaguarda {
  std::function<void()> ConectaBancoRetaguarda;  // Ganchos.ConectaBancoRetaguarda
  std::function<void()> CarregaTabelasPDV;       // Ganchos.CarregaTabelasPDV
  // Lives as long as the hooks; its Banco() is the back-office database for the cash push.
  std::shared_ptr<backoffice::ConexaoRetaguarda> conexao;
};

// The hooks over `retaguarda` (the data module's IBDatabase_VOXA).
GanchosRetaguarda LigaRetaguarda(const PdvDaRetaguarda& pdv, db::Database& terminal, db::Database& retaguarda);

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
