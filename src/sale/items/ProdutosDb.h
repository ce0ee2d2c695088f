#pragma once
// The statements item entry runs, each kept prepared for the run of the sale
// screen (one scan re-runs them with new parameter values). Every value is a
// bound parameter. Errors are DatabaseError; the callers show and log them.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "sale/items/PlanoBusca.h"
#include "sale/items/Produto.h"

namespace morvela::sale::items {

// The TBCONFIGURACOES columns item entry reads at every entry.
struct SwitchesItem {
  std::string CONTROLA_EST;  // "S": stock is checked by the lookup
  int TAMANHO_CODBAL = 6;
  int BAL_PESO = 0;
  int BAL_PRECO = 0;
  int CTRL_PROD = 0;  // 1: per-item value limit
  Currency VL_MAX_PROD;
  int CTRL_QTD = 0;  // 1: quantity limit of [F8]
  Currency QTD_MAX_PROD;
  std::string USA_CASHBACK;
};

class ProdutosDb {
 public:
  explicit ProdutosDb(db::Database& db);

  db::Database& Connection() { return db_; }

  // "Select * from TBCONFIGURACOES", the columns item entry needs.
  SwitchesItem LeConfiguracoes();

  // The first PRODUTOS row the attempt matches.
  std::optional<Produto> Busca(const Tentativa& tentativa);
  std::optional<Produto> BuscaPorCodBarras(std::string_view codbarras);
  std::optional<Produto> BuscaPorCodigo(std::int32_t codigo);
  // DESCRICAO of the product with that code, empty when none (Busca_Produto).
  std::string Busca_Produto(std::int32_t codigo);

  // The first promotional unit price in force for the product at `agora`.
  std::optional<Currency> PrecoPromocional(std::int32_t codproduto, db::DateTime agora);

  std::vector<ComponenteKit> ComponentesKit(std::int32_t codprodPrin);

  // Inserts an ITENS_INSUMOS row; gives its ID_ITENS_INSUMOS (0, nothing inserted, for an order already paid). The
  // caller commits.
  std::int32_t InsereInsumo(std::int32_t codPedido, std::int32_t codProduto, Currency qtd, Currency valor);
  // Removes ITENS_INSUMOS rows by their keys / all of an order (none of an order already paid). The caller
  // commits.
  void ExcluiInsumos(const std::vector<std::int32_t>& ids);
  void ExcluiInsumosDoPedido(std::int32_t codPedido);

 private:
  Produto LeLinha(const db::Query& q) const;

  db::Database& db_;
  db::Query config_;
  db::Query barras_;
  db::Query alternativo_;
  db::Query codigo_;
  db::Query descricao_;
  db::Query promocao_;
  db::Query kits_;
  db::Query insereInsumo_;
  db::Query excluiInsumo_;
  db::Query excluiInsumosPedido_;
};

}  // namespace morvela::sale::items
