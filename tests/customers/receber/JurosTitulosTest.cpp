// The daily interest of a title: none on the due day, then the factor from the fractional days
// late, the single selection held to four decimals and the select-all rounded to cents, at the
// half-way cases.
#include "customers/receber/JurosTitulos.h"

#include <gtest/gtest.h>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace juros_titulos_test {
namespace {

using namespace morvela;
using namespace morvela::customers::receber;
using namespace std::chrono;

namespace {

Currency C(const char* t) { return Currency::ParseBR(t); }

db::DateTime Em(int dia, int hora, int minuto = 0) {
  return db::MakeDateTime(db::Date{year{2026}, month{3}, day{static_cast<unsigned>(dia)}},
                          hours(hora) + minutes(minuto));
}

struct Caso {
  const char* nome;
  int vencimento;  // day of March 2026
  db::DateTime agora;
  const char* juro;
  const char* total;
  const char *fator, *sozinho, *todos;
};

const Caso kCasos[] = {
    {"vence hoje, meio-dia: no dia do vencimento não há juros", 10, Em(10, 12), "1", "100,00", "0", "0", "0"},
    {"vence amanhã: sem juros", 11, Em(10, 12), "1", "100,00", "0", "0", "0"},
    {"à meia-noite do vencimento ainda não atrasou", 10, Em(10, 0), "1", "100,00", "0", "0", "0"},
    {"no último minuto do dia do vencimento ainda sem juros", 10, Em(10, 23, 59), "1", "100,00", "0", "0", "0"},
    {"à meia-noite do dia seguinte: um dia", 10, Em(11, 0), "1", "100,00", "1", "1", "1,00"},
    {"venceu ontem, às 18h: 1,75 dia", 9, Em(10, 18), "1", "100,00", "1,75", "1,75", "1,75"},
    {"fator 0,125: sozinho 0,125, todos 0,12", 9, Em(10, 0), "0,125", "100,00", "0,125", "0,125", "0,12"},
    {"fator 0,495 arredonda para 0,50 na seleção de todos", 9, Em(10, 12), "0,33", "50,00", "0,495", "0,2475", "0,25"},
    {"fator 0,165 arredonda para 0,16 (par) e juros 0,08", 9, Em(10, 0), "0,165", "50,00", "0,165", "0,0825", "0,08"},
    {"um dia e um terço: fator em quatro casas", 9, Em(10, 8), "1", "100,00", "1,3333", "1,3333", "1,33"},
    {"trinta dias de atraso", 8, db::MakeDateTime(db::Date{year{2026}, month{4}, day{7}}, hours(0)), "0,33", "1.234,56",
     "9,9", "122,2214", "122,22"},
};

}  // namespace

class JurosTitulos : public ::testing::TestWithParam<Caso> {};

TEST_P(JurosTitulos, FatorEJurosDasDuasSelecoes) {
  const Caso& c = GetParam();
  const db::Date venc{year{2026}, month{3}, day{static_cast<unsigned>(c.vencimento)}};
  const Currency fator = FatorJuros(venc, c.agora, C(c.juro));
  EXPECT_EQ(fator, C(c.fator)) << fator.FormatBRNoGrouping(4);
  EXPECT_EQ(JurosSelecao(C(c.total), fator), C(c.sozinho)) << JurosSelecao(C(c.total), fator).FormatBRNoGrouping(4);
  EXPECT_EQ(JurosSelecaoTodos(C(c.total), fator), C(c.todos))
      << JurosSelecaoTodos(C(c.total), fator).FormatBRNoGrouping(4);
}

INSTANTIATE_TEST_SUITE_P(Casos, JurosTitulos, ::testing::ValuesIn(kCasos));

}  // namespace
}  // namespace juros_titulos_test
