// The statements a connection keeps prepared between Query objects of the same text: each Query reads what the
// table holds now with its own parameters, two of one text at once keep their own rows, and a change of
// metadata on the connection runs while statements over the same table wait idle.
#include "DbFixture.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

using namespace morvela;
using namespace morvela::db;

namespace {

void Insere(Database& d, int id, const char* n2) {
  Query q(d);
  q.SQL.Add("INSERT INTO T (ID, N2) VALUES (:ID, :N2)");
  q.ParamByName("ID").AsInteger(id);
  q.ParamByName("N2").AsCurrency(Currency::ParsePlain(n2));
  q.ExecSQL();
}

Currency Le(Database& d, int id) {
  Query q(d);
  q.SQL.Add("SELECT N2 FROM T WHERE ID = :ID");
  q.ParamByName("ID").AsInteger(id);
  q.Open();
  return q.Eof() ? Currency::FromUnits(-1) : q.FieldByName("N2").AsCurrency();
}

}  // namespace

TEST_F(DbTest, QueriesDoMesmoTextoLeemOQueATabelaTemAgora) {
  Currency soma;
  for (int id = 1; id <= 30; ++id) {
    Insere(db(), id, "0.10");
    EXPECT_EQ(Le(db(), id), Currency::ParsePlain("0.10"));
    soma += Le(db(), id);
  }
  EXPECT_EQ(soma, Currency::ParsePlain("3.00"));
  db().ExecuteImmediate("UPDATE T SET N2 = N2 * 2 WHERE ID = 7");
  EXPECT_EQ(Le(db(), 7), Currency::ParsePlain("0.20"));
  EXPECT_EQ(Le(db(), 99), Currency::FromUnits(-1));

  // Two queries of one text at once each keep their own parameters and rows.
  Query a(db()), b(db());
  for (Query* q : {&a, &b}) q->SQL.Add("SELECT ID, N2 FROM T WHERE ID = :ID");
  a.ParamByName("ID").AsInteger(7);
  a.Open();
  b.ParamByName("ID").AsInteger(8);
  b.Open();
  EXPECT_EQ(a.FieldByName("N2").AsCurrency(), Currency::ParsePlain("0.20"));
  EXPECT_EQ(b.FieldByName("ID").AsInteger(), 8);
  EXPECT_EQ(b.FieldByName("N2").AsCurrency(), Currency::ParsePlain("0.10"));
}

TEST_F(DbTest, MudancaDeMetadadosCorreComComandosDaTabelaGuardados) {
  for (const bool pelaQuery : {false, true}) {
    SCOPED_TRACE(pelaQuery ? "DDL by a Query" : "DDL by ExecuteImmediate");
    db().ExecuteImmediate("CREATE TABLE T2 (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))");
    db().CommitRetaining();
    for (int id = 1; id <= 3; ++id) {
      Query q(db());
      q.SQL.Add("INSERT INTO T2 (ID, V) VALUES (:ID, 'x')");
      q.ParamByName("ID").AsInteger(id);
      q.ExecSQL();
      Query l(db());
      l.SQL.Add("SELECT COUNT(*) AS N FROM T2");
      l.Open();
      EXPECT_EQ(l.FieldByName("N").AsInteger(), id);
    }
    db().CommitRetaining();
    const auto ddl = [&](const char* sql) {
      if (!pelaQuery) return db().ExecuteImmediate(sql);
      Query q(db());
      q.SQL.Add(sql);
      q.ExecSQL();
    };
    ddl("ALTER TABLE T2 ADD W INTEGER");
    db().CommitRetaining();
    ddl("DROP TABLE T2");
    db().CommitRetaining();
    Query depois(db());
    depois.SQL.Add("SELECT COUNT(*) AS N FROM T2");
    EXPECT_THROW(depois.Open(), DatabaseError) << "the table is gone";
  }
}

TEST_F(DbTest, ComandoGuardadoNaoSobreviveAReconexao) {
  Insere(db(), 1, "1.00");
  EXPECT_EQ(Le(db(), 1), Currency::ParsePlain("1.00"));
  db().CommitRetaining();
  db().Connect(t_->Params());
  EXPECT_EQ(Le(db(), 1), Currency::ParsePlain("1.00"));
  Insere(db(), 2, "2.00");
  EXPECT_EQ(Le(db(), 2), Currency::ParsePlain("2.00"));
}
