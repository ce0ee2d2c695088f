// The statements a connection keeps prepared between Query objects of the same text: each Query reads what the
// table holds now with its own parameters, two of one text at once keep their own rows, a change of metadata
// on the connection runs while statements over the same table wait idle, and another attachment's change of
// metadata finds them freed once the connection has been idle a while.
#include <ibase.h>

#include <chrono>
#include <iterator>
#include <thread>

#include "DbFixture.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/StatementPool.h"
#include "tests/support/CortaConexoes.h"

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

namespace {

// What another attachment (another terminal on the server, the database tool) does to a table this connection's
// statements used: the kinds of change the program makes at run time (a trigger dropped, a trigger made
// inactive, a generator set, a column added, an index dropped or created, as the schema upgrade, the master-data
// load and the tables' CSV load do) and the table's own drop and changes.
const char* const kMudancasDeOutraConexao[] = {
    "DROP INDEX IDX_P_NOME",
    "DROP TRIGGER P_MARCA",
    "CREATE OR ALTER TRIGGER P_NUMERA FOR P INACTIVE BEFORE INSERT POSITION 0 AS BEGIN\n"
    "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G_P, 1); END",
    "SET GENERATOR G_P TO 100",
    "ALTER TABLE P ADD W INTEGER",
    "ALTER TABLE P DROP V",
    "ALTER TABLE P ALTER ORIGEM TYPE VARCHAR(40)",
    "ALTER PROCEDURE SP_P (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X + 2; SUSPEND; END",
    "CREATE INDEX IDX_P_ID_NOME ON P (ID, NOME)",
    "DROP TABLE P",
};

void CriaObjetosDeP(Database& d) {
  for (const char* ddl : {
           "CREATE SEQUENCE G_P",
           "CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), V INTEGER, ORIGEM VARCHAR(10))",
           "CREATE INDEX IDX_P_NOME ON P (NOME)",
           "CREATE INDEX IDX_P_ORIGEM ON P (ORIGEM)",
           "CREATE TRIGGER P_NUMERA FOR P ACTIVE BEFORE INSERT POSITION 0 AS BEGIN\n"
           "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G_P, 1); END",
           "CREATE TRIGGER P_MARCA FOR P ACTIVE BEFORE INSERT POSITION 1 AS BEGIN\n"
           "IF (NEW.ORIGEM IS NULL) THEN NEW.ORIGEM = 'GATILHO'; END",
           "CREATE PROCEDURE SP_P (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X + 1; SUSPEND; END",
       })
    d.ExecuteImmediate(ddl);
  d.Commit();
}

// One statement of the terminal's kinds on P, its outcome as text: the rows (each column's name and value) or
// Firebird's message.
std::string RodaEmP(Database& d, const char* sql, const std::vector<std::pair<const char*, std::string>>& params) {
  try {
    Query q(d);
    q.SQL.Add(sql);
    for (const auto& [nome, valor] : params) q.ParamByName(nome).AsString(valor);
    q.ExecSQL();
    std::string linhas = "ok";
    for (; !q.Eof(); q.Next())
      for (std::size_t i = 0; i < q.FieldCount(); ++i)
        linhas += " " + q.Fields(i).Name() + "=" + (q.Fields(i).IsNull() ? "null" : q.Fields(i).AsString());
    return linhas;
  } catch (const DatabaseError& e) {
    d.RollbackRetaining();
    return e.Message();
  }
}

// The terminal's work on P (reads through each index, inserts through the triggers, the procedure, the
// generator), committed as the terminal commits: retaining its one transaction.
std::vector<std::string> TrabalhaEmP(Database& d, const std::string& nome) {
  std::vector<std::string> r = {
      RodaEmP(d, "INSERT INTO P (NOME) VALUES (:NOME)", {{"NOME", nome}}),
      RodaEmP(d, "INSERT INTO P (ID, NOME) VALUES (:ID, :NOME)",
              {{"ID", nome == "a" ? "1000" : "2000"}, {"NOME", nome}}),
      RodaEmP(d, "SELECT ID, NOME, V FROM P WHERE NOME = :NOME ORDER BY ID", {{"NOME", nome}}),
      RodaEmP(d, "SELECT * FROM P WHERE ORIGEM = :ORIGEM ORDER BY ID", {{"ORIGEM", "B"}}),
      RodaEmP(d, "SELECT COUNT(*) AS N FROM P WHERE ORIGEM = :ORIGEM", {{"ORIGEM", "GATILHO"}}),
      RodaEmP(d, "SELECT Y FROM SP_P(:X)", {{"X", "1"}}),
      RodaEmP(d, "SELECT GEN_ID(G_P, 1) AS G FROM RDB$DATABASE", {}),
  };
  d.CommitRetaining();
  return r;
}

struct MudancaDeOutraConexao {
  std::vector<std::string> mudancas;  // each change of kMudancasDeOutraConexao: "ok" or Firebird's refusal
  std::vector<std::string> depois;    // the terminal's work after them
};

// The terminal works on P, then another attachment makes each change and writes a row of the new shape, and the
// terminal works on P again. `comandosGuardados`: the terminal's statements stay idle in its pool meanwhile
// (false: they are freed first, as with no statement kept).
MudancaDeOutraConexao MudaComOTerminalOcioso(const dbtest::TestDatabase& t, bool comandosGuardados) {
  Database terminal, outra;
  terminal.Connect(t.Params());
  outra.Connect(t.Params());
  CriaObjetosDeP(outra);
  TrabalhaEmP(terminal, "a");
  if (!comandosGuardados) terminal.Pool()->Clear(false);
  MudancaDeOutraConexao r;
  // The other attachment comes a moment after the terminal's idle time; while the first change is refused it
  // tries again each second, for as long again.
  if (comandosGuardados) std::this_thread::sleep_for(detail::StatementPool::kOcioso + std::chrono::seconds(1));
  const auto limite = std::chrono::steady_clock::now() + detail::StatementPool::kOcioso;
  for (const char* ddl : kMudancasDeOutraConexao) {
    for (;;) {
      try {
        outra.ExecuteImmediate(ddl);
        outra.Commit();
        r.mudancas.push_back("ok");
        break;
      } catch (const DatabaseError& e) {
        outra.Rollback();
        if (!r.mudancas.empty() || !e.HasCode(isc_obj_in_use) || std::chrono::steady_clock::now() > limite) {
          r.mudancas.push_back(e.Message());
          break;
        }
      }
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
  r.mudancas.push_back(RodaEmP(outra, "INSERT INTO P (ID, NOME, ORIGEM, W) VALUES (500, 'b', 'B', 5)", {}));
  outra.Commit();
  r.depois = TrabalhaEmP(terminal, "b");
  return r;
}

}  // namespace

// Another attachment changes what this connection's idle statements used: once the connection has been idle for
// the pool's idle time, every change goes through or is refused just as with no statement kept, and the
// terminal's next statements see the new shape (no dropped trigger fired, no dropped column read, the added
// column and the rows written since) and fail on nothing a new preparation would not fail on.
TEST(StatementPoolOutraConexao, MudancaDeMetadadosComComandosOciososComoSemComandosGuardados) {
  const auto semGuardar = dbtest::TestDatabase::Empty();
  const auto guardando = dbtest::TestDatabase::Empty();
  const MudancaDeOutraConexao esperado = MudaComOTerminalOcioso(*semGuardar, false);
  // The reference itself: the changes Firebird lets through while the terminal's transaction holds P.
  ASSERT_EQ(esperado.mudancas.size(), std::size(kMudancasDeOutraConexao) + 1);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(esperado.mudancas[i], "ok") << kMudancasDeOutraConexao[i];
  EXPECT_EQ(esperado.mudancas.back(), "ok");
  EXPECT_EQ(esperado.depois[3], "ok ID=500 NOME=b ORIGEM=B W=5");
  EXPECT_EQ(esperado.depois[4], "ok N=2") << "the rows written since are not marked by the dropped trigger";
  EXPECT_EQ(esperado.depois[6], "ok G=101");

  const MudancaDeOutraConexao ocioso = MudaComOTerminalOcioso(*guardando, true);
  EXPECT_EQ(ocioso.mudancas, esperado.mudancas);
  EXPECT_EQ(ocioso.depois, esperado.depois);
}

// A statement kept from before the connection was lost (another attachment ended it, as a server restart or a
// dropped network would): its next run reports the lost connection, whichever way it last ran, and once reconnected
// the same text reads what the table holds. Through a server the client's record of the kept statement's last
// cursor could make that run tell "Attempt to reopen an open cursor", which no caller takes for a lost connection.
TEST_F(DbTest, ComandoGuardadoNumaConexaoCortadaDizQueAConexaoSePerdeu) {
  struct Uso {
    const char* nome;
    bool linhaALinha;  // OpenCursor read to its end, else Open
  };
  for (const Uso uso : {Uso{"Open", false}, Uso{"OpenCursor", true}}) {
    SCOPED_TRACE(uso.nome);
    auto le = [&](int id) {
      Query q(db());
      q.SQL.Add("SELECT ID, N2 FROM T WHERE ID >= :ID ORDER BY ID");
      q.ParamByName("ID").AsInteger(id);
      Currency soma;
      if (uso.linhaALinha) {
        for (q.OpenCursor(); !q.Eof(); q.FetchNext()) soma += q.FieldByName("N2").AsCurrency();
      } else {
        for (q.Open(); !q.Eof(); q.Next()) soma += q.FieldByName("N2").AsCurrency();
      }
      return soma;
    };
    db().Connect(t_->Params());
    Insere(db(), 1, "1.00");
    Insere(db(), 2, "2.50");
    db().CommitRetaining();
    EXPECT_EQ(le(1), Currency::ParsePlain("3.50"));
    EXPECT_EQ(le(2), Currency::ParsePlain("2.50"));

    testsupport::CortaAsOutrasConexoes(t_->Params());
    try {
      le(1);
      ADD_FAILURE() << "read on a connection that was ended";
    } catch (const DatabaseError& e) {
      EXPECT_TRUE(e.IsConnectionLost()) << e.what();
    }

    db().Disconnect();
    db().Connect(t_->Params());
    EXPECT_EQ(le(1), Currency::ParsePlain("3.50"));
    db().ExecuteImmediate("DELETE FROM T");
    db().CommitRetaining();
  }
}
