// One table paid from two terminals (two connections to one database). By persons: the first part
// completed takes the table, and a first part of the same table on the other terminal is refused
// with nothing written, whether that terminal read the table before or after; the parts go on on
// the first terminal and add up to the bill exactly. A first part not yet committed makes the
// other wait: refused when it commits, free to proceed when it is undone. A first part of a table
// with nothing left unpaid is refused too. Whole: an item the other terminal paid while the sale
// was open is refused in it, and what was charged and what is left make the bill. An advance taken
// at one terminal while the other closes the table is counted once: that closing is refused and the
// table loaded again charges what the advance left. A fully paid table closed at one terminal keeps
// the item a waiter added meanwhile, and so does an emptied table whose close names no item. An advance above
// what the table owes is refused.
#include "ConclusaoFixture.h"
#include "sale/completion/ContaDaVenda.h"

#include "customers/tabs/AdiantamentoComanda.h"
#include "customers/tabs/ModeloComandas.h"
#include "platform/db/UnitOfWork.h"
#include "sale/lifecycle/PartesDaMesa.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace mesa_em_dois_terminais_test {
namespace {

using namespace morvela;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;
using morvela::customers::tabs::EntregaComanda;
using morvela::customers::tabs::ModeloComandas;

constexpr int kMesa = 41;
constexpr int kPessoas = 3;

// A part of the payment, as one terminal rings it: the sale and what the completion is handed.
struct Parte {
  VendaParaConcluir venda;
  PagamentoConcluido pagamento;
};

class MesaEmDoisTerminais : public ::testing::Test {
 protected:
  MesaEmDoisTerminais() { Prepara(); }
  // A fresh database with the table, and the second terminal connected to it.
  void Prepara() {
    if (segundo_.Connected()) segundo_.Disconnect();
    t_ = dbtest::TestDatabase::Terminal();
    segundo_.Connect(t_->Params());
    // 100,00 of items and 10 % service: 110,00 over three persons.
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (2, 41, 'A', 0)");
    for (const char* item :
         {"600, 2, 11, 1, 33.33, 33.33", "601, 2, 12, 1, 33.33, 33.33", "602, 2, 13, 1, 33.34, 33.34"})
      Executa(db(),
              std::string("INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM, "
                          "PAGO) VALUES (") +
                  item + ", 'N')");
  }
  db::Database& db() { return t_->Db(); }
  static int Terminal(db::Database& banco, db::Database& primeiro) { return &banco == &primeiro ? 1 : 2; }

  // What the tabs screen of the terminal on `banco` hands over now, the table worked by `escolhe`
  // (service charged when `servico`).
  sale::ComandaVenda DaTela(db::Database& banco, bool servico,
                            const std::function<std::optional<EntregaComanda>(ModeloComandas&)>& escolhe) {
    banco.CommitRetaining();
    customers::tabs::ConfigComandas config;
    config.cobraServico = servico;
    config.percServico = C("10");
    config.codProduto = 900;
    ModeloComandas modelo(banco, config, {});
    modelo.Pesquisa(std::to_string(kMesa));
    const std::optional<EntregaComanda> entrega = escolhe(modelo);
    EXPECT_TRUE(entrega);
    return entrega ? entrega->comanda : sale::ComandaVenda{};
  }
  sale::ComandaVenda PrimeiraParte(db::Database& banco) {
    return DaTela(banco, true, [](ModeloComandas& m) {
      m.DefinePessoas(kPessoas);
      return m.PagaPorPessoa();
    });
  }
  sale::ComandaVenda MesaToda(db::Database& banco) {
    return DaTela(banco, false, [](ModeloComandas& m) { return m.Seleciona(); });
  }
  // The item 601 chosen alone.
  sale::ComandaVenda Item601(db::Database& banco) {
    return DaTela(banco, false, [](ModeloComandas& m) {
      m.Marca(1);
      return m.Seleciona();
    });
  }

  // The sale of the tab's lines rung on the terminal of `banco`: chosen items when `parcial`, else
  // the whole table or, when `restantes` is above 1, a part with that many still to pay with it.
  Parte Lanca(db::Database& banco, const sale::ComandaVenda& comanda, int restantes, bool parcial = false) {
    const int terminal = Terminal(banco, db());
    VendaTeste venda(banco);
    venda.Venda().Terminal.pdv = "00" + std::to_string(terminal);
    std::vector<sale::items::LinhaItem> linhas;
    Currency servico;
    for (const sale::ProdutoSelecionado& s : comanda.Cds_Produtos_Selecionados) {
      const std::string qtd = s.QTD.FormatBRNoGrouping(3), preco = s.VALOR_UNIT.FormatBRNoGrouping(2);
      linhas.push_back(Linha(s.COD_PRODUTO, qtd.c_str(), preco.c_str()));
    }
    for (const sale::LinhaMesa& l : comanda.Cds_Mesa) servico += l.SERVICO;
    Parte p;
    venda.Abre(linhas);
    p.venda = venda.Dados();
    p.venda.pdv = "00" + std::to_string(terminal);
    p.venda.fecharMesa = true;
    p.venda.comanda.parcial = parcial;
    p.venda.comanda.linhas = comanda.Cds_Mesa;
    p.venda.comanda.selecionados = comanda.Cds_Produtos_Selecionados;
    p.venda.qtdImpressoes = restantes;
    Currency total = servico;
    for (const auto& l : linhas) total += l.VALOR_TOTAL;
    const std::string valor = total.FormatBRNoGrouping(2);
    p.pagamento.formas = {Forma(1, "Dinheiro", 1, valor.c_str())};
    p.pagamento.txServico = servico;
    return p;
  }

  static void Conclui(db::Database& banco, const Parte& p) {
    db::RunInUnitOfWork(banco, [&] { GravaConclusao(banco, {}, p.venda, p.pagamento, {}, Quando()); });
  }

  // The refusal of the completion of `p` (its message), or nullopt when it completed.
  static std::optional<std::string> Recusa(db::Database& banco, const Parte& p) {
    try {
      Conclui(banco, p);
    } catch (const FalhaConclusao& e) {
      EXPECT_EQ(e.Etapa(), EtapaConclusao::LimpaComanda) << e.what();
      return std::string(e.what());
    }
    return std::nullopt;
  }

  // The parts the first terminal still owes, each rung into its next sale and completed.
  void PagaAsPartesDevidas(db::Database& banco) {
    for (;;) {
      const std::optional<sale::MesaDaVenda> devida = sale::ParteDevida(banco, Terminal(banco, db()));
      banco.CommitRetaining();
      if (!devida) return;
      Conclui(banco, Lanca(banco, devida->comanda, devida->qtdImpressoes));
    }
  }

  std::string Registro() {
    db().CommitRetaining();
    return Valor(db(), "select PDV || ':' || PARTES_RESTANTES from MESA_PARTES where NUM_MESA = 41");
  }

  // Nothing of the refused sale `p` was written: no cash row, the order not invoiced.
  void NadaGravado(const Parte& p) {
    db().CommitRetaining();
    const std::string n = std::to_string(p.venda.numeroPedido);
    EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + n), 0);
    EXPECT_EQ(Conta(db(), "PEDIDOS where FATURADO = 'S' and NUMERO = " + n), 0);
  }

  // What the completed sales were paid, in all.
  std::string Cobrado() {
    db().CommitRetaining();
    return Valor(db(), "select coalesce(sum(VALOR), 0) from CAIXA");
  }

  // The whole bill paid in `vendas` sales, and the table gone with everything of its parts.
  void ContaPaga(int vendas, const char* conta) {
    EXPECT_EQ(Cobrado(), conta);
    EXPECT_EQ(Conta(db(), "PEDIDOS where FATURADO = 'S'"), vendas);
    EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 2"), 0);
    EXPECT_EQ(Conta(db(), "MESA_ITENS"), 0);
    EXPECT_EQ(Conta(db(), "MESA_PARTES"), 0);
  }

  // The tabs screen of the second terminal frees table 41 and opens it again: 60,00 of new items
  // on a new MESA row (ID_MESA 9).
  void ReabreMesa() {
    Executa(segundo_, "DELETE FROM MESA WHERE ID_MESA = 2");
    Executa(segundo_, "DELETE FROM MESA_ITENS WHERE FK_MESA = 2");
    Executa(segundo_, "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (9, 41, 'A', 0)");
    for (const char* item : {"700, 9, 11, 1, 20, 20", "701, 9, 12, 1, 20, 20", "702, 9, 13, 1, 20, 20"})
      Executa(segundo_,
              std::string("INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM, "
                          "PAGO) VALUES (") +
                  item + ", 'N')");
  }

  // The table opened again stands whole: its row and its three items (`pagos` of them paid).
  void MesaReabertaInteira(int pagos) {
    db().CommitRetaining();
    EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 9 and NUM_MESA = 41"), 1);
    EXPECT_EQ(Conta(db(), "MESA_ITENS where FK_MESA = 9"), 3);
    EXPECT_EQ(Conta(db(), "MESA_ITENS where FK_MESA = 9 and PAGO = 'S'"), pagos);
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
  db::Database segundo_;
};

constexpr const char* kRecusaPartes = "Erro PDV 23105 - A mesa/comanda 41 já está sendo paga em partes pelo PDV 1";

TEST_F(MesaEmDoisTerminais, AFirstPartOfATableTheOtherTerminalPaysInPartsIsRefusedAndThePartsGoOnThere) {
  for (const bool leuAntes : {false, true}) {
    SCOPED_TRACE(leuAntes ? "the second read the table before the first part" : "it read the table after");
    Prepara();
    std::optional<sale::ComandaVenda> doSegundo;
    if (leuAntes) doSegundo = PrimeiraParte(segundo_);
    const Parte primeira = Lanca(db(), PrimeiraParte(db()), kPessoas);
    Conclui(db(), primeira);
    if (!leuAntes) doSegundo = PrimeiraParte(segundo_);
    const Parte segunda = Lanca(segundo_, *doSegundo, kPessoas);
    const std::optional<std::string> recusa = Recusa(segundo_, segunda);
    ASSERT_TRUE(recusa) << "the table was charged again in parts";
    EXPECT_NE(recusa->find(kRecusaPartes), std::string::npos) << *recusa;
    NadaGravado(segunda);
    // The first terminal's record stands, and its parts go on there.
    EXPECT_EQ(Registro(), "1:2");
    EXPECT_FALSE(sale::ParteDevida(segundo_, 2));
    PagaAsPartesDevidas(db());
    ContaPaga(kPessoas, "110.00");
  }
}

// The first terminal's first part is not committed when the second one completes its own: the
// second waits for it, and is refused when it commits or takes the table when it is undone.
TEST_F(MesaEmDoisTerminais, ASecondFirstPartWaitsForTheFirstAndProceedsOnlyIfItWasUndone) {
  for (const bool primeiraConfirma : {true, false}) {
    SCOPED_TRACE(primeiraConfirma ? "the first commits" : "the first rolls back");
    Prepara();
    const Parte primeira = Lanca(db(), PrimeiraParte(db()), kPessoas);
    const Parte segunda = Lanca(segundo_, PrimeiraParte(segundo_), kPessoas);
    std::optional<std::string> recusa;
    std::atomic<bool> terminou{false};
    {
      std::optional<db::UnitOfWork> trabalho;
      trabalho.emplace(db());
      GravaConclusao(db(), {}, primeira.venda, primeira.pagamento, {}, Quando());
      std::thread outra([&] {
        recusa = Recusa(segundo_, segunda);
        terminou = true;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_FALSE(terminou) << "the second did not wait for the first";
      if (primeiraConfirma)
        trabalho->Commit();
      else
        trabalho.reset();
      outra.join();
    }
    if (primeiraConfirma) {
      ASSERT_TRUE(recusa) << "the table was charged again in parts";
      EXPECT_NE(recusa->find(kRecusaPartes), std::string::npos) << *recusa;
      NadaGravado(segunda);
      EXPECT_EQ(Registro(), "1:2");
      PagaAsPartesDevidas(db());
    } else {
      EXPECT_FALSE(recusa) << *recusa;
      NadaGravado(primeira);
      EXPECT_EQ(Registro(), "2:2");
      PagaAsPartesDevidas(segundo_);
    }
    ContaPaga(kPessoas, "110.00");
  }
}

// Every item was paid meanwhile (chosen on another terminal): a first part would charge the
// persons for nothing of the table.
TEST_F(MesaEmDoisTerminais, AFirstPartOfATableWithNothingUnpaidIsRefused) {
  Executa(db(), "UPDATE MESA_ITENS SET PAGO = 'S'");
  const Parte parte = Lanca(segundo_, PrimeiraParte(segundo_), kPessoas);
  const std::optional<std::string> recusa = Recusa(segundo_, parte);
  ASSERT_TRUE(recusa) << "a part of nothing was charged";
  EXPECT_NE(recusa->find("Erro PDV 23106 - Nenhum item da mesa/comanda 41 está por pagar"), std::string::npos)
      << *recusa;
  NadaGravado(parte);
  EXPECT_EQ(Conta(db(), "MESA_PARTES"), 0);
  EXPECT_EQ(Conta(db(), "MESA_ITENS where PAGO = 'S'"), 3);
}

// The whole table rung on the first terminal while the second pays one of its items: the whole
// table is refused there once the item is paid (also when it waits for the second to commit), and
// goes through when the second's payment was undone. Charged and left on the table make the bill.
TEST_F(MesaEmDoisTerminais, AnItemTheOtherTerminalPaidWhileTheSaleWasOpenIsRefusedThere) {
  enum class Segundo { ConfirmaAntes, ConfirmaDuranteAEspera, DesfazDuranteAEspera };
  for (const Segundo segundo :
       {Segundo::ConfirmaAntes, Segundo::ConfirmaDuranteAEspera, Segundo::DesfazDuranteAEspera}) {
    SCOPED_TRACE(segundo == Segundo::ConfirmaAntes            ? "the item paid before"
                 : segundo == Segundo::ConfirmaDuranteAEspera ? "the item paid while the whole table waits"
                                                              : "its payment undone while the whole table waits");
    Prepara();
    const Parte mesa = Lanca(db(), MesaToda(db()), 0);
    const Parte item = Lanca(segundo_, Item601(segundo_), 0, true);
    std::optional<std::string> recusa;
    if (segundo == Segundo::ConfirmaAntes) {
      Conclui(segundo_, item);
      recusa = Recusa(db(), mesa);
    } else {
      std::optional<db::UnitOfWork> trabalho;
      trabalho.emplace(segundo_);
      GravaConclusao(segundo_, {}, item.venda, item.pagamento, {}, Quando());
      std::atomic<bool> terminou{false};
      std::thread outra([&] {
        recusa = Recusa(db(), mesa);
        terminou = true;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_FALSE(terminou) << "the whole table did not wait for the item's payment";
      if (segundo == Segundo::ConfirmaDuranteAEspera)
        trabalho->Commit();
      else
        trabalho.reset();
      outra.join();
    }
    if (segundo == Segundo::DesfazDuranteAEspera) {
      EXPECT_FALSE(recusa) << *recusa;
      NadaGravado(item);
      ContaPaga(1, "100.00");
      continue;
    }
    ASSERT_TRUE(recusa) << "the item was charged twice";
    EXPECT_NE(recusa->find("o item 601 da mesa/comanda já foi pago ou retirado em outro terminal"), std::string::npos)
        << *recusa;
    NadaGravado(mesa);
    EXPECT_EQ(Cobrado(), "33.33");
    EXPECT_EQ(Valor(db(),
                    "select list(ID_MESAITENS || ':' || PAGO) from (select ID_MESAITENS, PAGO from MESA_ITENS "
                    "order by ID_MESAITENS)"),
              "600:N,601:S,602:N");
    // The table loaded again: the rest closes it.
    Conclui(db(), Lanca(db(), MesaToda(db()), 0));
    ContaPaga(2, "100.00");
  }
}

// Table 41 paid by persons on the first terminal; its last part rung into an open sale there while
// the second frees the table, opens it again under its number and pays the first part of the new
// one by persons. The old table's last part closes only the old table and its record of parts.
TEST_F(MesaEmDoisTerminais, TheLastPartOfAFreedTableLeavesTheTableOpenedAgainUnderItsNumber) {
  std::vector<std::int32_t> partes;
  const Parte primeira = Lanca(db(), PrimeiraParte(db()), kPessoas);
  Conclui(db(), primeira);
  partes.push_back(primeira.venda.numeroPedido);
  std::optional<Parte> ultima;
  while (!ultima) {
    const std::optional<sale::MesaDaVenda> devida = sale::ParteDevida(db(), 1);
    db().CommitRetaining();
    ASSERT_TRUE(devida);
    Parte p = Lanca(db(), devida->comanda, devida->qtdImpressoes);
    partes.push_back(p.venda.numeroPedido);
    if (devida->qtdImpressoes == 1)
      ultima = p;
    else
      Conclui(db(), p);
  }
  ASSERT_EQ(partes.size(), static_cast<std::size_t>(kPessoas));
  ReabreMesa();
  Conclui(segundo_, Lanca(segundo_, PrimeiraParte(segundo_), kPessoas));
  Conclui(db(), *ultima);

  MesaReabertaInteira(3);
  EXPECT_EQ(Registro(), "2:2") << "the new table's record of parts was dropped";
  EXPECT_GT(Conta(db(), "MESA_PARTES_MESA where NUM_MESA_PARTES = 41 and ID_MESA = 9"), 0);
  std::string pedidos;
  for (const std::int32_t n : partes) pedidos += (pedidos.empty() ? "" : ",") + std::to_string(n);
  EXPECT_EQ(Valor(db(), "select coalesce(sum(VALOR), 0) from CAIXA where COD_PEDIDO in (" + pedidos + ")"), "110.00");
  // The new table's parts go on on the second terminal and add up to its bill: 66,00.
  EXPECT_FALSE(sale::ParteDevida(db(), 1));
  PagaAsPartesDevidas(segundo_);
  ContaPaga(2 * kPessoas, "176.00");
  EXPECT_EQ(Conta(db(), "MESA"), 0);
}

// The whole table rung on the first terminal while the second frees it and opens it again under
// its number: the old table's items are gone, so its sale is refused with nothing written, and
// the new table stands whole.
TEST_F(MesaEmDoisTerminais, AWholeTableFreedWhileItsSaleWasOpenLeavesTheTableOpenedAgain) {
  const Parte mesa = Lanca(db(), MesaToda(db()), 0);
  ReabreMesa();
  const std::optional<std::string> recusa = Recusa(db(), mesa);
  ASSERT_TRUE(recusa) << "a freed table was charged";
  EXPECT_NE(recusa->find("o item 600 da mesa/comanda já foi pago ou retirado em outro terminal"), std::string::npos)
      << *recusa;
  NadaGravado(mesa);
  MesaReabertaInteira(0);
  // The new table rung whole closes it, its bill charged.
  Conclui(db(), Lanca(db(), MesaToda(db()), 0));
  EXPECT_EQ(Cobrado(), "60.00");
  EXPECT_EQ(Conta(db(), "MESA"), 0);
  EXPECT_EQ(Conta(db(), "MESA_ITENS"), 0);
}

// An advance on table 41 taken at the terminal of `banco`; gives the table's advance after it.
Currency Adianta(db::Database& banco, const char* valor) {
  customers::tabs::Adiantamento a;
  a.numMesa = kMesa;
  a.valor = C(valor);
  a.formaPagamento = 1;
  a.operador = 1;
  a.terminal = 1;
  a.hostName = "CAIXA-01";
  a.dia = db::DatePart(Quando());
  return customers::tabs::RegistraAdiantamento(banco, a);
}

TEST_F(MesaEmDoisTerminais, AnAdvanceTakenWhileTheOtherTerminalClosesTheTableIsCountedOnce) {
  const sale::ComandaVenda toda = MesaToda(segundo_);  // 100,00 loaded whole, no advance
  EXPECT_EQ(Adianta(db(), "30,00"), C("30"));
  const Parte semAdiantamento = Lanca(segundo_, toda, 1);
  // The payment screen asks the completion's refusal before it takes the money or sends a card: the same one.
  PlanoItens plano;
  for (const sale::items::LinhaItem& l : semAdiantamento.venda.linhas)
    plano.linhas.push_back({.SEQ = l.SEQ, .QUANTIDADE = l.QUANTIDADE, .PRECO = l.PRECO});
  const ContaDaVenda conta(LeConfiguracaoConclusao(segundo_), plano, {});
  const std::string antes =
      RecusaDoPagamento(segundo_, semAdiantamento.venda, conta, Currency(), semAdiantamento.pagamento.txServico);
  const std::optional<std::string> recusa = Recusa(segundo_, semAdiantamento);
  ASSERT_TRUE(recusa) << "the customer paid the advance and the whole bill";
  EXPECT_NE(recusa->find("Erro PDV 23151 - A mesa/comanda 41 tem R$ 30,00 de valor antecipado"), std::string::npos)
      << *recusa;
  EXPECT_NE(recusa->find(antes), std::string::npos) << "before the payment: " << antes;
  EXPECT_EQ(antes.rfind("Erro PDV 23151 - A mesa/comanda 41 tem R$ 30,00 de valor antecipado", 0), 0u) << antes;
  NadaGravado(semAdiantamento);
  // Loaded again, the table is rung for what the advance left.
  const sale::ComandaVenda deNovo = MesaToda(segundo_);
  ASSERT_EQ(deNovo.Cds_Produtos_Selecionados.size(), 1u);
  EXPECT_EQ(deNovo.Cds_Produtos_Selecionados[0].VALOR_TOTAL, C("70"));
  Conclui(segundo_, Lanca(segundo_, deNovo, 1));
  ContaPaga(1, "100.00");
}

TEST_F(MesaEmDoisTerminais, AFullyPaidTableClosedAtOneTerminalKeepsTheItemAWaiterAddedMeanwhile) {
  // Each terminal pays the items it chose at the same time: together they paid the whole table.
  const sale::ComandaVenda item600 = DaTela(segundo_, false, [](ModeloComandas& m) {
    m.Marca(0);
    return m.Seleciona();
  });
  const sale::ComandaVenda itens601e602 = DaTela(db(), false, [](ModeloComandas& m) {
    m.Marca(1);
    m.Marca(2);
    return m.Seleciona();
  });
  Conclui(segundo_, Lanca(segundo_, item600, 1, /*parcial=*/true));
  Conclui(db(), Lanca(db(), itens601e602, 1, /*parcial=*/true));
  db().CommitRetaining();
  ASSERT_EQ(Conta(db(), "MESA_ITENS where PAGO = 'S'"), 3);
  ASSERT_EQ(Conta(db(), "MESA where ID_MESA = 2"), 1);

  // The paid table is loaded to be closed; a waiter adds a 40,00 item before the close.
  const sale::ComandaVenda paga = MesaToda(segundo_);
  EXPECT_TRUE(paga.Cds_Produtos_Selecionados.empty());
  Executa(db(),
          "INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM, PAGO) VALUES "
          "(603, 2, 11, 1, 40, 40, 'N')");
  db().CommitRetaining();
  DadosComanda fecha;
  fecha.linhas = paga.Cds_Mesa;
  db::RunInUnitOfWork(segundo_, [&] { LimpaComanda(segundo_, fecha); });
  db().CommitRetaining();
  EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 2"), 1);
  EXPECT_EQ(Conta(db(), "MESA_ITENS where FK_MESA = 2"), 1);
  EXPECT_EQ(Conta(db(), "MESA_ITENS where ID_MESAITENS = 603 and coalesce(PAGO, 'N') = 'N'"), 1);
  EXPECT_EQ(Cobrado(), "100.00");
  // The added item is charged by the next whole-table sale, and the table then goes.
  Conclui(segundo_, Lanca(segundo_, MesaToda(segundo_), 1));
  ContaPaga(3, "140.00");
}

TEST_F(MesaEmDoisTerminais, AClosingWhoseLinesNameNoItemTakesNoneAndKeepsTheItemAddedMeanwhile) {
  // On the second terminal's tabs screen every item is taken off the table (rung on the wrong one): the table
  // stands empty, and closing it whole hands over lines that name no item and nothing to ring.
  {
    segundo_.CommitRetaining();
    customers::tabs::ConfigComandas config;
    config.codProduto = 900;
    customers::tabs::InteracaoComandas interacao;
    interacao.Confirma = [](const std::string&) { return true; };
    interacao.administrador = true;
    ModeloComandas modelo(segundo_, config, interacao);
    modelo.Pesquisa(std::to_string(kMesa));
    while (!modelo.Itens().empty()) ASSERT_TRUE(modelo.ExcluiItem(0));
  }
  segundo_.CommitRetaining();
  const sale::ComandaVenda vazia = MesaToda(segundo_);
  EXPECT_TRUE(vazia.Cds_Produtos_Selecionados.empty());
  ASSERT_FALSE(vazia.Cds_Mesa.empty());
  EXPECT_TRUE(ItensCobrados(vazia).empty());
  // A waiter adds a 40,00 item before the close.
  Executa(db(),
          "INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM, PAGO) VALUES "
          "(603, 2, 11, 1, 40, 40, 'N')");
  db().CommitRetaining();
  DadosComanda fecha;
  fecha.linhas = vazia.Cds_Mesa;
  db::RunInUnitOfWork(segundo_, [&] { LimpaComanda(segundo_, fecha); });
  db().CommitRetaining();
  // Nothing was charged, so nothing unpaid left: the item stays on its table, which stays.
  EXPECT_EQ(Conta(db(), "CAIXA"), 0);
  EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 2"), 1);
  EXPECT_EQ(Conta(db(), "MESA_ITENS where FK_MESA = 2"), 1);
  EXPECT_EQ(Conta(db(), "MESA_ITENS where ID_MESAITENS = 603 and coalesce(PAGO, 'N') = 'N'"), 1);
  // The added item is charged by the next whole-table sale, and the table then goes.
  Conclui(segundo_, Lanca(segundo_, MesaToda(segundo_), 1));
  ContaPaga(1, "40.00");
}

TEST_F(MesaEmDoisTerminais, AnAdvanceAboveWhatTheTableOwesIsRefusedWithNothingWritten) {
  EXPECT_EQ(Adianta(db(), "60,00"), C("60"));
  for (const char* acima : {"40,01", "80,00"}) {
    try {
      Adianta(segundo_, acima);
      ADD_FAILURE() << acima << " was taken on a table that owes 40,00";
    } catch (const customers::tabs::AdiantamentoRecusado& e) {
      EXPECT_NE(std::string(e.what()).find("Erro PDV 22421 - Valor antecipado - O valor de R$ " + C(acima).FormatBR(2) +
                                           " passa do que a mesa/comanda 41 ainda deve (R$ "
                                           "40,00)"),
                std::string::npos)
          << e.what();
    }
  }
  db().CommitRetaining();
  EXPECT_EQ(Cobrado(), "60.00");
  EXPECT_EQ(Valor(db(), "select VALOR_ANTECIPADO from MESA where ID_MESA = 2"), "60.00");
  EXPECT_EQ(Adianta(segundo_, "40,00"), C("100"));  // exactly what it owes
  // Paid whole by the advances: the table closes with nothing rung.
  const sale::ComandaVenda quitada = MesaToda(db());
  EXPECT_TRUE(quitada.Cds_Produtos_Selecionados.empty());
  DadosComanda fecha;
  fecha.linhas = quitada.Cds_Mesa;
  db::RunInUnitOfWork(db(), [&] { LimpaComanda(db(), fecha); });
  db().CommitRetaining();
  EXPECT_EQ(Cobrado(), "100.00");
  EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 2"), 0);
  EXPECT_EQ(Conta(db(), "MESA_ITENS"), 0);
}

}  // namespace
}  // namespace mesa_em_dois_terminais_test
