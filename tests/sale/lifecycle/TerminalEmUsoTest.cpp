// One running terminal per PDV number: a second terminal with a number in use is refused, naming the number and
// the computer that holds it, and the first one's live sale is left as it was; once that terminal is gone (closed,
// or killed with SIGKILL) its number is free and the restart finds its interrupted sale. Two connections of this
// process play two terminals on one database (embedded and through a server); a child process plays the terminal
// that is killed.
#include "sale/lifecycle/TerminalEmUso.h"

#include "platform/db/Query.h"
#include "sale/lifecycle/VendaAberta.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/BancoDoFilho.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace terminal_em_uso_test {
namespace {

using namespace morvela;
using namespace morvela::sale;

constexpr testsupport::VariaveisBanco kBanco{"MORVELA_TERMINAL_DB", "MORVELA_TERMINAL_SENHA_DB"};
constexpr const char* kPronto = "MORVELA_TERMINAL_PRONTO";

db::DateTime Agora() {
  return db::MakeDateTime(std::chrono::year(2026) / 12 / 17, std::chrono::hours(10) + std::chrono::minutes(5));
}

// A sale of terminal `pdv` rung up through the model, with one line on screen (so durable in its journal).
int AbreVendaComItem(VendaAberta& venda, const std::string& pdv) {
  venda.Terminal.pdv = pdv;
  venda.Terminal.serie = "1";
  venda.Operador.login = "CAIXA";
  venda.Operador.codOperador = "2";
  const int numero = venda.Abre(Agora());
  items::LinhaItem l;
  l.NROPED = numero;
  l.CODPRODUTO = 1;
  l.DESCRICAO = "ARROZ 5KG";
  l.UNIDADE = "UN";
  l.QUANTIDADE = Currency::ParseBR("1");
  l.PRECO = l.TOTAL = l.VALOR_TOTAL = Currency::ParseBR("25,90");
  venda.Itens.Acrescenta(l);
  return numero;
}

std::string StatusDoPedido(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("select STATUS from PEDIDOS where NUMERO = :N");
  q.ParamByName("N").AsInteger(numero);
  q.Open();
  if (q.IsEmpty()) return "<sem pedido>";
  return q.FieldByName("STATUS").IsNull() ? "" : q.FieldByName("STATUS").AsString();
}

TEST(TerminalEmUso, ASecondTerminalWithANumberInUseIsRefusedAndTheFirstOnesSaleStays) {
  auto t = dbtest::TestDatabase::Terminal();
  db::Database& a = t->Db();
  ASSERT_FALSE(OcupaNumeroTerminal(a, 1, "CAIXA-A"));
  VendaAberta venda(a);
  const int pedido = AbreVendaComItem(venda, "001");

  db::Database b;
  b.Connect(t->Params());
  const auto ocupante = OcupaNumeroTerminal(b, 1, "CAIXA-B");
  ASSERT_TRUE(ocupante) << "the number is the running terminal's";
  EXPECT_EQ(ocupante->computador, "CAIXA-A");
  const std::string texto = TextoTerminalEmUso("001", *ocupante);
  EXPECT_NE(texto.find("Erro PDV 20101"), std::string::npos) << texto;
  EXPECT_NE(texto.find("PDV 001 já está em uso no computador CAIXA-A"), std::string::npos) << texto;
  EXPECT_FALSE(DetemNumeroTerminal(b, 1));
  EXPECT_TRUE(DetemNumeroTerminal(a, 1));

  // The refused terminal changed nothing of the live sale: still open, its line in the journal.
  EXPECT_EQ(StatusDoPedido(b, pedido), "");
  const auto abertas = VendasInterrompidas(b, 1);
  ASSERT_EQ(abertas.size(), 1u);
  EXPECT_EQ(abertas[0].numero, pedido);
  EXPECT_EQ(abertas[0].linhas.size(), 1u);

  // Another number is free; the holder's own claim again is no conflict.
  EXPECT_FALSE(OcupaNumeroTerminal(b, 2, "CAIXA-B"));
  EXPECT_FALSE(OcupaNumeroTerminal(a, 1, "CAIXA-A"));
  EXPECT_TRUE(OcupaNumeroTerminal(a, 2, "CAIXA-A")) << "number 2 is the second terminal's now";

  // The first terminal closes: its number is free for the next one.
  a.Disconnect();
  EXPECT_FALSE(OcupaNumeroTerminal(b, 1, "CAIXA-B"));
  EXPECT_TRUE(DetemNumeroTerminal(b, 1));
}

TEST(TerminalEmUso, TwoTerminalsClaimingOneNumberAtOnceGetItOnce) {
  auto t = dbtest::TestDatabase::Terminal();
  constexpr int kTerminais = 4;
  std::vector<std::unique_ptr<db::Database>> bancos;
  for (int i = 0; i < kTerminais; ++i) {
    bancos.push_back(std::make_unique<db::Database>());
    bancos.back()->Connect(t->Params());
  }
  std::atomic<int> ganhos{0}, recusas{0};
  std::vector<std::thread> fios;
  for (int i = 0; i < kTerminais; ++i)
    fios.emplace_back([&, i] {
      if (OcupaNumeroTerminal(*bancos[static_cast<std::size_t>(i)], 7, "CAIXA-" + std::to_string(i)))
        ++recusas;
      else
        ++ganhos;
    });
  for (auto& f : fios) f.join();
  EXPECT_EQ(ganhos.load(), 1);
  EXPECT_EQ(recusas.load(), kTerminais - 1);
}

// Runs only as the child of the kill case: claims PDV 001, rings up a sale and waits to be killed (through a
// server), or kills itself (embedded: the database file is one process's at a time).
TEST(TerminalEmUsoFilho, ClaimsRingsUpAndDies) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBanco)) GTEST_SKIP() << "the child of TerminalEmUso";
  ASSERT_FALSE(OcupaNumeroTerminal(banco, 1, "CAIXA-FILHO"));
  VendaAberta venda(banco);
  const int pedido = AbreVendaComItem(venda, "001");
  const char* pronto = std::getenv(kPronto);
  if (!pronto) raise(SIGKILL);
  testsupport::AvisaPronto(pronto, std::to_string(pedido));
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(TerminalEmUso, AKilledTerminalsNumberIsFreeAndItsSaleIsFoundAtTheRestart) {
  auto t = dbtest::TestDatabase::Terminal();
  int pedido = 0;
  if (!dbtest::TestDatabase::ThroughServer()) {
    ASSERT_TRUE(testsupport::FilhoComOBancoMorreComSigkill(t->Db(), t->Params(), kBanco,
                                                           "TerminalEmUsoFilho.ClaimsRingsUpAndDies"));
  } else {
    // Through the server the killed terminal runs beside this one: while it lives its number is refused.
    const std::string pronto = (t->Folder() / "pronto").string();
    const pid_t filho =
        testsupport::IniciaFilho("TerminalEmUsoFilho.ClaimsRingsUpAndDies",
                                 testsupport::AmbienteDoBanco(kBanco, t->Params(), {{kPronto, pronto}}));
    ASSERT_TRUE(testsupport::EsperaOFilhoPronto(filho, pronto));
    std::ifstream(pronto) >> pedido;
    const auto ocupante = OcupaNumeroTerminal(t->Db(), 1, "CAIXA-A");
    ASSERT_TRUE(ocupante);
    EXPECT_EQ(ocupante->computador, "CAIXA-FILHO");
    EXPECT_EQ(StatusDoPedido(t->Db(), pedido), "");
    kill(filho, SIGKILL);
    ASSERT_TRUE(testsupport::MorreuPorSigkill(filho));
    testsupport::EsperaOFilhoDesligar(t->Db());
  }
  EXPECT_FALSE(OcupaNumeroTerminal(t->Db(), 1, "CAIXA-A")) << "the killed terminal's claim is free";
  const auto interrompidas = VendasInterrompidas(t->Db(), 1);
  ASSERT_EQ(interrompidas.size(), 1u);
  if (pedido) EXPECT_EQ(interrompidas[0].numero, pedido);
  EXPECT_EQ(interrompidas[0].linhas.size(), 1u);
  EXPECT_EQ(StatusDoPedido(t->Db(), interrompidas[0].numero), "");
}

}  // namespace
}  // namespace terminal_em_uso_test
