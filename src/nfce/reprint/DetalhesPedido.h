#pragma once
// The details of one stored order for the reprint screen: its lines with their
// product's tax codes, its cash rows (operator, kind, amount paid, change, NSU)
// and the header labels (day, time, discount, salesperson, delivery, courier,
// delivery fee, delivery customer), each label taken from the first row of the
// query it belongs to.
//
// Include as: #include "nfce/reprint/DetalhesPedido.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::nfce::reprint {

struct LinhaDetalhe {
  std::int32_t SEQ = 0, CODPRODUTO = 0;
  std::string DESCRICAO, UNIDADE;
  Currency QUANTIDADE, PRECO, ACRESCIMO, DESCONTO, VALOR_TOTAL, ICMS, PERC_ICMS_EFETIVA;
  std::string CSOSN, NCM, CFOP, CEST;
};

struct PagamentoDetalhe {
  std::string Operador, FormaPagto, NSU;
  Currency Pago, Troco;
};

struct DetalhesPedido {
  std::int32_t numero = 0;
  std::string STATUS;  // of the first line row
  std::vector<LinhaDetalhe> linhas;
  std::vector<PagamentoDetalhe> pagamentos;
  // From the first cash row.
  std::optional<db::Date> DATA_MOV;
  std::optional<db::Time> HORASAIDA;
  Currency VL_DESCONTO;
  std::string VENDEDOR;
  // From the order's delivery row, when it has one.
  std::optional<std::int32_t> ID_TELE;
  std::string NOME_MOTOBOY, NOME_CLIENTE;
  Currency VALOR_TELE;
};

// Reads the order `numero` (empty lists when it has no lines or cash rows).
// A database failure throws db::DatabaseError.
DetalhesPedido LeDetalhesPedido(db::Database& db, std::int32_t numero);

// What the details window shows, as text.
struct TextosDetalhes {
  std::string titulo;                // "Relação de Produtos do Pedido nº: n"
  std::string status;                // "Status Pedido: ..." (only from the grid's menu entry), else empty
  std::vector<std::string> rotulos;  // the eight header labels in their order
  std::vector<std::vector<std::string>> linhas, pagamentos;  // cells of the two grids
};
const std::vector<std::string>& ColunasLinhasDetalhe();
const std::vector<std::string>& ColunasPagamentosDetalhe();
TextosDetalhes TextosDoDetalhe(const DetalhesPedido& d, bool comStatus);

}  // namespace morvela::nfce::reprint
