// One open quote rung on two terminals (two connections to one database): only the first sale to
// complete invoices it; the other completes without naming it and says so. While the first sale
// is not yet committed, the second waits for it, then claims the quote only if the first one was
// undone.
#include "ConclusaoFixture.h"

#include "platform/db/UnitOfWork.h"

#include <gtest/gtest.h>
#include <chrono>
#include <optional>
#include <thread>

using namespace morvela;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;

namespace {

class OrcamentoConcorrente : public ::testing::Test {
 protected:
  OrcamentoConcorrente() : t_(dbtest::TestDatabase::Terminal()) {
    segundo_.Connect(t_->Params());
    Executa(t_->Db(), "INSERT INTO ORCAMENTO (ID_ORCAMENTO, FATURADO) VALUES (30, 'N')");
    Executa(t_->Db(), "INSERT INTO ORCAMENTO (ID_ORCAMENTO, FATURADO) VALUES (31, 'N')");
  }
  // A sale of one line that rang the quotes `ids` (the last one named on the order).
  static VendaParaConcluir VendaComOrcamentos(VendaTeste& venda, std::vector<std::int32_t> ids) {
    venda.Abre({Linha(1, "1", "10,00")});
    VendaParaConcluir v = venda.Dados();
    v.origemOrcamento = true;
    v.orcamentos = ids;
    v.codigoOrcamento = std::to_string(ids.back());
    return v;
  }
  static PagamentoConcluido EmDinheiro() {
    PagamentoConcluido p;
    p.formas = {Forma(1, "Dinheiro", 1, "10,00")};
    return p;
  }
  ResultadoGravacao Paga(db::Database& banco, const VendaParaConcluir& v) {
    return db::RunInUnitOfWork(banco,
                               [&] { return GravaConclusao(banco, config_, v, EmDinheiro(), ganchos_, Quando()); });
  }
  std::string Orcamento(int id) {
    return Valor(t_->Db(), "select FATURADO || ':' || coalesce(NROPED, 0) from ORCAMENTO where ID_ORCAMENTO = " +
                               std::to_string(id));
  }
  std::string Pedido(int numero) {
    return Valor(t_->Db(), "select ORCAMENTO || ':' || coalesce(NUM_ORC, 0) from PEDIDOS where NUMERO = " +
                               std::to_string(numero));
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
  db::Database segundo_;
  ConfiguracaoConclusao config_;
  GanchosConclusao ganchos_;
};

TEST_F(OrcamentoConcorrente, TheSecondTerminalCompletesWithoutInvoicingTheQuoteAgain) {
  VendaTeste a(t_->Db()), b(segundo_);
  const VendaParaConcluir va = VendaComOrcamentos(a, {30});
  const VendaParaConcluir vb = VendaComOrcamentos(b, {31, 30});
  EXPECT_TRUE(Paga(t_->Db(), va).orcamentosJaFaturados.empty());
  const ResultadoGravacao rb = Paga(segundo_, vb);
  EXPECT_EQ(rb.orcamentosJaFaturados, std::vector<std::int32_t>{30});

  t_->Db().CommitRetaining();  // the first connection reads what the second committed
  EXPECT_EQ(Orcamento(30), "S:" + std::to_string(va.numeroPedido));
  EXPECT_EQ(Orcamento(31), "S:" + std::to_string(vb.numeroPedido));
  EXPECT_EQ(Pedido(va.numeroPedido), "S:30");
  // The second sale names the quote it did invoice.
  EXPECT_EQ(Pedido(vb.numeroPedido), "S:31");
}

TEST_F(OrcamentoConcorrente, ASaleWhoseOnlyQuoteWasTakenNamesNone) {
  VendaTeste a(t_->Db()), b(segundo_);
  const VendaParaConcluir va = VendaComOrcamentos(a, {30});
  const VendaParaConcluir vb = VendaComOrcamentos(b, {30});
  Paga(t_->Db(), va);
  EXPECT_EQ(Paga(segundo_, vb).orcamentosJaFaturados, std::vector<std::int32_t>{30});
  t_->Db().CommitRetaining();
  EXPECT_EQ(Orcamento(30), "S:" + std::to_string(va.numeroPedido));
  EXPECT_EQ(Pedido(vb.numeroPedido), "N:0");
  EXPECT_EQ(Conta(t_->Db(), "CAIXA where COD_PEDIDO = " + std::to_string(vb.numeroPedido)), 1);
}

// The first sale's write is not committed when the second one reaches the quote: the second waits,
// and the outcome of the first decides.
TEST_F(OrcamentoConcorrente, TheSecondWaitsForTheFirstAndClaimsTheQuoteOnlyIfTheFirstWasUndone) {
  for (const bool primeiraConfirma : {true, false}) {
    SCOPED_TRACE(primeiraConfirma ? "the first commits" : "the first rolls back");
    Executa(t_->Db(), "UPDATE ORCAMENTO SET FATURADO = 'N', NROPED = NULL WHERE ID_ORCAMENTO = 30");
    VendaTeste a(t_->Db()), b(segundo_);
    const VendaParaConcluir va = VendaComOrcamentos(a, {30});
    const VendaParaConcluir vb = VendaComOrcamentos(b, {30});
    ResultadoGravacao rb;
    {
      std::optional<db::UnitOfWork> primeira;
      primeira.emplace(t_->Db());
      GravaConclusao(t_->Db(), config_, va, EmDinheiro(), ganchos_, Quando());
      std::thread segunda([&] { rb = Paga(segundo_, vb); });
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (primeiraConfirma) {
        primeira->Commit();
      } else {
        // Undone as a failed completion is: the row is free at once, without that connection
        // committing anything more.
        primeira.reset();
      }
      segunda.join();
    }
    t_->Db().CommitRetaining();
    if (primeiraConfirma) {
      EXPECT_EQ(rb.orcamentosJaFaturados, std::vector<std::int32_t>{30});
      EXPECT_EQ(Orcamento(30), "S:" + std::to_string(va.numeroPedido));
      EXPECT_EQ(Pedido(vb.numeroPedido), "N:0");
    } else {
      EXPECT_TRUE(rb.orcamentosJaFaturados.empty());
      EXPECT_EQ(Orcamento(30), "S:" + std::to_string(vb.numeroPedido));
      EXPECT_EQ(Pedido(vb.numeroPedido), "S:30");
    }
  }
}

// A completion that fails after invoicing the quote leaves nothing behind on its connection: the
// quote row is free at once for another terminal (which does not wait on locks here), and none of
// the completion's writes stand.
TEST_F(OrcamentoConcorrente, AFailedCompletionLeavesTheQuoteFreeAndNothingWritten) {
  VendaTeste a(t_->Db());
  const VendaParaConcluir va = VendaComOrcamentos(a, {30});
  const std::string pedidoAntes = Pedido(va.numeroPedido);
  ganchos_.AtualizaSaldo_Deposito = [](std::int32_t) { throw std::runtime_error("estoque recusado"); };
  try {
    Paga(t_->Db(), va);
    ADD_FAILURE() << "the completion did not fail";
  } catch (const FalhaConclusao& f) {
    EXPECT_EQ(f.Etapa(), EtapaConclusao::Estoque);
  }

  db::Query outro(segundo_);
  outro.SQL.Add("update ORCAMENTO set OBSERVACAO = 'outro terminal' where ID_ORCAMENTO = 30");
  EXPECT_NO_THROW(outro.ExecSQL());
  segundo_.RollbackRetaining();
  EXPECT_EQ(Orcamento(30), "N:0");
  EXPECT_EQ(Pedido(va.numeroPedido), pedidoAntes);
  EXPECT_EQ(Conta(t_->Db(), "CAIXA where COD_PEDIDO = " + std::to_string(va.numeroPedido)), 0);
}

}  // namespace
