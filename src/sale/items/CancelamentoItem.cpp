/*
 * Checks the typed answer in a fixed order: length first, then digits, then the range of the
 * sale's lines. An answer that is too long or out of range yields nullopt, while one that is short
 * enough but not numeric throws.
 */
#include "sale/items/CancelamentoItem.h"

namespace morvela::sale::items {

namespace {
std::string_view SemBrancos(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// Characters of UTF-8 text (continuation bytes not counted).
std::size_t CaracteresDaResposta(std::string_view t) {
  std::size_t n = 0;
  for (char c : t)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

std::optional<std::int32_t> SequenciaDoCancelamento(std::string_view resposta, std::int32_t ultimaLinha,
                                                    AutorizouCancelamento quem) {
  const std::size_t maximo = quem == AutorizouCancelamento::Operador ? 3 : 2;
  if (CaracteresDaResposta(resposta) > maximo) return std::nullopt;
  const std::string_view t = SemBrancos(resposta);
  if (t.empty()) throw SomenteNumeros();
  for (char c : t)
    if (c < '0' || c > '9') throw SomenteNumeros();
  std::size_t i = 0;
  while (i + 1 < t.size() && t[i] == '0') ++i;  // leading zeros name the same line
  std::int32_t n = 0;
  // At most three digits get this far, so n cannot pass 999 and needs no overflow check.
  for (; i < t.size(); ++i) n = n * 10 + (t[i] - '0');
  if (n < 1 || n > ultimaLinha) return std::nullopt;
  return n;
}

std::string TextoSequenciaInvalida(std::string_view resposta) {
  return "Sequência: " + std::string(resposta) + " Inválida";
}

}  // namespace morvela::sale::items
