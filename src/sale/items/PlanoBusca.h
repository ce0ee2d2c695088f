#pragma once
// The order in which a typed code is tried against PRODUTOS, by the
// terminal's lookup priority. A pure function of the text and the priority,
// so the order can be checked without a database.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvela::sale::items {

// RG_Prior_Pesquisa / TBCONFIGURACOES TIPO_PESQUISA.
enum class PrioridadePesquisa { Interno = 0, Barras = 1, Alternativo = 2 };
// -1 (no selection) and anything unknown behave as the barcode order.
PrioridadePesquisa PrioridadeDoIndice(int itemIndex) noexcept;

enum class Campo { CodBarras, CodigoAlternativo, Codigo };

struct Tentativa {
  Campo campo = Campo::CodBarras;
  std::string texto;        // the value for CODBARRAS / CODIGOALTERNATIVO
  std::int32_t codigo = 0;  // the value for CODIGO
  // What is shown and logged when this attempt fails in the database.
  std::string mensagemErro;
  std::string logErro;
};

// The attempts for `texto`, in order; the search stops at the first one that finds.
std::vector<Tentativa> PlanoDeBusca(std::string_view texto, PrioridadePesquisa prioridade);

}  // namespace morvela::sale::items
