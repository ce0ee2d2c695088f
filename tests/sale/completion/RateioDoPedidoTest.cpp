// The order's amounts spread over its rows as every completion stores them: whole cents that add up to each
// amount, on top of each row's own discount and addition, no row below zero; and the sale's account of a
// receipt of titles, which offers no fee and no discount.
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "sale/completion/ContaDaVenda.h"
#include "sale/completion/Rateio.h"

using namespace morvela;
using namespace morvela::sale::completion;

namespace {

Currency R(const char* t) { return Currency::ParseBR(t); }

struct CasoPedido {
  const char* nome;
  std::vector<LinhaDoPedido> linhas;
  const char *desconto, *acrescimo;
  std::vector<std::pair<const char*, const char*>> esperado;  // each row's discount and addition
};

LinhaDoPedido L(int seq, const char* bruto, const char* desconto = "0", const char* acrescimo = "0") {
  return {seq, R(bruto), R(desconto), R(acrescimo)};
}

}  // namespace

TEST(RateioDoPedido, SharesAreWholeCentsThatAddUpOnTopOfTheRowsOwn) {
  const std::vector<CasoPedido> casos = {
      {"order discount and fee over rows without discounts",
       {L(1, "30,00"), L(2, "70,00")},
       "10,00",
       "10,00",
       {{"3,00", "3,00"}, {"7,00", "7,00"}}},
      {"the order discount goes to the rows without a discount of their own; the fee to all",
       {L(1, "50,00", "5,00"), L(2, "30,00"), L(3, "20,00")},
       "10,00",
       "5,00",
       {{"5,00", "2,50"}, {"6,00", "1,50"}, {"4,00", "1,00"}}},
      {"every row discounted: a voucher over all, by what each is worth after its own",
       {L(1, "30,00", "3,00"), L(2, "40,00", "2,50"), L(3, "30,00", "3,00")},
       "15,00",
       "0",
       {{"7,43", "0"}, {"8,65", "0"}, {"7,42", "0"}}},
      {"the rows without discount cannot hold it: every row takes a share, none below zero",
       {L(1, "10,00", "9,00"), L(2, "1,00")},
       "1,50",
       "0",
       {{"9,75", "0"}, {"0,75", "0"}}},
      {"cents left by rounding go to the largest rests",
       {L(1, "0,07"), L(2, "0,07"), L(3, "0,07")},
       "0,10",
       "0,11",
       {{"0,04", "0,04"}, {"0,03", "0,04"}, {"0,03", "0,03"}}},
      {"a quote line's own addition stays and the fee goes on top",
       {L(1, "30,00", "0", "1,50"), L(2, "40,00", "4,00")},
       "0",
       "12,00",
       {{"0", "6,64"}, {"4,00", "6,86"}}},
      {"a row of no value takes nothing", {L(1, "9,00"), L(2, "0,00")}, "0,90", "0,90", {{"0,90", "0,90"}, {"0", "0"}}},
  };
  for (const CasoPedido& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::vector<LinhaRateada> r =
        RateiaPedido(c.linhas, {.descontoPedido = R(c.desconto), .taxaServico = R(c.acrescimo)});
    ASSERT_EQ(r.size(), c.esperado.size());
    Currency descontos, acrescimos, proprios, propriosAcrescimos;
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].SEQ, c.linhas[i].SEQ);
      EXPECT_EQ(r[i].desconto, R(c.esperado[i].first)) << "row " << i + 1;
      EXPECT_EQ(r[i].acrescimo, R(c.esperado[i].second)) << "row " << i + 1;
      EXPECT_GE(r[i].Liquido(), Currency()) << "row " << i + 1;
      descontos += r[i].desconto;
      acrescimos += r[i].acrescimo;
      proprios += c.linhas[i].desconto;
      propriosAcrescimos += c.linhas[i].acrescimo;
    }
    EXPECT_EQ(descontos - proprios, R(c.desconto));
    EXPECT_EQ(acrescimos - propriosAcrescimos, R(c.acrescimo));
  }
}

TEST(RateioDoPedido, ADiscountAboveTheRowsIsRefused) {
  EXPECT_THROW(RateiaPedido({L(1, "10,00", "2,00")}, {.descontoPedido = R("8,01")}), std::invalid_argument);
}

// A receipt of titles: no fee and no discount offered, and the completion refuses one handed to it.
TEST(ContaDaVenda, AReceiptOfTitlesIsOfferedNoFeeNorDiscount) {
  ConfiguracaoConclusao config;
  config.cobraServico = true;
  config.percServico = R("10");
  PlanoItens plano;
  LinhaItens l;
  l.SEQ = 1;
  l.PRECO = R("100,00");
  l.QUANTIDADE = R("1");
  plano.linhas = {l};
  ValoresDaConta v;
  v.recebimentoTitulos = true;
  const ContaDaVenda titulos(config, plano, v);
  EXPECT_EQ(titulos.TaxaServico(), Currency());
  EXPECT_FALSE(titulos.DescontoDoPedido());
  EXPECT_FALSE(titulos.ServicoAlteravel());
  EXPECT_EQ(titulos.APagar(), R("100,00"));
  EXPECT_THROW(ConfereContaDoPagamento(true, R("5,00"), Currency()), std::runtime_error);
  EXPECT_THROW(ConfereContaDoPagamento(true, Currency(), R("10,00")), std::runtime_error);
  EXPECT_NO_THROW(ConfereContaDoPagamento(true, Currency(), Currency()));

  v.recebimentoTitulos = false;
  const ContaDaVenda venda(config, plano, v);
  EXPECT_EQ(venda.TaxaServico(), R("10,00"));
  EXPECT_TRUE(venda.DescontoDoPedido());
  EXPECT_EQ(venda.APagar(), R("110,00"));
  EXPECT_EQ(venda.APagar(R("10,00"), venda.TaxaServico()), R("100,00"));
}

// A receipt of titles rung with a tab's service, a quote's own addition or a delivery fee is refused whole: the
// receipt takes no fee, so that money would never be charged. Alone, or a sale with them, it goes on.
TEST(ContaDaVenda, AReceiptWithAFeeOfItsOwnIsRefused) {
  ConfiguracaoConclusao config;
  config.cobraTele = true;
  PlanoItens plano;
  LinhaItens l;
  l.SEQ = 1;
  l.PRECO = R("100,00");
  l.QUANTIDADE = R("1");
  plano.linhas = {l};
  const auto com = [&](bool recebimento, void (*poe)(ValoresDaConta&)) {
    ValoresDaConta v;
    v.recebimentoTitulos = recebimento;
    if (poe) poe(v);
    return ContaDaVenda(config, plano, v).RecebimentoComTaxas();
  };
  EXPECT_FALSE(com(true, nullptr));
  EXPECT_TRUE(com(true, [](ValoresDaConta& v) { v.acrescimoOrcamento = Currency::FromCents(500); }));
  EXPECT_TRUE(com(true, [](ValoresDaConta& v) { v.teleEntrega = Currency::FromCents(750); }));
  EXPECT_FALSE(com(false, [](ValoresDaConta& v) { v.teleEntrega = Currency::FromCents(750); }));
  config.usaCardapio = true;  // the tables' service
  EXPECT_TRUE(com(true, [](ValoresDaConta& v) { v.servicoComandas = Currency::FromCents(500); }));
  config.cobraTele = false;  // a delivery that charges no fee loses nothing
  EXPECT_FALSE(com(true, [](ValoresDaConta& v) { v.teleEntrega = Currency::FromCents(750); }));
}

// What the payment screen asks before it takes a discount, a voucher or a fee, or sends a card, is what the
// completion refuses of the same amounts: a receipt of titles with a discount or a fee, and an order discount above
// what the rows are worth after their own discounts (the fee does not make room for it).
TEST(ContaDaVenda, TheScreensRefusalIsTheCompletions) {
  ConfiguracaoConclusao config;
  PlanoItens plano;
  for (const auto& [seq, preco, desconto] : {std::tuple{1, "30,00", "5,00"}, std::tuple{2, "20,00", "0"}}) {
    LinhaItens l;
    l.SEQ = seq;
    l.PRECO = R(preco);
    l.QUANTIDADE = R("1");
    l.DESCONTO = R(desconto);
    plano.linhas.push_back(l);
  }
  struct Caso {
    const char* nome;
    bool recebimento;
    const char *desconto, *acrescimo;
    const char* erro;  // the start of the refusal; empty: taken
  };
  const Caso casos[] = {
      {"a discount within the rows after their own", false, "45,00", "0", ""},
      {"a discount above the rows after their own", false, "45,01", "0", "Erro PDV 20127"},
      {"a discount above the rows, below the rows and the fee", false, "46,00", "5,00", "Erro PDV 20127"},
      {"a receipt of titles with a discount", true, "1,00", "0", "Erro PDV 20125"},
      {"a receipt of titles with a fee", true, "0", "1,00", "Erro PDV 20125"},
      {"a receipt of titles as it is", true, "0", "0", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ValoresDaConta v;
    v.recebimentoTitulos = c.recebimento;
    const std::string recusa = ContaDaVenda(config, plano, v).Recusa(R(c.desconto), R(c.acrescimo));
    EXPECT_EQ(recusa.rfind(c.erro, 0), 0u) << recusa;
    EXPECT_EQ(recusa.empty(), std::string(c.erro).empty()) << recusa;
    // The completion stores the rows as RateiaPedido spreads the amounts: refused here exactly where it cannot.
    if (!c.recebimento) {
      bool rateia = true;
      try {
        RateiaPedido(LinhasDoPlano(plano), {.descontoPedido = R(c.desconto), .taxaServico = R(c.acrescimo)});
      } catch (const std::invalid_argument&) {
        rateia = false;
      }
      EXPECT_EQ(recusa.empty(), rateia);
    }
  }
}
