#pragma once
// What the sale on account reads and writes in the terminal database: its TBCONFIGURACOES
// switches, the customer's open balance, the title number and the one TITULOS row of kind 'V'
// of the open order. Every value is a bound parameter.
//
// Include as: #include "customers/prazo/TitulosVenda.h"

#include <functional>
#include <optional>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::customers::prazo {

// The TBCONFIGURACOES switches of the sale on account.
struct ConfiguracaoVendaPrazo {
  std::string TIPO_CR;            // 'C' current account, anything else titles
  bool BLOQUEIO_CLIENTE = false;  // 'S': the credit limit applies
  std::optional<int> TIPO_TEF;    // 2: the limit can be passed with an administrator; otherwise no sale on account
  int DIAS_CARENCIA = 0;          // days before the settlement day that move the due date a month on
};
ConfiguracaoVendaPrazo LeConfiguracaoVendaPrazo(db::Database& banco);

// The next title number (generator TITULO_GEN); a number drawn and never stored is not reused.
int ProximoNumeroTitulo(db::Database& banco);

// The receivable of a sale on account, as it is stored.
struct TituloVenda {
  int COD_CONTROLE = 0;
  int NROPED = 0;
  int CODCLIENTE = 0;
  int PARCELA = 1;
  db::Date VENCIMENTO{};
  db::Date DT_LANCAMENTO{};
  Currency VL_TOTAL;                // also SALDO
  std::optional<int> PLANO_CONTAS;  // of the payment kind on account
};

// Removes the order's earlier titles and inserts this one, in the caller's unit of work.
// Throws std::runtime_error carrying the failing statement's message.
void GravaTituloVenda(db::Database& banco, const TituloVenda& titulo);

// The payment's writes with the sale's title: both in one unit of work, the title first, so a
// failure or a crash leaves neither. `vlPrazo` is the amount on account the payment screen holds:
// an amount without a matching title (or a title the amount no longer matches) is refused before
// anything is written. `aposTitulo` runs once the title is written (crash tests stop there).
void GravaPagamentoComTitulo(db::Database& banco, const std::optional<TituloVenda>& titulo, Currency vlPrazo,
                             const std::function<void()>& gravaPagamento, const std::function<void()>& aposTitulo = {});

// The daily-log line of a stored title.
std::string LinhaLogTitulo(const TituloVenda& titulo);

}  // namespace morvela::customers::prazo
