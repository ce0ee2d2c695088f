// Typed reads: exact money, nulls, CHAR padding, dates, blobs, navigation.
#include <chrono>

#include "DbFixture.h"

using namespace morvela;
using namespace morvela::db;
using namespace std::chrono;

namespace {
Currency Money(const char* plain) { return Currency::ParsePlain(plain); }
}  // namespace

TEST_F(DbTest, NumericMoneyIsReadExactly) {
  // Money counts ten-thousandths in 64 bits. 922337203685477.58 is 9223372036854775800 of them,
  // just under the limit of 9223372036854775807, so it is the largest two-decimal amount that
  // fits.
  db().ExecuteImmediate("INSERT INTO T (ID, N2, N4, N6, N92) VALUES (1, 922337203685477.58, -0.0001, 1.234550, 0.10)");
  db().ExecuteImmediate("INSERT INTO T (ID, N2, N4, N6, N92) VALUES (2, -0.01, 12345678901234.5678, 1.234650, 0.70)");
  Query q(db());
  q.SQL.Add("SELECT * FROM T ORDER BY ID");
  q.Open();
  EXPECT_EQ(q.FieldByName("N2").AsCurrency(), Money("922337203685477.58"));
  EXPECT_EQ(q.FieldByName("N2").AsString(), "922337203685477.58");
  // One ten-thousandth below zero is the smallest negative step, hence a scaled value of -1.
  EXPECT_EQ(q.FieldByName("N4").AsCurrency().Scaled(), -1);
  // six decimals to four, half to even: 1.23455 -> 1.2346, 1.23465 -> 1.2346
  EXPECT_EQ(q.FieldByName("N6").AsCurrency(), Money("1.2346"));
  // The text keeps the column's two decimals, so the trailing zero stays.
  EXPECT_EQ(q.FieldByName("N92").AsString(), "0.10");
  q.Next();
  EXPECT_EQ(q.FieldByName("N2").AsCurrency(), Money("-0.01"));
  EXPECT_EQ(q.FieldByName("N2").AsString(), "-0.01");
  EXPECT_EQ(q.FieldByName("N4").AsCurrency(), Money("12345678901234.5678"));
  EXPECT_EQ(q.FieldByName("N6").AsCurrency(), Money("1.2346"));
  EXPECT_DOUBLE_EQ(q.FieldByName("N92").AsDouble(), 0.7);

  // Beyond the money range: an error, never a wrapped value.
  db().ExecuteImmediate("UPDATE T SET N2 = 9999999999999999.99 WHERE ID = 2");
  // Opening again runs the statement anew and starts at the first row, so one Next leads to the
  // updated row 2.
  q.Open();
  q.Next();
  // The column can hold this value and its text is exact, but in ten-thousandths it is about 1e20,
  // past the 64-bit limit, so only the money read throws.
  EXPECT_EQ(q.FieldByName("N2").AsString(), "9999999999999999.99");
  EXPECT_THROW(q.FieldByName("N2").AsCurrency(), CurrencyOverflow);
}

TEST_F(DbTest, MoneyParameterRoundTripsWithoutDouble) {
  Query ins(db());
  ins.SQL.Add("INSERT INTO T (ID, N2, N4) VALUES (:ID, :N2, :N4)");
  // This is 922337203685475807 ten-thousandths. Doubles of that size lie 128 apart, so a trip
  // through one would change the last digits.
  const Currency big = Money("92233720368547.5807");
  ins.ParamByName("ID").AsInteger(1);
  ins.ParamByName("N2").AsCurrency(Money("0.30"));
  ins.ParamByName("N4").AsCurrency(big);
  ins.ExecSQL();
  Query q(db());
  // The engine does the adding on the stored values. The same sum in doubles gives
  // 0.8999999999999999 and not 0.90.
  q.SQL.Add("SELECT N2, N4, N2 + N2 + N2 AS SOMA FROM T");
  q.Open();
  EXPECT_EQ(q.FieldByName("N2").AsCurrency(), Money("0.30"));
  EXPECT_EQ(q.FieldByName("N4").AsCurrency(), big);
  EXPECT_EQ(q.FieldByName("SOMA").AsCurrency(), Money("0.90"));
}

TEST_F(DbTest, NullsReadAsEmptyValues) {
  db().ExecuteImmediate("INSERT INTO T (ID) VALUES (1)");
  Query q(db());
  q.SQL.Add("SELECT * FROM T");
  q.Open();
  for (const char* name : {"C5", "V", "N2", "I", "BI", "D", "DT", "TM", "TS", "BT", "BB", "B"}) {
    const Field f = q.FieldByName(name);
    EXPECT_TRUE(f.IsNull()) << name;
    EXPECT_EQ(f.AsString(), "") << name;
  }
  EXPECT_EQ(q.FieldByName("I").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("N2").AsCurrency(), Currency::Zero());
  EXPECT_EQ(q.FieldByName("D").AsDouble(), 0.0);
  // Numbers fall back to zero, but a null date comes back as one that is not ok(), so callers must
  // test it before using it.
  EXPECT_FALSE(q.FieldByName("DT").AsDate().ok());
  // A column that has a value guards against IsNull simply answering true for everything.
  EXPECT_FALSE(q.FieldByName("ID").IsNull());
}

TEST_F(DbTest, CharPaddingIsTrimmedVarcharKeptAsStored) {
  Query ins(db());
  ins.SQL.Add("INSERT INTO T (ID, C5, V) VALUES (1, :C, :V)");
  ins.ParamByName("C").AsString("ção");  // multi-byte: padded in bytes by the engine
  ins.ParamByName("V").AsString("  texto com brancos  ");
  ins.ExecSQL();
  Query q(db());
  q.SQL.Add("SELECT C5, V, CHAR_LENGTH(C5) AS L FROM T");
  q.Open();
  EXPECT_EQ(q.FieldByName("C5").AsString(), "ção");
  // The engine counts five characters, so the padding is really in the column and it is the read
  // that removes it.
  EXPECT_EQ(q.FieldByName("L").AsInteger(), 5);
  EXPECT_EQ(q.FieldByName("V").AsString(), "  texto com brancos  ");
}

TEST_F(DbTest, IntegersAndConversions) {
  db().ExecuteImmediate(
      "INSERT INTO T (ID, I, BI, SI, D, V, N2) VALUES (1, -2147483648, 9223372036854775807, -32768, 2.5, ' 42 ', "
      "2.50)");
  Query q(db());
  q.SQL.Add("SELECT * FROM T");
  q.Open();
  EXPECT_EQ(q.FieldByName("I").AsInteger(), -2147483648);
  EXPECT_EQ(q.FieldByName("BI").AsInt64(), 9223372036854775807LL);
  // A value beyond 32 bits raises an error and is not cut to fit.
  EXPECT_THROW(q.FieldByName("BI").AsInteger(), DatabaseError);
  EXPECT_EQ(q.FieldByName("SI").AsInteger(), -32768);
  EXPECT_EQ(q.FieldByName("D").AsInteger(), 2);  // half to even
  EXPECT_EQ(q.FieldByName("D").AsString(), "2.5");
  // Blanks around a number held as text do not stop the conversion.
  EXPECT_EQ(q.FieldByName("V").AsInteger(), 42);
  // 2.50 is a tie as well, and the exact decimal column rounds to the even 2 just as the double
  // does.
  EXPECT_EQ(q.FieldByName("N2").AsInteger(), 2);
  EXPECT_EQ(q.FieldByName("i").AsInteger(), -2147483648) << "names match without regard to case";
  EXPECT_THROW(q.FieldByName("NAO_EXISTE"), DatabaseError);
}

TEST_F(DbTest, DatesAndTimesRoundTrip) {
  const Date day = 2025y / October / 1d;
  // The fraction is 0.1234 s, or 1234 of the ten-thousandths that Firebird stores; anything finer
  // could not come back equal.
  const Time time = hours(23) + minutes(59) + seconds(58) + microseconds(123400);
  const DateTime stamp = MakeDateTime(2024y / February / 29d, hours(7) + minutes(5));
  Query ins(db());
  ins.SQL.Add("INSERT INTO T (ID, DT, TM, TS) VALUES (1, :DT, :TM, :TS)");
  ins.ParamByName("DT").AsDate(day);
  ins.ParamByName("TM").AsTime(time);
  ins.ParamByName("TS").AsDateTime(stamp);
  ins.ExecSQL();
  Query q(db());
  // The engine itself computes TXT and DIAS. Without them, an error made in binding and undone in
  // reading would pass unseen. Day zero of Firebird's dates is 1858-11-17.
  q.SQL.Add(
      "SELECT DT, TM, TS, CAST(TS AS VARCHAR(30)) AS TXT, DATEDIFF(DAY FROM DATE '1858-11-17' TO DT) AS DIAS FROM T");
  q.Open();
  EXPECT_EQ(q.FieldByName("DT").AsDate(), day);
  EXPECT_EQ(q.FieldByName("DT").AsString(), "01/10/2025");
  EXPECT_EQ(q.FieldByName("TM").AsTime(), time);
  // The text form drops the fraction that AsTime keeps.
  EXPECT_EQ(q.FieldByName("TM").AsString(), "23:59:58");
  EXPECT_EQ(q.FieldByName("TS").AsDateTime(), stamp);
  EXPECT_EQ(q.FieldByName("TS").AsDate(), 2024y / February / 29d);
  EXPECT_EQ(q.FieldByName("TS").AsString(), "29/02/2024 07:05:00");
  EXPECT_EQ(q.FieldByName("TXT").AsString(), "2024-02-29 07:05:00.0000");
  EXPECT_EQ(q.FieldByName("DIAS").AsInt64(), (sys_days(day) - sys_days(1858y / November / 17d)).count());
}

TEST_F(DbTest, BlobsTextAndBinary) {
  std::string text;
  // A blob segment's length is a 16-bit number, so a text this long has to be written and read in
  // several pieces.
  for (int i = 0; i < 5000; ++i) text += "Observação nº " + std::to_string(i) + "\n";  // > 64 KB
  std::string binary;
  // The very first byte is NUL, so code that treated the content as a C string would see it as
  // empty.
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>(i % 256);  // with NUL bytes
  Query ins(db());
  ins.SQL.Add("INSERT INTO T (ID, BT, BB) VALUES (:ID, :BT, :BB)");
  ins.ParamByName("ID").AsInteger(1);
  ins.ParamByName("BT").AsString(text);
  ins.ParamByName("BB").AsBlob(binary);
  ins.ExecSQL();
  ins.ParamByName("ID").AsInteger(2);
  // The second run puts a short text and a null where long contents were, so leftovers of the
  // first row would show.
  ins.ParamByName("BT").AsString("curto");
  ins.ParamByName("BB").Clear();
  ins.ExecSQL();
  db().Commit();  // blob contents stay readable after the transaction ends

  Query q(db());
  q.SQL.Add("SELECT ID, BT, BB, CHAR_LENGTH(BT) AS L FROM T ORDER BY ID");
  q.Open();
  // This commit falls between Open and the first blob read, so the reads below cannot lean on the
  // transaction that opened the rows.
  db().Commit();
  EXPECT_EQ(q.FieldByName("BT").AsBlobText(), text);
  EXPECT_EQ(q.FieldByName("BB").AsBlob(), binary);
  q.Next();
  EXPECT_EQ(q.FieldByName("BT").AsString(), "curto");
  EXPECT_TRUE(q.FieldByName("BB").IsNull());
}

TEST_F(DbTest, NavigationOverFetchedRows) {
  for (int i = 1; i <= 3; ++i) db().ExecuteImmediate("INSERT INTO T (ID) VALUES (" + std::to_string(i) + ")");
  Query q(db());
  q.SQL.Add("SELECT ID FROM T");
  // The two added pieces need a separator between them in the final text, or the table name would
  // run into ORDER.
  q.SQL.Add("ORDER BY ID");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 3u);
  std::vector<int> seen;
  while (!q.Eof()) {
    seen.push_back(q.FieldByName("ID").AsInteger());
    q.Next();
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  // Past the end a field reads as null and raises no error; First then goes back over the same
  // rows without another Open.
  EXPECT_TRUE(q.FieldByName("ID").IsNull()) << "past the last row";
  q.First();
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);

  q.Close();
  q.SQL.Clear();
  q.SQL.Add("SELECT ID FROM T WHERE ID < 0");
  q.Open();
  EXPECT_TRUE(q.Eof());
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_EQ(q.RecordCount(), 0u);
  // With no rows an integer reads as 0, the same as a stored zero, so IsEmpty or Eof must tell
  // them apart.
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 0);
}

TEST_F(DbTest, SameNameInAJoinGetsASuffix) {
  db().ExecuteImmediate("CREATE TABLE U (ID INTEGER, V VARCHAR(10))");
  // Firebird needs the new table committed before other statements can use it.
  db().Commit();
  db().ExecuteImmediate("INSERT INTO T (ID, V) VALUES (1, 'de T')");
  db().ExecuteImmediate("INSERT INTO U (ID, V) VALUES (1, 'de U')");
  Query q(db());
  q.SQL.Add("SELECT * FROM T, U WHERE T.ID = U.ID");
  q.Open();
  // T is listed first, so its V keeps the plain name and the later one gets the suffix _1.
  EXPECT_EQ(q.FieldByName("V").AsString(), "de T");
  EXPECT_EQ(q.FieldByName("V_1").AsString(), "de U");
}

TEST_F(DbTest, ExecSqlReturningGivesTheRow) {
  Query q(db());
  q.SQL.Add("INSERT INTO T (ID, V) VALUES (:ID, 'x') RETURNING ID, V");
  q.ParamByName("ID").AsInteger(77);
  // The RETURNING row is readable straight after ExecSQL, with no Open.
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1u);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 77);
  EXPECT_EQ(q.FieldByName("V").AsString(), "x");

  Query u(db());
  // There is no WHERE, but the row inserted above is the only one, so the count is 1. A statement
  // that returns no rows leaves the query inactive.
  u.SQL.Add("UPDATE T SET V = 'y'");
  u.ExecSQL();
  EXPECT_EQ(u.RowsAffected(), 1u);
  EXPECT_FALSE(u.Active());
}
