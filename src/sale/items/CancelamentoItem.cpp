#include "sale/items/CancelamentoItem.h"

namespace morvela::sale::items {

namespace {
std::string_view SemBrancos(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}
}  // namespace

std::optional<std::int32_t> SequenciaDoCancelamento(std::string_view resposta, std::int32_t ultimaLinha) {
  const std::string_view t = SemBrancos(resposta);
  if (t.empty()) throw SomenteNumeros();
  for (char c : t)
    if (c < '0' || c > '9') throw SomenteNumeros();
  std::size_t i = 0;
  while (i + 1 < t.size() && t[i] == '0') ++i;  // leading zeros name the same line
  if (t.size() - i > 9) return std::nullopt;
  std::int32_t n = 0;
  for (; i < t.size(); ++i) n = n * 10 + (t[i] - '0');
  if (n < 1 || n > ultimaLinha) return std::nullopt;
  return n;
}

std::string TextoSequenciaInvalida(std::string_view resposta) {
  return "Sequência: " + std::string(resposta) + " Inválida";
}

}  // namespace morvela::sale::items
