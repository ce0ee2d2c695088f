#pragma once
// Reading a column of a query's current row, by one rule for the whole program:
//
//   - A column the statement does not return is a programming fault: the read raises the
//     layer's DatabaseError ("Campo não encontrado: X", with the statement in Sql()), never an
//     empty value. Where a column may truly be absent (a `select *` over a table an older schema
//     lacks columns of, a closed or failed query read as all-null), the caller says so with
//     Coluna::Opcional and reads the empty value.
//   - Null (or no current row) reads as "" / 0 / zero money / nullopt.
//   - Text loses its trailing blanks (Firebird pads CHAR columns and CHAR expressions to their
//     width; trailing blanks of a VARCHAR go too). Leading blanks stay. Blob content is read
//     with Field::AsBlob, as stored.
//
//   db::Texto(q, "NOME")   db::Dinheiro(q, "VL_TOTAL")   db::Data(q, "DATAPED")

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "platform/types/Currency.h"

namespace morvela::db {

enum class Coluna {
  Exigida,  // absent: DatabaseError naming the column and the statement
  Opcional  // absent: the empty value
};

std::string Texto(const Query& q, std::string_view coluna, Coluna c = Coluna::Exigida);
std::int32_t Inteiro(const Query& q, std::string_view coluna, Coluna c = Coluna::Exigida);
std::int64_t Inteiro64(const Query& q, std::string_view coluna, Coluna c = Coluna::Exigida);
// nullopt for null (and for an absent optional column), where "no value" differs from 0.
std::optional<std::int32_t> InteiroAnulavel(const Query& q, std::string_view coluna, Coluna c = Coluna::Exigida);
// NUMERIC/DECIMAL read exactly; a DOUBLE PRECISION column through Currency::FromDouble.
Currency Dinheiro(const Query& q, std::string_view coluna, Coluna c = Coluna::Exigida);
// Quantities and weights kept as DOUBLE PRECISION.
double Numero(const Query& q, std::string_view coluna, Coluna c = Coluna::Exigida);
std::optional<Date> Data(const Query& q, std::string_view coluna, Coluna c = Coluna::Exigida);
std::optional<Time> Hora(const Query& q, std::string_view coluna, Coluna c = Coluna::Exigida);
std::optional<DateTime> DataHora(const Query& q, std::string_view coluna, Coluna c = Coluna::Exigida);

}  // namespace morvela::db
