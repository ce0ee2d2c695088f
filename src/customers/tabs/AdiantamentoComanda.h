#pragma once
// An advance payment on a table or tab: the money received as one CAIXA movement of the shift
// ("CUPOM", credit, to be exported) and the table's MESA.VALOR_ANTECIPADO raised by it, in one unit
// of work, so the drawer and the table never disagree.
//
// Include as: #include "customers/tabs/AdiantamentoComanda.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::customers::tabs {

struct Adiantamento {
  std::int32_t numMesa = 0;  // NUM_MESA of the table
  Currency valor;
  int formaPagamento = 0;  // ESPECIE.CODIGO
  int operador = 0;        // EdtCod_Oper
  int terminal = 0;        // EdPDV
  std::string hostName;
  db::Date dia{};
};

inline constexpr const char* kHistoricoAdiantamento = "Recebimento Valor Comandas";

// An advance above what the table still owes (its unpaid items less the advances taken): refused
// with the operator's message, nothing written.
class AdiantamentoRecusado : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes both rows and commits; gives the table's advance afterwards. Throws (nothing written)
// on a database failure, for an amount that is not above zero, for a table that is not open and,
// as AdiantamentoRecusado, for an amount above what the table owes (a table paid in parts owes
// nothing here: its first part took its items).
Currency RegistraAdiantamento(db::Database& banco, const Adiantamento& a);

}  // namespace morvela::customers::tabs
