#pragma once
// The figures of the two closing reports, each computed by its own bound query into a plain
// struct: the report of the day (one operator, one terminal, one date) and the report of the open
// shift (the operator's rows at this terminal that the operator closing has not closed yet).
//
// Choices that keep the reports consistent:
// - both reports count the sale orders only, by one rule (a receipt of titles is no sale and no
//   note: its money is on the receivables lines);
// - "Qtd Vendas" and the average ticket count the same set of orders (an order with an empty
//   STATUS is counted by both), the same in both reports;
// - "Total em Vendas" is the same whoever authorised the report (no order condition), and leaves out the cash
//   handed out as card withdrawals (on the card's row, no sale);
// - the shift's change is the TROCO of every open sale row, not the first payment kind's;
// - the cash handed out as card withdrawals ("SAQUE TEF" rows) leaves the drawer: it has its own
//   line and lowers "Total Dinheiro no Caixa" in both reports.
//
// Include as: #include "cash/FigurasCaixa.h"

#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::cash {

struct FiltroCaixa {
  db::Date dia{};    // the day (report of the day)
  int terminal = 0;  // CAIXA.CODCAIXA_PDV and PEDIDOS.PDV
  int operador = 0;  // CAIXA.COD_OPERADOR and PEDIDOS.COD_OPERADOR
};

struct LinhaEspecie {
  int codigo = 0;
  std::string nome;  // ESPECIE.ESPECIE; empty when the kind is not registered
  Currency valor, troco;
  Currency Liquido() const { return valor - troco; }
};

struct LinhaTEF {
  std::string rede, forma;
  Currency valor;
};

struct FigurasCaixa {
  std::vector<LinhaEspecie> especies;
  Currency totalMovimento;  // "Total Movimento R$:" / "Total Vendas Espécie:"
  Currency totalVendas;     // "Total em Vendas:" (day)
  Currency troco;           // the day's or the shift's change
  Currency movimentoTEF;    // "Movimento Via TEF:" / "Total Vendas Via TEF:"
  Currency contasReceber;   // "Total Contas à Receber: " / "Contas à Receber: "
  Currency saldoInicial, dinheiroVendas, recebimentos, suprimentos, contasReceberDinheiro, sangria, pagamentos;
  Currency saqueTEF;       // "(-) Saque TEF:", cash given out with card payments
  Currency totalDinheiro;  // "Total Dinheiro no Caixa R$:"
  int qtdVendas = 0;
  Currency descontos, acrescimos, cancelamentos, ticketMedio, pedidos, notas, offline;
  std::vector<LinhaTEF> tef;  // "Resumo Transações TEF" (day)
};

// Report of the day. Throws db::DatabaseError.
FigurasCaixa CalculaFechamentoDia(db::Database& banco, const FiltroCaixa& f);
// Report of the open shift (the date of `f` is not used). Throws db::DatabaseError.
FigurasCaixa CalculaFechamentoTurno(db::Database& banco, const FiltroCaixa& f);

// "001" -> 1; text that is not a whole number -> 0.
int NumeroTerminal(std::string_view texto);

}  // namespace morvela::cash
