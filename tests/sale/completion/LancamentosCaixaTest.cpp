// The CAIXA rows of a payment grid.
#include "sale/completion/LancamentosCaixa.h"

#include <gtest/gtest.h>

using namespace morvela;
using namespace morvela::sale::completion;
using morvela::payment::FormaPagamento;

namespace {

Currency ValorBR(const char* t) { return Currency::ParseBR(t); }

FormaPagamento FormaNoPlano(int codigo, const char* nome, int tpag, const char* valor, int plano = 1) {
  FormaPagamento f;
  f.CODIGO = codigo;
  f.ESPECIE = nome;
  f.CODIGO_TPAG_XML = tpag;
  f.VALOR = ValorBR(valor);
  f.PLANO_CONTAS = plano;
  return f;
}

ContextoCaixa Contexto() {
  ContextoCaixa c;
  c.numeroPedido = 77;
  c.hora = "10:11:12";
  c.nomeComputador = "CAIXA-LOJA-CENTRO-0001-XYZ";  // 26 characters
  return c;
}

}  // namespace

TEST(LancamentosCaixa, CashWithChange) {
  ContextoCaixa c = Contexto();
  c.troco = ValorBR("5,00");
  const auto v =
      MontaLinhasCaixa({FormaNoPlano(4, "Cartão Débito", 4, "0"), FormaNoPlano(1, "Dinheiro", 1, "30,00")}, c);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].COD_FORMA_PAG, 1);
  EXPECT_EQ(v[0].VALOR, ValorBR("30,00"));
  EXPECT_EQ(v[0].TROCO, ValorBR("5,00"));
  EXPECT_EQ(v[0].DESC_TIPO, "CUPOM");
  EXPECT_EQ(v[0].HISTORICO, "Referente a pedido de venda nº 77 / 10:11:12");
  EXPECT_EQ(v[0].HOST_NAME, "CAIXA-LOJA-CENTRO-00");
  EXPECT_EQ(v[0].TEF, std::optional<std::string>("N"));
  EXPECT_EQ(v[0].CTA_CODIGO, std::optional<std::int32_t>(0));
}

// Change is given in cash: whatever kinds pay beside it, the change is on the cash row alone, so each
// kind's row less its change is what that kind paid, and the rows less the change are the sale.
TEST(LancamentosCaixa, TheChangeGoesOnTheCashRow) {
  struct Caso {
    const char* nome;
    std::vector<FormaPagamento> formas;
    const char* troco;
    const char* total;
  };
  const Caso casos[] = {
      {"debit first, then cash",
       {FormaNoPlano(4, "Cartão Débito", 4, "20,00"), FormaNoPlano(1, "Dinheiro", 1, "40,00")},
       "10,00",
       "50,00"},
      {"half by credit card, the rest in cash with 5,00 change",
       {FormaNoPlano(3, "Cartão Crédito", 3, "4,47"), FormaNoPlano(1, "Dinheiro", 1, "9,48")},
       "5,00",
       "8,95"},
      {"PIX and cash",
       {FormaNoPlano(17, "Pagamento Instantâneo (PIX)", 17, "5,00"), FormaNoPlano(1, "Dinheiro", 1, "20,00")},
       "8,70",
       "16,30"},
      {"gift voucher, account and cash",
       {FormaNoPlano(12, "Vale Presente", 12, "10,00"), FormaNoPlano(5, "Crédito Loja", 5, "15,00"),
        FormaNoPlano(1, "Dinheiro", 1, "20,00")},
       "5,00",
       "40,00"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    ContextoCaixa c = Contexto();
    c.troco = ValorBR(k.troco);
    const auto v = MontaLinhasCaixa(k.formas, c);
    ASSERT_EQ(v.size(), k.formas.size());
    Currency soma;
    for (std::size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(v[i].COD_FORMA_PAG, k.formas[i].CODIGO);
      EXPECT_EQ(v[i].VALOR, k.formas[i].VALOR);
      EXPECT_EQ(v[i].TROCO, v[i].COD_FORMA_PAG == 1 ? ValorBR(k.troco) : Currency());
      soma += v[i].VALOR - v[i].TROCO;
    }
    EXPECT_EQ(soma, ValorBR(k.total));
  }
}

// Change without a cash row to give it from is refused whole (the payment screen never lets it through).
TEST(LancamentosCaixa, ChangeWithoutCashIsRefused) {
  ContextoCaixa c = Contexto();
  c.troco = ValorBR("10,00");
  EXPECT_THROW(MontaLinhasCaixa({FormaNoPlano(3, "Cartão Crédito", 3, "60,00")}, c), std::runtime_error);
}

TEST(LancamentosCaixa, KindsAccountsAndTheTefRow) {
  ContextoCaixa c = Contexto();
  c.usaVoxa = true;
  c.contaVista = " 11 ";
  c.contaPrazo = "22";
  c.transacaoTEF = true;
  c.tipoPagamentoTEF = 3;
  const auto v =
      MontaLinhasCaixa({FormaNoPlano(101, "TEF", 99, "15,00"), FormaNoPlano(12, "Vale Presente", 12, "5,00"),
                        FormaNoPlano(11, "Vale Refeição", 11, "7,00"), FormaNoPlano(5, "Crédito Loja", 5, "8,00", 3),
                        FormaNoPlano(1, "Dinheiro", 1, "2,00")},
                       c);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0].COD_FORMA_PAG, 3);  // the TEF row takes the card's payment code
  EXPECT_FALSE(v[0].TEF);            // and has no TEF column
  EXPECT_EQ(v[0].DESC_TIPO, "CUPOM");
  EXPECT_EQ(v[1].DESC_TIPO, "TROCA VALE PRESENTE");
  EXPECT_FALSE(v[2].CTA_CODIGO);  // kind 11: no account
  EXPECT_EQ(v[3].CTA_CODIGO, std::optional<std::int32_t>(22));
  EXPECT_EQ(v[3].PLANO_CONTAS, 3);
  EXPECT_EQ(v[4].CTA_CODIGO, std::optional<std::int32_t>(11));
  EXPECT_EQ(v[4].TEF, std::optional<std::string>("S"));
}
