#include "platform/types/ValorDigitado.h"

namespace morvela {

ValorDigitado LeValorDigitado(std::string_view texto) noexcept {
  ValorDigitado r;
  Currency v;
  if (!Currency::TryParseBR(texto, v)) return r;
  const std::size_t virgula = texto.find(',');
  if (virgula != std::string_view::npos) {
    std::size_t casas = 0;
    // Every digit after the comma counts (a dot there is dropped by the reading, as everywhere).
    for (std::size_t i = virgula + 1; i < texto.size(); ++i) casas += texto[i] >= '0' && texto[i] <= '9';
    if (casas > 2) {
      r.leitura = LeituraValor::CasasDemais;
      return r;
    }
  }
  r.leitura = LeituraValor::Lido;
  r.valor = v;
  return r;
}

}  // namespace morvela
