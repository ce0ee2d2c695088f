#pragma once
// Puts the NFC-e search and cancellation screen behind the fiscal menu's "[F9] - Cancelar Vendas"
// (GanchosMenuFiscal::CancelarVendas) and the accountant's archive behind "Gerar XML Contabilidade"
// (GanchosMenuFiscal::GerarXml), bound to the sale form's operator, settings, fiscal component,
// report DANFCe and back-office connection.

#include <memory>

#include "app/LigacaoEmissao.h"
#include "app/LigacaoRetaguarda.h"
#include "backoffice/ConexaoRetaguarda.h"
#include "platform/db/Database.h"

namespace morvela::sale {
class VendaNaTela;
}
namespace morvela::cash {
struct GanchosMenuFiscal;
}

namespace morvela::app {

void LigaCancelamentoEArquivo(sale::VendaNaTela& form, db::Database& banco, std::shared_ptr<LigacaoEmissao> emissao,
                              std::shared_ptr<backoffice::ConexaoRetaguarda> retaguarda, GanchosEstoque estoque,
                              cash::GanchosMenuFiscal& menuFiscal);

}  // namespace morvela::app
