/*
 * Tests and completes folder texts, adding at most one '/' and leaving an empty text empty.
 */
#include "fiscal/services/CaminhoPasta.h"

namespace morvela::fiscal {

bool TerminaComSeparador(std::string_view caminho) noexcept {
  return !caminho.empty() && (caminho.back() == '/' || caminho.back() == '\\');
}

std::string ComSeparador(std::string pasta) {
  if (!pasta.empty() && !TerminaComSeparador(pasta)) pasta += '/';
  return pasta;
}

}  // namespace morvela::fiscal
