#pragma once
// The PRODUTOS columns item entry reads from the row a lookup found
// (the sale form's IBQ_Produtos).

#include <cstdint>
#include <string>

#include "platform/types/Currency.h"

namespace morvela::sale::items {

struct Produto {
  std::int32_t CODIGO = 0;
  std::string CODBARRAS;
  std::string CODIGOALTERNATIVO;
  std::string DESCRICAO;
  std::string UNIDADE;
  std::string STATUS;  // "I" inactive
  double SALDO = 0;
  Currency PRECOVENDA;
  Currency PRECOCUSTO;
  std::string KIT;
  std::string GERA_CASHBACK;
  Currency VALOR_CASHBACK;
  Currency PERC_CASHBACK;
  std::string CST_IBS_CBS;
  std::string COD_CLASS_TRIB;
  Currency PERC_RED_IBS;
  Currency PERC_RED_CBS;
  std::string CSOSN;
  Currency ICMS;
  std::string CFOP_SAIDA_DENTRO;

  bool Inativo() const { return STATUS == "I"; }
};

// One KITS row: a component of a kit.
struct ComponenteKit {
  std::string CODPROD_ADIC;
  Currency QTD_ADIC;
  Currency VL_TOT_ADIC;
  Currency VL_UNIT_ADIC;
};

}  // namespace morvela::sale::items
