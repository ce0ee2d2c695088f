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

TEST(LancamentosCaixa, TheChangeGoesOnTheFirstRowWritten) {
  ContextoCaixa c = Contexto();
  c.troco = ValorBR("10,00");
  const auto v =
      MontaLinhasCaixa({FormaNoPlano(4, "Cartão Débito", 4, "20,00"), FormaNoPlano(1, "Dinheiro", 1, "40,00")}, c);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].COD_FORMA_PAG, 4);
  EXPECT_EQ(v[0].TROCO, ValorBR("10,00"));
  EXPECT_EQ(v[1].TROCO, ValorBR("0"));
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
