/*
 * Finds the key of the note that holds a duplicated number in the reason text, and words one
 * warning for the numbers found taken.
 */
#include "nfce/OutroTerminalNaSerie.h"

namespace morvela::nfce {

std::string ChaveNoMotivoDeDuplicidade(const std::string& xMotivo) {
  const std::string abre = "[chNFe:";
  const auto i = xMotivo.find(abre);
  if (i == std::string::npos) return {};
  // The search starts after the tag, so an earlier bracket cannot end the key.
  const auto f = xMotivo.find(']', i + abre.size());
  if (f == std::string::npos) return {};
  return xMotivo.substr(i + abre.size(), f - i - abre.size());
}

std::string AvisoOutroTerminalNaSerie(const std::vector<NumeroDeOutroTerminal>& numeros) {
  if (numeros.empty()) return {};
  constexpr const char* kCausa =
      "outro terminal emite nesta série com outro banco de dados. Cada banco de dados precisa de uma série própria "
      "(PDV.ini, série da NFC-e).";
  // The plural text names only this entry's series, so the list must hold numbers of one series.
  const NumeroDeOutroTerminal& n = numeros.front();
  if (numeros.size() == 1)
    return "Erro PDV 20322 - NFC-e nº " + std::to_string(n.numero) + " da série " + n.serie + " já usada pela NFC-e " +
           n.chave + ", que este PDV não emitiu: " + kCausa;
  std::string lista;
  for (std::size_t i = 0; i < numeros.size(); ++i) {
    // Numbers 5, 6 and 7 read "5, 6 e 7".
    if (i > 0) lista += i + 1 == numeros.size() ? " e " : ", ";
    lista += std::to_string(numeros[i].numero);
  }
  return "Erro PDV 20322 - NFC-e nº " + lista + " da série " + n.serie +
         " já usadas por NFC-e que este PDV não emitiu: " + kCausa;
}

}  // namespace morvela::nfce
