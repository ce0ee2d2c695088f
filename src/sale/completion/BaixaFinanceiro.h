#pragma once
// The two clean-ups of a completed sale: the receivables a sale paid (Baixa_financeiro) and the
// restaurant table or tab it closed (LimpaComanda). Both write in the caller's unit of work, so
// a failure leaves the receivables and the tab as they were.
//
// Include as: #include "sale/completion/BaixaFinanceiro.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::sale::completion {

// A receivable chosen for payment (Cds_Titulos).
struct TituloPago {
  std::int32_t Cod_controle = 0;
  Currency Valor;
  Currency juros;
};

struct DadosBaixa {
  std::int32_t numeroPedido = 0;
  std::string tipoCR;  // TBCONFIGURACOES TIPO_CR ("C": current account)
  std::vector<TituloPago> titulos;
  Currency vlContasReceber;  // the amount received
  std::string codCliente;
  db::DateTime agora;
};

// Marks the order as a payment, settles the chosen receivables (or records one payment row when
// TIPO_CR is "C") and tags the order's cash rows as receivable income. Gives the receivable the
// payment receipt names (0 when none). No commit.
std::int32_t Baixa_financeiro(db::Database& banco, const DadosBaixa& dados);

// One line of the tab (Cds_Mesa).
struct LinhaMesa {
  std::int32_t Num_Mesa = 0;
  std::int32_t Id_Mesa = 0;
  std::string FECHAMENTO;  // "T": the table closes in full
  bool PAGAR = false;
  Currency QTD, VL_UNIT, VL_TOTAL;
  std::int32_t COD_PRODUTO = 0;
  std::string PAGO;
  std::string JA_IMPRIMIU_COZINHA;
};

struct DadosComanda {
  bool parcial = false;                         // Fechar_Mesa_Parcial
  std::vector<std::int32_t> itensSelecionados;  // ID_Mesa_Itens paid in a partial payment
  std::vector<LinhaMesa> linhas;
};

// Partial: the selected items marked paid. Otherwise the table's items are written back as the
// tab shows them, and a table closed in full leaves with its items. No commit.
void LimpaComanda(db::Database& banco, const DadosComanda& comanda);

}  // namespace morvela::sale::completion
