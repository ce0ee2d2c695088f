/*
 * Hands the stretch from `de` onwards to memmem and turns the pointer it returns into an offset
 * from the start of `texto`.
 */
#include "platform/types/BuscaTexto.h"

#include <cstring>

namespace morvela::text {

std::size_t Encontra(std::string_view texto, std::string_view alvo, std::size_t de) noexcept {
  // Checked first: past the end, the subtraction below would wrap.
  if (de > texto.size()) return std::string_view::npos;
  if (alvo.empty()) return de;
  const void* achado = memmem(texto.data() + de, texto.size() - de, alvo.data(), alvo.size());
  return achado == nullptr ? std::string_view::npos
                           : static_cast<std::size_t>(static_cast<const char*>(achado) - texto.data());
}

}  // namespace morvela::text
