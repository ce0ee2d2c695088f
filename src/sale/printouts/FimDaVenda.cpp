// The printouts of a completed sale's tail, one after the other.

#include <functional>
#include <optional>
#include <string>

#include "platform/db/DatabaseError.h"
#include "sale/printouts/ImpressosVenda.h"

namespace morvela::sale::printouts {

// Runs the requested printouts in the order of the table, so a new one takes its place by its row
// there. A database error other than a lost connection leaves at once and the later steps do not
// run. After a lost connection the remaining steps are only named, then the error is thrown on to
// the caller.
void ImpressosVenda::ImprimeFimDaVenda(VendaAtual& venda, const FimDaVenda& fim) {
  struct Passo {
    bool pedido;
    const char* nome;
    std::function<void()> imprime;
  };
  const Passo passos[] = {
      {fim.cupom, "cupom do pedido", [&] { ImprimeCupom(venda); }},
      {fim.reciboPagamento > 0, "recibo de pagamento",
       [&] { imprime_recibo_pagamento(venda, fim.reciboPagamento, fim.vlContasReceber); }},
      {config_.CB_Emite_Senha, "senha", [&] { imprime_cupom_senha(venda); }},
      {fim.confirmaDivida, "confissão de dívida", [&] { imprime_confirma_divida(venda); }},
      {fim.extratoCashback && venda.cod_cliente.has_value(), "extrato cashback",
       [&] { Imprime_Extrato_CashBack(venda); }},
      {fim.teleEntrega, "tele entrega", [&] { imprime_Tele_Entrega(venda); }},
  };
  std::optional<db::DatabaseError> perdida;
  std::string naoImpressos;
  for (const Passo& p : passos) {
    if (!p.pedido) continue;
    if (!perdida) {
      try {
        p.imprime();
        continue;
      } catch (const db::DatabaseError& e) {
        if (!e.IsConnectionLost()) throw;
        perdida = e;
      }
    }
    // Reached by the step that lost the connection and by the requested ones after it. If the
    // payment receipt fails with the ticket still to come, the log names "recibo de pagamento,
    // senha".
    naoImpressos += (naoImpressos.empty() ? "" : ", ") + std::string(p.nome);
  }
  if (!perdida) return;
  // What the sale asked of its printouts ends with it: never on the next sale's ticket or delivery note.
  if (config_.CB_Emite_Senha) venda.Info_Cozinha.clear();
  if (fim.teleEntrega) venda.Valor_a_ser_Recebido = Currency{};
  avisos_.Log("Impressos do pedido " + std::to_string(venda.NumeroPedido) +
              " não impressos - conexão com o banco de dados perdida: " + naoImpressos);
  throw *perdida;
}

}  // namespace morvela::sale::printouts
