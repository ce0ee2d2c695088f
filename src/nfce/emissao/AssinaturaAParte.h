#pragma once
// The note of an attempt signed and validated on a thread of its own while the
// caller's thread waits on a synchronous write that does not depend on it (the
// commit of the attempt's number). The note is the caller's again once Espera
// returned; nothing else touches it meanwhile. A thread that cannot be started
// leaves the work to Espera, on the caller's thread.
//
// Include as: #include "nfce/emissao/AssinaturaAParte.h"

#include <optional>
#include <string>
#include <thread>

#include "fiscal/services/NotaFiscal.h"

namespace morvela::nfce {

class AssinaturaAParte {
 public:
  AssinaturaAParte() = default;
  ~AssinaturaAParte();
  AssinaturaAParte(const AssinaturaAParte&) = delete;
  AssinaturaAParte& operator=(const AssinaturaAParte&) = delete;

  // Starts signing and validating `nota` (Assinar, then Validar).
  void Inicia(fiscal::NotaFiscal& nota);
  // Waits for that work: the text of its failure, nothing when the note is signed and valid (or when none was
  // started).
  std::optional<std::string> Espera();

 private:
  void Assina();

  fiscal::NotaFiscal* nota_ = nullptr;
  std::thread trabalho_;
  std::optional<std::string> erro_;
};

}  // namespace morvela::nfce
