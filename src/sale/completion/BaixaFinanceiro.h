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
#include "sale/items/ComandaVenda.h"
#include "sale/items/TitulosRecebidos.h"

namespace morvela::sale::completion {

// A receivable chosen for payment (the sale model's Titulos).
using TituloPago = sale::TituloPago;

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

using LinhaMesa = sale::LinhaMesa;

struct DadosComanda {
  bool parcial = false;                                // Fechar_Mesa_Parcial
  std::vector<sale::ProdutoSelecionado> selecionados;  // the lines paid (their MESA_ITENS key and quantity)
  std::vector<LinhaMesa> linhas;                       // Cds_Mesa
};

// Partial: the selected items marked paid; an item paid for part of its quantity is split, the
// paid part a row of its own marked paid, the rest staying unpaid on the table. A table closed in
// full: the rows the payment covers are marked paid (`itensJaMarcados`: the first part of a payment
// by persons did it) and leave with the rows paid before; rows added meanwhile stay on the table,
// which leaves once nothing unpaid is left. No unpaid row leaves unless the lines name it: lines that
// name no row take only the rows paid before. A table leaves by its ID_MESA (by its number only when
// the line has no id): one opened later under the same number stays. An item another terminal paid or removed first is
// refused (throws): the caller's unit of work then charges nothing. No commit.
void LimpaComanda(db::Database& banco, const DadosComanda& comanda, bool itensJaMarcados = false);
// The check a table closed whole goes through before it is taken (LimpaComanda): the advance its bill was worked
// out with must be the one the table holds now. Throws std::runtime_error "Erro PDV 23151 ..." when another
// terminal recorded an advance since the table was loaded; nothing for any other closing. No write.
void ConfereAdiantamentoDaComanda(db::Database& banco, const DadosComanda& comanda, bool itensJaMarcados = false);

// The rows `itens` marked paid, each refused (throws) when it is already paid or gone. No commit.
void MarcaItensCobrados(db::Database& banco, const std::vector<std::int32_t>& itens);

}  // namespace morvela::sale::completion
