// The SmartTEF payment dialog's rules (the polling state table) against the double, the timer
// ticks called by the test.
#include <gtest/gtest.h>

#include <algorithm>

#include "payment/smarttef/PagamentoSmartTEF.h"
#include "tests/payment/smarttef/DuploSmartTEF.h"

using namespace morvela;
using payment::EstadoSmartTEF;
using payment::EventoSmartTEF;
using CasoSmartTEF = smarttefdouble::Caso;

namespace {

class PagamentoSmartTEFTeste : public ::testing::Test {
 protected:
  PagamentoSmartTEFTeste() : integracao(d.Endereco()) {
    payment::SaidasSmartTEF s;
    s.avisos.Aviso = [this](const std::string& t) { avisos.push_back(t); };
    s.avisos.Log = [this](const std::string& t) { diario.push_back(t); };
    s.avisos.GravaLogSmarTEF = [this](const std::vector<std::string>& memo) { logSmarTEF.push_back(memo); };
    s.Aprovacao = [this](const payment::TResultadoPagamento& r, Currency v) { aprovados.push_back({r, v}); };
    modelo = std::make_unique<payment::PagamentoSmartTEF>(integracao, s);
    modelo->Configuracao = smarttefteste::Duplo::Configuracao();
    modelo->Saldo_Pagar = Currency::ParseBR("50,00");
  }
  void Envia(const char* valor = "30,00") {
    payment::PedidoSmartTEF p;
    p.Valor = valor;
    p.Terminal = {1, "CAIXA 1", "SN-0001"};
    p.Usuario = "CAIXA";
    modelo->Enviar(p);
  }
  bool MemoTem(const std::string& linha) const {
    return std::find(modelo->Memo.begin(), modelo->Memo.end(), linha) != modelo->Memo.end();
  }

  smarttefteste::Duplo d;
  payment::TSmartTEFIntegracao integracao;
  std::unique_ptr<payment::PagamentoSmartTEF> modelo;
  std::vector<std::string> avisos, diario;
  std::vector<std::vector<std::string>> logSmarTEF;
  std::vector<std::pair<payment::TResultadoPagamento, Currency>> aprovados;
};

TEST_F(PagamentoSmartTEFTeste, AprovadoRegistraUmaVezGravaOLogEFecha) {
  d.duplo->Roteiro({CasoSmartTEF::PendenteDepoisAprova});
  d.duplo->ConsultasPendentes(2);
  Envia();
  ASSERT_EQ(modelo->Estado(), EstadoSmartTEF::AguardandoPagamento);
  EXPECT_TRUE(modelo->PainelEsperaVisivel());
  EXPECT_FALSE(modelo->Habilitado('1'));
  EXPECT_FALSE(modelo->Habilitado('7'));
  EXPECT_FALSE(modelo->Habilitado('4'));  // no second order while one is followed
  EXPECT_TRUE(modelo->Habilitado('E'));
  modelo->Consulta();
  modelo->Consulta();
  EXPECT_EQ(modelo->TentativasRestantes(), 23);
  EXPECT_EQ(modelo->lb_mensagem, "AGUARDANDO PAGAMENTO");
  modelo->Consulta();
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Concluido);
  ASSERT_EQ(aprovados.size(), 1u);
  EXPECT_EQ(aprovados[0].second, Currency::ParseBR("30,00"));
  EXPECT_EQ(aprovados[0].first.TipoPagamento, "CREDIT");
  ASSERT_EQ(logSmarTEF.size(), 1u);
  EXPECT_TRUE(MemoTem("Status=APROVADO"));
  EXPECT_TRUE(MemoTem("Valor=30,00"));
  EXPECT_TRUE(MemoTem("PaymentIdentifier=" + modelo->EdtOrderId));
  EXPECT_EQ(logSmarTEF[0], modelo->Memo);
}

TEST_F(PagamentoSmartTEFTeste, NegadoNaoRegistraNadaMasFechaComLog) {
  d.duplo->Roteiro({CasoSmartTEF::Nega});
  Envia();
  modelo->Consulta();
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Concluido);
  EXPECT_TRUE(aprovados.empty());
  EXPECT_EQ(modelo->lb_mensagem, "OPERACAO CANCELADA");
  EXPECT_EQ(logSmarTEF.size(), 1u);
}

TEST_F(PagamentoSmartTEFTeste, VinteECincoConsultasSemFimCancelamAOrdem) {
  d.duplo->Roteiro({CasoSmartTEF::NuncaFinal});
  Envia();
  for (int i = 0; i < 24; ++i) modelo->Consulta();
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::AguardandoPagamento);
  modelo->Consulta();  // the 25th
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::AguardandoCancelamento);
  EXPECT_FALSE(modelo->StatusTef());
  EXPECT_EQ(modelo->lb_mensagem, "Cancelando, Aguarde...");
  EXPECT_EQ(modelo->TentativasRestantes(), 25);
  EXPECT_EQ(d.duplo->OrdemDe(modelo->EdtOrderId)->consultas, 25);
  EXPECT_TRUE(modelo->Habilitado('1'));
  modelo->Consulta();
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Ocioso);  // outside payment mode the dialog stays open
  EXPECT_EQ(modelo->lb_mensagem, "OPERACAO CANCELADA");
  EXPECT_TRUE(aprovados.empty());
  EXPECT_TRUE(logSmarTEF.empty());
  EXPECT_EQ(d.duplo->OrdemDe(modelo->EdtOrderId)->status, "CAN_ERP");
}

TEST_F(PagamentoSmartTEFTeste, AprovadoDuranteOTempoEsgotadoAindaEhRegistrado) {
  d.duplo->Roteiro({CasoSmartTEF::AprovaAoCancelar});
  Envia();
  for (int i = 0; i < 25; ++i) modelo->Consulta();
  // The cancel was refused (approved on the terminal meanwhile): the approval is recorded once.
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Ocioso);
  ASSERT_EQ(aprovados.size(), 1u);
  EXPECT_EQ(modelo->lb_mensagem, "APROVADO");
  EXPECT_TRUE(modelo->Habilitado('1'));
}

TEST_F(PagamentoSmartTEFTeste, EscDuranteAConsultaCancelaESegueOCancelamento) {
  d.duplo->Roteiro({CasoSmartTEF::NuncaFinal});
  Envia();
  modelo->Consulta();
  modelo->Cancelar();
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::AguardandoCancelamento);
  EXPECT_TRUE(MemoTem("[transacao]"));
  modelo->Consulta();
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Ocioso);
  EXPECT_EQ(modelo->lb_mensagem, "OPERACAO CANCELADA");
  EXPECT_TRUE(aprovados.empty());
  for (char t : {'4', 'E', '7', '1'}) EXPECT_TRUE(modelo->Habilitado(t)) << t;
}

TEST_F(PagamentoSmartTEFTeste, ValorInvalidoOuRecusadoNaoSegueNada) {
  Envia("0,00");
  EXPECT_EQ(avisos, std::vector<std::string>{"Informe um valor válido"});
  Envia("60,00");  // beyond the balance
  EXPECT_EQ(avisos.back(), "Valor maior que o Saldo à Pagar");
  EXPECT_TRUE(d.duplo->Ordens().empty());

  d.duplo->Roteiro({CasoSmartTEF::CriacaoRecusada});
  Envia();
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Ocioso);
  ASSERT_EQ(modelo->Memo.size(), 2u);
  EXPECT_NE(modelo->Memo[0].find(" - [ORDEM] ERRO DE COMUNICACAO"), std::string::npos);
  EXPECT_NE(modelo->Memo[1].find("  Erro: "), std::string::npos);
  EXPECT_TRUE(modelo->Habilitado('1'));
}

TEST_F(PagamentoSmartTEFTeste, ConfirmarOValorRecalculaOSaldo) {
  EXPECT_EQ(modelo->ConfirmaValor("1.234,50"), "1234,50");
  EXPECT_EQ(modelo->Pagar, Currency::ParseBR("1234,50"));
  EXPECT_EQ(modelo->Saldo, Currency::ParseBR("-1184,50"));
}

TEST_F(PagamentoSmartTEFTeste, ATabelaRecusaMovimentosQueNaoTem) {
  using E = EstadoSmartTEF;
  using V = EventoSmartTEF;
  EXPECT_EQ(payment::ProximoEstadoSmartTEF(E::Ocioso, V::OrdemCriada), E::AguardandoPagamento);
  EXPECT_EQ(payment::ProximoEstadoSmartTEF(E::AguardandoPagamento, V::FinalPagamento), E::Concluido);
  EXPECT_THROW(payment::ProximoEstadoSmartTEF(E::Concluido, V::OrdemCriada), std::logic_error);
  EXPECT_THROW(payment::ProximoEstadoSmartTEF(E::AguardandoPagamento, V::OrdemCriada), std::logic_error);
  EXPECT_THROW(payment::ProximoEstadoSmartTEF(E::AguardandoCancelamento, V::FinalPagamento), std::logic_error);
}

}  // namespace
