// The NFC-e number service on a real database: free numbers first, then the
// generator; reservations exclusive between terminals racing on one database;
// a failed emission gives its number back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "NotaTeste.h"
#include "nfce/NumeracaoNFCe.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::nfce::test {
namespace {

void Livre(db::Database& db, int codigo, const char* status = "N", const char* reserva = nullptr) {
  db::Query q(db);
  q.SQL.Add("insert into CONTROLE_NFCE (CODIGO, TERMINAL, STATUS, RESERVA) values (:C, 'OUTRO', :S, :R)");
  q.ParamByName("C").AsString(std::to_string(codigo));
  q.ParamByName("S").AsString(status);
  if (reserva)
    q.ParamByName("R").AsString(reserva);
  else
    q.ParamByName("R").Clear();
  q.ExecSQL();
  db.CommitRetaining();
}

struct LinhaControle {
  std::string status, reserva;
  bool existe = false;
};
LinhaControle LeLinha(db::Database& db, std::int64_t codigo) {
  db::Query q(db);
  q.SQL.Add("select STATUS, RESERVA from CONTROLE_NFCE where CODIGO = :C");
  q.ParamByName("C").AsString(std::to_string(codigo));
  q.Open();
  if (q.IsEmpty()) return {};
  return {q.FieldByName("STATUS").AsString(),
          q.FieldByName("RESERVA").IsNull() ? "" : q.FieldByName("RESERVA").AsString(), true};
}

class Numeracao : public ::testing::Test {
 protected:
  void SetUp() override {
    banco = dbtest::TestDatabase::Terminal();
    // The older shared counter of a database that issued notes before.
    if (!db::GeneratorExists(banco->Db(), "SEQ_NFCE")) db::CreateGenerator(banco->Db(), "SEQ_NFCE");
    db::SetGenerator(banco->Db(), "SEQ_NFCE", 500);
  }
  std::unique_ptr<dbtest::TestDatabase> banco;
  RelatorTeste relator;
};

TEST_F(Numeracao, GeradorNovoContinuaANumeracaoAntiga) {
  NumeracaoNFCe n(banco->Db(), "PDV-A", relator);
  EXPECT_EQ(n.Cria_Sequencia_NFCe(""), "SEQ_NFCE_1");
  EXPECT_EQ(n.TomaNumero().numero, 501);
  NumeracaoNFCe outra(banco->Db(), "PDV-A", relator);
  EXPECT_EQ(outra.Cria_Sequencia_NFCe(" 1 "), "SEQ_NFCE_1");
  EXPECT_EQ(outra.TomaNumero().numero, 502) << "a second start keeps the generator where it stands";
}

TEST_F(Numeracao, NumeroLivreAntesDoGeradorEReservadoParaOTerminal) {
  Livre(banco->Db(), 12);
  Livre(banco->Db(), 10);
  Livre(banco->Db(), 11, "S");
  Livre(banco->Db(), 9, "N", "PDV-B");
  NumeracaoNFCe n(banco->Db(), "PDV-A-COM-UM-NOME-BEM-MAIS-LONGO-QUE-TRINTA", relator);
  n.Cria_Sequencia_NFCe("1");
  NumeroNFCe a = n.TomaNumero();
  EXPECT_EQ(a.numero, 10);
  EXPECT_TRUE(a.reservado);
  EXPECT_EQ(LeLinha(banco->Db(), 10).reserva, "PDV-A-COM-UM-NOME-BEM-MAIS-LON");
  EXPECT_EQ(LeLinha(banco->Db(), 10).status, "N");
  EXPECT_EQ(n.TomaNumero().numero, 12);
  EXPECT_EQ(n.TomaNumero().numero, 501) << "the row reserved by another terminal and the used one are not offered";
}

TEST_F(Numeracao, EmissaoQueFalhaDevolveONumero) {
  Livre(banco->Db(), 10);
  NumeracaoNFCe n(banco->Db(), "PDV-A", relator);
  n.Cria_Sequencia_NFCe("1");
  NumeroNFCe livre = n.TomaNumero();
  NumeroNFCe doGerador = n.TomaNumero();
  ASSERT_EQ(livre.numero, 10);
  ASSERT_EQ(doGerador.numero, 501);
  n.Devolve(livre);
  n.Devolve(doGerador);
  EXPECT_EQ(LeLinha(banco->Db(), 10).reserva, "");
  EXPECT_EQ(LeLinha(banco->Db(), 10).status, "N");
  EXPECT_EQ(LeLinha(banco->Db(), 501).status, "N") << "a number from the generator is kept for reuse";
  NumeracaoNFCe outroTerminal(banco->Db(), "PDV-B", relator);
  outroTerminal.Cria_Sequencia_NFCe("1");
  EXPECT_EQ(outroTerminal.TomaNumero().numero, 10);
  EXPECT_EQ(outroTerminal.TomaNumero().numero, 501);
  EXPECT_EQ(outroTerminal.TomaNumero().numero, 502);
}

TEST_F(Numeracao, NumeroMarcadoUsadoNaoVoltaENoMarcaLivreVolta) {
  NumeracaoNFCe n(banco->Db(), "PDV-A", relator);
  n.Cria_Sequencia_NFCe("1");
  NumeroNFCe a = n.TomaNumero();
  EXPECT_TRUE(n.MarcaUsado(a.numero));
  n.Devolve(a);
  EXPECT_EQ(LeLinha(banco->Db(), a.numero).status, "S");
  // A send that failed frees it; a used number is updated, not inserted twice.
  EXPECT_TRUE(n.MarcaLivre(a.numero));
  EXPECT_EQ(LeLinha(banco->Db(), a.numero).status, "N");
  EXPECT_EQ(n.TomaNumero().numero, a.numero);
  EXPECT_TRUE(n.MarcaUsado(a.numero));
  EXPECT_EQ(LeLinha(banco->Db(), a.numero).reserva, "");
  EXPECT_TRUE(relator.mensagens.empty());
}

TEST_F(Numeracao, ReservaDeixadaPorUmaExecucaoInterrompidaVoltaNoInicio) {
  Livre(banco->Db(), 10, "N", "PDV-A");
  Livre(banco->Db(), 11, "N", "PDV-B");
  NumeracaoNFCe n(banco->Db(), "PDV-A", relator);
  n.Cria_Sequencia_NFCe("1");
  EXPECT_EQ(LeLinha(banco->Db(), 10).reserva, "");
  EXPECT_EQ(LeLinha(banco->Db(), 11).reserva, "PDV-B");
}

// Another terminal is reserving a free row right now (its update not yet
// committed): this terminal does not wait for it and takes the next one.
TEST_F(Numeracao, LinhaSendoReservadaPorOutraConexaoEPulada) {
  Livre(banco->Db(), 10);
  Livre(banco->Db(), 11);
  db::Database outra;
  outra.Connect(banco->Params());
  db::Query q(outra);
  q.SQL.Add("update CONTROLE_NFCE set RESERVA = 'PDV-B' where CODIGO = '10' and RESERVA is null and STATUS = 'N'");
  q.ExecSQL();
  ASSERT_EQ(q.RowsAffected(), 1u);
  NumeracaoNFCe n(banco->Db(), "PDV-A", relator);
  n.Cria_Sequencia_NFCe("1");
  EXPECT_EQ(n.TomaNumero().numero, 11);
  outra.Commit();
  EXPECT_EQ(LeLinha(banco->Db(), 10).reserva, "PDV-B");
}

// Two terminals on one database take numbers at the same time, from the free
// rows and then from the generator: no number is handed out twice.
TEST_F(Numeracao, DoisTerminaisConcorrentesNuncaRecebemOMesmoNumero) {
  for (int c = 1; c <= 40; ++c) Livre(banco->Db(), c);
  NumeracaoNFCe(banco->Db(), "SETUP", relator).Cria_Sequencia_NFCe("1");
  constexpr int kPorTerminal = 40;
  std::vector<std::int64_t> numeros[2];
  std::string erros[2];
  std::atomic<int> prontos{0};
  auto terminal = [&](int i) {
    try {
      db::Database db;
      db.Connect(banco->Params());
      RelatorTeste r;
      NumeracaoNFCe n(db, "PDV-" + std::to_string(i), r);
      n.Cria_Sequencia_NFCe("1");
      ++prontos;
      while (prontos.load() < 2) std::this_thread::yield();
      for (int k = 0; k < kPorTerminal; ++k) {
        NumeroNFCe x = n.TomaNumero();
        numeros[i].push_back(x.numero);
        if (k % 3 == 0) n.MarcaUsado(x.numero);
      }
      db.Disconnect();
    } catch (const std::exception& e) {
      erros[i] = e.what();
    }
  };
  std::thread a(terminal, 0), b(terminal, 1);
  a.join();
  b.join();
  ASSERT_EQ(erros[0], "");
  ASSERT_EQ(erros[1], "");
  std::set<std::int64_t> todos(numeros[0].begin(), numeros[0].end());
  todos.insert(numeros[1].begin(), numeros[1].end());
  EXPECT_EQ(todos.size(), numeros[0].size() + numeros[1].size()) << "a number was handed out twice";
  for (int c = 1; c <= 40; ++c) EXPECT_EQ(todos.count(c), 1u) << "free number " << c;
}

struct CasoAlteraSequencia {
  const char* serie;
  const char* nota;
  const char* mensagem;
  const char* foco;
};

// A voided range is used for good in one unit of work: a long one (the numbers of a whole day and more) is marked
// whole, a free row and a used one inside it included (the used one kept as it was, not counted); when one row of
// it cannot be written (another terminal holds it now) nothing of the range is marked, and the range marked again
// later is whole. Afterwards neither a free row nor the generator hands out a number of it.
TEST_F(Numeracao, FaixaInutilizadaLongaMarcadaInteiraNumaUnidade) {
  Livre(banco->Db(), 40);
  Livre(banco->Db(), 41, "S");
  db::Database outra;
  outra.Connect(banco->Params());
  db::Query q(outra);
  q.SQL.Add("update CONTROLE_NFCE set RESERVA = 'PDV-B' where CODIGO = '40'");
  q.ExecSQL();
  EXPECT_THROW(MarcaInutilizados(banco->Db(), "PDV 001", 1, 5000), db::DatabaseError);
  EXPECT_FALSE(LeLinha(banco->Db(), 1).existe);
  EXPECT_EQ(LeLinha(banco->Db(), 40).status, "N");
  outra.Rollback();

  EXPECT_EQ(MarcaInutilizados(banco->Db(), "PDV 001", 1, 5000), 4999);
  for (const std::int64_t n : {1, 40, 41, 2500, 5000}) EXPECT_EQ(LeLinha(banco->Db(), n).status, "S") << n;
  EXPECT_FALSE(LeLinha(banco->Db(), 5001).existe);
  db::SetGenerator(banco->Db(), "SEQ_NFCE", 0);
  NumeracaoNFCe numeracao(banco->Db(), "PDV 001", relator);
  numeracao.Cria_Sequencia_NFCe("1");
  EXPECT_EQ(numeracao.TomaNumero().numero, 5001);
}

TEST_F(Numeracao, AlterarNumeroDaSequencia) {
  const CasoAlteraSequencia casos[] = {
      {"0", "10", "Informe o número da série da NFCE", "EdtSerie_Cupom"},
      {"abc", "10", "Informe o número da série da NFCE", "EdtSerie_Cupom"},
      {"1", "0", "Informe o número do último NFCE", "EDT_NOTA"},
      {"1", "dez", "Informe o número do último NFCE", "EDT_NOTA"},
  };
  for (const auto& c : casos) {
    auto r = SPB_notaClick(banco->Db(), c.serie, c.nota, "1", relator);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, c.mensagem);
    EXPECT_EQ(r.foco, c.foco);
  }
  EXPECT_FALSE(db::GeneratorExists(banco->Db(), "SEQ_NFCE_1")) << "nothing changes on a refused value";
  auto r = SPB_notaClick(banco->Db(), "001", "1234", "1", relator);
  ASSERT_TRUE(r.ok) << r.mensagem;
  NumeracaoNFCe n(banco->Db(), "PDV-A", relator);
  n.Cria_Sequencia_NFCe("1");
  EXPECT_EQ(n.TomaNumero().numero, 1235);
  EXPECT_FALSE(SPB_notaClick(banco->Db(), "1", "10", "1; DROP", relator).ok);
}

}  // namespace
}  // namespace morvela::nfce::test
