#pragma once
// Column reads shared by the quote search and the quote load: CHAR columns come back padded,
// NULL reads as empty or zero.
//
// Include as: #include "customers/orcamentos/CamposOrcamento.h"

#include <cstdint>
#include <string>

#include "platform/db/Query.h"
#include "platform/types/Currency.h"

namespace morvela::customers::orcamentos::campos {

inline std::string Texto(const db::Query& q, const char* nome) {
  const auto f = q.FieldByName(nome);
  if (f.IsNull()) return {};
  std::string s = f.AsString();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline Currency Moeda(const db::Query& q, const char* nome) {
  const auto f = q.FieldByName(nome);
  return f.IsNull() ? Currency() : f.AsCurrency();
}

inline std::int32_t Inteiro(const db::Query& q, const char* nome) {
  const auto f = q.FieldByName(nome);
  return f.IsNull() ? 0 : f.AsInteger();
}

}  // namespace morvela::customers::orcamentos::campos
