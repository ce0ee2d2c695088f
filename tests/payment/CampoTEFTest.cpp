/*
 * Checks the payment rules that need no screen: amounts typed as cents, input masks, the
 * characters a field type takes, the cashback limit and percentages of an amount. The tests call
 * free functions directly, mostly from tables of input and expected result, and share no state, so
 * a failing row names its own input.
 */
#include "PagamentoTeste.h"
#include "payment/model/CampoTEF.h"
#include "payment/model/ModeloPagamento.h"

#include <gtest/gtest.h>

using namespace morvela;
using namespace morvela::payment;

namespace {
using namespace morvela::payment::teste;
}  // namespace

// The digits are read as cents and anything else is skipped, so "12" gives 0,12 and an already
// formatted "R$ 1,23" gives 1,23 again. The answer has no prefix or thousands separator and uses a
// point: "123456" shows as "1.234,56" but answers "1234.56".
TEST(CampoTEF, CentavosDigitados) {
  struct {
    const char* texto;
    bool milhar;
    const char* prefixo;
    const char* mostrado;
    const char* resposta;
  } casos[] = {
      {"1", false, "R$ ", "R$ 0,01", "0.01"},       {"12", false, "R$ ", "R$ 0,12", "0.12"},
      {"R$ 1,23", false, "R$ ", "R$ 1,23", "1.23"}, {"1250", true, "", "12,50", "12.50"},
      {"123456", true, "", "1.234,56", "1234.56"},  {"", true, "", "0,00", "0.00"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(TextoCentavos(c.texto, c.milhar, c.prefixo), c.mostrado) << c.texto;
    EXPECT_EQ(RespostaCentavos(c.texto), c.resposta) << c.texto;
  }
}

TEST(CampoTEF, Mascara) {
  const std::string m = NormalizaMascara("@@/@@/@@@@");
  EXPECT_EQ(m, "**/**/****");
  const std::u32string mu(m.begin(), m.end());
  EXPECT_EQ(AplicaMascara(mu, U"15122026"), U"15/12/2026");
  EXPECT_EQ(AplicaMascara(mu, U"151"), U"15/1");
  EXPECT_EQ(SemLiteraisMascara(mu, U"15/12/2026"), U"15122026");
  // Retyping over a formatted text keeps the characters, not the literals.
  EXPECT_EQ(AplicaMascara(mu, SemLiteraisMascara(mu, U"15/122")), U"15/12/2");
  // Ten mask characters less the two slashes.
  EXPECT_EQ(PosicoesMascara(mu), 8);
}

TEST(CampoTEF, CaracteresPorTipo) {
  struct {
    TTipoCampo tipo;
    char32_t entrada;
    bool aceito;
    char32_t saida;
  } casos[] = {
      {TTipoCampo::tcoNumeric, U'5', true, U'5'},   {TTipoCampo::tcoNumeric, U'a', false, U'a'},
      {TTipoCampo::tcoCurrency, U',', false, U','}, {TTipoCampo::tcoAlfa, U'a', true, U'A'},
      {TTipoCampo::tcoAlfa, U'1', false, U'1'},     {TTipoCampo::tcoAlfaNum, U'ç', true, U'Ç'},
      {TTipoCampo::tcoAlfaNum, U'-', false, U'-'},  {TTipoCampo::tcoString, U'-', true, U'-'},
  };
  for (const auto& c : casos) {
    // A copy, because the call may rewrite its argument: 'a' comes back as 'A' for tcoAlfa, while
    // a refused character comes back unchanged.
    char32_t x = c.entrada;
    EXPECT_EQ(AceitaCaractereCampo(c.tipo, x), c.aceito) << static_cast<int>(c.entrada);
    EXPECT_EQ(x, c.saida);
  }
}

TEST(Cashback, LimitadoAoSaldoDoClienteEAoSaldoAPagar) {
  struct {
    const char* digitado;
    const char* cliente;
    const char* saldo;
    ResultadoCashback resultado;
    const char* valor;
  } casos[] = {
      {"0", "10", "50", ResultadoCashback::Ignorado, "0"},
      {"-1", "10", "50", ResultadoCashback::Ignorado, "-1"},
      {"10,01", "10", "50", ResultadoCashback::AcimaDoDisponivel, "10,01"},
      {"10", "10", "50", ResultadoCashback::Aceito, "10"},
      {"10", "12,50", "4,99", ResultadoCashback::Aceito, "4,99"},
  };
  // The customer's balance refuses, the balance to pay only reduces: 10,01 against 10 is refused
  // and returned as typed, while 10 against 4,99 to pay is accepted as 4,99.
  for (const auto& c : casos) {
    const auto r = ConfereValorCashback(C(c.digitado), C(c.cliente), C(c.saldo));
    EXPECT_EQ(r.resultado, c.resultado) << c.digitado;
    EXPECT_EQ(r.valor, C(c.valor)) << c.digitado;
  }
}

TEST(Percentual, MeioCentavoAoPar) {
  // 5 % of 2,50 is 0,125, a tie, which goes to the even cent 0,12; 0,135 goes up to 0,14 by the
  // same rule.
  EXPECT_EQ(PercentualDe(C("2,50"), C("5")), C("0,12"));
  EXPECT_EQ(PercentualDe(C("2,70"), C("5")), C("0,14"));  // 0,135
  EXPECT_EQ(PercentualDe(C("200"), C("10")), C("20"));
  EXPECT_EQ(PercentualDe(C("1,0001"), C("12,5")), C("0,13"));  // 0,1250125: above the half
}
