// Parameters are always bound: hostile text round-trips, types convert, nulls bind.
#include <optional>
#include <string>
#include <vector>

#include "DbFixture.h"

using namespace morvela;
using namespace morvela::db;

// The text holds a closing quote, a statement end, a comment mark and a :ID of its own. Because it
// travels as a bound value, none of these reaches the SQL parser, and the :ID inside it is not
// taken for the parameter of that name.
TEST_F(DbTest, HostileTextIsStoredNotExecuted) {
  const std::string hostile = "O'Brien'); DELETE FROM T; -- \"x\" :ID ;";
  Query ins(db());
  ins.SQL.Add("INSERT INTO T (ID, V) VALUES (:ID, :V)");
  ins.ParamByName("ID").AsInteger(1);
  ins.ParamByName("V").AsString(hostile);
  ins.ExecSQL();
  ins.ParamByName("ID").AsInteger(2);
  ins.ParamByName("V").AsString("segunda");
  ins.ExecSQL();

  // The same text is bound on the search side too, so an exact match proves that it was stored
  // unchanged.
  Query q(db());
  q.SQL.Add("SELECT ID, V FROM T WHERE V = :V");
  q.ParamByName("V").AsString(hostile);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  EXPECT_EQ(q.FieldByName("V").AsString(), hostile);

  // Had the DELETE inside the text run, fewer than the two inserted rows would be left.
  Query count(db());
  count.SQL.Add("SELECT COUNT(*) AS N FROM T");
  count.Open();
  EXPECT_EQ(count.FieldByName("N").AsInteger(), 2);
}

TEST_F(DbTest, TextParameterForIntegerColumnAndRepeatedName) {
  // Row 5 can match only through ID and row 6 only through I, so two rows come back only if both
  // markers receive the value.
  db().ExecuteImmediate("INSERT INTO T (ID, I) VALUES (5, 100)");
  db().ExecuteImmediate("INSERT INTO T (ID, I) VALUES (6, 5)");
  // The permission check binds both keys as text.
  Query q(db());
  q.SQL.Add("SELECT ID FROM T WHERE ID = :pcod OR I = :PCOD ORDER BY ID");
  // :pcod and :PCOD differ only in case and count as one parameter, so one assignment fills both
  // places.
  EXPECT_EQ(q.ParamCount(), 1u);
  q.ParamByName("PCod").AsString("5");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2u);

  // Any text can be assigned; the failed conversion to an integer shows up at Open. An unknown
  // name fails earlier, in ParamByName itself.
  q.ParamByName("pcod").AsString("abc");
  EXPECT_THROW(q.Open(), DatabaseError);
  EXPECT_THROW(q.ParamByName("OUTRO"), DatabaseError);
}

TEST_F(DbTest, EveryValueKindBindsAndNullClears) {
  Query ins(db());
  ins.SQL.Add("INSERT INTO T (ID, V, I, BI, D, N2, B) VALUES (:ID, :V, :I, :BI, :D, :N2, :B)");
  ins.ParamByName("ID").AsInteger(1);
  ins.ParamByName("V").AsString("texto");
  ins.ParamByName("I").AsInt64(123);
  // The number is beyond 32 bits and given as text, so it must be converted to the BIGINT column
  // without passing through an int.
  ins.ParamByName("BI").AsString("9000000000");
  ins.ParamByName("D").AsDouble(0.1);
  ins.ParamByName("N2").AsDouble(1.005);  // a double into NUMERIC(18,2) is Firebird's rounding
  ins.ParamByName("B").AsBoolean(true);
  ins.ExecSQL();
  ins.ParamByName("ID").AsInteger(2);
  // These six parameters held values in the run before, so Clear has to turn a set parameter back
  // into null.
  for (const char* name : {"V", "I", "BI", "D", "N2", "B"}) ins.ParamByName(name).Clear();
  ins.ExecSQL();

  Query q(db());
  q.SQL.Add("SELECT * FROM T ORDER BY ID");
  q.Open();
  EXPECT_EQ(q.FieldByName("V").AsString(), "texto");
  EXPECT_EQ(q.FieldByName("I").AsInteger(), 123);
  EXPECT_EQ(q.FieldByName("BI").AsInt64(), 9000000000LL);
  EXPECT_DOUBLE_EQ(q.FieldByName("D").AsDouble(), 0.1);
  EXPECT_TRUE(q.FieldByName("B").AsBoolean());
  q.Next();
  for (const char* name : {"V", "I", "BI", "D", "N2", "B"}) EXPECT_TRUE(q.FieldByName(name).IsNull()) << name;
}

// One prepared insert run row after row, each value set on some rows and null on others (and a text given
// where a number was before): every row reads back with its own values.
TEST_F(DbTest, ValuesNullOnSomeRowsAndSetOnOthersEachStoreTheirOwn) {
  // An empty optional stands for a null in that column.
  struct Linha {
    std::optional<std::string> v;
    std::optional<std::int64_t> i;
    std::optional<double> d;
    std::optional<std::string> bi;  // as text on some rows, as a number on others
    bool biTexto;
  };
  // A full row is followed by an all-null one and then by mixed rows, so a value or null mark left
  // from the previous run would show. The last text has 36 characters against 8 in the first,
  // which catches a length fixed by the first run.
  const std::vector<Linha> linhas = {
      {"primeira", 1, 0.5, "10", true},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
      {"terceira", 3, std::nullopt, "30", false},
      {std::nullopt, 4, 4.25, "40", true},
      {"quinta e mais longa do que as outras", std::nullopt, 5.5, std::nullopt, true},
  };
  Query ins(db());
  ins.SQL.Add("INSERT INTO T (ID, V, I, D, BI) VALUES (:ID, :V, :I, :D, :BI)");
  for (std::size_t n = 0; n < linhas.size(); ++n) {
    const Linha& l = linhas[n];
    // The row index serves as the ID, so ORDER BY ID returns the rows in the order of the vector.
    ins.ParamByName("ID").AsInteger(static_cast<int>(n));
    // The casts to void give both branches of the conditional one type, whatever the setters
    // return.
    l.v ? (void)ins.ParamByName("V").AsString(*l.v) : (void)ins.ParamByName("V").Clear();
    l.i ? (void)ins.ParamByName("I").AsInt64(*l.i) : (void)ins.ParamByName("I").Clear();
    l.d ? (void)ins.ParamByName("D").AsDouble(*l.d) : (void)ins.ParamByName("D").Clear();
    if (!l.bi)
      ins.ParamByName("BI").Clear();
    else if (l.biTexto)
      ins.ParamByName("BI").AsString(*l.bi);
    else
      ins.ParamByName("BI").AsInt64(std::stoll(*l.bi));
    ins.ExecSQL();
  }
  Query q(db());
  q.SQL.Add("SELECT V, I, D, BI FROM T ORDER BY ID");
  q.Open();
  // The index and the cursor advance together; the Eof check stops the test if rows are missing.
  for (std::size_t n = 0; n < linhas.size(); ++n, q.Next()) {
    ASSERT_FALSE(q.Eof()) << n;
    const Linha& l = linhas[n];
    // A null reads as an empty string, so IsNull is asked first to keep the two apart.
    EXPECT_EQ(q.FieldByName("V").IsNull() ? std::nullopt : std::optional(q.FieldByName("V").AsString()), l.v) << n;
    EXPECT_EQ(q.FieldByName("I").IsNull() ? std::nullopt : std::optional(q.FieldByName("I").AsInt64()), l.i) << n;
    EXPECT_EQ(q.FieldByName("D").IsNull() ? std::nullopt : std::optional(q.FieldByName("D").AsDouble()), l.d) << n;
    // BI is compared as text whichever way it was bound: the row that sent the number 30 must read
    // back as "30".
    EXPECT_EQ(
        q.FieldByName("BI").IsNull() ? std::nullopt : std::optional(std::to_string(q.FieldByName("BI").AsInt64())),
        l.bi)
        << n;
  }
}

TEST_F(DbTest, UnsetParameterIsNullAndTextChangeResetsParameters) {
  Query q(db());
  // V is left unset on purpose; the last check of this test finds it stored as null.
  q.SQL.Add("INSERT INTO T (ID, V) VALUES (:ID, :V)");
  q.ParamByName("ID").AsInteger(1);
  q.ExecSQL();
  q.SQL.Clear();
  q.SQL.Add("SELECT V FROM T WHERE ID = :ID");
  q.Open();  // :ID was reset with the new text: null matches nothing
  EXPECT_TRUE(q.IsEmpty());
  q.ParamByName("ID").AsInteger(1);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  EXPECT_TRUE(q.FieldByName("V").IsNull());
}

TEST_F(DbTest, ParamCheckOffSendsTextAsItIs) {
  Query q(db());
  // Inside EXECUTE BLOCK, :X refers to the block's own variable. With the check off it stays in
  // the text, and the row gets the variable's value, 3.
  q.ParamCheck = false;
  q.SQL.Add("EXECUTE BLOCK AS DECLARE X INTEGER = 3; BEGIN INSERT INTO T (ID) VALUES (:X); END");
  q.ExecSQL();
  Query c(db());
  c.SQL.Add("SELECT ID FROM T");
  c.Open();
  EXPECT_EQ(c.FieldByName("ID").AsInteger(), 3);
}
