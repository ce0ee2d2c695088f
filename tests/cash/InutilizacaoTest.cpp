// Voiding of NFC-e numbers from the fiscal menu against the tax-authority double on loopback: the
// emitter's own company row, this terminal's series, 102, 563 and the refusals.
#include <gtest/gtest.h>

#include "AmbienteServicos.h"
#include "CaixaFixture.h"
#include "cash/InutilizacaoNumeracao.h"
#include "platform/ui/ScriptedDialogs.h"

namespace morvela::cash::teste {
namespace {

// Gives each test a fresh terminal database with two companies and a dialog script that answers
// the prompts, on top of the authority double inherited from ComDuplo. A test queues its answers
// with Digita, runs ExecutaInutilizacao, then checks the result, the messages shown and what the
// double recorded.
class Inutilizacao : public fiscal::teste::ComDuplo {
 protected:
  void SetUp() override {
    // An override does not run the base version by itself, so ComDuplo's preparation has to be
    // called here.
    ComDuplo::SetUp();
    GaranteAplicacao();
    banco = dbtest::TestDatabase::Terminal();
    CadastrosBasicos(Db());
    // Company 1: a valid CNPJ that is not the certificate's.
    Executa(Db(), "update TEMPRESA set CGC = '11444777000161' where CODIGO = 1");
    // Company 2 carries the CNPJ of the test certificate, which is why Contexto uses it by
    // default; company 1 serves the mismatch case.
    Executa(Db(), "insert into TEMPRESA (CODIGO, EMPRESA, FANTASIA, CGC) values (2, 'EMITENTE', 'EMITENTE', '" +
                      fiscal::teste::Pki().cnpj + "')");
    Db().CommitRetaining();
  }
  db::Database& Db() { return banco->Db(); }
  // Answers the six prompts.
  void Digita(std::vector<std::optional<QString>> respostas) {
    // Answers are queued in prompt order: year, model, series, first number, last number,
    // justification. A std::nullopt cancels its prompt, so a list may end there.
    for (auto& r : respostas) script.answerInput(r);
  }
  // The "1" is this terminal's series: typing another one brings up the extra confirmation.
  ContextoInutilizacao Contexto(int empresa = 2) { return {empresa, "1", 2026}; }

  std::unique_ptr<dbtest::TestDatabase> banco;
  // Declared before escopo, which holds on to it: members are built in this order and destroyed in
  // reverse, so the script outlives the scope that uses it.
  ui::ScriptedDialogs script;
  ui::ScopedDialogs escopo{script};
};

TEST_F(Inutilizacao, VoidedThenTheSameRangeIsRejected563) {
  Digita({"2026", "65", "1", "300", "310", "Numeracao pulada por falha do sistema"});
  EXPECT_EQ(ExecutaInutilizacao(Db(), *pdk, Contexto()), ResultadoInutilizacao::Efetuada);
  EXPECT_EQ(script.messages(), QStringList{kInutilizacaoEfetuada});
  EXPECT_EQ(Ws().Inutilizacao().cStat, 102);
  EXPECT_EQ(Ws().Inutilizacao().CNPJ, fiscal::teste::Pki().cnpj);
  // The six prompts, in order, with their defaults.
  const auto& c = script.calls();
  // At least six, not exactly six, because the closing message is recorded among the calls too.
  // The assertion stops the test before the loop could index past the end.
  ASSERT_GE(c.size(), 6u);
  const char* prompts[] = {"Ano", "Modelo", "Serie", "Número Inicial", "Número Final", "Justificativa"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(c[i].title, QString::fromUtf8(kTituloInutilizacao));
    EXPECT_EQ(c[i].text, QString::fromUtf8(prompts[i]));
  }

  script.clear();
  // 305 to 320 shares 305 to 310 with the range voided above, and that overlap is enough for the
  // double to answer 563.
  Digita({"2026", "65", "1", "305", "320", "Numeracao pulada por falha do sistema"});
  EXPECT_EQ(ExecutaInutilizacao(Db(), *pdk, Contexto()), ResultadoInutilizacao::Recusada);
  EXPECT_EQ(Ws().Inutilizacao().cStat, 563);
  ASSERT_EQ(script.messages().size(), 1);
  EXPECT_NE(script.messages()[0].indexOf("Ja existe pedido de Inutilizacao"), -1) << script.messages()[0].toStdString();
}

TEST_F(Inutilizacao, TheEmittersOwnCompanyRowGivesTheCnpj) {
  // Company 1 is another CNPJ: the authority refuses it against the certificate (213).
  Digita({"2026", "65", "1", "400", "401", "Numeracao pulada por falha do sistema"});
  EXPECT_EQ(ExecutaInutilizacao(Db(), *pdk, Contexto(1)), ResultadoInutilizacao::Recusada);
  EXPECT_EQ(Ws().Inutilizacao().cStat, 213);
  script.clear();
  // No answers are queued here: company 9 has no row in TEMPRESA, and the error naming it is the
  // only message expected.
  EXPECT_EQ(ExecutaInutilizacao(Db(), *pdk, Contexto(9)), ResultadoInutilizacao::Recusada);
  EXPECT_EQ(script.messages(),
            QStringList{QString::fromUtf8("Erro PDV 20820 - Inutilização de numeração - Empresa 9 não cadastrada")});
}

TEST_F(Inutilizacao, RefusalsSendNothing) {
  // Each case fails at a different point: the fourth answer cancels, "3O0" holds a capital letter
  // O instead of a zero, and "curta" has 5 characters where 15 are required.
  const struct {
    const char* nome;
    std::vector<std::optional<QString>> respostas;
    QString mensagem;  // empty: no message at all
  } casos[] = {
      {"cancel at the fourth prompt", {"2026", "65", "1", std::nullopt}, {}},
      {"letter in the first number",
       {"2026", "65", "1", "3O0", "310", "Numeracao pulada por falha do sistema"},
       QString::fromUtf8("'3O0' não é um número inteiro válido")},
      {"short justification",
       {"2026", "65", "1", "300", "310", "curta"},
       QString::fromUtf8("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo "
                         "15 caracteres")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    script.clear();
    Digita(c.respostas);
    // A cancelled prompt and a refused value need not give the same result, so the check is only
    // that nothing was voided.
    EXPECT_NE(ExecutaInutilizacao(Db(), *pdk, Contexto()), ResultadoInutilizacao::Efetuada);
    EXPECT_EQ(script.messages(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
  }
  // Checked once after the loop, so the zero covers all three cases together.
  EXPECT_EQ(duplo.RequisicoesRecebidas(), 0);
}

TEST_F(Inutilizacao, AnotherSeriesIsConfirmedFirst) {
  Digita({"2026", "65", "2", "300", "310", "Numeracao pulada por falha do sistema"});
  script.answerConfirm(false);
  EXPECT_EQ(ExecutaInutilizacao(Db(), *pdk, Contexto()), ResultadoInutilizacao::Cancelada);
  EXPECT_EQ(duplo.RequisicoesRecebidas(), 0);
  // The confirmation is the last recorded call, so declining it shows nothing further.
  EXPECT_NE(script.calls().back().text.indexOf(QString::fromUtf8("diferente da série NFC-e deste terminal (1)")), -1);

  script.clear();
  Digita({"2026", "65", "2", "300", "310", "Numeracao pulada por falha do sistema"});
  script.answerConfirm(true);
  EXPECT_EQ(ExecutaInutilizacao(Db(), *pdk, Contexto()), ResultadoInutilizacao::Efetuada);
  // The double received the typed series 2, not the terminal's 1.
  EXPECT_EQ(Ws().Inutilizacao().Serie, 2);
}

// The authority's answer cannot be read (bytes that are no XML, an empty body, its reply cut after it voided the
// range): the operator is told so in one line and no number is taken as voided.
class InutilizacaoSemResposta : public Inutilizacao, public ::testing::WithParamInterface<sefaz::Falha> {};

TEST_P(InutilizacaoSemResposta, DizQueARespostaNaoFoiObtidaENadaFicaInutilizado) {
  // Counts the numbers marked 'S' with a new query on each call; the test compares before and
  // after, so it does not depend on the starting count.
  const auto usados = [&] {
    db::Query q(Db());
    q.SQL.Add("select count(*) from CONTROLE_NFCE where STATUS = 'S'");
    q.Open();
    return q.Fields(0).AsInteger();
  };
  const int antes = usados();
  Digita({"2026", "65", "1", "300", "310", "Numeracao pulada por falha do sistema"});
  duplo.DefinirFalha(GetParam());
  EXPECT_EQ(ExecutaInutilizacao(Db(), *pdk, Contexto()), ResultadoInutilizacao::Recusada);
  // The fault must be lifted before the second attempt, or that one would get an unreadable answer
  // as well.
  duplo.DefinirFalha(sefaz::Falha::Nenhuma);
  EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8("Erro ao obter resposta do webservice.")});
  EXPECT_EQ(usados(), antes);

  script.clear();
  Digita({"2026", "65", "1", "300", "310", "Numeracao pulada por falha do sistema"});
  // The result is kept because it is asserted only for the two faults where the retry succeeds;
  // after a cut reply the check is on the double's status code.
  const ResultadoInutilizacao deNovo = ExecutaInutilizacao(Db(), *pdk, Contexto());
  // The cut reply came after the authority voided the range: it says so (563) when asked again.
  if (GetParam() == sefaz::Falha::RespostaCortada)
    EXPECT_EQ(Ws().Inutilizacao().cStat, 563);
  else
    EXPECT_EQ(deNovo, ResultadoInutilizacao::Efetuada);
}

INSTANTIATE_TEST_SUITE_P(Respostas, InutilizacaoSemResposta,
                         ::testing::Values(sefaz::Falha::Lixo, sefaz::Falha::CorpoVazio, sefaz::Falha::RespostaCortada),
                         [](const auto& i) {
                           // These become part of the test names, which must be unique within the
                           // suite. The last branch catches everything else, so another fault
                           // added to the values needs its own branch here, or it would also be
                           // called "Cortada".
                           return std::string(i.param == sefaz::Falha::Lixo         ? "Lixo"
                                              : i.param == sefaz::Falha::CorpoVazio ? "CorpoVazio"
                                                                                    : "Cortada");
                         });

}  // namespace
}  // namespace morvela::cash::teste
