/*
 * Appends text to a string, replacing the characters that canonical XML escapes. Both public
 * functions share one scanning template and differ only in the replacement table they pass; a null
 * from the table means the character is kept.
 */
#include "platform/xml/C14NEscape.h"

namespace morvela::xml {
namespace {

template <class Troca>
void Escapar(std::string_view texto, std::string& saida, Troca troca) {
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char* t = troca(texto[i]);
    if (!t) continue;
    // Unescaped runs are copied whole: in "a<b" the "a" is appended at index 1, and "b" follows
    // after the loop.
    saida.append(texto.substr(inicio, i - inicio));
    saida.append(t);
    inicio = i + 1;
  }
  saida.append(texto.substr(inicio));
}

}  // namespace

void EscaparTextoC14N(std::string_view texto, std::string& saida) {
  Escapar(texto, saida, [](char c) -> const char* {
    switch (c) {
      case '&': return "&amp;";
      case '<': return "&lt;";
      case '>': return "&gt;";
      case '\r': return "&#xD;";
      default: return nullptr;
    }
  });
}

void EscaparAtributoC14N(std::string_view texto, std::string& saida) {
  Escapar(texto, saida, [](char c) -> const char* {
    switch (c) {
      case '&': return "&amp;";
      case '<': return "&lt;";
      case '"': return "&quot;";
      case '\t': return "&#x9;";
      case '\n': return "&#xA;";
      case '\r': return "&#xD;";
      default: return nullptr;
    }
  });
}

}  // namespace morvela::xml
