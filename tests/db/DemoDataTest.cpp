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
  EXPECT_EQ(summary.users, 2);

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
  perm.ParamByName("pusu").AsString("2");
  perm.ParamByName("pcod").AsString("100");
  perm.Open();
  EXPECT_EQ(perm.FieldByName("ATIVO").AsString(), "S");
  perm.ParamByName("pcod").AsString("103");
  perm.Open();
  EXPECT_TRUE(perm.IsEmpty());

  EXPECT_EQ(Scalar(d, "SELECT COUNT(*) FROM USUARIOS WHERE USU_ADMIN = 'S'"), 1);
}

TEST(DemoData, RefusedOnADatabaseWithData) {
  auto t = dbtest::TestDatabase::Terminal();
  demo::SeedDemoData(t->Db());
  EXPECT_THROW(demo::SeedDemoData(t->Db()), DatabaseError);
}
