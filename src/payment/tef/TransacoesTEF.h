#pragma once
// The card transactions of a sale as the sale's completion records them: the TEF table rows
// and the cash rows of the card payments, worked out from the same list so that both agree.
//
// Include as: #include "payment/tef/TransacoesTEF.h"

#include <string>
#include <vector>

#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::db {
class Database;
}

namespace morvela::payment {

// The NF-e payment code of a meal-voucher card on both card roads (the TEF library's type "06",
// SmartTEF's VOUCHER): 11 is the meal voucher (10 is the food voucher).
inline constexpr int kTPagValeRefeicao = 11;

// One approved card transaction that stands (undone ones never appear).
struct TransacaoCartao {
  std::string TipoPagamento;  // "03", "04", "05", "06"
  int TPag = 0;               // NF-e payment code: 3, 4, 17, 11
  std::string Descricao;      // "Cartão de Crédito" ...
  Currency ValorVenda;        // what it settles of the sale (the amount less the provider's discount)
  Currency ValorCartao;       // what the card was charged (the sale's part plus any withdrawal)
  Currency Saque, Desconto;
  std::string NSU, Rede, CNPJCredenciadora;  // CNPJ digits only
  bool Confirmada = false;
  std::string PaymentIdentifier;  // SmartTEF: the service's payment order
};

// A TEF table row.
struct LinhaTEF {
  std::string NSU;
  int ITEM = 0;
  int NUM_PED = 0;
  int NRO_NOTA = 0;  // 0: empty
  int PDV = 0;
  std::string TIPO_PAGAMENTO;
  Currency VALOR;
  std::string REDE, CNF, CNPJ_CREDENCIADO;
  // SmartTEF rows only (0 or empty: null).
  int PARCELAS = 0;
  std::string NOME_SMART, SERIAL_POS, COD_AUTORIZACAO, PAYMENT_IDENTIFIER;
};
// One row per transaction, ITEM numbering them from 1; VALOR is what the card was charged.
std::vector<LinhaTEF> LinhasTabelaTEF(const std::vector<TransacaoCartao>& t, int pedido, int nota, int pdv);

// DESC_TIPO of the cash rows a card leaves that are no payment of the sale: the cash a withdrawal handed to
// the customer, and the surcharge the provider added to the card's charge.
inline constexpr const char* kDescSaqueTEF = "SAQUE TEF";
inline constexpr const char* kDescAcrescimoTEF = "ACRESCIMO TEF";

// A cash movement the card transactions leave: the card's charge per transaction (its NSU on
// the row: what it paid of the sale plus any withdrawal), a provider's surcharge as a row of its
// own (the card's kind and NSU) and, for a withdrawal, the cash handed to the customer.
struct MovimentoCaixaTEF {
  int COD_FORMA_PAG = 0;  // the tPag of the card; 1 (cash) for a withdrawal
  char TIPO = 'C';        // 'C' money in, 'S' the withdrawal handed out
  Currency VALOR;
  std::string NUM_NSU;
  std::string DESC_TIPO;  // "CUPOM", "ACRESCIMO TEF", "SAQUE TEF"
};
std::vector<MovimentoCaixaTEF> MovimentosCaixaTEF(const std::vector<TransacaoCartao>& t);

// Inserts the rows in one unit of work (all or none), each stamped with today's date and time.
void GravaTabelaTEF(db::Database& banco, const std::vector<LinhaTEF>& linhas);
// ... stamped with `quando`.
void GravaTabelaTEF(db::Database& banco, const std::vector<LinhaTEF>& linhas, db::DateTime quando);

}  // namespace morvela::payment
