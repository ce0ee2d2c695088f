#pragma once
// The conditions the receivables list loads and sums TITULOS by: a list of terms joined by "and",
// each turned into SQL with its values as bound parameters (customer code, today, the two dates).
//
// Include as: #include "customers/receber/CondicaoTitulos.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"

namespace morvela::customers::receber {

enum class Termo {
  Aberto,               // STATUS_PAG '0'
  Recebido,             // STATUS_PAG '2'
  NaoCancelado,         // FLG_CANCELA <> 'S'
  Cliente,              // CODCLIENTE = the customer code edit
  VenceHoje,            // VENCIMENTO = today
  VenceAntesDeHoje,     // VENCIMENTO < today
  VenceDepoisDeHoje,    // VENCIMENTO > today
  VenceDesdeHoje,       // VENCIMENTO >= today
  VenceNoPeriodo,       // VENCIMENTO between the initial and the final date
  VenceAntesDoFinal,    // VENCIMENTO < the final date
  LancadoNoPeriodo,     // DT_LANCAMENTO between the initial and the final date
  LancadoDepoisDeHoje,  // DT_LANCAMENTO > today
};
using Condicao = std::vector<Termo>;

struct ValoresFiltro {
  std::string codigoCliente;  // Edt_CodCliente
  std::optional<db::Date> inicial, final;
  db::Date hoje{};
};

// An empty date bound: the zero date of the date edits (30/12/1899).
db::Date DataZero();

// " where <term> and <term> ..." over the alias t; empty for no term.
std::string ClausulaWhere(const Condicao& condicao);

// Binds the parameters the terms use. A customer term with a code that is not a number throws
// std::invalid_argument (nothing is searched).
void VinculaParametros(db::Query& q, const Condicao& condicao, const ValoresFiltro& valores);

}  // namespace morvela::customers::receber
