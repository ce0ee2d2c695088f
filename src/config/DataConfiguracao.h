#pragma once
// A date setting (Config.ini [BANCOS] DATA_REFORMA, the panel's "Data Reforma Tributária"): "dd/mm/aaaa" naming a
// day that exists. Checked where it is typed, saved and read.
//
// Include as: #include "config/DataConfiguracao.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace morvela::config {

// The tax-reform date when Config.ini names none, or names none that exists.
inline constexpr const char* kDataReformaPadrao = "01/10/2025";

// The day "dd/mm/aaaa" names (years 1900 to 2999); nullopt for any other text, or a day that does not exist.
inline std::optional<std::chrono::year_month_day> LeDataConfiguracao(std::string_view texto) {
  auto numero = [&](std::size_t pos, std::size_t n, int& out) {
    for (std::size_t i = pos; i < pos + n; ++i)
      if (texto[i] < '0' || texto[i] > '9') return false;
    return std::from_chars(texto.data() + pos, texto.data() + pos + n, out).ec == std::errc{};
  };
  int d = 0, m = 0, a = 0;
  if (texto.size() != 10 || texto[2] != '/' || texto[5] != '/' || !numero(0, 2, d) || !numero(3, 2, m) ||
      !numero(6, 4, a) || a < 1900 || a > 2999 || m < 1 || m > 12 || d < 1)
    return std::nullopt;
  const std::chrono::year_month_day dia{std::chrono::year{a}, std::chrono::month{static_cast<unsigned>(m)},
                                        std::chrono::day{static_cast<unsigned>(d)}};
  if (!dia.ok()) return std::nullopt;
  return dia;
}

// What is said of a date setting that names no day: the field, the text and the form expected.
inline std::string MotivoDataInvalida(std::string_view texto) {
  return "\"" + std::string(texto) + "\" não é uma data que exista (use dd/mm/aaaa)";
}

// While typed: digits and slashes in the places of "dd/mm/aaaa"; a complete text must name a day that exists.
enum class DigitacaoData { Aceita, Incompleta, Recusada };
inline DigitacaoData AvaliaDigitacaoData(std::string_view texto) {
  if (texto.size() > 10) return DigitacaoData::Recusada;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const bool barra = i == 2 || i == 5;
    if (barra ? texto[i] != '/' : (texto[i] < '0' || texto[i] > '9')) return DigitacaoData::Recusada;
  }
  if (texto.size() < 10) return DigitacaoData::Incompleta;
  return LeDataConfiguracao(texto) ? DigitacaoData::Aceita : DigitacaoData::Recusada;
}

}  // namespace morvela::config
