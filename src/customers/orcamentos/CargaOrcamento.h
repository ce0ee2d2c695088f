#pragma once
// A marked quote brought into the open sale: its header, customer, salesperson and lines read
// from the database, and the plan of what the sale's item list receives. A line goes into the
// first sale line of the same product when that line has the quote's list price, else it is a
// new line; quantities times the per-unit discount and surcharge are rounded to the cent. The
// quote's own discount and down payment (money already received) are spread over its lines as
// item discounts, so they reach the payment, the order and the NFC-e like any item discount.
//
// Include as: #include "customers/orcamentos/CargaOrcamento.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "customers/identificacao/ClienteEscolhido.h"
#include "platform/db/Database.h"
#include "platform/types/Currency.h"
#include "sale/items/LinhaItem.h"

namespace morvela::customers::orcamentos {

// One ITENS_ORCAMENTO row with the product's columns.
struct ItemCarga {
  std::int32_t COD_PRODUTO = 0;
  std::string DESCRICAO;   // the product's
  std::string DESCRICAO1;  // the quote line's own
  Currency QUANTIDADE, VL_UNIT, VL_VENDA, VL_DESC, VL_ACRESC;
  std::optional<Currency> PRECOCUSTO;
};

struct OrcamentoCarga {
  std::int32_t ID_ORCAMENTO = 0;
  bool faturado = false;  // FATURADO 'S'
  bool emEdicao = false;  // ABERTO 'S': the back office is still editing it
  std::int32_t COD_CLIENTE = 0;
  std::int32_t COD_VENDEDOR = 0;
  std::string VENDEDOR;
  Currency VL_DESCONTO, VL_ENTRADA, VL_ACRESCIMO;
  std::vector<ItemCarga> itens;             // by SEQ
  std::optional<ClienteEscolhido> cliente;  // COD_CLIENTE's row, when not 0 and found
};

// The quote `id` with its lines (nullopt when there is no such quote). Throws db::DatabaseError.
std::optional<OrcamentoCarga> LeOrcamentoCarga(db::Database& banco, std::int32_t id);

// What one quote line does to the item list.
struct LinhaCarga {
  std::int64_t idExistente = 0;  // the sale line it goes into; 0: a new line
  std::int32_t CODPRODUTO = 0;
  std::string DESCRICAO;                     // for a new line
  Currency PRECO;                            // VL_VENDA
  Currency QUANTIDADE, DESCONTO, ACRESCIMO;  // added to the line
  std::optional<Currency> PRECO_CUSTO;
};

// The lines the quote adds, in the order first reached, given the sale's lines: a sale line
// appears at most once, and quote lines that go to the same new line are folded into it.
struct PlanoCarga {
  std::vector<LinhaCarga> linhas;
  Currency descontoOrcamento;   // VL_DESCONTO + VL_ENTRADA spread over the lines
  Currency acrescimoOrcamento;  // VL_ACRESCIMO, the sale's service fee
};
PlanoCarga PlanejaCarga(const std::vector<sale::items::LinhaItem>& atuais, const OrcamentoCarga& o);

}  // namespace morvela::customers::orcamentos
