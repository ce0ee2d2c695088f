// The terminal schema: migration from empty and from an older version, the
// switches row, key-filling triggers, lookup indexes, migration failures.
#include <gtest/gtest.h>

#include "db/IndicesRetirados.h"
#include "db/TerminalSchema.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaMigrator.h"
#include "tests/db/support/TestDatabase.h"

using namespace morvela;
using namespace morvela::db;
using morvela::dbtest::TestDatabase;

namespace {

// Reads the first column of the first row only, so it suits a COUNT, which returns one row even
// when nothing matches.
int Count(Database& d, const std::string& sql) {
  Query q(d);
  q.SQL.Add(sql);
  q.Open();
  return q.Fields(0).AsInteger();
}

// The name is compared as the engine's catalogue stores it, and unquoted identifiers are stored in
// upper case, so it must be passed in upper case.
bool TableExists(Database& d, const char* name) {
  Query q(d);
  q.SQL.Add("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N");
  q.ParamByName("N").AsString(name);
  q.Open();
  return !q.IsEmpty();
}

const char* kTables[] = {"USUARIOS", "PERMISSOES", "TBCONFIGURACOES", "TEMPRESA",      "PRODUTOS",
                         "GRUPO",    "PEDIDOS",    "ITENS",           "ITENS_INSUMOS", "KITS"};

}  // namespace

TEST(TerminalSchema, FromEmptyThenAgainIsIdempotent) {
  auto t = TestDatabase::Empty();
  std::vector<std::string> progress;
  // The return value counts the scripts applied in this run, so on an empty database it equals the
  // whole list.
  const int applied =
      schema::UpgradeTerminalDatabase(t->Db(), [&](const std::string& line) { progress.push_back(line); });
  EXPECT_EQ(applied, static_cast<int>(schema::TerminalScripts().size()));
  ASSERT_FALSE(progress.empty());
  // rfind with start position 0 can match only at index 0, which makes it a "starts with" test.
  EXPECT_EQ(progress.front().rfind("Atualizando banco de dados: 001_", 0), 0u) << progress.front();
  EXPECT_EQ(SchemaMigrator(t->Db()).CurrentVersion(), schema::LatestTerminalVersion());
  for (const char* table : kTables) EXPECT_TRUE(TableExists(t->Db(), table)) << table;

  // The second run finds the version already at the latest and applies nothing; the count after it
  // shows the seeded row was not inserted again.
  EXPECT_EQ(schema::UpgradeTerminalDatabase(t->Db()), 0);
  EXPECT_EQ(Count(t->Db(), "SELECT COUNT(*) FROM TBCONFIGURACOES"), 1);
}

TEST(TerminalSchema, OlderDatabaseIsBroughtUpToDate) {
  auto t = TestDatabase::Empty();
  const auto& all = schema::TerminalScripts();
  ASSERT_GE(all.size(), 2u);
  SchemaMigrator migrator(t->Db());
  // Applying just the first script stands for a database left at version 1.
  EXPECT_EQ(migrator.Apply({all.front()}), 1);
  EXPECT_EQ(migrator.CurrentVersion(), 1);
  // The table exists after script 1 but is still empty: its row comes from a later script, so the
  // upgrade below has to bring data as well as structure.
  EXPECT_EQ(Count(t->Db(), "SELECT COUNT(*) FROM TBCONFIGURACOES"), 0);

  // Only the scripts above the stored version run: with 5 scripts in the list and version 1
  // stored, the result is 4.
  EXPECT_EQ(schema::UpgradeTerminalDatabase(t->Db()), static_cast<int>(all.size()) - 1);
  EXPECT_EQ(migrator.CurrentVersion(), schema::LatestTerminalVersion());
  EXPECT_EQ(Count(t->Db(), "SELECT COUNT(*) FROM TBCONFIGURACOES"), 1);
}

TEST(TerminalSchema, FailingScriptLeavesNothingBehind) {
  auto t = TestDatabase::Empty();
  // Script 2 fails on its second statement, after A2 was created, so the test tells undoing the
  // whole script from merely stopping at the bad statement.
  const std::vector<SchemaScript> scripts = {
      {1, "001_ok", "CREATE TABLE A1 (X INTEGER);"},
      {2, "002_falha", "CREATE TABLE A2 (X INTEGER);\nCREATE TABLE A3 (X TIPO_QUE_NAO_EXISTE);"},
  };
  SchemaMigrator migrator(t->Db());
  try {
    migrator.Apply(scripts);
    // FAIL records the failure and returns from the test; it throws nothing the handler below
    // could take for the expected error.
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_NE(e.Message().find("002_falha"), std::string::npos) << e.Message();
    EXPECT_NE(e.Sql().find("TIPO_QUE_NAO_EXISTE"), std::string::npos);
  }
  // Each script stands or falls on its own: version 1 and A1 survive the failure of script 2,
  // while A2 goes although its own statement succeeded.
  EXPECT_EQ(migrator.CurrentVersion(), 1);
  EXPECT_TRUE(TableExists(t->Db(), "A1"));
  EXPECT_FALSE(TableExists(t->Db(), "A2"));
}

TEST(TerminalSchema, SwitchesRowSeededAndSingle) {
  auto t = TestDatabase::Terminal();
  Query q(t->Db());
  q.SQL.Add("select * from tbconfiguracoes");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  EXPECT_EQ(q.FieldByName("TIMEOUT_NFE").AsInteger(), 5000);
  EXPECT_EQ(q.FieldByName("MODO_IMPRESSAO").AsString(), "0");
  EXPECT_EQ(q.FieldByName("SERIE_NFE").AsString(), "001");
  EXPECT_EQ(q.FieldByName("CONTROLA_EST").AsString(), "S");
  EXPECT_EQ(q.FieldByName("TIPO_PESQUISA").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("TAMANHO_CODBAL").AsInteger(), 6);
  EXPECT_EQ(q.FieldByName("TIPO_CR").AsString(), "T");
  EXPECT_EQ(q.FieldByName("USA_TEF").AsString(), "N");
  EXPECT_TRUE(q.FieldByName("TIPO_TEF").IsNull());
  EXPECT_TRUE(q.FieldByName("DATA_SENHA").IsNull());
  // Every switch the program names is a column: 142 of them, plus our key.
  EXPECT_EQ(q.FieldCount(), 143u);
  for (const char* column : {"USA_CREDICMS_SN", "VL_MAX_VENDA", "ICMS_ENTRADA", "DIAS_CARENCIA", "COD_PRO_RESTAURANTE"})
    EXPECT_TRUE(q.FindField(column).has_value()) << column;

  // Updates without a row condition, as the settings panel writes them.
  Query u(t->Db());
  u.SQL.Add("UPDATE TBCONFIGURACOES SET VL_MAX_PROD = :V");
  u.ParamByName("V").AsCurrency(Currency::ParsePlain("1500.00"));
  u.ExecSQL();
  // With no WHERE the update touches every row of the table, so one row affected means there is
  // exactly one.
  EXPECT_EQ(u.RowsAffected(), 1u);
  Query ins(t->Db());
  ins.SQL.Add("INSERT INTO TBCONFIGURACOES (TIMEOUT_NFE) VALUES (1)");
  EXPECT_THROW(ins.ExecSQL(), DatabaseError) << "a second row is refused";
}

TEST(TerminalSchema, TriggersFillEmptyKeysFromTheirGenerators) {
  auto t = TestDatabase::Terminal();
  Database& d = t->Db();
  // Step 1 advances the generator and returns the new value, so the next key the trigger takes
  // must be one higher: if this returns 1, the insert below gets 2.
  const auto first = GenId(d, "codigo_gen", 1);
  Query q(d);
  q.SQL.Add("INSERT INTO PEDIDOS (DATAPED, STATUS) VALUES (CURRENT_DATE, '') RETURNING NUMERO");
  q.ExecSQL();
  EXPECT_EQ(q.FieldByName("NUMERO").AsInt64(), first + 1);
  q.SQL.Clear();
  q.SQL.Add("INSERT INTO PEDIDOS (NUMERO, STATUS) VALUES (:N, '') RETURNING NUMERO");
  // The order 9000 created here is the one the item rows below refer to.
  q.ParamByName("N").AsInteger(9000);
  q.ExecSQL();
  EXPECT_EQ(q.FieldByName("NUMERO").AsInteger(), 9000) << "a given key passes through";

  struct Case {
    const char* insert;
    const char* generator;
  } cases[] = {
      {"INSERT INTO ITENS (NROPED, SEQ, CODPRODUTO) VALUES (9000, 1, 1) RETURNING ID_ITENS", "GEN_ID_ITENS"},
      {"INSERT INTO ITENS_INSUMOS (COD_PEDIDO, COD_PRODUTO) VALUES (9000, 1) RETURNING ID_ITENS_INSUMOS",
       "GEN_ID_ITENS_INSUMOS"},
      {"INSERT INTO TEMPRESA (EMPRESA) VALUES ('X') RETURNING CODIGO", "GEN_ID_EMPRESA"},
  };
  for (const auto& c : cases) {
    Query i(d);
    i.SQL.Add(c.insert);
    i.ExecSQL();
    // Step 0 reads the generator without advancing it, so it must equal the key the trigger has
    // just taken. The check for more than zero rules out both sides being an untouched 0.
    EXPECT_EQ(i.Fields(0).AsInt64(), GenId(d, c.generator, 0)) << c.insert;
    EXPECT_GT(i.Fields(0).AsInt64(), 0) << c.insert;
  }
  // Two lines may briefly share (NROPED, SEQ) while the emission renumbers them.
  Query dup(d);
  // Repeats the pair (9000, 1) already inserted by the first case, so a unique index on NROPED and
  // SEQ would make this throw.
  dup.SQL.Add("INSERT INTO ITENS (NROPED, SEQ, CODPRODUTO) VALUES (9000, 1, 2)");
  EXPECT_NO_THROW(dup.ExecSQL());
}

TEST(TerminalSchema, ProductLookupsHaveIndexes) {
  auto t = TestDatabase::Terminal();
  Query q(t->Db());
  // Catalogue names are padded with blanks; without TRIM the comparison with the plain column
  // names below could fail.
  q.SQL.Add("SELECT TRIM(S.RDB$FIELD_NAME) AS CAMPO FROM RDB$INDICES I");
  q.SQL.Add("JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME");
  // Position 0 is an index's leading column. A column further along a compound index does not
  // count, as a lookup by that column alone could not seek on it.
  q.SQL.Add("WHERE I.RDB$RELATION_NAME = 'PRODUTOS' AND S.RDB$FIELD_POSITION = 0");
  q.Open();
  std::vector<std::string> first;
  for (; !q.Eof(); q.Next()) first.push_back(q.FieldByName("CAMPO").AsString());
  for (const char* column : {"CODIGO", "CODBARRAS", "CODIGOALTERNATIVO"})
    EXPECT_NE(std::find(first.begin(), first.end(), column), first.end()) << column;
}

namespace {

bool IndexExists(Database& d, const std::string& name) {
  Query q(d);
  q.SQL.Add("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N");
  q.ParamByName("N").AsString(name);
  q.Open();
  return !q.IsEmpty();
}

}  // namespace

// An index no query reads goes at the upgrade. A database of an older program still has it; while another
// terminal has the table in use (an open cursor on it) the drop is refused, the start goes on and says so, and a
// later connection drops it.
TEST(TerminalSchema, IndexWithoutQueriesIsDroppedOnceTheTableIsFree) {
  auto t = TestDatabase::Terminal();
  for (const std::string& name : schema::IndicesRetirados()) EXPECT_FALSE(IndexExists(t->Db(), name)) << name;

  // As an older program left it, with a note in the journal.
  t->Db().ExecuteImmediate("CREATE INDEX IDX_EMISSAO_NFCE_NOTA ON EMISSAO_NFCE (NRONOTA)");
  t->Db().ExecuteImmediate(
      "INSERT INTO EMISSAO_NFCE (ID, NUM_PED, NRONOTA, TPEMIS, ETAPA) VALUES (1, 1, 7, 1, 'AUTORIZADA')");
  // Committed so that the second connection sees both the index and the row.
  t->Db().Commit();
  ASSERT_TRUE(IndexExists(t->Db(), "IDX_EMISSAO_NFCE_NOTA"));
  {
    Database outro;
    outro.Connect(t->Params());
    Query le(outro);
    le.SQL.Add("SELECT ID FROM EMISSAO_NFCE WHERE NRONOTA = 7");
    le.Open();
    // The fetched row proves the cursor is really open on the table while the upgrade tries the
    // drop.
    ASSERT_FALSE(le.Eof());

    std::vector<std::string> progress;
    EXPECT_NO_THROW(schema::UpgradeTerminalDatabase(t->Db(), [&](const std::string& l) { progress.push_back(l); }));
    EXPECT_TRUE(IndexExists(t->Db(), "IDX_EMISSAO_NFCE_NOTA"));
    // No script is pending, so the notice about the kept index is the only progress line.
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].rfind("Índice IDX_EMISSAO_NFCE_NOTA mantido até a próxima conexão: ", 0), 0u) << progress[0];
    // The connection the upgrade ran on goes on working.
    EXPECT_EQ(Count(t->Db(), "SELECT COUNT(*) FROM TBCONFIGURACOES"), 1);
    // Closing the cursor and ending its transaction releases the table; the drop below depends on
    // both.
    le.Close();
    outro.Commit();
  }
  // Returns how many indexes were dropped, here the one recreated above.
  EXPECT_EQ(schema::RetiraIndicesSemUso(t->Db()), 1);
  EXPECT_FALSE(IndexExists(t->Db(), "IDX_EMISSAO_NFCE_NOTA"));
  EXPECT_EQ(schema::UpgradeTerminalDatabase(t->Db()), 0);
  // The journal's row stands and is still found by its number.
  EXPECT_EQ(Count(t->Db(), "SELECT COUNT(*) FROM EMISSAO_NFCE WHERE NRONOTA = 7"), 1);
}
