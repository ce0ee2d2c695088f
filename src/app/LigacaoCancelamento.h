#pragma once
// Puts the NFC-e search and cancellation screen behind the fiscal menu's "[F9] - Cancelar Vendas"
// (GanchosMenuFiscal::CancelarVendas) and the accountant's archive behind "Gerar XML Contabilidade"
// (GanchosMenuFiscal::GerarXml), bound to the sale form's operator, settings, fiscal component,
// report DANFCe and back-office connection; at start-up, the cards of cancelled sales whose refund a stop cut short.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/LigacaoEmissao.h"
#include "app/LigacaoRetaguarda.h"
#include "backoffice/ConexaoRetaguarda.h"
#include "nfce/cancelamento/CartoesDevolvidos.h"
#include "platform/db/Database.h"

namespace morvela::sale {
class VendaNaTela;
}
namespace morvela::cash {
struct GanchosMenuFiscal;
}

namespace morvela::app {

// The cards of the cancelled order `pedido` given back with their providers (the cancellation's service, and the
// start's): what became of each. `pdv` is the terminal's number.
std::function<std::vector<nfce::cancelamento::CartaoDevolvido>(std::int32_t pedido)> DevolucaoDosCartoes(
    sale::VendaNaTela& form, db::Database& banco, int pdv);

// The sale form's start-up service (ServicosDaVenda::DevolveCartoesCancelados): the terminal's notes cancelled at
// the authority whose reversal a failure or a stop left undone, reversed on the books (nothing sent again); then the
// cards of the terminal's cancelled sales still marked to give back (a stop came between the cancellation's commit
// and the refund) given back, each said as the cancellation says it.
std::function<void(sale::VendaNaTela&)> DevolveCartoesCanceladosNaPartida(db::Database& banco);

void LigaCancelamentoEArquivo(sale::VendaNaTela& form, db::Database& banco, std::shared_ptr<LigacaoEmissao> emissao,
                              std::shared_ptr<backoffice::ConexaoRetaguarda> retaguarda, GanchosEstoque estoque,
                              cash::GanchosMenuFiscal& menuFiscal);

}  // namespace morvela::app
