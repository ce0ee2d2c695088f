#pragma once
// What the tables-and-tabs screen hands to the sale: the lines to ring up (Cds_Produtos_Selecionados)
// and the tab lines the clean-up after the payment works from (Cds_Mesa). Plain data the sale's
// model keeps for the open sale, so the completion reads it without a window.
//
// Include as: #include "sale/items/ComandaVenda.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types/Currency.h"

namespace morvela::sale {

// One line of the tab handed over (Cds_Mesa). A whole-table line ("T") with PAGAR set names one
// MESA_ITENS row the payment covers (the clean-up marks it paid, refusing it when another terminal
// took it first). The whole-table line of a payment by persons carries in QTD the persons, in
// VL_TOTAL the products and in VL_UNIT the service shared among them.
struct LinhaMesa {
  std::int32_t Num_Mesa = 0;
  std::int32_t Id_Mesa = 0;
  std::string FECHAMENTO;  // "T": the table closes in full; "P": chosen items
  std::int32_t ID_MESA_ITENS = 0;
  bool PAGAR = false;
  Currency QTD, VL_UNIT, VL_TOTAL;
  std::int32_t COD_PRODUTO = 0;
  std::string PAGO;
  std::string JA_IMPRIMIU_COZINHA;
  Currency SERVICO;     // the service charged with this line
  Currency VALOR_PAGO;  // "T": the table's advance when it was loaded, which the bill deducted

  bool operator==(const LinhaMesa&) const = default;
};

// One line to ring up (Cds_Produtos_Selecionados): a MESA_ITENS row or a part of its quantity, or
// the single line of a whole-table or per-person payment.
struct ProdutoSelecionado {
  std::string PRODUTO;
  Currency QTD, VALOR_UNIT, VALOR_TOTAL;
  std::int32_t ID_MESA_ITENS = 0;
  std::int32_t COD_PRODUTO = 0;
  std::string PAGO;
  bool PAGAR = false;
  std::string JA_IMPRIMIU_COZINHA;

  bool operator==(const ProdutoSelecionado&) const = default;
};

struct ComandaVenda {
  std::vector<LinhaMesa> Cds_Mesa;
  std::vector<ProdutoSelecionado> Cds_Produtos_Selecionados;
  bool Vazia() const noexcept { return Cds_Mesa.empty() && Cds_Produtos_Selecionados.empty(); }
  bool operator==(const ComandaVenda&) const = default;
};

// The MESA_ITENS rows a whole-table payment covers (its "T" lines with PAGAR), each once.
std::vector<std::int32_t> ItensCobrados(const ComandaVenda& comanda);

// The persons a payment by persons is shared among (0: it is not one).
int PessoasDaComanda(const ComandaVenda& comanda);

// One person's part of a bill paid by persons: the products and the service the sale of that part
// charges.
struct PartePessoa {
  Currency produtos, servico;
  Currency Total() const { return produtos + servico; }
  bool operator==(const PartePessoa&) const = default;
};

// The parts of a bill of `produtos` and `servico` (each taken in cents) over `pessoas` persons: each
// of the first n-1 persons pays the same amount, the bill over the persons in cents (the amount
// shown per person, service included), the last one what is left, so the parts add up to the bill.
// Each part's service is the service's equal share in cents (the last taking what is left of it;
// never more than the part itself, what a part cannot carry going to the ones before it), its
// products the rest of the part. Empty when pessoas < 1.
std::vector<PartePessoa> PartesPorPessoa(Currency produtos, Currency servico, int pessoas);

// A payment by persons priced for the part that leaves `restantes` parts to pay, this one included
// (PartesPorPessoa of the products and the service it carries). Unchanged when it is not a payment
// by persons.
ComandaVenda ParteDaPessoa(ComandaVenda comanda, int restantes);

}  // namespace morvela::sale
