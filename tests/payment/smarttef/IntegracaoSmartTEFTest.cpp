// TSmartTEFIntegracao and its REST client against the SmartTEF double over HTTPS on loopback.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "payment/smarttef/TSmartTEFIntegracao.h"
#include "tests/payment/smarttef/DuploSmartTEF.h"

using namespace morvela;
using payment::TResultadoPagamento;
using payment::TSmartTEFTipoJuros;
using payment::TSmartTEFTipoOrdem;
using payment::TSmartTEFTipoPagamento;
using CasoSmartTEF = smarttefdouble::Caso;

namespace {

// Gives each test a running double of its own and a client holding the same credentials. A test
// scripts the double with Roteiro(), creates an order with Cria() and then follows it with
// ConsultarOrdem().
class IntegracaoSmartTEF : public ::testing::Test {
 protected:
  IntegracaoSmartTEF() : integracao(d.Endereco()) { integracao.Config = smarttefteste::Duplo::Configuracao(); }

  // The user 7, the CPF and the customer name are fixed here, and TipoDeJurosSoNoCreditoParcelado
  // looks for these same values in the order the double received.
  TResultadoPagamento Cria(const char* valor = "12,34", TSmartTEFTipoPagamento tipo = TSmartTEFTipoPagamento::tpCredito,
                           int parcelas = 1, TSmartTEFTipoJuros juros = TSmartTEFTipoJuros::tjCliente) {
    return integracao.CriarOrdem(Currency::ParseBR(valor), tipo, parcelas, TSmartTEFTipoOrdem::toCRD_UNICO, juros,
                                 "SN-0001", 7, "12345678909", "MARIA");
  }

  // Must stay above integracao: members are built in the order declared, and the client's
  // constructor argument comes from d.Endereco(), which needs the double already started.
  smarttefteste::Duplo d;
  payment::TSmartTEFIntegracao integracao;
};

TEST_F(IntegracaoSmartTEF, CadaCasoChegaAoSeuEstadoFinal) {
  struct Linha {
    CasoSmartTEF caso;
    int pendentes;       // queries that are not final
    const char* status;  // the final query's status
    bool aprovado;
  } casos[] = {{CasoSmartTEF::Aprova, 0, "APPROVED", true},
               {CasoSmartTEF::Nega, 0, "DENIED", false},
               {CasoSmartTEF::PendenteDepoisAprova, 3, "APPROVED", true}};
  for (const Linha& l : casos) {
    SCOPED_TRACE(static_cast<int>(l.caso));
    d.duplo->Roteiro({l.caso});
    // Set for all three cases, but it delays PendenteDepoisAprova alone: Aprova and Nega are final
    // at the first query, hence their 0 in the table.
    d.duplo->ConsultasPendentes(3);
    const TResultadoPagamento criada = Cria();
    ASSERT_TRUE(criada.Sucesso) << criada.MensagemErro;
    // Creating an order is not a payment: even the one scripted to be approved starts as PENDING
    // and not approved, and only a query brings the outcome.
    EXPECT_EQ(criada.Status, "PENDING");
    EXPECT_FALSE(criada.Aprovado);
    ASSERT_FALSE(criada.PaymentIdentifier.empty());
    EXPECT_EQ(criada.Valor, Currency::ParseBR("12,34"));
    for (int i = 0; i < l.pendentes; ++i) {
      const TResultadoPagamento r = integracao.ConsultarOrdem(criada.PaymentIdentifier);
      ASSERT_TRUE(r.Sucesso);
      EXPECT_EQ(r.Status, "PENDING");
      EXPECT_FALSE(r.Aprovado);
    }
    const TResultadoPagamento r = integracao.ConsultarOrdem(criada.PaymentIdentifier);
    ASSERT_TRUE(r.Sucesso) << r.MensagemErro;
    EXPECT_EQ(r.Status, l.status);
    EXPECT_EQ(r.Aprovado, l.aprovado);
    EXPECT_EQ(r.PaymentIdentifier, criada.PaymentIdentifier);
    EXPECT_EQ(r.TipoPagamento, "CREDIT");
    EXPECT_EQ(r.Valor, Currency::ParseBR("12,34"));
    EXPECT_EQ(r.Parcelas, 1);
    if (l.aprovado) {
      EXPECT_FALSE(r.NSU.empty());
      EXPECT_FALSE(r.CodigoAutorizacao.empty());
      EXPECT_EQ(r.Bandeira, "VISA");
      EXPECT_EQ(r.AcquirerCNPJ, "01027058000191");
    } else {
      EXPECT_TRUE(r.NSU.empty());
    }
  }
  EXPECT_TRUE(d.duplo->Violacoes().empty());
}

// An amount of whole cents is an order the service takes, also one whose number is no exact binary fraction (17,26
// and 0,07 times a hundred are not whole in a double); a third decimal is refused.
TEST_F(IntegracaoSmartTEF, ValorEmCentavosInteirosEAceito) {
  for (const char* valor : {"17,26", "0,07", "12,34"}) {
    SCOPED_TRACE(valor);
    const TResultadoPagamento criada = Cria(valor);
    ASSERT_TRUE(criada.Sucesso) << criada.MensagemErro;
    EXPECT_EQ(criada.Valor, Currency::ParseBR(valor));
  }
  // front() on an empty list would be undefined, but the message after EXPECT_TRUE is evaluated
  // only when the check fails, and then the list has an entry.
  EXPECT_TRUE(d.duplo->Violacoes().empty()) << d.duplo->Violacoes().front();
}

TEST_F(IntegracaoSmartTEF, TipoDeJurosSoNoCreditoParcelado) {
  struct Linha {
    TSmartTEFTipoPagamento tipo;
    int parcelas;
    TSmartTEFTipoJuros juros;
    // What the service must receive: an interest type goes out only for credit in more than one
    // instalment. Credit in 3 with tjLoja sends F_STORE, while the same choice in 1 instalment, or
    // on a debit in 3, sends an empty text. The number of instalments is sent unchanged in all of
    // them.
    const char* enviado;
  } casos[] = {{TSmartTEFTipoPagamento::tpCredito, 1, TSmartTEFTipoJuros::tjLoja, ""},
               {TSmartTEFTipoPagamento::tpCredito, 3, TSmartTEFTipoJuros::tjLoja, "F_STORE"},
               {TSmartTEFTipoPagamento::tpCredito, 2, TSmartTEFTipoJuros::tjCliente, "F_CLIENT"},
               {TSmartTEFTipoPagamento::tpDebito, 3, TSmartTEFTipoJuros::tjLoja, ""},
               {TSmartTEFTipoPagamento::tpPIX, 2, TSmartTEFTipoJuros::tjLoja, ""},
               {TSmartTEFTipoPagamento::tpOutros, 1, TSmartTEFTipoJuros::tjCliente, ""}};
  for (const Linha& l : casos) {
    const TResultadoPagamento r = Cria("5,00", l.tipo, l.parcelas, l.juros);
    ASSERT_TRUE(r.Sucesso) << r.MensagemErro;
    const auto o = d.duplo->OrdemDe(r.PaymentIdentifier);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->tipoJuros, l.enviado);
    EXPECT_EQ(o->parcelas, l.parcelas);
    EXPECT_EQ(o->cpf, "12345678909");
    EXPECT_EQ(o->nome, "MARIA");
    EXPECT_EQ(o->userId, 7);
    EXPECT_EQ(o->tipoOrdem, "CRD_UNICO");
  }
  EXPECT_TRUE(d.duplo->Violacoes().empty());
}

TEST_F(IntegracaoSmartTEF, CancelamentoEEstorno) {
  // Orders take the script's cases in turn: the first one created stays pending until it is
  // cancelled, the second is approved at its first query.
  d.duplo->Roteiro({CasoSmartTEF::NuncaFinal, CasoSmartTEF::Aprova});
  const TResultadoPagamento pendente = Cria();
  ASSERT_TRUE(integracao.ConsultarOrdem(pendente.PaymentIdentifier).Sucesso);
  const TResultadoPagamento cancelada = integracao.CancelarOrdem(pendente.PaymentIdentifier);
  ASSERT_TRUE(cancelada.Sucesso) << cancelada.MensagemErro;
  EXPECT_TRUE(cancelada.Aprovado);  // the request was accepted
  EXPECT_EQ(cancelada.Status, "CANCELLED");
  EXPECT_EQ(integracao.ConsultarOrdem(pendente.PaymentIdentifier).Status, "CANCELLED");

  const TResultadoPagamento paga = Cria();
  ASSERT_TRUE(integracao.ConsultarOrdem(paga.PaymentIdentifier).Aprovado);
  // A concluded order is not cancelled: the refusal comes back with the service's error.
  const TResultadoPagamento recusada = integracao.CancelarOrdem(paga.PaymentIdentifier);
  EXPECT_FALSE(recusada.Sucesso);
  EXPECT_FALSE(recusada.Aprovado);
  EXPECT_NE(recusada.MensagemErro.find("ORDEM_FINALIZADA"), std::string::npos);
  // On a refusal the raw answer and the error message hold the same text, so a caller may log
  // either one.
  EXPECT_EQ(recusada.RespostaJSON, recusada.MensagemErro);

  const TResultadoPagamento estorno = integracao.EstornarOrdem(paga.PaymentIdentifier);
  ASSERT_TRUE(estorno.Sucesso);
  EXPECT_TRUE(estorno.Aprovado);
  // Accepting the request is not yet the refund: Aprovado here says that the service took it, and
  // the queries below show it being carried out.
  EXPECT_EQ(estorno.Status, "REFUND_REQUESTED");
  // Not a repeated check: each query moves the refund one step, first PROCESSING_REFUND and then
  // REFUNDED, so these two lines cannot be swapped or merged.
  EXPECT_EQ(integracao.ConsultarOrdem(paga.PaymentIdentifier).Status, "PROCESSING_REFUND");
  EXPECT_EQ(integracao.ConsultarOrdem(paga.PaymentIdentifier).Status, "REFUNDED");
  EXPECT_TRUE(d.duplo->Violacoes().empty());
}

TEST_F(IntegracaoSmartTEF, RecusasEMalformadosVoltamComoFalhaSemExcecao) {
  // The first order is refused at creation; the second is created normally and gets an unreadable
  // answer to its query.
  d.duplo->Roteiro({CasoSmartTEF::CriacaoRecusada, CasoSmartTEF::RespostaMalformada});
  const TResultadoPagamento recusada = Cria();
  EXPECT_FALSE(recusada.Sucesso);
  EXPECT_TRUE(recusada.PaymentIdentifier.empty());
  EXPECT_NE(recusada.MensagemErro.find("POS_INDISPONIVEL"), std::string::npos);
  // A failed result still carries a filled date and time, not a zero one.
  EXPECT_GT(recusada.DataHora.year, 2000);

  const TResultadoPagamento criada = Cria();
  ASSERT_TRUE(criada.Sucesso);
  const TResultadoPagamento malformada = integracao.ConsultarOrdem(criada.PaymentIdentifier);
  EXPECT_FALSE(malformada.Sucesso);
  EXPECT_NE(malformada.MensagemErro.find("RESPOSTA_INVALIDA"), std::string::npos);

  // The characters ? & = have a meaning in a URL; the identifier must still end in the service's
  // answer for an unknown order.
  const TResultadoPagamento desconhecida = integracao.ConsultarOrdem("PAY-inexistente?x=1&y=2");
  EXPECT_FALSE(desconhecida.Sucesso);
  EXPECT_NE(desconhecida.MensagemErro.find("ORDEM_NAO_ENCONTRADA"), std::string::npos);
}

TEST_F(IntegracaoSmartTEF, FalhaDeAutenticacaoLevantaSemRevelarCredenciais) {
  d.duplo->RecusarAutenticacao(true);
  try {
    Cria();
    // Reached only if nothing was thrown. FAIL() returns from the test instead of throwing, so the
    // catch below does not swallow it.
    FAIL() << "esperava FalhaSmartTEF";
  } catch (const smarttef::FalhaSmartTEF& e) {
    const std::string m = e.what();
    // The three tokens in kCredenciais contain SEGREDO, so one search covers them all.
    EXPECT_EQ(m.find("SEGREDO"), std::string::npos) << m;
  }
  EXPECT_THROW(integracao.ConsultarOrdem(""), smarttef::FalhaSmartTEF);
  // Authentication works again from here, so the next refusal is due to the store key.
  d.duplo->RecusarAutenticacao(false);
  // A wrong store key is refused too.
  integracao.Config.GWTokenLoja = "outra";
  EXPECT_THROW(integracao.ListarTerminais(), smarttef::FalhaSmartTEF);
  // A key with a line break never reaches a header.
  integracao.Config.GWTokenLoja = "x\r\nX-Injetado: 1";
  EXPECT_THROW(integracao.ListarTerminais(), smarttef::FalhaSmartTEF);

  std::ifstream f(d.pasta.filePath("duplo.log").toStdString());
  std::stringstream log;
  log << f.rdbuf();
  // Checked before the search for secrets: it shows that the log was written and holds the refused
  // call, since an empty log would pass the next check without proving anything.
  EXPECT_NE(log.str().find("/v1/auth/token 401"), std::string::npos);
  EXPECT_EQ(log.str().find("SEGREDO"), std::string::npos);
}

TEST_F(IntegracaoSmartTEF, TokenDaLojaObtidoACadaChamadaQuandoVazio) {
  const int antes = d.duplo->TokensEmitidos();
  ASSERT_TRUE(integracao.ListarTerminais().Sucesso);
  ASSERT_TRUE(integracao.ListarUsuarios().Sucesso);
  // Two calls cost two tokens, so none is kept between calls. Comparing with the count taken at
  // the start leaves out tokens issued before.
  EXPECT_EQ(d.duplo->TokensEmitidos(), antes + 2);
  const payment::TResultadoConsulta loja = integracao.ConsultarLoja();
  ASSERT_TRUE(loja.Sucesso);
  EXPECT_NE(loja.RespostaJSON.find("11444777000161"), std::string::npos);
  EXPECT_NE(integracao.ListarTerminais().RespostaJSON.find("SN-0001"), std::string::npos);
  EXPECT_TRUE(d.duplo->Violacoes().empty());
}

TEST_F(IntegracaoSmartTEF, ServicoForaDoArRaisesSemCorpo) {
  // With nobody to answer there is no refusal to report, so the call throws. Callers have to
  // handle both ways of failing: an exception here, and Sucesso false when the service answers
  // with an error.
  d.duplo->Parar();
  EXPECT_THROW(Cria(), smarttef::FalhaSmartTEF);
}

}  // namespace

// "value" sent as text: only the decimal-comma form is read; one with a point is unreadable and
// the amount asked stands (never a hundred times the amount).
TEST_F(IntegracaoSmartTEF, ValorEmTextoSoComVirgulaDecimal) {
  struct Linha {
    const char* texto;
    const char* esperado;
  } casos[] = {{"10.50", "12,34"}, {"1.050,00", "12,34"}, {"10,50", "10,50"}, {"abc", "12,34"}};
  for (const Linha& l : casos) {
    SCOPED_TRACE(l.texto);
    // Set before the order is created, because the answer to the creation carries the amount as
    // well as the answer to the query.
    d.duplo->ValorComoTexto(l.texto);
    d.duplo->Roteiro({CasoSmartTEF::Aprova});
    const TResultadoPagamento criada = Cria("12,34");
    ASSERT_TRUE(criada.Sucesso) << criada.MensagemErro;
    // When the text cannot be read, the amount asked is used: "10.50" leaves 12,34, where taking
    // the point for a thousands separator would give 1050,00.
    EXPECT_EQ(criada.Valor, Currency::ParseBR(l.esperado));
    const TResultadoPagamento paga = integracao.ConsultarOrdem(criada.PaymentIdentifier);
    ASSERT_TRUE(paga.Aprovado);
    // A query carries no amount asked: an unreadable value is none.
    EXPECT_EQ(paga.Valor, std::string(l.esperado) == "10,50" ? Currency::ParseBR("10,50") : Currency());
  }
  EXPECT_TRUE(d.duplo->Violacoes().empty());
}
