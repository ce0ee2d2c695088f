#pragma once
// The two families of code conversions between enumeration values and the
// code texts of the XML.
//
// Strict family: an ordinal table with exactly one code per value in
// declaration order. Reading compares exactly (letter case counts), takes the
// first equal code and fails (or raises EPdkException) when none is equal.
//
// Lenient family: an ordered table of (code, value) rows. Reading ignores the
// case of ASCII letters and scans every row, so the last matching row wins;
// when nothing matches, `ok` is false and the first row's value is returned.
// Writing takes the code of the last row holding the value, the empty text
// when no row holds it. Nothing is trimmed in either family.
//
// Include as: #include "fiscal/document/ConversionFramework.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "fiscal/document/PdkException.h"

namespace morvela::fiscal {

// True when both texts are equal ignoring the case of ASCII letters.
bool SameTextAscii(std::string_view a, std::string_view b) noexcept;

// Generic lenient lookups over the two columns of a row table (codes and
// enumeration ordinals, same length).
int StrToEnumVar(bool& ok, std::string_view s, std::span<const std::string_view> codes, std::span<const int> values);
std::string EnumVarToStr(int value, std::span<const std::string_view> codes, std::span<const int> values);

// One row of a lenient table.
template <typename E>
struct TCodeRow {
  std::string_view code;
  E value;
};

// A whole row table as the span the lenient lookups take.
template <typename E, std::size_t N>
constexpr std::span<const TCodeRow<E>> CodeRows(const std::array<TCodeRow<E>, N>& rows) {
  return {rows.data(), N};
}

template <typename E>
E LenientStrTo(bool& ok, std::string_view s, std::span<const TCodeRow<E>> rows) {
  const TCodeRow<E>* found = nullptr;
  for (const auto& row : rows) {
    if (SameTextAscii(s, row.code)) found = &row;  // no break: the last match wins
  }
  ok = found != nullptr;
  if (found) return found->value;
  return rows.empty() ? E{} : rows.front().value;
}

template <typename E>
std::string LenientToStr(E value, std::span<const TCodeRow<E>> rows) {
  std::string_view code;
  for (const auto& row : rows) {
    if (row.value == value) code = row.code;  // the last row holding the value wins
  }
  return std::string(code);
}

// Strict ordinal table: codes[i] is the code of the value with ordinal i.
template <typename E, std::size_t N>
struct TOrdinalTable {
  std::string_view typeName;  // named in the message of the raising reader
  std::array<std::string_view, N> codes;
};

template <typename E, std::size_t N>
std::string StrictToStr(E value, const TOrdinalTable<E, N>& table) {
  const auto i = static_cast<std::size_t>(value);
  return i < N ? std::string(table.codes[i]) : std::string();
}

template <typename E, std::size_t N>
bool StrictTryStrTo(std::string_view s, E& value, const TOrdinalTable<E, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table.codes[i] == s) {  // exact, first match
      value = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

// "Valor string inválido para <type>: <text>"
[[noreturn]] void RaiseValorStringInvalido(std::string_view typeName, std::string_view s);

template <typename E, std::size_t N>
E StrictStrTo(std::string_view s, const TOrdinalTable<E, N>& table) {
  E value{};
  if (!StrictTryStrTo(s, value, table)) RaiseValorStringInvalido(table.typeName, s);
  return value;
}

}  // namespace morvela::fiscal
