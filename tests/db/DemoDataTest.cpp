// The demo data: what `make run` shows must be there, and only once.
#include <gtest/gtest.h>

#include "db/demo/DemoData.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

using namespace morvela;
using namespace morvela::db;

namespace {
std::int64_t Scalar(Database& d, const std::string& sql) {
  Query q(d);
  q.SQL.Add(sql);
  q.Open();
  return q.Fields(0).AsInt64();
}
}  // namespace

TEST(DemoData, CompanyUsersAndProducts) {
  auto t = dbtest::TestDatabase::Terminal();
  Database& d = t->Db();
  const auto summary = demo::SeedDemoData(d);
  EXPECT_GE(summary.products, 200);
  EXPECT_EQ(summary.users, 3);

  EXPECT_EQ(Scalar(d, "SELECT COUNT(*) FROM TEMPRESA WHERE CODIGO = 1"), 1);
  EXPECT_EQ(Scalar(d, "SELECT COUNT(*) FROM PRODUTOS"), summary.products);
  EXPECT_GE(Scalar(d, "SELECT COUNT(*) FROM PRODUTOS WHERE UNIDADE = 'KG' AND CODBARRAS STARTING WITH '2'"), 5);
  EXPECT_GE(Scalar(d, "SELECT COUNT(*) FROM PRODUTOS WHERE STATUS = 'I'"), 3);
  EXPECT_EQ(Scalar(d, "SELECT COUNT(*) FROM PRODUTOS WHERE CODBARRAS IS NULL OR CODBARRAS = ''"), 0);
  EXPECT_EQ(Scalar(d, "SELECT COUNT(DISTINCT CODBARRAS) FROM PRODUTOS"), summary.products);
  // The kit's components are products of their own.
  EXPECT_EQ(Scalar(d, "SELECT COUNT(*) FROM PRODUTOS WHERE KIT = 'S'"), 1);
  EXPECT_EQ(Scalar(d, "SELECT COUNT(*) FROM KITS K JOIN PRODUTOS P ON P.CODIGO = CAST(K.CODPROD_ADIC AS INTEGER)"),
            Scalar(d, "SELECT COUNT(*) FROM KITS"));
  EXPECT_GE(Scalar(d, "SELECT COUNT(*) FROM KITS"), 2);
  // The product a table's advance and shares are rung with is active like the others, so the
  // back-office copy keeps it and the start-up load brings it back.
  EXPECT_EQ(Scalar(d,
                   "SELECT COUNT(*) FROM PRODUTOS P JOIN TBCONFIGURACOES C ON P.CODIGO = C.COD_PRO_RESTAURANTE "
                   "WHERE P.STATUS = 'S'"),
            1);

  // A table's and a quote's lines are the products they name: paying them rings that product, its barcode and
  // its stock.
  EXPECT_GE(Scalar(d, "SELECT COUNT(*) FROM MESA_ITENS"), 4);
  EXPECT_EQ(Scalar(d,
                   "SELECT COUNT(*) FROM MESA_ITENS M LEFT JOIN PRODUTOS P ON P.CODIGO = M.FK_PRODUTO "
                   "WHERE P.DESCRICAO IS DISTINCT FROM M.NOME_PRODUTO"),
            0);
  EXPECT_GE(Scalar(d, "SELECT COUNT(*) FROM ITENS_ORCAMENTO"), 4);
  EXPECT_EQ(Scalar(d,
                   "SELECT COUNT(*) FROM ITENS_ORCAMENTO I LEFT JOIN PRODUTOS P ON P.CODIGO = I.COD_PRODUTO "
                   "WHERE P.DESCRICAO IS DISTINCT FROM I.DESCRICAO"),
            0);

  // Every product the demo names for a sale (a table's or a quote's line, the product a table's advance and shares
  // are rung with) has the stock to be sold as the demo names it: ringing it never takes its balance below zero.
  EXPECT_EQ(Scalar(d,
                   "SELECT COUNT(*) FROM (SELECT FK_PRODUTO AS P, QTD AS Q FROM MESA_ITENS UNION ALL "
                   "SELECT COD_PRODUTO, QUANTIDADE FROM ITENS_ORCAMENTO UNION ALL "
                   "SELECT COD_PRO_RESTAURANTE, (SELECT COUNT(*) FROM MESA) FROM TBCONFIGURACOES) N "
                   "JOIN PRODUTOS P ON P.CODIGO = N.P GROUP BY P.CODIGO, P.SALDO HAVING P.SALDO < SUM(N.Q)"),
            0);

  // The administrator holds every permission id the terminal checks; the operator may log in.
  Query perm(d);
  perm.SQL.Add("SELECT * from permissoes");
  perm.SQL.Add("WHERE id_usuario = :pusu and id_permissoes = :pcod");
  for (int id : {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 560, 565, 566, 567}) {
    perm.ParamByName("pusu").AsString("1");
    perm.ParamByName("pcod").AsString(std::to_string(id));
    perm.Open();
    EXPECT_EQ(perm.FieldByName("ATIVO").AsString(), "S") << id;
  }
  // Both operators (one per terminal of a two-terminal shop) may log in, and no more.
  for (const char* operador : {"2", "3"}) {
    perm.ParamByName("pusu").AsString(operador);
    perm.ParamByName("pcod").AsString("100");
    perm.Open();
    EXPECT_EQ(perm.FieldByName("ATIVO").AsString(), "S") << operador;
    perm.ParamByName("pcod").AsString("103");
    perm.Open();
    EXPECT_TRUE(perm.IsEmpty()) << operador;
  }

  EXPECT_EQ(Scalar(d, "SELECT COUNT(*) FROM USUARIOS WHERE USU_ADMIN = 'S'"), 1);
}

// A sale nobody was identified for is recorded as customer 1: in the demo that is the consumer,
// with nothing of a person's; MARIA, who has cashback, credit, titles, a quote, a delivery region
// and an additional address, has a code of her own, and the till's new customers come after hers.
TEST(DemoData, CustomerOneIsTheConsumerAndMariaHasHerOwnCode) {
  auto t = dbtest::TestDatabase::Terminal();
  Database& d = t->Db();
  demo::SeedDemoData(d);
  ASSERT_EQ(demo::kClienteConsumidor, 1);
  Query c(d);
  c.SQL.Add("SELECT NOME, CPF, CGC, BLOQUEADO, LIMITE, USA_CASHBACK, VALOR_CASHBACK FROM CLIENTES WHERE CODIGO = 1");
  c.Open();
  ASSERT_FALSE(c.Eof());
  EXPECT_EQ(c.FieldByName("NOME").AsString(), "VENDA AO CONSUMIDOR");
  EXPECT_TRUE(c.FieldByName("CPF").IsNull());
  EXPECT_TRUE(c.FieldByName("CGC").IsNull());
  EXPECT_EQ(c.FieldByName("BLOQUEADO").AsString(), "S");
  EXPECT_TRUE(c.FieldByName("LIMITE").AsCurrency().IsZero());
  EXPECT_EQ(c.FieldByName("USA_CASHBACK").AsString(), "N");
  EXPECT_TRUE(c.FieldByName("VALOR_CASHBACK").AsCurrency().IsZero());
  const std::string consumidor = "1";
  for (const char* sql :
       {"SELECT COUNT(*) FROM TITULOS WHERE CODCLIENTE = ", "SELECT COUNT(*) FROM ENDERECOS WHERE COD_CLIENTE = ",
        "SELECT COUNT(*) FROM ORCAMENTO WHERE COD_CLIENTE = "})
    EXPECT_EQ(Scalar(d, sql + consumidor), 0) << sql;

  const std::string maria = std::to_string(demo::kClienteMaria);
  EXPECT_EQ(Scalar(d, "SELECT COUNT(*) FROM CLIENTES WHERE CPF = '52998224725' AND CODIGO = " + maria +
                          " AND NOME = 'MARIA DA SILVA DEMONSTRACAO' AND USA_CASHBACK = 'S' AND LIMITE = 500"
                          " AND REGIAO = '1'"),
            1);
  EXPECT_EQ(Scalar(d, "SELECT COUNT(*) FROM TITULOS WHERE CODCLIENTE = " + maria), 4);
  EXPECT_EQ(Scalar(d, "SELECT COUNT(*) FROM ENDERECOS WHERE COD_CLIENTE = " + maria), 1);
  EXPECT_EQ(Scalar(d, "SELECT COUNT(*) FROM ORCAMENTO WHERE ID_ORCAMENTO = 1003 AND COD_CLIENTE = " + maria), 1);
  EXPECT_GE(Scalar(d, "SELECT GEN_ID(GEN_CODCLI, 0) FROM RDB$DATABASE"), demo::kClienteMaria);
}

TEST(DemoData, RefusedOnADatabaseWithData) {
  auto t = dbtest::TestDatabase::Terminal();
  demo::SeedDemoData(t->Db());
  EXPECT_THROW(demo::SeedDemoData(t->Db()), DatabaseError);
}
