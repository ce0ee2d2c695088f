/*
 * Turns one column of a query's current row into a plain C++ value. Each reader goes through
 * ValorDaColuna, which looks the column up and folds a null and an absent optional column into one
 * nullopt. The reader then maps that nullopt to its empty value (text, plain numbers, money) or
 * passes it on where the return type can hold it.
 */
#include "platform/db/LeituraCampos.h"

namespace morvela::db {

namespace {

// The column's field, or nullopt for a null value or an absent optional column.
std::optional<Field> ValorDaColuna(const Query& q, std::string_view coluna, Coluna c) {
  // FieldByName throws for a name the statement does not have and FindField gives nullopt, so the
  // mode decides only what an absent column does.
  std::optional<Field> f = c == Coluna::Opcional ? q.FindField(coluna) : std::optional<Field>(q.FieldByName(coluna));
  if (!f || f->IsNull()) return std::nullopt;
  return f;
}

}  // namespace

std::string Texto(const Query& q, std::string_view coluna, Coluna c) {
  const auto f = ValorDaColuna(q, coluna, c);
  if (!f) return {};
  std::string s = f->AsString();
  const auto fim = s.find_last_not_of(' ');
  // Text of blanks only has no last non-blank, hence npos and an empty result; "AB  " has fim = 1
  // and keeps 2 characters.
  s.resize(fim == std::string::npos ? 0 : fim + 1);
  return s;
}

std::int32_t Inteiro(const Query& q, std::string_view coluna, Coluna c) {
  const auto f = ValorDaColuna(q, coluna, c);
  return f ? f->AsInteger() : 0;
}

std::int64_t Inteiro64(const Query& q, std::string_view coluna, Coluna c) {
  const auto f = ValorDaColuna(q, coluna, c);
  return f ? f->AsInt64() : 0;
}

std::optional<std::int32_t> InteiroAnulavel(const Query& q, std::string_view coluna, Coluna c) {
  const auto f = ValorDaColuna(q, coluna, c);
  if (!f) return std::nullopt;
  return f->AsInteger();
}

Currency Dinheiro(const Query& q, std::string_view coluna, Coluna c) {
  const auto f = ValorDaColuna(q, coluna, c);
  return f ? f->AsCurrency() : Currency::Zero();
}

double Numero(const Query& q, std::string_view coluna, Coluna c) {
  const auto f = ValorDaColuna(q, coluna, c);
  return f ? f->AsDouble() : 0.0;
}

std::optional<Date> Data(const Query& q, std::string_view coluna, Coluna c) {
  const auto f = ValorDaColuna(q, coluna, c);
  if (!f) return std::nullopt;
  return f->AsDate();
}

std::optional<Time> Hora(const Query& q, std::string_view coluna, Coluna c) {
  const auto f = ValorDaColuna(q, coluna, c);
  if (!f) return std::nullopt;
  return f->AsTime();
}

std::optional<DateTime> DataHora(const Query& q, std::string_view coluna, Coluna c) {
  const auto f = ValorDaColuna(q, coluna, c);
  if (!f) return std::nullopt;
  return f->AsDateTime();
}

}  // namespace morvela::db
