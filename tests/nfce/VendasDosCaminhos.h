#pragma once
// The two sales every road of the NFC-e is tried with, as the sale screen leaves them: one with an order
// discount and one with line discounts (the screen allows one kind or the other), both with a service fee and
// paid with a meal voucher, a TEF credit card and cash with change.

#include <string>

#include "VendaTeste.h"
#include "nfce/DadosEmissao.h"
#include "platform/db/Database.h"

namespace morvela::nfce::test {

enum class FormaDesconto { DoPedido, NasLinhas };

inline const char* NomeForma(FormaDesconto f) {
  return f == FormaDesconto::DoPedido ? "DescontoDoPedido" : "DescontoNasLinhas";
}

// The paid sale (invoiced, no fiscal status yet), the emitter set to the regular regime: its order number.
int GravaVendaDoCaminho(db::Database& db, FormaDesconto forma);

// The sale screen's fields for that sale, as the payment screen hands them to the emission.
DadosVenda DadosDoCaminho(int pedido, FormaDesconto forma);

}  // namespace morvela::nfce::test
