// One quote taken into the open sales of two terminals (two connections to one database): the first sale keeps it,
// the second is told which open sale of which terminal has it and records nothing, also when the first sale's
// record is not yet committed (the second waits for it). Once the first sale has ended the quote is no open sale's.
#include "sale/lifecycle/DiarioVenda.h"
#include "sale/lifecycle/PedidosVenda.h"

#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "tests/db/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using namespace morvela;
using namespace morvela::sale;

namespace {

class OrcamentoEmOutraVenda : public ::testing::Test {
 protected:
  OrcamentoEmOutraVenda() : t(dbtest::TestDatabase::Terminal()) {
    segundo.Connect(t->Params());
    t->Db().ExecuteImmediate("INSERT INTO ORCAMENTO (ID_ORCAMENTO, FATURADO) VALUES (30, 'N')");
    t->Db().CommitRetaining();
  }

  // An open order of terminal `pdv` on `banco`.
  static int Abre(db::Database& banco, const char* pdv) {
    NovoPedido p;
    p.agora = db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(9));
    p.pdv = pdv;
    p.serie = "1";
    p.usuario = "CAIXA";
    p.operador = "2";
    p.padroes = LePadroesPedido(banco);
    return AbrePedido(banco, p);
  }

  // The orders whose open sale records the quote 30, as the first connection reads them now.
  std::vector<int> Registros() {
    t->Db().CommitRetaining();
    db::Query q(t->Db());
    q.SQL.Add("select NROPED from VENDA_ABERTA_ORCAMENTOS where ID_ORCAMENTO = 30 order by NROPED");
    q.Open();
    std::vector<int> r;
    for (; !q.Eof(); q.Next()) r.push_back(q.FieldByName("NROPED").AsInteger());
    return r;
  }

  static OrcamentoDaVenda Orcamento30() { return {.id = 30, .ordem = 1, .desconto = Currency::ParseBR("2,00")}; }

  std::unique_ptr<dbtest::TestDatabase> t;
  db::Database segundo;
};

TEST_F(OrcamentoEmOutraVenda, TheSecondTerminalIsToldWhichSaleHasItAndRecordsNothing) {
  const int a = Abre(t->Db(), "001"), b = Abre(segundo, "002");
  EXPECT_FALSE(GravaOrcamentoDaVenda(t->Db(), a, Orcamento30()));
  const std::optional<VendaComOrcamento> outra = GravaOrcamentoDaVenda(segundo, b, Orcamento30());
  ASSERT_TRUE(outra);
  EXPECT_EQ(outra->numero, a);
  EXPECT_EQ(outra->pdv, 1);
  EXPECT_EQ(Registros(), std::vector<int>{a});
  // Taken again in its own sale, it stays that sale's.
  EXPECT_FALSE(GravaOrcamentoDaVenda(t->Db(), a, Orcamento30()));
  EXPECT_EQ(Registros(), std::vector<int>{a});

  // The first sale ends (its record goes in the commit that ends it): the quote may be rung elsewhere again.
  db::RunInUnitOfWork(t->Db(), [&] { ApagaDiario(t->Db(), a); });
  EXPECT_FALSE(GravaOrcamentoDaVenda(segundo, b, Orcamento30()));
  EXPECT_EQ(Registros(), std::vector<int>{b});
}

// The first terminal's record is not committed when the second takes the quote: the second waits for it and is
// refused when it commits, or records the quote when it was undone.
TEST_F(OrcamentoEmOutraVenda, TheSecondWaitsForTheFirstRecord) {
  for (const bool primeiraConfirma : {true, false}) {
    SCOPED_TRACE(primeiraConfirma ? "the first commits" : "the first rolls back");
    t->Db().ExecuteImmediate("DELETE FROM VENDA_ABERTA_ORCAMENTOS");
    t->Db().CommitRetaining();
    const int a = Abre(t->Db(), "001"), b = Abre(segundo, "002");
    std::optional<VendaComOrcamento> outra;
    {
      std::optional<db::UnitOfWork> primeira;
      primeira.emplace(t->Db());
      EXPECT_FALSE(GravaOrcamentoDaVenda(t->Db(), a, Orcamento30()));
      std::thread segunda([&] { outra = GravaOrcamentoDaVenda(segundo, b, Orcamento30()); });
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (primeiraConfirma)
        primeira->Commit();
      else
        primeira.reset();
      segunda.join();
    }
    if (primeiraConfirma) {
      ASSERT_TRUE(outra);
      EXPECT_EQ(outra->numero, a);
      EXPECT_EQ(Registros(), std::vector<int>{a});
    } else {
      EXPECT_FALSE(outra);
      EXPECT_EQ(Registros(), std::vector<int>{b});
    }
  }
}

// The quote was read by the second terminal while the first's sale that carried it was completing: the completion
// invoices it and ends the sale's record in one commit, which the second waits for. The second is told the quote is
// invoiced, by which sale, and records nothing.
TEST_F(OrcamentoEmOutraVenda, AQuoteInvoicedWhileTheSecondTakesItIsRefused) {
  const int a = Abre(t->Db(), "001"), b = Abre(segundo, "002");
  EXPECT_FALSE(GravaOrcamentoDaVenda(t->Db(), a, Orcamento30()));
  std::optional<VendaComOrcamento> outra;
  {
    db::UnitOfWork conclusao(t->Db());
    db::Query q(t->Db());
    q.SQL.Add("update ORCAMENTO set FATURADO = 'S', NROPED = :P where ID_ORCAMENTO = 30");
    q.ParamByName("P").AsInteger(a);
    q.ExecSQL();
    ApagaDiario(t->Db(), a);
    std::thread segunda([&] { outra = GravaOrcamentoDaVenda(segundo, b, Orcamento30()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    conclusao.Commit();
    segunda.join();
  }
  ASSERT_TRUE(outra);
  EXPECT_TRUE(outra->faturado);
  EXPECT_EQ(outra->numero, a);
  EXPECT_TRUE(Registros().empty());
}

}  // namespace
