// The SmartTEF payment dialog's rules (the polling state table) against the double, the timer
// ticks called by the test.
#include <gtest/gtest.h>

#include <algorithm>

#include "payment/smarttef/PagamentoSmartTEF.h"
#include "platform/types/ValorDigitado.h"
#include "tests/payment/smarttef/DuploSmartTEF.h"

using namespace morvela;
using payment::EstadoSmartTEF;
using payment::EventoSmartTEF;
using CasoSmartTEF = smarttefdouble::Caso;

namespace {

// Drives the dialog's rules without a window: a call to Consulta() is one tick of the timer, and
// what the model would show, log or book is collected in the vectors below. Counting their entries
// is how the tests prove that something happened once or not at all.
class PagamentoSmartTEFTeste : public ::testing::Test {
 protected:
  PagamentoSmartTEFTeste() : integracao(d.Endereco()) {
    payment::SaidasSmartTEF s;
    s.avisos.Aviso = [this](const std::string& t) { avisos.push_back(t); };
    s.avisos.Log = [this](const std::string& t) { diario.push_back(t); };
    s.avisos.GravaLogSmarTEF = [this](const std::vector<std::string>& memo) { logSmarTEF.push_back(memo); };
    s.Aprovacao = [this](const payment::TResultadoPagamento& r, Currency v) { aprovados.push_back({r, v}); };
    // Counts the request before answering, so a test can tell a permission refused from one that
    // was not asked for.
    s.AutorizaEstorno = [this] {
      ++pedidosDePermissao;
      return permiteEstorno;
    };
    s.EscolheTransacao = [this] { return escolha; };
    s.Estornado = [this](const payment::EscolhaEstorno& e) { estornados.push_back(e); };
    modelo = std::make_unique<payment::PagamentoSmartTEF>(integracao, s);
    modelo->Configuracao = smarttefteste::Duplo::Configuracao();
    // The ceiling for an order: the default 30,00 of Envia() fits in it, and 60,00 is turned away.
    modelo->Saldo_Pagar = Currency::ParseBR("50,00");
  }
  void Envia(const char* valor = "30,00") {
    payment::PedidoSmartTEF p;
    p.Valor = valor;
    p.Terminal = {1, "CAIXA 1", "SN-0001"};
    p.Usuario = "CAIXA";
    modelo->Enviar(p);
  }
  // Compares whole lines; a line with a variable part has to be searched for with find() instead.
  bool MemoTem(const std::string& linha) const {
    return std::find(modelo->Memo.begin(), modelo->Memo.end(), linha) != modelo->Memo.end();
  }

  // The order of these three matters: the client needs the address of the started double, and the
  // model is built on the client. Destruction runs the other way, so the model goes before both.
  smarttefteste::Duplo d;
  payment::TSmartTEFIntegracao integracao;
  std::unique_ptr<payment::PagamentoSmartTEF> modelo;
  std::vector<std::string> avisos, diario;
  std::vector<std::vector<std::string>> logSmarTEF;
  std::vector<std::pair<payment::TResultadoPagamento, Currency>> aprovados;
  bool permiteEstorno = true;
  int pedidosDePermissao = 0;
  // Left empty, it means that nothing was chosen, and the refund then works on the identifier
  // typed in EdtOrderId.
  payment::EscolhaEstorno escolha;
  std::vector<payment::EscolhaEstorno> estornados;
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
  // Each query without an outcome uses up one of the 25 attempts: 25 - 2 = 23.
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
  // The log receives the memo in its final form, so it must be written after the last line is
  // added.
  EXPECT_EQ(logSmarTEF[0], modelo->Memo);
}

TEST_F(PagamentoSmartTEFTeste, NegadoNaoRegistraNadaMasFechaComLog) {
  d.duplo->Roteiro({CasoSmartTEF::Nega});
  Envia();
  modelo->Consulta();
  // A denial closes the dialog and writes the log just as an approval does; the difference is that
  // nothing is booked.
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Concluido);
  EXPECT_TRUE(aprovados.empty());
  EXPECT_EQ(modelo->lb_mensagem, "OPERACAO CANCELADA");
  EXPECT_EQ(logSmarTEF.size(), 1u);
}

TEST_F(PagamentoSmartTEFTeste, VinteECincoConsultasSemFimCancelamAOrdem) {
  d.duplo->Roteiro({CasoSmartTEF::NuncaFinal});
  Envia();
  // Stops one short of the limit, so that the next call pins the cancellation to the 25th query
  // and not to one before or after it.
  for (int i = 0; i < 24; ++i) modelo->Consulta();
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::AguardandoPagamento);
  modelo->Consulta();  // the 25th
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::AguardandoCancelamento);
  EXPECT_FALSE(modelo->StatusTef());
  EXPECT_EQ(modelo->lb_mensagem, "Cancelando, Aguarde...");
  // The count starts afresh, because the cancellation is now followed with queries of its own.
  EXPECT_EQ(modelo->TentativasRestantes(), 25);
  EXPECT_EQ(d.duplo->OrdemDe(modelo->EdtOrderId)->consultas, 25);
  EXPECT_TRUE(modelo->Habilitado('1'));
  modelo->Consulta();
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Ocioso);  // outside payment mode the dialog stays open
  EXPECT_EQ(modelo->lb_mensagem, "OPERACAO CANCELADA");
  EXPECT_TRUE(aprovados.empty());
  // The log goes with the closing of the dialog, which did not happen here, unlike after a denial.
  EXPECT_TRUE(logSmarTEF.empty());
  // The double keeps the service's own codes, CAN_ERP here and CNC or EST in the tests below,
  // while the client's results carry words such as CANCELLED.
  EXPECT_EQ(d.duplo->OrdemDe(modelo->EdtOrderId)->status, "CAN_ERP");
}

TEST_F(PagamentoSmartTEFTeste, AprovadoDuranteOTempoEsgotadoAindaEhRegistrado) {
  d.duplo->Roteiro({CasoSmartTEF::AprovaAoCancelar});
  Envia();
  // The last of these calls does all the work: it uses up the attempts, asks for the cancellation,
  // has it refused and books the approval. The model ends in Ocioso, and not in Concluido as after
  // a normal approval.
  for (int i = 0; i < 25; ++i) modelo->Consulta();
  // The cancel was refused (approved on the terminal meanwhile): the approval is recorded once.
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Ocioso);
  ASSERT_EQ(aprovados.size(), 1u);
  EXPECT_EQ(modelo->lb_mensagem, "APROVADO");
  EXPECT_TRUE(modelo->Habilitado('1'));
}

// The cancel after the limit of queries, or after [Esc], refused while the terminal is taking the card: the order is
// followed on, and its approval is booked once, whichever road cancelled.
TEST_F(PagamentoSmartTEFTeste, CancelamentoRecusadoEmProcessamentoSegueAOrdemAteOFim) {
  for (const bool pelaTecla : {false, true}) {
    SCOPED_TRACE(pelaTecla ? "[Esc]" : "limite de consultas");
    // The list must be empty at each round: the loop below stops at its first entry, and the count
    // of 1 would otherwise include the round before.
    aprovados.clear();
    d.duplo->Roteiro({CasoSmartTEF::ProcessaAoCancelar});
    d.duplo->ConsultasPendentes(2);
    Envia("10,00");
    if (pelaTecla) {
      modelo->Consulta();
      modelo->Cancelar();
    } else {
      // The limit road needs all 25 queries before the model cancels by itself; the key road
      // cancels after a single one.
      for (int i = 0; i < 25; ++i) modelo->Consulta();
    }
    EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::AguardandoPagamento);
    EXPECT_EQ(modelo->lb_mensagem, "Cancelamento recusado - acompanhando o pagamento, Aguarde...");
    EXPECT_TRUE(aprovados.empty());
    // Stops at the approval, so no further tick reaches a model that has already finished.
    for (int i = 0; i < 3 && aprovados.empty(); ++i) modelo->Consulta();
    ASSERT_EQ(aprovados.size(), 1u);
    EXPECT_EQ(aprovados[0].second, Currency::ParseBR("10,00"));
    EXPECT_EQ(d.duplo->OrdemDe(modelo->EdtOrderId)->status, "CNC");
    // Concluido accepts no new order, so the second road needs a new model, and the old one is
    // destroyed before its replacement is built on the same client. Only Aprovacao is connected
    // this time, as the bookings are all that this test collects.
    modelo = nullptr;
    payment::SaidasSmartTEF s;
    s.Aprovacao = [this](const payment::TResultadoPagamento& r, Currency v) { aprovados.push_back({r, v}); };
    modelo = std::make_unique<payment::PagamentoSmartTEF>(integracao, s);
    modelo->Configuracao = smarttefteste::Duplo::Configuracao();
    modelo->Saldo_Pagar = Currency::ParseBR("50,00");
  }
}

TEST_F(PagamentoSmartTEFTeste, EscDuranteAConsultaCancelaESegueOCancelamento) {
  d.duplo->Roteiro({CasoSmartTEF::NuncaFinal});
  Envia();
  modelo->Consulta();
  modelo->Cancelar();
  // The key does not wait for the limit, but it leads to the same state, and one more tick
  // confirms the cancellation.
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
  // Compared as a whole list, so a second notice for the same amount would fail too.
  EXPECT_EQ(avisos, std::vector<std::string>{"Informe um valor válido"});
  Envia("60,00");  // beyond the balance
  EXPECT_EQ(avisos.back(), "Valor maior que o Saldo à Pagar");
  Envia("10,005");  // a third decimal is refused, never charged rounded
  EXPECT_EQ(avisos.back(), kValorCasasDemais);
  // All three amounts were stopped before the service was called: it holds no order.
  EXPECT_TRUE(d.duplo->Ordens().empty());

  d.duplo->Roteiro({CasoSmartTEF::CriacaoRecusada});
  Envia();
  // Here the amount is good and the service refuses it. With no order to follow, the model stays
  // in Ocioso and the operator may try again.
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Ocioso);
  ASSERT_EQ(modelo->Memo.size(), 2u);
  EXPECT_NE(modelo->Memo[0].find(" - [ORDEM] ERRO DE COMUNICACAO"), std::string::npos);
  EXPECT_NE(modelo->Memo[1].find("  Erro: "), std::string::npos);
  EXPECT_TRUE(modelo->Habilitado('1'));
}

// A refused query says nothing of the order: it is followed on, no second order can be sent, and
// an approval made on the SmartPOS afterwards is recorded.
TEST_F(PagamentoSmartTEFTeste, ConsultaRecusadaSegueAOrdemAteAAprovacao) {
  // The first query fails and the second one reports the approval.
  d.duplo->Roteiro({CasoSmartTEF::ErroDepoisAprova});
  Envia();
  modelo->Consulta();
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::AguardandoPagamento);
  EXPECT_FALSE(modelo->Habilitado('4'));
  EXPECT_FALSE(modelo->Habilitado('1'));
  EXPECT_TRUE(modelo->Habilitado('E'));
  EXPECT_NE(modelo->lb_mensagem.find("Erro PDV 21505"), std::string::npos) << modelo->lb_mensagem;
  EXPECT_TRUE(aprovados.empty());
  modelo->Consulta();
  EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Concluido);
  ASSERT_EQ(aprovados.size(), 1u);
  EXPECT_EQ(aprovados[0].second, Currency::ParseBR("30,00"));
  // One order in all: the failed query did not lead to the sale being charged a second time.
  EXPECT_EQ(d.duplo->Ordens().size(), 1u);
}

// F7: without the permission nothing is asked of the service; with it, the order followed for its
// refund is never booked as a payment of this sale, even while the service still reports it
// concluded, and its TEF row (the one chosen, else the refunded NSU's item 1) is marked refunded.
TEST_F(PagamentoSmartTEFTeste, EstornoPedePermissaoNaoViraPagamentoEMarcaALinha) {
  // The order is created and paid through a second client, so the model under test knows it only
  // by the choice or by the identifier typed, as with a payment from an earlier sale.
  payment::TSmartTEFIntegracao outra(d.Endereco());
  outra.Config = smarttefteste::Duplo::Configuracao();
  struct Caso {
    const char* nome;
    bool escolhido;  // chosen in the query (else typed)
  } casos[] = {{"escolhido", true}, {"digitado", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    d.duplo->Roteiro({CasoSmartTEF::Aprova});
    const payment::TResultadoPagamento criada = outra.CriarOrdem(
        Currency::ParseBR("12,00"), payment::TSmartTEFTipoPagamento::tpDebito, 1,
        payment::TSmartTEFTipoOrdem::toCRD_UNICO, payment::TSmartTEFTipoJuros::tjCliente, "SN-0001", 0, "", "");
    const payment::TResultadoPagamento paga = outra.ConsultarOrdem(criada.PaymentIdentifier);
    ASSERT_TRUE(paga.Aprovado);
    // The two ways of naming the order exclude each other: chosen, the identifier comes with its
    // NSU and item while EdtOrderId is empty; typed, the choice is empty and the model has to
    // supply the NSU and item 1 itself.
    escolha = c.escolhido ? payment::EscolhaEstorno{criada.PaymentIdentifier, paga.NSU, 1} : payment::EscolhaEstorno{};
    modelo->EdtOrderId = c.escolhido ? "" : criada.PaymentIdentifier;

    permiteEstorno = false;
    modelo->Estornar();
    // With the permission denied the order is still concluded at the service and the model has not
    // moved.
    EXPECT_EQ(d.duplo->OrdemDe(criada.PaymentIdentifier)->status, "CNC");
    EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Ocioso);

    permiteEstorno = true;
    // For one query after the request the service goes on reporting the order as concluded, which
    // is why the refund takes three ticks below.
    d.duplo->EstornoAindaConcluido(1);
    estornados.clear();
    modelo->Estornar();
    ASSERT_EQ(modelo->Estado(), EstadoSmartTEF::AguardandoEstorno);
    modelo->Consulta();  // still reported concluded
    EXPECT_EQ(modelo->lb_mensagem, "APROVADO");
    modelo->Consulta();  // processing the refund
    modelo->Consulta();  // refunded
    EXPECT_EQ(modelo->Estado(), EstadoSmartTEF::Ocioso);
    EXPECT_EQ(modelo->lb_mensagem, "ESTORNADO");
    // The first tick showed APROVADO, yet nothing was booked: while a refund is being followed,
    // that status is not a new payment.
    EXPECT_TRUE(aprovados.empty());
    ASSERT_EQ(estornados.size(), 1u);
    EXPECT_EQ(estornados[0].Identificador, criada.PaymentIdentifier);
    EXPECT_EQ(estornados[0].NSU, paga.NSU);
    EXPECT_EQ(estornados[0].Sequencia, 1);
    EXPECT_EQ(d.duplo->OrdemDe(criada.PaymentIdentifier)->status, "EST");
  }
  // Two orders with two attempts each: the permission is asked again every time, and one granted
  // earlier is not remembered.
  EXPECT_EQ(pedidosDePermissao, 4);
  EXPECT_TRUE(d.duplo->Violacoes().empty());
}

TEST_F(PagamentoSmartTEFTeste, ConfirmarOValorRecalculaOSaldo) {
  EXPECT_EQ(modelo->ConfirmaValor("1.234,50"), "1234,50");
  EXPECT_EQ(modelo->Pagar, Currency::ParseBR("1234,50"));
  // 50,00 - 1234,50 = -1184,50: the balance may go below zero here, since it is Enviar() that
  // turns away an amount beyond it.
  EXPECT_EQ(modelo->Saldo, Currency::ParseBR("-1184,50"));
}

TEST_F(PagamentoSmartTEFTeste, ATabelaRecusaMovimentosQueNaoTem) {
  using E = EstadoSmartTEF;
  using V = EventoSmartTEF;
  EXPECT_EQ(payment::ProximoEstadoSmartTEF(E::Ocioso, V::OrdemCriada), E::AguardandoPagamento);
  EXPECT_EQ(payment::ProximoEstadoSmartTEF(E::AguardandoPagamento, V::FinalPagamento), E::Concluido);
  // A pair missing from the table throws instead of leaving the state as it was. So a finished
  // dialog cannot start again, a second order cannot replace the one being followed, and a
  // payment's outcome is not accepted while a cancellation is awaited.
  EXPECT_THROW(payment::ProximoEstadoSmartTEF(E::Concluido, V::OrdemCriada), std::logic_error);
  EXPECT_THROW(payment::ProximoEstadoSmartTEF(E::AguardandoPagamento, V::OrdemCriada), std::logic_error);
  EXPECT_THROW(payment::ProximoEstadoSmartTEF(E::AguardandoCancelamento, V::FinalPagamento), std::logic_error);
}

}  // namespace
