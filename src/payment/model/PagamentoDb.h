#pragma once
// What the payment screen reads and writes in the terminal database: the payment kinds, the
// terminal switches it follows, the exchange and gift vouchers, the customer's cashback balance
// and the rows of an order that leaving the screen removes.
//
// Include as: #include "payment/model/PagamentoDb.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "payment/model/ModeloPagamento.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::payment {

// "Select * From Especie where ativa ='S' order by codigo desc", as grid rows.
std::vector<FormaPagamento> CarregaFormasPagamento(db::Database& banco);

// The TBCONFIGURACOES switches of the payment screen.
struct ConfiguracaoPagamento {
  bool USA_TEF = false;
  int TIPO_TEF = 0;
  bool USA_CASHBACK = false;
  bool NSU = false;
  bool USA_VOXA = false;
};
ConfiguracaoPagamento LeConfiguracaoPagamento(db::Database& banco);

// --- vouchers --------------------------------------------------------------------------------
enum class ResultadoVale {
  Aceito,
  NaoInformado,  // empty or "0"
  NaoEncontrado,
  NaoGerouVale,  // an exchange that produced no voucher
  JaRegistrado,  // already used
  JaNestaVenda,  // accepted earlier on this same sale
};

struct ConferenciaVale {
  ResultadoVale resultado = ResultadoVale::NaoEncontrado;
  Currency valor;
  std::string numero;  // as stored
};

// The exchange voucher typed (looked up as text, exactly as typed).
ConferenciaVale ConfereValeTroca(db::Database& banco, const std::string& numero);
ConferenciaVale ConfereValePresente(db::Database& banco, const std::string& numero);
// The operator's message for a refusal (empty for Aceito).
std::string MensagemVale(bool presente, ResultadoVale r);

// Raised when a voucher was used elsewhere between its check and the end of the sale.
class ValeJaUtilizado : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Marks the accepted vouchers received by the order, each only if it still is not (another terminal
// may have taken it meanwhile: ValeJaUtilizado); the order's cancellation gives them back. Runs in the
// caller's unit of work.
void MarcaValeTrocaRecebido(db::Database& banco, const std::string& numero, std::int32_t pedido);
void MarcaValePresenteRecebido(db::Database& banco, const std::string& numero, db::Date hoje, std::int32_t pedido);

// --- customer ----------------------------------------------------------------------------------
struct ClienteCashback {
  int CODIGO = 0;
  std::string NOME;
  std::string USA_CASHBACK;
  Currency VALOR_CASHBACK;
};
std::optional<ClienteCashback> LeClienteCashback(db::Database& banco, const std::string& codigo);

// --- leaving without paying ----------------------------------------------------------------
// Deletes the order's CAIXA rows, its TITULOS rows and the BAIXAS of those receivables, all in
// one commit; nothing of an order already paid (FATURADO = 'S'). Throws db::DatabaseError
// (nothing deleted).
void ApagaLancamentosDoPedido(db::Database& banco, int numeroPedido);
// Whether the order is stored as paid (FATURADO = 'S'): its completion committed, also when a lost
// connection swallowed the commit's reply.
bool PedidoJaPago(db::Database& banco, int numeroPedido);

// Whether the order's stored cash rows hold a card's NSU: its sale was stored with that card.
bool PedidoTemCaixaComNSU(db::Database& banco, int numeroPedido, const std::string& nsu);

}  // namespace morvela::payment
