/*
 * Exercises the life of an order row in PEDIDOS against a real test database: opened, cancelled,
 * deleted while empty, or concluded without an NFC-e. Each test builds its own fixture and
 * database, opens orders through AbrePedido, and reads the stored columns back as text. Direct SQL
 * puts rows into states that the calls under test must refuse or copy from. One test also writes
 * sale lines through the journal and reads them back the way a restart does.
 */
#include "sale/lifecycle/PedidosVenda.h"

#include "sale/items/ListaItens.h"
#include "sale/lifecycle/DiarioVenda.h"

#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace morvela;
using namespace morvela::sale;

namespace {

class OrdersTest : public ::testing::Test {
 protected:
  OrdersTest() : t(dbtest::TestDatabase::Terminal()) {}

  db::Database& db() { return t->Db(); }

  // The defaults are read from the database on each call, so a test that changes TBCONFIGURACOES
  // must call this again to see the change in the next order. The terminal is given with blanks
  // and zeros on purpose: " 001 " must be stored as "1".
  NovoPedido pedido() {
    NovoPedido p;
    p.agora = db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(9) + std::chrono::minutes(5));
    p.pdv = " 001 ";
    p.serie = "1";
    p.usuario = "CAIXA";
    p.operador = "2";
    p.padroes = LePadroesPedido(db());
    return p;
  }

  // Null comes back as "<null>" and an empty string as "", so the tests can tell the two apart.
  // The column is joined into the SQL because a name cannot be a parameter; pass only literal
  // column names.
  std::string texto(int numero, const char* coluna) {
    db::Query q(db());
    q.SQL.Add(std::string("select ") + coluna + " from PEDIDOS where NUMERO = :N");
    q.ParamByName("N").AsInteger(numero);
    q.Open();
    return q.FieldByName(coluna).IsNull() ? "<null>" : q.FieldByName(coluna).AsString();
  }

  // The commit follows at once, so the setup does not hang on whether a later call commits or
  // rolls back.
  void executa(const std::string& sql) {
    db().ExecuteImmediate(sql);
    db().CommitRetaining();
  }

  std::unique_ptr<dbtest::TestDatabase> t;
};

TEST_F(OrdersTest, OpensTheRowNumberedFromItsGenerator) {
  const int primeiro = AbrePedido(db(), pedido());
  const int segundo = AbrePedido(db(), pedido());
  // Holds only while nothing else draws a number between the two calls.
  EXPECT_EQ(segundo, primeiro + 1);
  // A new order's STATUS is an empty string and not null, and the paid order further down is
  // compared with that same value.
  EXPECT_EQ(texto(primeiro, "STATUS"), "");
  EXPECT_EQ(texto(primeiro, "PAIS"), "BRASIL");
  EXPECT_EQ(texto(primeiro, "CODPAIS"), "1058");
  EXPECT_EQ(texto(primeiro, "EMITE_NFE"), "S");
  EXPECT_EQ(texto(primeiro, "FINALIDADE_NOTA"), "VENDA");
  EXPECT_EQ(texto(primeiro, "FRETE_CONTA"), "P");
  EXPECT_EQ(texto(primeiro, "PDV"), "1");
  EXPECT_EQ(texto(primeiro, "USUARIO"), "CAIXA");
  EXPECT_EQ(texto(primeiro, "COD_OPERADOR"), "2");
  EXPECT_EQ(texto(primeiro, "CODVENDEDOR"), "<null>");
  EXPECT_EQ(texto(primeiro, "DATAPED"), texto(primeiro, "DATASAIDA"));
  // The tax amount starts at zero while the total stays null until something fills it in.
  EXPECT_EQ(texto(primeiro, "VL_ICMS"), "0.00");
  EXPECT_EQ(texto(primeiro, "VL_TOTAL"), "<null>");
}

// An empty CFOP or payment form stays null; without a default customer the order names the consumer, as the
// completion of a sale without a customer does.
TEST_F(OrdersTest, EmptyDefaultsStayNullOrTheConsumerAndSetOnesAreCopied) {
  // Both forms of an unset default are covered here, null for the CFOP and an empty string for the
  // payment form, and each must end as null in the order.
  executa("update TBCONFIGURACOES set CFOP_DEFAULT = null, FP_DEFAULT = '', CLIENTEDEFAULT = null");
  int n = AbrePedido(db(), pedido());
  EXPECT_EQ(texto(n, "CFOP"), "<null>");
  EXPECT_EQ(texto(n, "CODFORMAPAG"), "<null>");
  EXPECT_EQ(texto(n, "CODCLIENTE"), "1");
  executa("update TBCONFIGURACOES set CLIENTEDEFAULT = 7");
  n = AbrePedido(db(), pedido());
  EXPECT_EQ(texto(n, "CODCLIENTE"), "7");
  executa("update TBCONFIGURACOES set CFOP_DEFAULT = '5102', FP_DEFAULT = '1'");
  n = AbrePedido(db(), pedido());
  EXPECT_EQ(texto(n, "CFOP"), "5102");
  EXPECT_EQ(texto(n, "CODFORMAPAG"), "1");
}

TEST_F(OrdersTest, CancellationWritesTheTextsOfItsOrigin) {
  const int n = AbrePedido(db(), pedido());
  const auto quando = db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(10));
  // The total is passed as ready text and lands in OBSERVACAO as given. USUARIO goes from the
  // CAIXA that opened the order to the ADMIN that cancelled it.
  ASSERT_TRUE(CancelaPedido(db(), n, TextosDoCancelamento(OrigemCancelamento::OperadorF5, quando, "12,50"), "ADMIN"));
  EXPECT_EQ(texto(n, "STATUS"), "CANCELADA");
  EXPECT_EQ(texto(n, "OBSERVACAO"), "Cancelado pelo Operador F5 - Data/Hora:04/03/2026-10:00:00 R$ Total:12,50");
  EXPECT_EQ(texto(n, "MOTIVO"), "Cancelamento Operador F5");
  EXPECT_EQ(texto(n, "USUARIO"), "ADMIN");

  // Only the texts are compared here, no order is touched. The F9 observation repeats its motive
  // word for word, while the F5 one is phrased differently from its motive.
  const auto f9 = TextosDoCancelamento(OrigemCancelamento::SaidaF9, quando, "3,00");
  EXPECT_EQ(f9.observacao, "Cancelado Saída Operador F9 - Data/Hora:04/03/2026-10:00:00 R$ Total:3,00");
  EXPECT_EQ(f9.motivo, "Cancelado Saída Operador F9");
}

TEST_F(OrdersTest, AnOrderWithAnNfceIsNeverCancelledNorDeleted) {
  const int comNota = AbrePedido(db(), pedido());
  const int comChave = AbrePedido(db(), pedido());
  // One order gets a note number without a key, the other a key without a number, so either mark
  // alone must be enough for the refusals below.
  executa("update PEDIDOS set NRONOTA = 15, STATUS = 'ENVIADA' where NUMERO = " + std::to_string(comNota));
  executa("update PEDIDOS set CHAVEACESSO = '35260300000000000000650010000000151000000150' where NUMERO = " +
          std::to_string(comChave));
  const auto textos = TextosDoCancelamento(OrigemCancelamento::OperadorF5, pedido().agora, "1,00");
  for (int n : {comNota, comChave}) {
    EXPECT_FALSE(CancelaPedido(db(), n, textos, "ADMIN"));
    EXPECT_FALSE(ExcluiPedidoVazio(db(), n));
    EXPECT_FALSE(ConcluiPedidoSemNFCe(db(), n));
    // The row must still exist after all three refusals; a deleted order would give nullopt.
    EXPECT_TRUE(StatusDoPedido(db(), n).has_value());
  }
  EXPECT_EQ(StatusDoPedido(db(), comNota), "ENVIADA");

  // Paid, its note not issued yet: the open sale's cancellation leaves it to the note's issue.
  const int pago = AbrePedido(db(), pedido());
  executa("update PEDIDOS set FATURADO = 'S' where NUMERO = " + std::to_string(pago));
  EXPECT_FALSE(CancelaPedido(db(), pago, textos, "ADMIN"));
  EXPECT_EQ(StatusDoPedido(db(), pago), "");
}

TEST_F(OrdersTest, EmptyOrderIsDeletedButNotOneWithItemRows) {
  const int vazio = AbrePedido(db(), pedido());
  EXPECT_TRUE(ExcluiPedidoVazio(db(), vazio));
  // nullopt means no such row, as opposed to the empty status of an open order.
  EXPECT_EQ(StatusDoPedido(db(), vazio), std::nullopt);

  const int comItens = AbrePedido(db(), pedido());
  // The item row goes straight into ITENS, so the refusal has to come from looking at that table.
  executa("insert into ITENS (ID_ITENS, NROPED, SEQ, CODPRODUTO) values (1, " + std::to_string(comItens) + ", 1, 1)");
  EXPECT_FALSE(ExcluiPedidoVazio(db(), comItens));
}

// A line's journal write whose commit went through while its reply was lost with the connection: the screen's list
// never took the line, and gives its id to the line rung next. That line is written (no refusal of the id as taken),
// and the journal, which a start-up after a crash restores, holds what the screen shows and nothing else.
TEST_F(OrdersTest, TheLineRungAfterAJournalWriteWhoseReplyWasLostTakesItsRow) {
  const int n = AbrePedido(db(), pedido());
  auto linha = [n](std::int32_t produto, const char* valor) {
    items::LinhaItem l;
    l.NROPED = n;
    l.CODPRODUTO = produto;
    l.DESCRICAO = "PRODUTO " + std::to_string(produto);
    l.QUANTIDADE = Currency::FromUnits(1);
    l.PRECO = l.TOTAL = l.VALOR_TOTAL = Currency::ParseBR(valor);
    return l;
  };
  DiarioVendaDb diario(db());
  items::ListaItens perdida;  // the write that reached the database
  // Diario is set before the line is added so that Acrescenta writes through to the journal.
  perdida.Diario = &diario;
  perdida.Acrescenta(linha(7, "4,50"));
  // A fresh list on the same journal hands out the same first id as the lost one did.
  items::ListaItens tela;  // the screen's list, which never had it
  tela.Diario = &diario;
  ASSERT_NO_THROW(tela.Acrescenta(linha(9, "12,00")));

  const auto vendas = VendasInterrompidas(db(), 1);
  ASSERT_EQ(vendas.size(), 1u);
  // One line worth 12,00 must remain. Had the lost line survived beside it, the restored sale
  // would come to 16,50 while the screen shows 12,00.
  ASSERT_EQ(vendas[0].linhas.size(), 1u);
  EXPECT_EQ(vendas[0].linhas[0].CODPRODUTO, 9);
  EXPECT_EQ(vendas[0].linhas[0].VALOR_TOTAL, tela.Totvenda());
}

TEST_F(OrdersTest, SaleWithoutNfceBecomesAPedido) {
  const int n = AbrePedido(db(), pedido());
  EXPECT_TRUE(ConcluiPedidoSemNFCe(db(), n));
  EXPECT_EQ(StatusDoPedido(db(), n), "PEDIDO");
  // This is the same flag that makes CancelaPedido refuse the paid order in the test above.
  EXPECT_EQ(texto(n, "FATURADO"), "S");
}

}  // namespace
