#pragma once
// The cards of a cancelled sale given back to the customer. Each TEF row of the order that still stands (not
// marked "EST") is cancelled with the provider that approved it: a card of the TEF library by its cancellation
// (CNC), a SmartTEF card by the service's refund. A card the provider took back gets its row marked "EST" at once,
// so it is never given back twice and no report counts it; a card the provider did not take back stays charged,
// its row as it was, and comes back with the provider's reason, for the administrative cancellation.
// Only an order already cancelled on the books ('CANCELADA') is touched: the cards of a sale that stands are
// never given back here.
//
// Include as: #include "payment/tef/CartoesDaVendaCancelada.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/TefIniSettings.h"
#include "platform/db/Database.h"
#include "platform/tef/ProvedorTEF.h"
#include "platform/types/Currency.h"

namespace morvela::payment {

struct CartaoCobrado {
  std::int32_t idTef = 0;  // TEF.ID_TEF
  std::int32_t pedido = 0;
  std::string nsu, rede, tipo;  // TIPO_PAGAMENTO: "Cartão de Crédito" ..., or the service's "CREDIT" ...
  Currency valor;               // what the card was charged
  // When the row was written, as the provider's cancellation names the transaction's day: ddmmyyyyhhmmss.
  std::string dataHora;
  std::string paymentIdentifier;  // SmartTEF: the service's order; empty: a card of the TEF library
  // The cash a withdrawal on this card handed to the customer: the refund gives it back on the card as well.
  Currency saque;
  bool SmartTEF() const { return !paymentIdentifier.empty(); }
};

// The card as the operator reads it: its kind, NSU and network ("Cartão de Crédito NSU 100201 CIELO").
std::string DescricaoDoCartao(const CartaoCobrado& c);

struct EstornoDoCartao {
  CartaoCobrado cartao;
  bool estornado = false;
  std::string motivo;  // why the provider did not take it back
};

// One card taken back by its provider: true when it was; false with the provider's reason in `motivo`. A throw is
// a provider that could not be reached (its text is the reason).
using CancelaCartao = std::function<bool(const CartaoCobrado&, std::string& motivo)>;

struct ProvedoresDoEstorno {
  CancelaCartao biblioteca;  // the TEF library's cancellation; empty: none on this terminal
  CancelaCartao smartTEF;    // the SmartTEF refund; empty: none on this terminal
};

// The cards order `pedido` still holds charged, in the order they were paid; none unless it is cancelled.
std::vector<CartaoCobrado> CartoesCobradosDoPedido(db::Database& banco, std::int32_t pedido);

// Gives back every card the cancelled order `pedido` still holds charged; what became of each. Throws
// db::DatabaseError when the rows cannot be read; a card taken back whose mark cannot be written is reported as
// taken back, with the failure in `motivo`. The cancellation marked its cards to be given back (TEF_A_ESTORNAR)
// with the books: a card's mark goes once its provider answered (taken back or refused, or no provider here);
// a provider that could not be reached leaves it, so the next start asks again.
std::vector<EstornoDoCartao> EstornaCartoesDoPedido(db::Database& banco, std::int32_t pedido,
                                                    const ProvedoresDoEstorno& provedores);

// The cancelled orders whose cards terminal `pdv` still has to give back (marked by their cancellation and not
// yet answered by the provider: a stop between the cancellation's commit and the refund), oldest first. The
// marks of cards given back meanwhile (the administrative cancellation) are dropped.
std::vector<std::int32_t> PedidosComCartoesAEstornar(db::Database& banco, int pdv);

// A card its provider cancelled outside a sale's cancellation (the TEF administration of terminal `pdv`): the
// terminal's newest still charged TEF row of network `rede` and NSU `nsu` marked "EST", so no report counts it and
// no cancellation gives it back again, and its mark to give back gone; the rows marked (0: none of this terminal's
// sales had that card still charged).
int MarcaCartaoCanceladoNoProvedor(db::Database& banco, int pdv, const std::string& rede, const std::string& nsu);

// The TEF library's cancellation of a card with the terminal's TEF settings (the exchange folder `pastaTrocaPadrao`
// when the settings name none); its lines go to `log`. `tempos` shortens the waits (tests).
CancelaCartao CancelamentoNaBibliotecaTEF(config::TefIniSettings configuracao, std::string pastaTrocaPadrao,
                                          std::function<void(const std::string&)> log,
                                          std::optional<tef::ConfiguracaoProvedor> tempos = std::nullopt);

}  // namespace morvela::payment
