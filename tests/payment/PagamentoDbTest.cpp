/*
 * Checks the payment module's database routines against a test database: the fixed payment kinds,
 * the checking and marking of vouchers, the removal of an order's entries, and the reading of
 * settings and cashback customers. The base fixture commits a small set of vouchers in known
 * states, and the tests run the routines over that connection, then judge them by what they return
 * and by counting rows. One test opens a second connection to play another terminal, which works
 * because the seeded rows are already committed. The derived fixture adds cash, title and
 * settlement rows for two orders, so that a deletion can be shown to touch one and spare the
 * other.
 */
#include "PagamentoTeste.h"
#include "config/FormasPadrao.h"
#include "payment/model/PagamentoDb.h"

#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/Ambiente.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace morvela;
using namespace morvela::payment;

namespace {

using namespace morvela::payment::teste;

class PagamentoDb : public ::testing::Test {
 protected:
  void SetUp() override {
    t_ = dbtest::TestDatabase::Terminal();
    // VALE 'S' means the exchange gave a voucher, VALE_RECEBIDO 'S' that it was already used: 501
    // can be taken, 502 gave none, 503 is spent.
    exec("INSERT INTO TROCA (ID_TROCA, VL_VALE, VALE, VALE_RECEBIDO) VALUES ('501', 15, 'S', 'N')");
    exec("INSERT INTO TROCA (ID_TROCA, VL_VALE, VALE, VALE_RECEBIDO) VALUES ('502', 8, 'N', 'N')");
    exec("INSERT INTO TROCA (ID_TROCA, VL_VALE, VALE, VALE_RECEBIDO) VALUES ('503', 9, 'S', 'S')");
    exec("INSERT INTO VALE_PRESENTE (ID_VALE_PRESENTE, VL_VALE_PRESENTE, VALE_RECEBIDO) VALUES ('1001', 50, 'N')");
    // NULL instead of 'N': a gift voucher whose flag was never filled must still count as unused,
    // both when checked and when marked.
    exec("INSERT INTO VALE_PRESENTE (ID_VALE_PRESENTE, VL_VALE_PRESENTE, VALE_RECEBIDO) VALUES ('1002', 20, NULL)");
    exec("INSERT INTO VALE_PRESENTE (ID_VALE_PRESENTE, VL_VALE_PRESENTE, VALE_RECEBIDO) VALUES ('1003', 30, 'S')");
    // Without this commit a second connection would not see the vouchers, and its update would
    // hold no row.
    db().CommitRetaining();
  }
  db::Database& db() { return t_->Db(); }
  void exec(const std::string& sql) {
    db::Query q(db());
    q.SQL.Add(sql);
    q.ExecSQL();
  }
  // The argument is spliced in after "from", so it may be a bare table name or a table with its
  // where clause. Rows inserted by exec are counted even before a commit.
  long conta(const std::string& sql) {
    db::Query q(db());
    q.SQL.Add("select count(*) as N from " + sql);
    q.Open();
    return static_cast<long>(q.FieldByName("N").AsInt64());
  }
  // Owned by the fixture object, which gtest builds anew for each test, so marks and deletions do
  // not leak into the next one. Null until SetUp has run.
  std::unique_ptr<dbtest::TestDatabase> t_;
};

TEST_F(PagamentoDb, FormasFixasGravadasUmaVez) {
  EXPECT_TRUE(config::GaranteFormasPagamento(db()));
  // False tells that nothing had to be written; the count of 17 below shows the second call added
  // no duplicates.
  EXPECT_FALSE(config::GaranteFormasPagamento(db()));
  EXPECT_EQ(conta("especie"), 17);
  EXPECT_EQ(conta("especie where codigo = 19 and codigo_tpag_xml = '19' and forma_xml starting 'Programa'"), 1);
  // Inserted without a code: the database gives it one above 100, away from the fixed kinds'
  // numbers.
  exec("insert into especie (especie, ativa) values ('TEF', 'S')");
  EXPECT_EQ(conta("especie where especie = 'TEF' and codigo > 100"), 1);
}

TEST_F(PagamentoDb, FormasAtivasEmOrdemDecrescente) {
  config::GaranteFormasPagamento(db());
  // Leaves codes 1, 4 and 12 active, so descending order puts 12 at index 0, 4 (with account 7) at
  // index 1 and 1 at index 2.
  exec("UPDATE ESPECIE SET ATIVA = 'N' WHERE CODIGO NOT IN (1, 4, 12)");
  exec("UPDATE ESPECIE SET CONTA_CODIGO = 7 WHERE CODIGO = 4");
  const auto formas = CarregaFormasPagamento(db());
  ASSERT_EQ(formas.size(), 3u);
  EXPECT_EQ(formas[0].CODIGO, 12);
  EXPECT_EQ(formas[0].CODIGO_TPAG_XML, 12);
  EXPECT_EQ(formas[1].PLANO_CONTAS, 7);
  EXPECT_EQ(formas[2].ESPECIE, "Dinheiro");
  EXPECT_EQ(formas[2].PLANO_CONTAS, 1);  // no account: 1
  EXPECT_TRUE(formas[2].VALOR.IsZero());

  exec("UPDATE ESPECIE SET ATIVA = 'N'");
  EXPECT_TRUE(CarregaFormasPagamento(db()).empty());
}

TEST_F(PagamentoDb, ValeTroca) {
  // The value comes back even on a refusal, as with 502 and its 8; it is zero when no row was
  // found or no number given. "0501" does not find 501, so the number is matched as text, leading
  // zeros included.
  struct {
    const char* numero;
    ResultadoVale resultado;
    const char* valor;
  } casos[] = {
      {"501", ResultadoVale::Aceito, "15"},        {"502", ResultadoVale::NaoGerouVale, "8"},
      {"503", ResultadoVale::JaRegistrado, "9"},   {"999", ResultadoVale::NaoEncontrado, "0"},
      {"0", ResultadoVale::NaoInformado, "0"},     {"", ResultadoVale::NaoInformado, "0"},
      {"0501", ResultadoVale::NaoEncontrado, "0"},
  };
  for (const auto& c : casos) {
    const auto r = ConfereValeTroca(db(), c.numero);
    EXPECT_EQ(r.resultado, c.resultado) << c.numero;
    EXPECT_EQ(r.valor, C(c.valor)) << c.numero;
  }
  EXPECT_EQ(MensagemVale(false, ResultadoVale::NaoGerouVale), "Esta Troca não gerou Vale");
}

TEST_F(PagamentoDb, ValePresente) {
  // Just "0" counts as not informed; "00" is looked up like another number and not found.
  struct {
    const char* numero;
    ResultadoVale resultado;
    const char* valor;
  } casos[] = {
      {"1001", ResultadoVale::Aceito, "50"},       {"1002", ResultadoVale::Aceito, "20"},
      {"1003", ResultadoVale::JaRegistrado, "30"}, {"77", ResultadoVale::NaoEncontrado, "0"},
      {"00", ResultadoVale::NaoEncontrado, "0"},   {"0", ResultadoVale::NaoInformado, "0"},
  };
  for (const auto& c : casos) {
    const auto r = ConfereValePresente(db(), c.numero);
    EXPECT_EQ(r.resultado, c.resultado) << c.numero;
    EXPECT_EQ(r.valor, C(c.valor)) << c.numero;
  }
  EXPECT_EQ(MensagemVale(true, ResultadoVale::JaRegistrado),
            "Este ValePresente já foi Registrado no Sistema - Favor Verificar e entrar com um Vale Presente Válido");
}

TEST_F(PagamentoDb, ValeMarcadoUmaVezSo) {
  // A fixed day, so the stored DATA_SAIDA can be compared with a literal in the query below.
  const db::Date hoje{std::chrono::year{2026} / 12 / 15};
  MarcaValePresenteRecebido(db(), "1002", hoje, 7);
  EXPECT_EQ(conta("vale_presente where id_vale_presente = '1002' and vale_recebido = 'S' and data_saida = '2026-12-15' "
                  "and nroped_uso = 7"),
            1);
  EXPECT_EQ(ConfereValePresente(db(), "1002").resultado, ResultadoVale::JaRegistrado);
  // Taken on another terminal meanwhile: the second mark is refused.
  EXPECT_THROW(MarcaValePresenteRecebido(db(), "1002", hoje, 7), ValeJaUtilizado);
  // A voucher that does not exist raises the same exception as one already used.
  EXPECT_THROW(MarcaValePresenteRecebido(db(), "77", hoje, 7), ValeJaUtilizado);

  MarcaValeTrocaRecebido(db(), "501", 7);
  EXPECT_THROW(MarcaValeTrocaRecebido(db(), "501", 7), ValeJaUtilizado);
  EXPECT_THROW(MarcaValeTrocaRecebido(db(), "502", 7), ValeJaUtilizado);  // gave no voucher
}

// Another terminal's sale holds the voucher's row, its completion not committed yet: the mark waits for it, and is
// refused with the program's message when that sale took the voucher, or marks it when that sale was undone.
TEST_F(PagamentoDb, ValeQueOutroTerminalSeguraEsperaPorEle) {
  // A second usable exchange voucher: 501 ends up marked by its own case, so the case where the
  // other terminal wins needs a fresh row.
  exec("INSERT INTO TROCA (ID_TROCA, VL_VALE, VALE, VALE_RECEBIDO) VALUES ('504', 7, 'S', 'N')");
  db().CommitRetaining();
  const db::Date hoje{std::chrono::year{2026} / 12 / 15};
  struct Caso {
    bool presente;
    const char* numero;
    // True: the other terminal commits and the mark is refused. False: it rolls back and the mark
    // goes through.
    bool outroConclui;
    const char* esperado;
  };
  for (const Caso& c :
       {Caso{true, "1001", false, "<sem exceção>"}, Caso{true, "1002", true, "Vale Presente 1002 já foi utilizado"},
        Caso{false, "501", false, "<sem exceção>"}, Caso{false, "504", true, "Vale-Troca 504 já foi utilizado"}}) {
    db::Database outro;
    outro.Connect(t_->Params());
    db::Query segura(outro);
    segura.SQL.Add(std::string(c.presente ? "update VALE_PRESENTE set VALE_RECEBIDO = 'S' where ID_VALE_PRESENTE = '"
                                          : "update TROCA set VALE_RECEBIDO = 'S' where ID_TROCA = '") +
                   c.numero + "'");
    // Left uncommitted, this update keeps the row locked until the other connection commits or
    // rolls back.
    segura.ExecSQL();
    // Read before the thread starts; taken later, it could already include the wait the loop looks
    // for, and the loop would miss it.
    const auto esperas = db::EsperasPorBloqueio();
    std::atomic<bool> acabou{false};
    std::string resultado;
    // The mark blocks on the lock, so it runs on its own thread while this one stays free to end
    // the other terminal's transaction.
    std::thread marca([&] {
      resultado = testsupport::Mensagem([&] {
        if (c.presente)
          MarcaValePresenteRecebido(db(), c.numero, hoje, 7);
        else
          MarcaValeTrocaRecebido(db(), c.numero, 7);
      });
      // Lets the loop below end if the mark returns without ever waiting, instead of spinning
      // forever.
      acabou = true;
    });
    // The mark waits on the other terminal's row before that terminal ends its sale.
    while (db::EsperasPorBloqueio() == esperas && !acabou) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (c.outroConclui)
      outro.Commit();
    else
      outro.Rollback();
    // The plain string resultado may be read only after the join; until then the thread may still
    // be writing it.
    marca.join();
    EXPECT_EQ(resultado, c.esperado) << c.numero;
  }
}

class LancamentosDoPedido : public PagamentoDb {
 protected:
  void SetUp() override {
    PagamentoDb::SetUp();
    // Rows an open order never keeps (its payment commits whole or not at all): what a crash of an older version left.
    for (int pedido : {10, 11}) {
      const std::string p = std::to_string(pedido);
      exec("INSERT INTO CAIXA (DATA_MOV, COD_OPERADOR, VALOR, TIPO, COD_PEDIDO) VALUES (CURRENT_DATE, 1, 5, 'C', " + p +
           ")");
      // The control code is the order number with a 0 appended, 100 for order 10 and 110 for order
      // 11. BAIXAS rows carry no order number and are tied to the order through this code alone.
      exec("INSERT INTO TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VALOR) VALUES (" + p + "0, " + p + ", 1, 5)");
      exec("INSERT INTO BAIXAS (COD_CONTROLE, VL_LANCADO, COD_FORMA_PAG) VALUES (" + p + "0, 5, 1)");
      exec("INSERT INTO BAIXAS (COD_CONTROLE, VL_LANCADO, COD_FORMA_PAG) VALUES (" + p + "0, 2, 1)");
    }
    // Committed so that a deletion that fails and rolls back returns to these rows rather than
    // losing them too.
    db().CommitRetaining();
  }
  // Adds up the three tables: 1 cash row, 1 title and 2 settlements make 4 for an untouched order.
  long doPedido(int pedido) {
    const std::string p = std::to_string(pedido);
    return conta("caixa where cod_pedido = " + p) + conta("titulos where nroped = " + p) +
           conta("baixas where cod_controle = " + p + "0");
  }
};

// No PEDIDOS row is inserted for order 10 here, so the deletion does not depend on finding one.
TEST_F(LancamentosDoPedido, SairApagaCaixaTitulosEBaixasDoPedido) {
  ApagaLancamentosDoPedido(db(), 10);
  EXPECT_EQ(doPedido(10), 0);
  EXPECT_EQ(doPedido(11), 4);
}

// An order whose completion reached the database (the reply of its commit lost with the connection, the sale still
// open on the form): leaving its payment screen or its next [F4] deletes none of its money.
TEST_F(LancamentosDoPedido, UmPedidoJaPagoGuardaSeusLancamentos) {
  // FATURADO 'S' is what protects order 10; order 11 differs from it by 'N' and loses its entries.
  exec("INSERT INTO PEDIDOS (NUMERO, FATURADO) VALUES (10, 'S')");
  exec("INSERT INTO PEDIDOS (NUMERO, FATURADO) VALUES (11, 'N')");
  db().CommitRetaining();
  ApagaLancamentosDoPedido(db(), 10);
  ApagaLancamentosDoPedido(db(), 11);
  EXPECT_EQ(doPedido(10), 4);
  EXPECT_EQ(doPedido(11), 0);
}

TEST_F(LancamentosDoPedido, FalhaNoMeioNaoApagaNada) {
  db().ExecuteImmediate("CREATE EXCEPTION TITULO_PRESO 'titulo preso'");
  // The exception is committed first because the trigger created next refers to it by name.
  db().CommitRetaining();
  db().ExecuteImmediate(
      "CREATE TRIGGER TITULOS_PRESO FOR TITULOS BEFORE DELETE AS BEGIN "
      "IF (OLD.NROPED = 10) THEN EXCEPTION TITULO_PRESO; END");
  db().CommitRetaining();
  // The trigger fires when the order's title is deleted, which forces an error partway through the
  // routine.
  EXPECT_THROW(ApagaLancamentosDoPedido(db(), 10), db::DatabaseError);
  EXPECT_EQ(doPedido(10), 4);  // CAIXA and BAIXAS were deleted before the failure, and came back
}

TEST_F(PagamentoDb, ConfiguracaoECliente) {
  exec("UPDATE TBCONFIGURACOES SET USA_TEF = 'S', TIPO_TEF = 2, USA_CASHBACK = 'S', NSU = 'N'");
  exec("INSERT INTO CLIENTES (CODIGO, NOME, USA_CASHBACK, VALOR_CASHBACK) VALUES (5, 'ANA', 'S', 12.5)");
  const auto c = LeConfiguracaoPagamento(db());
  EXPECT_TRUE(c.USA_TEF);
  EXPECT_EQ(c.TIPO_TEF, 2);
  EXPECT_TRUE(c.USA_CASHBACK);
  EXPECT_FALSE(c.NSU);
  const auto cli = LeClienteCashback(db(), "5");
  ASSERT_TRUE(cli);
  EXPECT_EQ(cli->NOME, "ANA");
  EXPECT_EQ(cli->VALOR_CASHBACK, C("12,5"));
  // An unknown code and a text that is no number both give an empty result, not an exception.
  EXPECT_FALSE(LeClienteCashback(db(), "6"));
  EXPECT_FALSE(LeClienteCashback(db(), "x"));
}

}  // namespace
