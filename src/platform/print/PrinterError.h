#pragma once
// The one error of the receipt-printer layer: what() is a readable Portuguese
// text for the operator ("Erro PDV nnn - ..." is put in front by the caller);
// `Causa` keeps the different causes apart.
//
// Include as: #include "platform/print/PrinterError.h"

#include <stdexcept>
#include <string>

namespace morvela::print {

enum class CausaFalha {
  PortaNaoDefinida,  // no port in the settings
  PortaInexistente,  // the device or the folder does not exist
  PortaOcupada,      // the device is held by another program
  SemPermissao,
  ConexaoRecusada,  // nothing listens on the printer's address
  ConexaoFechada,   // the printer dropped the connection in the middle of a job
  TempoEsgotado,    // the printer took no data within the time-out
  SemPapel,         // the printer reports paper end
  TampaAberta,
  Configuracao,  // a setting the port cannot take (speed, address)
  Falha,         // anything else the system reported
};

class PrinterError : public std::runtime_error {
 public:
  PrinterError(CausaFalha causa, const std::string& texto) : std::runtime_error(texto), causa_(causa) {}
  CausaFalha Causa() const noexcept { return causa_; }

 private:
  CausaFalha causa_;
};

}  // namespace morvela::print
