// The SmartTEF card of a cancelled sale given back through the service double: the order approved by the service,
// its TEF row written as the payment dialog writes it at approval, the sale stored by the completion and cancelled
// on the books by the cancellation's own writer; then the card refunded, or the refund denied. A refund the service
// reports done marks the row "EST" once; a denied one leaves the card charged and its row as it was, with the
// service's answer for the operator.
#include <gtest/gtest.h>

#include "db/demo/DemoData.h"
#include "nfce/cancelamento/EstornoPedido.h"
#include "payment/screen/TFrm_Forma_pagamento_SmarTEF.h"
#include "payment/smarttef/AprovacaoSmartTEF.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "payment/tef/CartoesDaVendaCancelada.h"
#include "platform/db/Query.h"
#include "platform/ini/SecretBox.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/payment/smarttef/DuploSmartTEF.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace estorno_smarttef_venda_cancelada_test {
namespace {

using namespace morvela;
using namespace morvela::payment;

class EstornoSmartTEFDaVendaCancelada : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    t_ = dbtest::TestDatabase::Terminal();
    demo::SeedDemoData(db());
    GravarConfigSmartTEF(db(), *ini::SecretBox::Default(), smarttefteste::Duplo::Parametros());
    db().CommitRetaining();
  }
  db::Database& db() { return t_->Db(); }
  std::string Valor(const std::string& sql) {
    db::Query q(db());
    q.SQL.Add(sql);
    q.Open();
    return q.Eof() || q.Fields(0).IsNull() ? std::string() : q.Fields(0).AsString();
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
  smarttefteste::Duplo d;
};

TEST_P(EstornoSmartTEFDaVendaCancelada, TheCardIsRefundedOnceOrLeftChargedWithTheServicesAnswer) {
  const bool servicoNega = GetParam();
  // 10,00 on a SmartTEF credit card, the sale stored by the completion ([F10]) with the card's row written at
  // approval.
  testsupport::VendaGravada v;
  v.itens = {{3, "1", "10,00", "0", true}};
  v.pagamentos = {{3, "Cartão Crédito", 3, "10,00"}};
  v.semNFCe = true;
  const int pedido = testsupport::GravaVendaPelaConclusao(db(), v).numero;
  TSmartTEFIntegracao integracao(d.Endereco());
  integracao.Config = smarttefteste::Duplo::Configuracao();
  d.duplo->Roteiro({smarttefdouble::Caso::Aprova});
  const TResultadoPagamento ordem =
      integracao.CriarOrdem(Currency::ParseBR("10,00"), TSmartTEFTipoPagamento::tpCredito, 1,
                            TSmartTEFTipoOrdem::toCRD_UNICO, TSmartTEFTipoJuros::tjCliente, "SN-0001", 0, "", "");
  const TResultadoPagamento aprovada = integracao.ConsultarOrdem(ordem.PaymentIdentifier);
  ASSERT_TRUE(aprovada.Aprovado);
  VendaSmartTEF venda;
  venda.NumeroPedido = pedido;
  venda.PDV = 1;
  venda.PaymentIdentifier = ordem.PaymentIdentifier;
  GravaTabelaTEF(db(), {LinhaTEFSmartTEF(aprovada, Currency::ParseBR("10,00"), venda)});
  const std::string n = std::to_string(pedido);

  ContextoSmartTEF contexto;
  contexto.endereco = d.Endereco();
  contexto.intervaloConsultaMs = 0;
  ProvedoresDoEstorno provedores;
  provedores.smartTEF = EstornoSmartTEF(db(), contexto);
  // A sale that stands keeps its card.
  EXPECT_TRUE(EstornaCartoesDoPedido(db(), pedido, provedores).empty());

  nfce::cancelamento::PedidoACancelar c;
  c.pedido = pedido;
  c.comNota = false;
  c.observacao = "Cancelado pelo Operador:CAIXA";
  ASSERT_EQ(nfce::cancelamento::CancelaEEstorna(db(), c, {}, db::AgoraLocal()),
            nfce::cancelamento::DesfechoEstorno::Estornado);

  d.duplo->RecusarEstornos(servicoNega);
  const std::vector<EstornoDoCartao> r = EstornaCartoesDoPedido(db(), pedido, provedores);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].cartao.SmartTEF());
  EXPECT_EQ(r[0].cartao.paymentIdentifier, ordem.PaymentIdentifier);
  EXPECT_EQ(r[0].estornado, !servicoNega) << r[0].motivo;
  EXPECT_EQ(r[0].motivo.empty(), !servicoNega) << r[0].motivo;
  EXPECT_EQ(Valor("select CNF from TEF where NUM_PED = " + n), servicoNega ? "SIM" : "EST");
  EXPECT_EQ(integracao.ConsultarOrdem(ordem.PaymentIdentifier).Status, servicoNega ? "REFUND_DENIED" : "REFUNDED");
  // Refunded once: the row reversed is no card to give back.
  if (!servicoNega) EXPECT_TRUE(EstornaCartoesDoPedido(db(), pedido, provedores).empty());
  EXPECT_TRUE(d.duplo->Violacoes().empty());
}

INSTANTIATE_TEST_SUITE_P(Servico, EstornoSmartTEFDaVendaCancelada, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "nega_o_estorno" : "estorna"); });

}  // namespace
}  // namespace estorno_smarttef_venda_cancelada_test
