// The payment kinds register on a real terminal database with the fixed kinds: switching a kind
// off and on as the payment screen then loads them, a new kind with its payment means and a code
// from COD_ESPECIE above the payment-means codes, the order by payment-means code, and the guards
// on what the payment screen, the cash rows and the NF-e rely on, as a table of cases.
#include "config/registros/ModeloTabelaEspecie.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/FormasPadrao.h"
#include "payment/model/PagamentoDb.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

using namespace morvela;
using namespace morvela::config;

namespace {

// Runs the register model against a terminal database built anew for each test, with the fixed
// kinds put in first. The database tests drive the model in one order: Abre, then Seleciona and
// Editar or Novo, changes through Atualizada and its setters, then Grava or Cancela. Several then
// read the kinds back through the payment code's own loader, so a save counts only when that
// screen would see it. The last test needs no database and gives ConfereEspecie a table of kinds.
class TabelaEspecieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    // The tests look kinds up by codes such as 1, 2 and 3, so the fixed kinds have to be in the
    // database before any model opens.
    config::GaranteFormasPagamento(t->Db());
  }
  // The names the payment screen offers.
  std::vector<std::string> NaTelaDePagamento() {
    // Reads the database again on each call and does not ask the model, so a change that stayed in
    // the model's memory would not show here.
    std::vector<std::string> r;
    for (const payment::FormaPagamento& f : payment::CarregaFormasPagamento(t->Db())) r.push_back(f.ESPECIE);
    return r;
  }
  static bool Tem(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  // Seleciona takes a row index, not a code. In the fixed list code 10 is at index 5, after 1, 2,
  // 3, 4 and 5. A code that is not listed gives -1.
  int Linha(const ModeloTabelaEspecie& m, int codigo) {
    for (std::size_t i = 0; i < m.Linhas().size(); ++i)
      if (m.Linhas()[i].Codigo == codigo) return static_cast<int>(i);
    return -1;
  }
  // The index EscolheMeio expects. The codes are compared as two-digit text, so "03" is found
  // while "3" would give -1.
  int Meio(const ModeloTabelaEspecie& m, const std::string& tpag) {
    for (std::size_t i = 0; i < m.Meios().size(); ++i)
      if (m.Meios()[i].TPag == tpag) return static_cast<int>(i);
    return -1;
  }
  // Owned by the fixture, so it outlives the models in the test bodies, which work on its
  // connection.
  std::unique_ptr<dbtest::TestDatabase> t;
};

TEST_F(TabelaEspecieTest, ChequeDesligadoSaiDaTelaDePagamentoEReligadoVolta) {
  ModeloTabelaEspecie m(t->Db());
  m.Abre();
  // Shows that Cheque is offered at the start; without this the later check that it is gone could
  // pass for the wrong reason.
  ASSERT_TRUE(Tem(NaTelaDePagamento(), "Cheque"));
  m.Seleciona(Linha(m, 2));
  ASSERT_TRUE(m.Editar());
  m.DefineAtiva(false);
  ASSERT_TRUE(m.Grava().Aceita());
  EXPECT_FALSE(m.Atualizada().Ativa);
  EXPECT_FALSE(Tem(NaTelaDePagamento(), "Cheque"));
  EXPECT_TRUE(Tem(NaTelaDePagamento(), "Dinheiro"));

  // The accepted save ends the edit but keeps the same kind current, so a second Editar works
  // without a new Seleciona.
  ASSERT_TRUE(m.Editar());
  m.DefineAtiva(true);
  ASSERT_TRUE(m.Grava().Aceita());
  EXPECT_TRUE(Tem(NaTelaDePagamento(), "Cheque"));
}

TEST_F(TabelaEspecieTest, NovaEspecieComPixGanhaCodigoAcimaDe99EOMeioEscolhido) {
  ModeloTabelaEspecie m(t->Db());
  m.Abre();
  m.Novo();
  EXPECT_EQ(m.MeioAtual(), -1) << "a new kind has no payment means until one is chosen";
  m.Atualizada().Nome = "PIX da Loja";
  m.EscolheMeio(Meio(m, "17"));
  ASSERT_TRUE(m.Grava().Aceita());
  // Taken after Grava because the code is known only once the kind is saved. The test sets just
  // the name and the means; the XML text must follow from the chosen means.
  const Especie& e = m.Atualizada();
  EXPECT_EQ(e.Codigo, 101);
  EXPECT_EQ(e.TPag, "17");
  EXPECT_EQ(e.FormaXml, "Pagamento Instantâneo (PIX)");
  EXPECT_TRUE(e.Ativa);
  const auto formas = payment::CarregaFormasPagamento(t->Db());
  const auto nova = std::find_if(formas.begin(), formas.end(), [](const auto& f) { return f.CODIGO == 101; });
  ASSERT_NE(nova, formas.end());
  EXPECT_EQ(nova->ESPECIE, "PIX da Loja");
  // The payment side holds the means as a number, 17, where the register holds the text "17".
  EXPECT_EQ(nova->CODIGO_TPAG_XML, 17);
}

TEST_F(TabelaEspecieTest, GeradorAbaixoDe100NaoDaAUmaEspecieNovaUmCodigoDeMeioDePagamento) {
  // Counting on from 0 would give codes among 1 to 99, which the fixed kinds use. The save has to
  // skip them, and the first code it may give is 100.
  db::SetGenerator(t->Db(), "COD_ESPECIE", 0);
  ModeloTabelaEspecie m(t->Db());
  m.Abre();
  m.Novo();
  m.Atualizada().Nome = "Convênio";
  m.EscolheMeio(Meio(m, "99"));
  ASSERT_TRUE(m.Grava().Aceita());
  EXPECT_EQ(m.Atualizada().Codigo, 100);
}

TEST_F(TabelaEspecieTest, ListaOrdenadaPeloCodigoDoMeioDePagamento) {
  // Written straight to the table, so the order is tested on a kind the model did not create
  // itself.
  db::Query q(t->Db());
  q.SQL.Add("insert into ESPECIE (CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA)");
  q.SQL.Add("values (150, 'Ticket', 'Vale Refeição', '11', 'S')");
  q.ExecSQL();
  t->Db().CommitRetaining();
  ModeloTabelaEspecie m(t->Db());
  m.Abre();
  std::vector<int> codigos;
  for (const Especie& e : m.Linhas()) codigos.push_back(e.Codigo);
  // Kind 150 has means "11", so it comes after kind 11 and before kind 12; ordered by its own code
  // it would be last.
  EXPECT_EQ(codigos, (std::vector<int>{1, 2, 3, 4, 5, 10, 11, 150, 12, 13, 15, 16, 17, 18, 19, 90, 98, 99}));
  EXPECT_EQ(m.Meios().size(), config::FormasFixas().size()) << "one entry per payment means, not per kind";
}

TEST_F(TabelaEspecieTest, CancelarDepoisDeEditarDeixaAEspecieComoEstava) {
  ModeloTabelaEspecie m(t->Db());
  m.Abre();
  m.Seleciona(Linha(m, 2));
  // A copy, not a reference: Atualizada gives the record being edited, and a reference would be
  // compared with itself after Cancela.
  const Especie antes = m.Atualizada();
  ASSERT_TRUE(m.Editar());
  m.Atualizada().Nome = "Cheque pré";
  m.DefineAtiva(false);
  m.Cancela();
  EXPECT_EQ(m.Atualizada(), antes);
  // The index comes from the model's rows but is used on a fresh list from the database, so both
  // must have the same order.
  EXPECT_EQ(ListaEspecies(t->Db())[static_cast<std::size_t>(Linha(m, 2))], antes);
  EXPECT_TRUE(m.Pode(AcaoRegistro::Mover));
  EXPECT_FALSE(m.Pode(AcaoRegistro::Excluir)) << "kinds are never deleted";
}

TEST_F(TabelaEspecieTest, EspecieConhecidaPeloCodigoNaoTrocaDeMeioNaTela) {
  ModeloTabelaEspecie m(t->Db());
  m.Abre();
  m.Seleciona(Linha(m, 3));
  ASSERT_TRUE(m.Editar());
  EXPECT_FALSE(m.MeioEditavel());
  // With the means locked the choice is ignored without an error, and the kind keeps "03".
  m.EscolheMeio(Meio(m, "99"));
  EXPECT_EQ(m.Atualizada().TPag, "03");
  m.Atualizada().Nome = "Crédito";
  ASSERT_TRUE(m.Grava().Aceita()) << "renaming is fine";
  EXPECT_EQ(m.Atualizada().Nome, "Crédito");
  EXPECT_EQ(m.Atualizada().Codigo, 3);
  EXPECT_EQ(m.Atualizada().TPag, "03");
}

TEST_F(TabelaEspecieTest, UltimaEspecieAtivaNaoEDesligada) {
  db::Query q(t->Db());
  // Leaves Dinheiro as the one active kind. It is committed before the model opens, so Abre
  // already reads this state.
  q.SQL.Add("update ESPECIE set ATIVA = 'N' where CODIGO <> 1");
  q.ExecSQL();
  t->Db().CommitRetaining();
  ModeloTabelaEspecie m(t->Db());
  m.Abre();
  m.Seleciona(Linha(m, 1));
  ASSERT_TRUE(m.Editar());
  m.DefineAtiva(false);
  EXPECT_FALSE(m.Grava().Aceita());
  // A refused save keeps the edit open, so the operator can correct it, and the table still has
  // Dinheiro active.
  EXPECT_EQ(m.Estado(), EstadoRegistro::Editando);
  EXPECT_EQ(NaTelaDePagamento(), (std::vector<std::string>{"Dinheiro"}));
}

struct CasoEspecie {
  const char* caso;
  Especie especie;
  // Empty for a new kind; otherwise the kind as stored before the edit.
  std::optional<Especie> anterior;
  bool aceita;
};

TEST(ConfereEspecieTest, OQueATelaDePagamentoEANotaPrecisam) {
  const Especie dinheiro{1, "Dinheiro", "Dinheiro", "01", true};
  const Especie credito{3, "Cartão Crédito", "Cartão Crédito", "03", true};
  // A fixed kind stored with means that do not belong to its code: code 3 stands with "99" in
  // place of "03".
  const Especie creditoErrado{3, "Cartão Crédito", "Outros", "99", true};
  const Especie pixLoja{101, "PIX Loja", "Pagamento Instantâneo (PIX)", "17", true};
  const Especie estranha{120, "Antiga", "Meio antigo", "20", true};
  const std::vector<Especie> todas{dinheiro, credito, pixLoja, estranha};
  // Cheque is listed but off, so switching Dinheiro off would leave no active kind.
  const std::vector<Especie> soDinheiro{dinheiro, {2, "Cheque", "Cheque", "02", false}};
  // Takes the kind by value, so each case changes its own copy and the shared constants stay as
  // they are.
  auto com = [](Especie e, auto f) {
    f(e);
    return e;
  };
  // 58 letters and two accented ones are 60 characters but 62 bytes in UTF-8, so a limit that
  // counted bytes would refuse this name.
  const std::string nome60 = std::string(58, 'a') + "çã";
  // New kinds carry code 0. The wrongly stored credit kind may keep "99" or go back to "03", but
  // may not move to "17"; kind 101 has no means tied to its code and may change freely.
  const CasoEspecie casos[] = {
      {"nova com PIX", {0, "Pix 2", "Pagamento Instantâneo (PIX)", "17", true}, {}, true},
      {"nova sem nome", {0, "", "Pagamento Instantâneo (PIX)", "17", true}, {}, false},
      {"nova sem meio", {0, "Sem meio", "", "", true}, {}, false},
      {"nova com meio fora da lista", {0, "Sete", "Sete", "07", true}, {}, false},
      {"nome de 60 caracteres", {0, nome60, "Outros", "99", true}, {}, true},
      {"nome de 61 caracteres", {0, nome60 + "a", "Outros", "99", true}, {}, false},
      {"renomear fixa", com(credito, [](Especie& e) { e.Nome = "Crédito"; }), credito, true},
      {"fixa troca de meio", com(credito, [](Especie& e) { e.TPag = "17"; }), credito, false},
      {"fixa com meio errado volta ao seu", com(creditoErrado, [](Especie& e) { e.TPag = "03"; }), creditoErrado, true},
      {"fixa com meio errado fica como está", creditoErrado, creditoErrado, true},
      {"fixa com meio errado troca por outro", com(creditoErrado, [](Especie& e) { e.TPag = "17"; }), creditoErrado,
       false},
      {"nova espécie troca de meio", com(pixLoja, [](Especie& e) { e.TPag = "03"; }), pixLoja, true},
      {"meio fora da lista mantido", com(estranha, [](Especie& e) { e.Nome = "Antiga 2"; }), estranha, true},
      {"desligar com outras ativas", com(credito, [](Especie& e) { e.Ativa = false; }), credito, true},
  };
  for (const CasoEspecie& c : casos)
    EXPECT_EQ(ConfereEspecie(c.especie, c.anterior ? &*c.anterior : nullptr, todas).Aceita(), c.aceita) << c.caso;
  EXPECT_FALSE(ConfereEspecie(com(dinheiro, [](Especie& e) { e.Ativa = false; }), &dinheiro, soDinheiro).Aceita())
      << "the last active kind";
  EXPECT_TRUE(ConfereEspecie(com(dinheiro, [](Especie& e) { e.Ativa = false; }), &dinheiro, todas).Aceita());
}

}  // namespace
