#pragma once
// The PRODUTOS rows an order's stock changes (its items and its kits' ingredients), and the one order
// every unit of work that changes them takes them in: the sale's stock step and the cancellation's
// reversal alike. Two terminals that take product rows in one order never hold one each while waiting
// for the other's.
//
// Include as: #include "platform/db/tabelas/LinhasEstoque.h"

#include <cstdint>
#include <vector>

namespace morvela::db::tabelas {

struct LinhaEstoque {
  std::int32_t produto = 0;
  double quantidade = 0;
  bool insumo = false;  // an ingredient of a kit (ITENS_INSUMOS): its balance only
};

// By product code; within one product its items before its ingredients, each in the order they came.
void EmOrdemDeProduto(std::vector<LinhaEstoque>& linhas);

}  // namespace morvela::db::tabelas
