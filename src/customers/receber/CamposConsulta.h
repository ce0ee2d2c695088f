#pragma once
// A column of the current row as the receipt screens keep it: text without CHAR padding, 0 for an
// empty number or amount, no date for an empty date.
//
// Include as: #include "customers/receber/CamposConsulta.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/Query.h"

namespace morvela::customers::receber::campos {

inline std::string Texto(const db::Query& q, const char* campo) {
  const db::Field f = q.FieldByName(campo);
  if (f.IsNull()) return {};
  std::string s = f.AsString();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
inline std::int32_t Inteiro(const db::Query& q, const char* campo) {
  const db::Field f = q.FieldByName(campo);
  return f.IsNull() ? 0 : f.AsInteger();
}
inline Currency Valor(const db::Query& q, const char* campo) {
  const db::Field f = q.FieldByName(campo);
  return f.IsNull() ? Currency() : f.AsCurrency();
}
inline std::optional<db::Date> Data(const db::Query& q, const char* campo) {
  const db::Field f = q.FieldByName(campo);
  if (f.IsNull()) return std::nullopt;
  return f.AsDate();
}

}  // namespace morvela::customers::receber::campos
