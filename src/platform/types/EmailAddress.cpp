/*
 * Checks an address by cutting it at its single '@' and testing each side with its own rule. The
 * domain is walked label by label, and the first bad part ends the check with false. Nothing is
 * trimmed or changed.
 */
#include "platform/types/EmailAddress.h"

#include <algorithm>

namespace morvela::docs {

namespace {

bool Letra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Digito(char c) { return c >= '0' && c <= '9'; }

bool ParteLocal(std::string_view t) {
  if (t.empty() || t.size() > 64 || t.front() == '.' || t.back() == '.') return false;
  if (t.find("..") != std::string_view::npos) return false;
  return std::all_of(t.begin(), t.end(), [](char c) {
    return Letra(c) || Digito(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-' || c == '\'';
  });
}

bool Rotulo(std::string_view r) {
  if (r.empty() || r.size() > 63 || r.front() == '-' || r.back() == '-') return false;
  return std::all_of(r.begin(), r.end(), [](char c) { return Letra(c) || Digito(c) || c == '-'; });
}

bool Dominio(std::string_view d) {
  if (d.empty() || d.size() > 253) return false;
  std::size_t rotulos = 0;
  std::string_view ultimo;
  for (std::size_t inicio = 0;;) {
    const std::size_t ponto = d.find('.', inicio);
    // For "loja.com" the passes take "loja", then "com". A trailing dot leaves an empty last
    // label, which Rotulo refuses.
    ultimo = d.substr(inicio, ponto == std::string_view::npos ? std::string_view::npos : ponto - inicio);
    if (!Rotulo(ultimo)) return false;
    ++rotulos;
    if (ponto == std::string_view::npos) break;
    inicio = ponto + 1;
  }
  return rotulos >= 2 && ultimo.size() >= 2 && std::all_of(ultimo.begin(), ultimo.end(), Letra);
}

}  // namespace

bool ValidarEmail(std::string_view email) {
  const std::size_t arroba = email.find('@');
  if (arroba == std::string_view::npos || email.find('@', arroba + 1) != std::string_view::npos) return false;
  return ParteLocal(email.substr(0, arroba)) && Dominio(email.substr(arroba + 1));
}

}  // namespace morvela::docs
