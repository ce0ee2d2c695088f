// Stock of a sale on the terminal database: balances, batches, history, ingredients, the queue.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "stock/Estoque.h"
#include "tests/stock/BancosEstoque.h"

namespace morvela::stocktest {
namespace {

// Runs stock::AtualizaSaldo_Deposito against a test database and reads the resulting tables back
// with SQL. A test opens a database with Terminal(), inserts products and order items, and runs
// the sale, mostly through Vende, which wraps the call in a unit of work and commits it. The
// tables then show the product balances, the batches, the history and the back-office queue.
// Failures take two routes: a refused item arrives as a message through the context's relato
// callback, while a product held by another terminal comes out as an exception that undoes the
// sale. The last tests run two connections on two threads to check locking and order.
stock::ContextoEstoque Contexto(std::vector<std::string>* mensagens = nullptr, bool usaVoxa = false) {
  stock::ContextoEstoque c;
  c.usuario = "CAIXA";
  c.codigoUsuario = "2";
  c.computador = "CAIXA-01";
  c.usaVoxa = usaVoxa;
  // The callback keeps the raw pointer, so the vector must outlive every sale run with this
  // context. With no vector given, relato stays unset and reports are not collected.
  if (mensagens) c.relato = [mensagens](const std::string& m) { mensagens->push_back(m); };
  return c;
}

// Commit is reached only when AtualizaSaldo_Deposito returns. If it throws, trabalho is destroyed
// uncommitted and the whole sale rolls back, which the test of a product held by another terminal
// relies on. Refused items do not throw, so the rest of such a sale is still committed.
void Vende(db::Database& banco, int pedido, const stock::ContextoEstoque& c) {
  db::UnitOfWork trabalho(banco);
  stock::AtualizaSaldo_Deposito(banco, pedido, c);
  trabalho.Commit();
}

// Traces one sale of 3 from a balance of 10 with 2 on order: the balance becomes 10 - 3 = 7 and
// the shop balance 7 - 2 = 5, so the quantity on order lowers only the shop balance. The history
// line must carry these same numbers plus the previous balance of 10.
TEST(AtualizaSaldoDeposito, LowersBalanceAndShopBalanceAndWritesTheHistory) {
  auto t = Terminal();
  auto& db = t->Db();
  Produto(db, 10, 10, 2);
  Item(db, 500, 1, 10, 3);
  Vende(db, 500, Contexto());

  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 7);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO_LOJA FROM PRODUTOS WHERE CODIGO = 10"), 5);
  db::Query h(db);
  h.SQL.Add("SELECT H.USUARIO, H.COD_USUARIO, H.TIPO_REGISTRO, H.OBSERVACAO, I.SALDO_ESTOQUE, I.SALDO_LOJA,");
  h.SQL.Add("  I.QTD_PEDIDOS, I.SAIDA_ESTOQUE, I.SALDO_ANTERIOR, I.ENTRADA_ESTOQUE");
  // The header row holds who sold and why, the line row holds the quantities. The inner join gives
  // one row per history line, so the count of 1 below also shows that the line is tied to its
  // header.
  h.SQL.Add("FROM HISTORICO_ESTOQUE H JOIN ITENS_HISTORICO_ESTOQUE I ON I.ID_HISTORICO = H.ID_HIST_ESTOQUE");
  h.Open();
  // ASSERT rather than EXPECT, because the field checks below mean nothing without exactly one
  // row.
  ASSERT_EQ(h.RecordCount(), 1u);
  EXPECT_EQ(h.FieldByName("USUARIO").AsString(), "CAIXA");
  EXPECT_EQ(h.FieldByName("COD_USUARIO").AsInteger(), 2);
  EXPECT_EQ(h.FieldByName("TIPO_REGISTRO").AsString(), "V");
  EXPECT_EQ(h.FieldByName("OBSERVACAO").AsString(), "Venda PDV Pedido nº: 500");
  EXPECT_DOUBLE_EQ(h.FieldByName("SALDO_ESTOQUE").AsDouble(), 7);
  EXPECT_DOUBLE_EQ(h.FieldByName("SALDO_LOJA").AsDouble(), 5);
  EXPECT_DOUBLE_EQ(h.FieldByName("QTD_PEDIDOS").AsDouble(), 2);
  EXPECT_DOUBLE_EQ(h.FieldByName("SAIDA_ESTOQUE").AsDouble(), 3);
  EXPECT_DOUBLE_EQ(h.FieldByName("SALDO_ANTERIOR").AsDouble(), 10);
  EXPECT_DOUBLE_EQ(h.FieldByName("ENTRADA_ESTOQUE").AsDouble(), 0);
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM QTD_VENDIDA"), 0);  // no back office in use
}

// Calls the stock function directly rather than through Vende, which would commit. The queue is
// switched on here so that the rollback is seen to cover the queue row as well as the balance and
// the history.
TEST(AtualizaSaldoDeposito, CommitsNothingItselfSoTheCallersUnitOfWorkDecides) {
  auto t = Terminal();
  auto& db = t->Db();
  Produto(db, 10, 10);
  Item(db, 500, 1, 10, 4);
  {
    db::UnitOfWork trabalho(db);
    stock::AtualizaSaldo_Deposito(db, 500, Contexto(nullptr, true));
  }  // left without commit: rolled back
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 10);
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM HISTORICO_ESTOQUE"), 0);
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM QTD_VENDIDA"), 0);
}

// One case for the batch test: the quantities put in, the quantity sold and what must be left. A
// batch that is used up has to disappear from restam, not stay in it as 0.
struct CasoLotes {
  const char* nome;
  std::vector<std::optional<double>> lotes;  // in expiry order; nullopt = empty quantity
  double vendido;
  std::vector<double> restam;  // batches left, in expiry order
};

class Lotes : public ::testing::TestWithParam<CasoLotes> {};

TEST_P(Lotes, AreConsumedEarliestExpiryFirst) {
  const CasoLotes& caso = GetParam();
  auto t = Terminal();
  auto& db = t->Db();
  Produto(db, 10, 100);
  Produto(db, 11, 100);
  db::Query lote(db);
  lote.SQL.Add("INSERT INTO VALIDADE (ID_VALIDADE, COD_PRODUTO, VALIDADE, QTD_LOTE) VALUES (:ID, :P, :V, :Q)");
  int id = 1;
  for (const auto& q : caso.lotes) {
    lote.ParamByName("ID").AsInteger(id);
    lote.ParamByName("P").AsInteger(10);
    // The id doubles as the day of January 2030, so batches inserted in list order also expire in
    // list order. That bounds a case to 31 batches, and the ids must stay clear of 90 and 91, used
    // below for the other product.
    lote.ParamByName("V").AsDate(std::chrono::year{2030} / 1 / id);
    // The same query runs once per batch, so both branches set Q: a missing quantity has to be
    // written as NULL, not as the value of the batch before it.
    if (q)
      lote.ParamByName("Q").AsDouble(*q);
    else
      lote.ParamByName("Q").Clear();
    lote.ExecSQL();
    ++id;
  }
  // Another product's batch, and an exhausted one of that product, which the sale leaves alone.
  Executa(db, "INSERT INTO VALIDADE (ID_VALIDADE, COD_PRODUTO, VALIDADE, QTD_LOTE) VALUES (90, 11, '2029-01-01', 4)");
  Executa(db, "INSERT INTO VALIDADE (ID_VALIDADE, COD_PRODUTO, VALIDADE, QTD_LOTE) VALUES (91, 11, '2029-01-02', 0)");
  Item(db, 1, 1, 10, caso.vendido);
  Vende(db, 1, Contexto());

  db::Query q(db);
  q.SQL.Add("SELECT QTD_LOTE FROM VALIDADE WHERE COD_PRODUTO = 10 ORDER BY VALIDADE");
  std::vector<double> restam;
  for (q.Open(); !q.Eof(); q.Next()) restam.push_back(q.Fields(0).AsDouble());
  // Compares doubles exactly, element by element. The case quantities are whole numbers or sums of
  // halves and quarters, which binary doubles hold without rounding; a case with 0.1, say, could
  // fail on rounding alone.
  EXPECT_EQ(restam, caso.restam) << caso.nome;
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT QTD_LOTE FROM VALIDADE WHERE ID_VALIDADE = 90"), 4);
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM VALIDADE WHERE ID_VALIDADE = 91"), 1);
  // Used-up batches must be deleted, not left at zero or below. A NULL quantity would not match
  // this condition, so a surviving empty batch is caught by the comparison with restam instead.
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM VALIDADE WHERE COD_PRODUTO = 10 AND QTD_LOTE <= 0"), 0);
  // The product balance falls by the full quantity sold even when the batches cover less of it:
  // selling 8 against batches of 2 and 3 still leaves 100 - 8 = 92.
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 100 - caso.vendido);
}

// A sale takes only its own products' batches: another terminal holding an exhausted batch of a product this
// sale does not sell (its sale not ended yet) neither waits for this one nor makes it wait.
TEST(AtualizaSaldoDeposito, ASaleLeavesTheBatchesOfProductsItDoesNotSell) {
  auto t = Terminal();
  auto& db = t->Db();
  Produto(db, 10, 100);
  Produto(db, 11, 100);
  Executa(db, "INSERT INTO VALIDADE (ID_VALIDADE, COD_PRODUTO, VALIDADE, QTD_LOTE) VALUES (1, 10, '2030-01-01', 0)");
  Executa(db, "INSERT INTO VALIDADE (ID_VALIDADE, COD_PRODUTO, VALIDADE, QTD_LOTE) VALUES (2, 10, '2030-01-02', 5)");
  Executa(db, "INSERT INTO VALIDADE (ID_VALIDADE, COD_PRODUTO, VALIDADE, QTD_LOTE) VALUES (3, 11, '2030-01-01', 0)");
  Item(db, 1, 1, 10, 2);

  db::Database outro;
  outro.Connect(t->Params());
  // The update writes the value already there, yet it still locks the row until outro ends its
  // transaction. Any write the sale attempted on batch 3 would therefore run into it.
  db::Query segura(outro);
  // Another terminal's sale of product 11 is at its batches, not ended yet.
  segura.SQL.Add("UPDATE VALIDADE SET QTD_LOTE = QTD_LOTE WHERE ID_VALIDADE = 3");
  segura.ExecSQL();
  // Only the difference in this counter matters, so it is read just before the sale and compared
  // right after, while the other connection still holds its batch.
  const auto antes = db::EsperasPorBloqueio();
  Vende(db, 1, Contexto());
  EXPECT_EQ(db::EsperasPorBloqueio(), antes) << "the sale waited on another product's batch";
  outro.Rollback();
  outro.Disconnect();

  // Batch 1 was already at zero and belongs to the product sold, so the sale removes it and takes
  // its 2 from batch 2, leaving 5 - 2 = 3. Batch 3 is just as empty but belongs to product 11, so
  // it stays.
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM VALIDADE WHERE ID_VALIDADE = 1"), 0);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT QTD_LOTE FROM VALIDADE WHERE ID_VALIDADE = 2"), 3);
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM VALIDADE WHERE ID_VALIDADE = 3"), 1);
}

// In the first case 6 is sold: the batch of 2 leaves 4 to take, the batch of 3 leaves 1, and the
// batch of 10 ends at 9. With an empty quantity first and 3 sold, that batch counts as 1 and the
// remaining 2 bring the 5 down to 3. The weighed case takes 0.5 and then 0.25, leaving 1.75.
INSTANTIATE_TEST_SUITE_P(Casos, Lotes,
                         ::testing::Values(CasoLotes{"two emptied, third keeps 9", {2, 3, 10}, 6, {9}},
                                           CasoLotes{"more sold than the batches hold", {2, 3}, 8, {}},
                                           CasoLotes{"partial first batch", {5, 3}, 2, {3, 3}},
                                           CasoLotes{
                                               "an empty quantity counts as 1 and drains", {std::nullopt, 5}, 3, {3}},
                                           CasoLotes{"an empty batch alone is taken", {std::nullopt}, 1, {}},
                                           CasoLotes{"weighed quantity", {0.5, 2}, 0.75, {1.75}}));

// The two items differ in how far they get. Code 0 leaves neither a history line nor a queue row,
// while the service keeps its balance of 8 but still gets one of each, which is why both counts
// are 1 and not 2.
TEST(AtualizaSaldoDeposito, ProductCodeZeroTouchesNothingAndOtherTypesKeepTheirBalance) {
  auto t = Terminal();
  auto& db = t->Db();
  Produto(db, 20, 8, 0, "S");  // a service: no stock
  Item(db, 7, 1, 0, 5);
  Item(db, 7, 2, 20, 1);
  Vende(db, 7, Contexto(nullptr, true));
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 20"), 8);
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM ITENS_HISTORICO_ESTOQUE"), 1);
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM QTD_VENDIDA"), 1);
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM QTD_VENDIDA WHERE COD_PROD = 0"), 0);
}

// Two items of the same product must stay two queue rows and not be merged: 1.5 and 2 add up to
// 3.5 over two rows with two distinct keys.
TEST(AtualizaSaldoDeposito, QueuesEachItemForTheBackOfficeWithAKeyOfItsOwn) {
  auto t = Terminal();
  auto& db = t->Db();
  Produto(db, 10, 10);
  Item(db, 3, 1, 10, 1.5);
  Item(db, 3, 2, 10, 2);
  Vende(db, 3, Contexto(nullptr, true));
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM QTD_VENDIDA WHERE QTD_ENVIADO = 1 AND COD_PROD = 10"), 2);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SUM(QTD) FROM QTD_VENDIDA"), 3.5);
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(DISTINCT CHAVE_ENVIO) FROM QTD_VENDIDA"), 2);
}

// With insumosNoCupom off, the 2.5 used lowers the balance to 47.5, and the shop balance becomes
// 47.5 - 5 = 42.5. With it on, the rows of ITENS_INSUMOS are passed over and both balances stay at
// 50. Each round opens its own database, so the second starts again from 50.
TEST(AtualizaSaldoDeposito, IngredientsLoseTheirBalanceUnlessSoldAsItems) {
  for (const bool noCupom : {false, true}) {
    auto t = Terminal();
    auto& db = t->Db();
    Produto(db, 30, 50, 5, "I");
    Executa(db, "INSERT INTO ITENS_INSUMOS (COD_PEDIDO, COD_PRODUTO, QTD_PRODUTO) VALUES (9, 30, 2.5)");
    auto c = Contexto();
    c.insumosNoCupom = noCupom;
    Vende(db, 9, c);
    EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 30"), noCupom ? 50 : 47.5);
    EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO_LOJA FROM PRODUTOS WHERE CODIGO = 30"), noCupom ? 50 : 42.5);
  }
}

TEST(AtualizaSaldoDeposito, AFailedItemIsUndoneWholeAndReportedWhileTheOthersGoOn) {
  auto t = Terminal();
  auto& db = t->Db();
  Produto(db, 10, 10);
  Produto(db, 11, 10);
  Executa(db, "INSERT INTO VALIDADE (ID_VALIDADE, COD_PRODUTO, VALIDADE, QTD_LOTE) VALUES (1, 11, '2030-01-01', 5)");
  Executa(db, "CREATE EXCEPTION ERRO_TESTE 'linha recusada'");
  // The trigger refuses the history line of product 11 only. Product 10 runs the same statements
  // untouched, which separates undoing one item from undoing the sale.
  Executa(db,
          "CREATE TRIGGER RECUSA_LINHA FOR ITENS_HISTORICO_ESTOQUE BEFORE INSERT AS BEGIN "
          "IF (NEW.COD_PRODUTO = 11) THEN EXCEPTION ERRO_TESTE; END");
  Item(db, 4, 1, 10, 1);
  Item(db, 4, 2, 11, 2);
  std::vector<std::string> mensagens;
  Vende(db, 4, Contexto(&mensagens, true));

  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 9);
  // Balance and batch of the refused item are back as they were.
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 11"), 10);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT QTD_LOTE FROM VALIDADE WHERE ID_VALIDADE = 1"), 5);
  ASSERT_EQ(mensagens.size(), 1u);
  // The reported text must hold both the fixed prefix naming the table and the database's own
  // message, here the text of ERRO_TESTE.
  EXPECT_NE(mensagens[0].find("Falha 12286 ao Gravar a Tabela Itens_Historico_Estoque - Falha: "), std::string::npos);
  EXPECT_NE(mensagens[0].find("linha recusada"), std::string::npos);
  // The queue row of the refused item is still written.
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM QTD_VENDIDA"), 2);
}

// An item refused by any of its statements, between two good ones, is undone alone: the items after
// it run the same statements again with their own values (balance, batch and history line).
struct CasoRecusaNoMeio {
  const char* gatilho;  // refuses product 11 only
  const char* mensagem;
};

class RecusaNoMeio : public ::testing::TestWithParam<CasoRecusaNoMeio> {};

TEST_P(RecusaNoMeio, UndoesThatItemAloneAndTheNextOnesKeepTheirOwnValues) {
  const CasoRecusaNoMeio& caso = GetParam();
  auto t = Terminal();
  auto& db = t->Db();
  for (const int codigo : {10, 11, 12}) {
    Produto(db, codigo, 10, 1);
    // Each batch has its product's code as its id and holds 5, more than any item sells. The
    // batches are therefore lowered and kept rather than deleted, which the case with a BEFORE
    // UPDATE trigger on VALIDADE depends on.
    Executa(db, "INSERT INTO VALIDADE (ID_VALIDADE, COD_PRODUTO, VALIDADE, QTD_LOTE) VALUES (" +
                    std::to_string(codigo) + ", " + std::to_string(codigo) + ", '2030-01-01', 5)");
  }
  Executa(db, "CREATE EXCEPTION ERRO_TESTE 'linha recusada'");
  Executa(db, caso.gatilho);
  Item(db, 6, 1, 12, 3);  // taken last: products go in code order
  Item(db, 6, 2, 11, 2);
  Item(db, 6, 3, 10, 1);
  std::vector<std::string> mensagens;
  Vende(db, 6, Contexto(&mensagens, true));

  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_NE(mensagens[0].find(caso.mensagem), std::string::npos) << mensagens[0];
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 9);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 11"), 10);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 12"), 7);
  // The shop balance also takes off the 1 on order: 10 - 3 - 1 = 6. A value left over from the
  // refused product 11 would show up here or in the history lines below.
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO_LOJA FROM PRODUTOS WHERE CODIGO = 12"), 6);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT QTD_LOTE FROM VALIDADE WHERE ID_VALIDADE = 10"), 4);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT QTD_LOTE FROM VALIDADE WHERE ID_VALIDADE = 11"), 5);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT QTD_LOTE FROM VALIDADE WHERE ID_VALIDADE = 12"), 2);
  db::Query h(db);
  h.SQL.Add(
      "SELECT COD_PRODUTO, SALDO_ESTOQUE, SALDO_LOJA, SAIDA_ESTOQUE, SALDO_ANTERIOR FROM ITENS_HISTORICO_ESTOQUE");
  h.SQL.Add("ORDER BY COD_PRODUTO");
  std::vector<std::vector<double>> linhas;
  for (h.Open(); !h.Eof(); h.Next())
    linhas.push_back({h.Fields(0).AsDouble(), h.Fields(1).AsDouble(), h.Fields(2).AsDouble(), h.Fields(3).AsDouble(),
                      h.Fields(4).AsDouble()});
  h.Close();
  // Columns follow the SELECT: product, new balance, shop balance, quantity out, previous balance.
  // Product 11 has no line at all, and product 12 shows 7, 6, 3 and 10, computed from its own row.
  EXPECT_EQ(linhas, (std::vector<std::vector<double>>{{10, 9, 8, 1, 10}, {12, 7, 6, 3, 10}}));
  // The queue does not follow the undo of an item: the refused 2 is queued too, giving 1 + 2 + 3 =
  // 6 over three rows.
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM QTD_VENDIDA"), 3);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SUM(QTD) FROM QTD_VENDIDA"), 6);
}

// The cases fail at the balance, the batch and the history line in turn. Balance and batch
// failures share one message, so only the history case can be told apart by its text.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaNoMeio,
    ::testing::Values(CasoRecusaNoMeio{"CREATE TRIGGER RECUSA FOR PRODUTOS BEFORE UPDATE AS BEGIN "
                                       "IF (NEW.CODIGO = 11) THEN EXCEPTION ERRO_TESTE; END",
                                       "Erro pdv 12005 - Ocorreu um erro ao Atualizar Saldo tabela Produtos!"},
                      CasoRecusaNoMeio{"CREATE TRIGGER RECUSA FOR VALIDADE BEFORE UPDATE AS BEGIN "
                                       "IF (NEW.COD_PRODUTO = 11) THEN EXCEPTION ERRO_TESTE; END",
                                       "Erro pdv 12005 - Ocorreu um erro ao Atualizar Saldo tabela Produtos!"},
                      CasoRecusaNoMeio{"CREATE TRIGGER RECUSA FOR ITENS_HISTORICO_ESTOQUE BEFORE INSERT AS BEGIN "
                                       "IF (NEW.COD_PRODUTO = 11) THEN EXCEPTION ERRO_TESTE; END",
                                       "Falha 12286 ao Gravar a Tabela Itens_Historico_Estoque - Falha: "}));

// A second order on the same connection after one whose item was refused: nothing of the first
// call's statements or values reaches it.
TEST(AtualizaSaldoDeposito, ASecondOrderAfterARefusedItemLowersOnlyItsOwnItems) {
  auto t = Terminal();
  auto& db = t->Db();
  Produto(db, 10, 10);
  Produto(db, 11, 10);
  Executa(db, "INSERT INTO VALIDADE (ID_VALIDADE, COD_PRODUTO, VALIDADE, QTD_LOTE) VALUES (1, 10, '2030-01-01', 5)");
  Executa(db, "CREATE EXCEPTION ERRO_TESTE 'linha recusada'");
  Executa(db,
          "CREATE TRIGGER RECUSA FOR ITENS_HISTORICO_ESTOQUE BEFORE INSERT AS BEGIN "
          "IF (NEW.COD_PRODUTO = 11) THEN EXCEPTION ERRO_TESTE; END");
  Item(db, 1, 1, 10, 2);
  Item(db, 1, 2, 11, 1);
  Item(db, 2, 1, 11, 4);
  std::vector<std::string> mensagens;
  Vende(db, 1, Contexto(&mensagens));
  // Without the trigger, product 11 can be sold by the second order. The message vector is shared
  // by both calls, so its size of 1 below means that the first order reported once and the second
  // not at all.
  Executa(db, "DROP TRIGGER RECUSA");
  Vende(db, 2, Contexto(&mensagens));

  EXPECT_EQ(mensagens.size(), 1u);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 8);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 11"), 6);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT QTD_LOTE FROM VALIDADE WHERE ID_VALIDADE = 1"), 3);
  // One header per order: the first order keeps its header although one of its two lines was
  // refused.
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM HISTORICO_ESTOQUE"), 2);
  // Ties the line to order 2 through the text of its header. The numbers belong to that order
  // alone: 10 - 4 = 6, with nothing taken for the refused 1 of order 1.
  EXPECT_EQ(Inteiro(db,
                    "SELECT COUNT(*) FROM ITENS_HISTORICO_ESTOQUE I JOIN HISTORICO_ESTOQUE H "
                    "ON H.ID_HIST_ESTOQUE = I.ID_HISTORICO WHERE H.OBSERVACAO = 'Venda PDV Pedido nº: 2' "
                    "AND I.COD_PRODUTO = 11 AND I.SAIDA_ESTOQUE = 4 AND I.SALDO_ESTOQUE = 6"),
            1);
}

// A product another terminal holds past the wait fails the whole sale, which then takes nothing;
// the products go in code order whatever the order of the items.
TEST(AtualizaSaldoDeposito, AProductHeldByAnotherTerminalFailsTheSaleWholeAndProductsGoInCodeOrder) {
  auto t = Terminal();
  auto& db = t->Db();
  Produto(db, 10, 10);
  Produto(db, 11, 10);
  Item(db, 4, 1, 11, 1);
  Item(db, 4, 2, 10, 2);
  Item(db, 5, 1, 11, 1);
  Item(db, 5, 2, 10, 2);
  // Order 5 is sold while nothing is held, with product 11 entered before 10. The INDICE order of
  // its queue rows then shows the order in which the products were taken. It also sets the
  // balances checked at the end: 8 for product 10 and 9 for product 11.
  Vende(db, 5, Contexto(nullptr, true));
  db::Query fila(db);
  fila.SQL.Add("SELECT COD_PROD FROM QTD_VENDIDA ORDER BY INDICE");
  fila.Open();
  std::vector<int> ordem;
  for (; !fila.Eof(); fila.Next()) ordem.push_back(fila.FieldByName("COD_PROD").AsInteger());
  fila.Close();
  EXPECT_EQ(ordem, (std::vector<int>{10, 11}));

  db::Database outro;
  outro.Connect(t->Params());
  db::Query segura(outro);
  segura.SQL.Add("UPDATE PRODUTOS SET SALDO = SALDO - 1 WHERE CODIGO = 11");  // held, not committed
  segura.ExecSQL();
  std::vector<std::string> mensagens;
  try {
    // Products go in code order, so product 10 comes before the held product 11. The exception
    // then leaves Vende before its commit, and the rollback gives back whatever was taken for
    // product 10.
    Vende(db, 4, Contexto(&mensagens, true));
    ADD_FAILURE() << "sold without the product's stock";
  } catch (const db::DatabaseError& e) {
    EXPECT_NE(e.Message().find("o estoque do produto 11 está sendo alterado por outro terminal"), std::string::npos)
        << e.Message();
  }
  // A held product is not reported as a refused item: it reaches the caller only as the exception,
  // so relato must not have been called.
  EXPECT_TRUE(mensagens.empty());
  // Drops the uncommitted decrement of the other terminal before the balances are read, so product
  // 11 must show 9, as order 5 left it.
  outro.Rollback();
  outro.Disconnect();
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 8);
  EXPECT_DOUBLE_EQ(Numero(db, "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 11"), 9);
  EXPECT_EQ(Inteiro(db, "SELECT COUNT(*) FROM QTD_VENDIDA"), 2);
}

// Two terminals on one database selling the same product at once: every decrement counts.
TEST(AtualizaSaldoDeposito, TwoTerminalsSellingTheSameProductLoseNoDecrement) {
  auto t = Terminal();
  Produto(t->Db(), 10, 1000);
  constexpr int kVendas = 40;
  // The orders are created up front and split into 1 to 40 for one thread and 41 to 80 for the
  // other, so the threads share the product but never an order.
  for (int p = 1; p <= 2 * kVendas; ++p) Item(t->Db(), p, 1, 10, 1);

  std::atomic<int> falhas{0};
  // Each thread opens its own connection and collects messages in its own vector. Only the atomic
  // count is shared, and it is added to once, after the thread's last sale.
  auto terminal = [&](int primeiro) {
    db::Database conexao;
    conexao.Connect(t->Params());
    std::vector<std::string> mensagens;
    const auto c = Contexto(&mensagens, true);
    for (int p = primeiro; p < primeiro + kVendas; ++p) Vende(conexao, p, c);
    falhas += static_cast<int>(mensagens.size());
    conexao.Disconnect();
  };
  std::thread a(terminal, 1), b(terminal, 1 + kVendas);
  a.join();
  b.join();

  EXPECT_EQ(falhas.load(), 0);
  // 80 sales of 1 must leave exactly 920. If two terminals computed a new balance from the same
  // old one, a decrement would be lost and the result would be higher.
  EXPECT_DOUBLE_EQ(Numero(t->Db(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 1000 - 2 * kVendas);
  EXPECT_EQ(Inteiro(t->Db(), "SELECT COUNT(*) FROM QTD_VENDIDA"), 2 * kVendas);
}

// A kit's ingredients are taken in code order with the items: a kit sale (item 20, ingredient 10) at
// one terminal and a sale of 10 and 20 at the other never wait on each other in a circle, and both
// balances end exactly at the start less what was sold.
TEST(AtualizaSaldoDeposito, KitsAndItemsAtTwoTerminalsTakeTheirProductsInOneOrder) {
  auto t = Terminal();
  Produto(t->Db(), 10, 1000);
  Produto(t->Db(), 20, 1000);
  constexpr int kVendas = 30;
  // Orders 1 to 30 sell item 20 and use 2 of ingredient 10; orders 31 to 60 sell 20 and 10 as
  // items, entered in that order. If ingredients were taken after the items, one terminal could
  // hold 20 and want 10 while the other held 10 and wanted 20.
  for (int p = 1; p <= kVendas; ++p) {
    Item(t->Db(), p, 1, 20, 1);
    Executa(t->Db(), "INSERT INTO ITENS_INSUMOS (COD_PEDIDO, COD_PRODUTO, QTD_PRODUTO) VALUES (" + std::to_string(p) +
                         ", 10, 2)");
  }
  for (int p = kVendas + 1; p <= 2 * kVendas; ++p) {
    Item(t->Db(), p, 1, 20, 1);
    Item(t->Db(), p, 2, 10, 1);
  }
  // The terminals read these orders through connections of their own, so the rows have to be
  // committed before the threads start.
  t->Db().CommitRetaining();

  std::atomic<int> falhas{0};
  auto terminal = [&](int primeiro) {
    db::Database conexao;
    conexao.Connect(t->Params());
    std::vector<std::string> mensagens;
    const auto c = Contexto(&mensagens, true);
    for (int p = primeiro; p < primeiro + kVendas; ++p) {
      // An exception that left the thread function would end the whole process through
      // std::terminate. Catching it here turns a failed sale into a test failure that names the
      // order, and the loop goes on.
      try {
        Vende(conexao, p, c);
      } catch (const db::DatabaseError& e) {
        ADD_FAILURE() << "sale " << p << ": " << e.Message();
      }
    }
    falhas += static_cast<int>(mensagens.size());
    conexao.Disconnect();
  };
  std::thread a(terminal, 1), b(terminal, 1 + kVendas);
  a.join();
  b.join();

  EXPECT_EQ(falhas.load(), 0);
  t->Db().CommitRetaining();
  // Product 10 loses 30 times 2 as an ingredient and 30 times 1 as an item, leaving 910. Product
  // 20 is sold once in each of the 60 orders, leaving 940.
  EXPECT_DOUBLE_EQ(Numero(t->Db(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 1000 - 2 * kVendas - kVendas);
  EXPECT_DOUBLE_EQ(Numero(t->Db(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 20"), 1000 - 2 * kVendas);
}

}  // namespace
}  // namespace morvela::stocktest
