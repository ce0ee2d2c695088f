#pragma once
// The list of the search screen: this terminal's sales that issue an NFC-e in a date range, at most
// the 400 newest (NUMERO descending), and the move to the first one of a note number.
//
// Include as: #include "nfce/cancelamento/ListaNFCe.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::nfce::cancelamento {

struct FiltroNFCe {
  db::Date inicio{}, fim{};  // DATAPED, both ends included
  int codigoEmpresa = 1;     // CODIGO_EMPRESA
  int pdv = 1;               // PDV: the terminal number
};

struct LinhaNFCe {
  std::int32_t NUMERO = 0;
  db::Date DATAPED{};
  db::Time HORASAIDA{};
  std::string NRONOTA;  // "" when null
  Currency VL_TOTAL;
  std::string STATUS, PROTOCOLO, CHAVEACESSO;
};

inline constexpr int kMaximoLinhas = 400;

std::vector<LinhaNFCe> LeNFCes(db::Database& banco, const FiltroNFCe& filtro);

// The index of the first row whose NRONOTA is `numero`; -1 when none is.
int LocalizaNota(const std::vector<LinhaNFCe>& linhas, const std::string& numero);

}  // namespace morvela::nfce::cancelamento
