/*
 * Turns the fuel code held in tpComb into its fixed description: CodeOf reads the text as a
 * number, CombDescricao uses that number as a table position, and a text without an entry comes
 * back unchanged.
 */
#include "fiscal/document/VeicProd.h"

#include <array>
#include <charconv>
#include <string_view>

namespace morvela::fiscal {

namespace {

// The order is the lookup key: index i belongs to code i + 1, so "16" reads index 15 and an
// inserted or reordered line would shift the descriptions.
constexpr std::array<std::string_view, 18> kCombustiveis = {
    "01 - ALCOOL",
    "02 - GASOLINA",
    "03 - DIESEL",
    "04 - GASOGENIO",
    "05 - GAS METANO",
    "06 - ELETRICO/FONTE INTERNA",
    "07 - ELETRICO/FONTE EXTERNA",
    "08 - GASOL/GAS NATURAL COMBUSTIVEL",
    "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
    "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
    "11 - VIDE/CAMPO/OBSERVACAO",
    "12 - ALCOOL/GAS NATURAL VEICULAR",
    "13 - GASOLINA/GAS NATURAL VEICULAR",
    "14 - DIESEL/GAS NATURAL VEICULAR",
    "15 - GAS NATURAL VEICULAR",
    "16 - ALCOOL/GASOLINA",
    "17 - GASOLINA/ALCOOL/GAS NATURAL",
    "18 - GASOLINA/ELETRICO",
};

// The code as a whole decimal number (leading blanks and a sign allowed);
// 0 when the text is not a number.
int CodeOf(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed: "08x" stops early and gives 0, below the first code.
  if (ec != std::errc() || ptr != end) return 0;
  return value;
}

}  // namespace

std::string TveicProd::CombDescricao() const {
  const int code = CodeOf(tpComb);
  if (code >= 1 && code <= static_cast<int>(kCombustiveis.size()))
    return std::string(kCombustiveis[static_cast<std::size_t>(code - 1)]);
  return tpComb;
}

}  // namespace morvela::fiscal
