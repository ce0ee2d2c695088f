#pragma once
// The order row (PEDIDOS) as the sale's printouts, the NFC-e, the cancellation and the sale's states
// read it, by order number. Columns follow the shared column rule (platform/db/LeituraCampos.h):
// null reads as empty, zero or no value.
//
// Include as: #include "platform/db/tabelas/Pedidos.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "platform/types/Currency.h"

namespace morvela::db::tabelas {

struct LinhaPedido {
  std::int32_t NUMERO = 0;
  std::optional<int> CODCLIENTE;
  std::optional<Date> DATAPED;
  std::optional<Date> DATASAIDA;
  std::optional<Time> HORASAIDA;
  Currency VL_PROD, TX_SERVICO, VL_DESCONTO, VL_DESCONTO_REAL, VL_TOTAL;
  std::string OBSERVACAO, STATUS, CPF_CNPJ;
  std::optional<int> NRONOTA;
  std::int32_t CFOP = 0;
  Currency VL_SEGURO, VL_IPI;
  std::string CHAVEACESSO, PROTOCOLO;
};

// Holds its statement prepared, so a caller that reads many orders keeps one reader.
class LeitorPedidos {
 public:
  explicit LeitorPedidos(Database& banco);
  // The order `numero`; nullopt when there is none.
  std::optional<LinhaPedido> PorNumero(std::int32_t numero);

 private:
  Query q_;
};

std::optional<LinhaPedido> LePedido(Database& banco, std::int32_t numero);

}  // namespace morvela::db::tabelas
