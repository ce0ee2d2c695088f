#pragma once
// What the fiscal menu reads of the settings row for itself and prepares for the sale screen's
// settings panel ([F8]): the panel's place, the PIN-pad CPF box and the TEF button, and the current
// value of this terminal's NFC-e number generator (read without advancing it).
//
// Include as: #include "cash/PreparacaoConfiguracoes.h"

#include <cstdint>
#include <optional>
#include <string>

#include "config/ChavesMenu.h"
#include "platform/db/Database.h"

namespace morvela::cash {

struct PreparacaoConfiguracoes {
  bool peloOperador = true;  // the operator holds permission 103 (else a supervisor authorised it)
  int left = 13, top = 0, width = 900, height = 600;
  bool cpfPinpadMarcado = false;
  bool cpfPinpadHabilitado = true;
  bool tefHabilitado = true;
  std::optional<std::int64_t> numeroNota;  // empty when the generator could not be read
  std::string erroNumeroNota;              // the failure's text then
};

// The preparation for `chaves` (config::LerChavesMenu); the generator SEQ_NFCE_<codigoEmissor> (digits only) is read
// here.
PreparacaoConfiguracoes PreparaConfiguracoes(db::Database& banco, const config::ChavesMenu& chaves, bool peloOperador,
                                             int larguraTela, const std::string& codigoEmissor);

}  // namespace morvela::cash
