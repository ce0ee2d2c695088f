#pragma once
// The fiscal menu's "[F11] - Receber Clientes": the receipt screen TIPO_CR asks for (the current
// account 'C', the receivables list 'T') over the open sale; the amount it hands back becomes the
// sale's item "PAGAMENTO DE BOLETO", with the receipt's customer and titles on the sale form for
// the completion's settlement after the payment ([F4]).
//
// Include as: #include "app/LigacaoReceber.h"

#include <functional>
#include <optional>

#include "customers/identificacao/ClienteEscolhido.h"
#include "platform/db/Database.h"

class QWidget;

namespace morvela::sale {
class VendaNaTela;
}
namespace morvela::cash {
struct GanchosMenuFiscal;
}

namespace morvela::app {

// The customer search the receivables list opens ("Cliente", "Por Cliente"); nullopt: none chosen.
using PesquisaDeCliente = std::function<std::optional<customers::ClienteEscolhido>(QWidget* dono)>;

// Fills the fiscal menu's ReceberClientes. Without a search, TFRM_PESQUISA_CLIENTE.
void LigaReceber(sale::VendaNaTela& form, db::Database& banco, cash::GanchosMenuFiscal& menuFiscal,
                 PesquisaDeCliente pesquisa = {});

}  // namespace morvela::app
