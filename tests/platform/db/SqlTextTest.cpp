// Statement text handling that needs no database: locations, named parameters,
// script splitting and generator names; the dates and times as the shop writes them.
#include <gtest/gtest.h>

#include "platform/db/DatabaseError.h"
#include "platform/db/DateTypes.h"
#include "platform/db/Generators.h"
#include "platform/db/Location.h"
#include "platform/db/ScriptSplitter.h"
#include "platform/db/SqlParams.h"

using namespace morvela::db;

TEST(Location, BuiltFromServerPortAndPath) {
  // Without a server the port is ignored and the path stands alone; without a port the slash goes
  // too.
  EXPECT_EQ(BuildLocation("", "3050", "/dados/PDV.FDB"), "/dados/PDV.FDB");
  EXPECT_EQ(BuildLocation("servidor", "3050", "/dados/PDV.FDB"), "servidor/3050:/dados/PDV.FDB");
  EXPECT_EQ(BuildLocation("servidor", "", "C:\\PDV.FDB"), "servidor:C:\\PDV.FDB");
}

TEST(Location, TellsLocalFromRemote) {
  struct Case {
    const char* text;
    bool remote;
  } cases[] = {
      {"/home/caixa/PDV.FDB", false},       {"PDV.FDB", false},
      {"./dados/PDV.FDB", false},           {"C:\\Dados\\PDV.FDB", false},
      {"servidor:/dados/PDV.FDB", true},    {"servidor/3050:/dados/PDV.FDB", true},
      {"127.0.0.1/30500:/tmp/x.fdb", true}, {"servidor:C:\\Dados\\PDV.FDB", true},
  };
  // A colon alone does not mean remote: after a single letter it marks a drive, as in C:\Dados. In
  // servidor:C:\Dados the first colon follows a longer name, so that one is remote.
  for (const auto& c : cases) EXPECT_EQ(IsRemoteLocation(c.text), c.remote) << c.text;
}

TEST(NamedParams, MarkersOutsideLiteralsAndComments) {
  // Four lookalikes sit in a string, a quoted name, a line comment and a block comment, and must
  // stay untouched. Only the three real markers become question marks.
  const auto p =
      ParseNamedParams("select ':NAO', \"a:b\" from T -- :COMENTARIO\n where A = :pA and /* :X */ B = :PB or C = :pa");
  EXPECT_EQ(p.text, "select ':NAO', \"a:b\" from T -- :COMENTARIO\n where A = ? and /* :X */ B = ? or C = ?");
  ASSERT_EQ(p.names.size(), 2u);
  EXPECT_EQ(p.names[0], "PA");
  EXPECT_EQ(p.names[1], "PB");
  // Each entry gives, for one question mark in order, the index of its name. :pA and :pa share
  // index 0 and :PB has 1, so one value can fill several places.
  EXPECT_EQ(p.markers, (std::vector<std::size_t>{0, 1, 0}));
}

TEST(NamedParams, QuoteDoubledInsideLiteral) {
  // The doubled quote does not end the literal, so :no is still plain text and YES is the only
  // parameter.
  const auto p = ParseNamedParams("select 'it''s :no' from T where X=:YES");
  EXPECT_EQ(p.text, "select 'it''s :no' from T where X=?");
  ASSERT_EQ(p.names.size(), 1u);
}

TEST(ScriptSplitter, KeepsBodiesWholeBetweenSetTerm) {
  // Semicolons appear in a default value, a comment, a string and a trigger body, and none of them
  // may end a statement. The second SET TERM is in lower case and must work as well.
  const char* script = R"(-- header comment
CREATE TABLE T (A INTEGER, B VARCHAR(10) DEFAULT ';');
/* a ; comment */
INSERT INTO T VALUES (1, 'x;y');
SET TERM ^ ;
CREATE TRIGGER T_BI FOR T BEFORE INSERT AS
BEGIN
  NEW.A = 1;
  NEW.B = 'a;b';
END^
set term ; ^
CREATE INDEX I ON T (A);
-- trailing comment only
)";
  const auto s = SplitScript(script);
  // The four are the table, the insert, the trigger and the index. The SET TERM lines steer the
  // splitting and are not returned, nor is the closing comment.
  ASSERT_EQ(s.size(), 4u);
  // A comment ahead of a statement stays part of it.
  EXPECT_EQ(s[0].rfind("-- header comment\nCREATE TABLE T", 0), 0u) << s[0];
  EXPECT_NE(s[0].find("DEFAULT ';')"), std::string::npos);
  EXPECT_NE(s[1].find("'x;y'"), std::string::npos);
  // While ^ is the terminator, the semicolons of the body are ordinary text.
  EXPECT_NE(s[2].find("NEW.A = 1;\n  NEW.B = 'a;b';\nEND"), std::string::npos) << s[2];
  EXPECT_EQ(s[3], "CREATE INDEX I ON T (A)");
}

TEST(ScriptSplitter, RefusesUnterminatedLiteral) {
  // An unclosed string or comment refuses the whole script, so no half statement is handed on.
  EXPECT_THROW(SplitScript("INSERT INTO T VALUES ('abc);"), std::invalid_argument);
  EXPECT_THROW(SplitScript("/* never closed"), std::invalid_argument);
}

TEST(GeneratorNames, OnlyPlainIdentifiers) {
  // The checked name comes back in upper case.
  EXPECT_EQ(CheckedIdentifier("codigo_gen"), "CODIGO_GEN");
  EXPECT_EQ(CheckedIdentifier("SEQ_NFCE_1"), "SEQ_NFCE_1");
  // The list covers an empty name, a leading digit, punctuation, blanks, quotes and accented
  // letters. A$ is refused too, although Firebird itself accepts a dollar sign in names.
  for (const char* bad :
       {"", "1ABC", "GEN-1", "X; DROP TABLE T", "A B", "\"Q\"", "GEN)", "SEQ_NFCE_1,0)--", "ÇÃO", "A$"}) {
    EXPECT_THROW(CheckedIdentifier(bad), DatabaseError) << bad;
  }
  // Every letter here is allowed, so the length alone causes the error.
  EXPECT_THROW(CheckedIdentifier(std::string(64, 'A')), DatabaseError);
}

// Day and month in two digits, the year in four; the time of day in hours, minutes and seconds, the
// fraction of a second dropped, whatever the source of the time (a read column or a time stamp's part).
TEST(DataHoraBR, ShopFormatOfDatesAndTimes) {
  using namespace std::chrono;
  struct Caso {
    Date data;
    const char* texto;
  } const datas[] = {
      {Date{year(2026), month(1), day(5)}, "05/01/2026"},
      {Date{year(1999), month(12), day(31)}, "31/12/1999"},
      {Date{year(2024), month(2), day(29)}, "29/02/2024"},
  };
  for (const Caso& c : datas) EXPECT_EQ(DataBR(c.data), c.texto) << c.texto;
  struct CasoHora {
    Time hora;
    const char* texto;
  } const horas[] = {
      {Time{0}, "00:00:00"},
      {hours(9) + minutes(5) + seconds(7) + microseconds(999999), "09:05:07"},
      {hours(23) + minutes(59) + seconds(59), "23:59:59"},
  };
  // 999999 microseconds after 09:05:07 still gives 09:05:07: the fraction is cut, never rounded
  // up.
  for (const CasoHora& c : horas) EXPECT_EQ(HoraBR(c.hora), c.texto) << c.texto;
  const DateTime t = MakeDateTime(Date{year(2026), month(12), day(17)}, hours(2) + minutes(30));
  // Splitting the stamp and formatting each part must give back the same day and time.
  EXPECT_EQ(DataBR(DatePart(t)) + " " + HoraBR(TimePart(t)), "17/12/2026 02:30:00");
}
