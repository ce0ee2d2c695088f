/*
 * Turns a list of terms into the SQL text and the bound parameters that pick titles. Sql holds the
 * fixed text of each term, ClausulaWhere joins those texts, and VinculaParametros then binds a
 * value to the parameter names they mention. Both need the same term list, and the query they
 * serve must give TITULOS the alias t. The filter values go into the parameters and not into the
 * text.
 */
#include "customers/receber/CondicaoTitulos.h"

#include <algorithm>
#include <stdexcept>

#include "platform/types/Digits.h"

namespace morvela::customers::receber {

namespace {

const char* Sql(Termo t) {
  switch (t) {
    case Termo::Aberto: return "t.STATUS_PAG = '0'";
    case Termo::Recebido: return "t.STATUS_PAG = '2'";
    // A null flag counts as not cancelled through coalesce; a plain <> would give null and drop
    // the row.
    case Termo::NaoCancelado: return "coalesce(t.FLG_CANCELA, 'N') <> 'S'";
    case Termo::Cliente: return "t.CODCLIENTE = :PCod";
    case Termo::VenceHoje: return "cast(t.VENCIMENTO as date) = :PHoje";
    case Termo::VenceAntesDeHoje: return "cast(t.VENCIMENTO as date) < :PHoje";
    case Termo::VenceDepoisDeHoje: return "cast(t.VENCIMENTO as date) > :PHoje";
    case Termo::VenceDesdeHoje: return "cast(t.VENCIMENTO as date) >= :PHoje";
    case Termo::VenceNoPeriodo: return "cast(t.VENCIMENTO as date) between :PDataIni and :PDataFim";
    case Termo::VenceAntesDoFinal: return "cast(t.VENCIMENTO as date) < :PDataFim";
    case Termo::LancadoNoPeriodo: return "cast(t.DT_LANCAMENTO as date) between :PDataIni and :PDataFim";
    case Termo::LancadoDepoisDeHoje: return "cast(t.DT_LANCAMENTO as date) > :PHoje";
  }
  // A value outside the enum matches no row, so it cannot widen the result.
  return "1 = 0";
}

bool Tem(const Condicao& c, std::initializer_list<Termo> termos) {
  return std::any_of(termos.begin(), termos.end(),
                     [&](Termo t) { return std::find(c.begin(), c.end(), t) != c.end(); });
}

}  // namespace

db::Date DataZero() { return db::Date{std::chrono::year{1899}, std::chrono::month{12}, std::chrono::day{30}}; }

std::string ClausulaWhere(const Condicao& condicao) {
  std::string s;
  for (Termo t : condicao) {
    s += s.empty() ? " where " : " and ";
    s += Sql(t);
  }
  return s;
}

void VinculaParametros(db::Query& q, const Condicao& c, const ValoresFiltro& v) {
  if (Tem(c, {Termo::Cliente})) {
    const std::string codigo = v.codigoCliente;
    // Nine digits at most keep std::stoi in range: 999999999 fits a 32-bit int, while ten digits
    // may not.
    if (!text::AllDigits(codigo) || codigo.size() > 9)
      throw std::invalid_argument("código de cliente inválido: '" + codigo + "'");
    q.ParamByName("PCod").AsInteger(std::stoi(codigo));
  }
  // A new term that uses a parameter must join these lists too, or that parameter stays unbound.
  if (Tem(c, {Termo::VenceHoje, Termo::VenceAntesDeHoje, Termo::VenceDepoisDeHoje, Termo::VenceDesdeHoje,
              Termo::LancadoDepoisDeHoje}))
    q.ParamByName("PHoje").AsDate(v.hoje);
  if (Tem(c, {Termo::VenceNoPeriodo, Termo::LancadoNoPeriodo}))
    q.ParamByName("PDataIni").AsDate(v.inicial.value_or(DataZero()));
  if (Tem(c, {Termo::VenceNoPeriodo, Termo::VenceAntesDoFinal, Termo::LancadoNoPeriodo}))
    q.ParamByName("PDataFim").AsDate(v.final.value_or(DataZero()));
}

}  // namespace morvela::customers::receber
