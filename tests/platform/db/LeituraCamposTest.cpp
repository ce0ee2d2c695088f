// The shared column readers: one rule for an absent column, for null and for trailing blanks.
#include <chrono>
#include <functional>
#include <string>

#include "DbFixture.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LeituraCampos.h"

using namespace morvela;
using namespace morvela::db;
using namespace std::chrono;

namespace {

// One reader under test: its name, the call, and whether its result is the empty value of its kind.
struct Leitor {
  const char* nome;
  std::function<bool(const Query&, std::string_view, Coluna)> vazio;
};

const Leitor kLeitores[] = {
    {"Texto", [](const Query& q, std::string_view c, Coluna o) { return Texto(q, c, o).empty(); }},
    {"Inteiro", [](const Query& q, std::string_view c, Coluna o) { return Inteiro(q, c, o) == 0; }},
    {"Inteiro64", [](const Query& q, std::string_view c, Coluna o) { return Inteiro64(q, c, o) == 0; }},
    {"InteiroAnulavel", [](const Query& q, std::string_view c, Coluna o) { return !InteiroAnulavel(q, c, o); }},
    {"Dinheiro", [](const Query& q, std::string_view c, Coluna o) { return Dinheiro(q, c, o) == Currency::Zero(); }},
    {"Numero", [](const Query& q, std::string_view c, Coluna o) { return Numero(q, c, o) == 0.0; }},
    {"Data", [](const Query& q, std::string_view c, Coluna o) { return !Data(q, c, o); }},
    {"Hora", [](const Query& q, std::string_view c, Coluna o) { return !Hora(q, c, o); }},
    {"DataHora", [](const Query& q, std::string_view c, Coluna o) { return !DataHora(q, c, o); }},
};

// The column of T each reader reads in the null test.
const char* ColunaDe(std::string_view leitor) {
  if (leitor == "Texto") return "V";
  if (leitor == "Dinheiro") return "N2";
  if (leitor == "Numero") return "D";
  if (leitor == "Data") return "DT";
  if (leitor == "Hora") return "TM";
  if (leitor == "DataHora") return "TS";
  return "I";
}

}  // namespace

TEST_F(DbTest, AnAbsentColumnIsAnErrorNamingItAndTheStatementUnlessOptional) {
  db().ExecuteImmediate("INSERT INTO T (ID, V, I) VALUES (1, 'x', 7)");
  Query q(db());
  q.SQL.Add("SELECT ID, V, I FROM T");
  q.Open();
  for (const Leitor& l : kLeitores) {
    try {
      l.vazio(q, "NAO_EXISTE", Coluna::Exigida);
      ADD_FAILURE() << l.nome << " read an absent column without an error";
    } catch (const DatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("NAO_EXISTE"), std::string::npos) << l.nome << ": " << e.what();
      EXPECT_EQ(e.Sql(), "SELECT ID, V, I FROM T") << l.nome;
    }
    EXPECT_TRUE(l.vazio(q, "NAO_EXISTE", Coluna::Opcional)) << l.nome;
  }
  // An optional column that is there is read like any other.
  EXPECT_EQ(Texto(q, "V", Coluna::Opcional), "x");
  EXPECT_EQ(Inteiro(q, "I", Coluna::Opcional), 7);
}

TEST_F(DbTest, NullsAndAClosedQueryReadAsTheEmptyValue) {
  db().ExecuteImmediate("INSERT INTO T (ID) VALUES (1)");
  Query q(db());
  q.SQL.Add("SELECT * FROM T");
  q.Open();
  for (const Leitor& l : kLeitores) EXPECT_TRUE(l.vazio(q, ColunaDe(l.nome), Coluna::Exigida)) << l.nome;
  // A query that failed or was closed reads every optional column as empty (settings read with `select *`).
  q.Close();
  for (const Leitor& l : kLeitores) EXPECT_TRUE(l.vazio(q, ColunaDe(l.nome), Coluna::Opcional)) << l.nome;
  Query nunca(db());
  for (const Leitor& l : kLeitores) EXPECT_TRUE(l.vazio(nunca, ColunaDe(l.nome), Coluna::Opcional)) << l.nome;
}

TEST_F(DbTest, TextLosesTrailingBlanksOnly) {
  struct Caso {
    const char* coluna;
    const char* gravado;
    const char* lido;
  } casos[] = {
      {"C5", "ab", "ab"},           // CHAR padding
      {"C5", "ção", "ção"},         // padded in bytes after multi-byte letters
      {"C5", "     ", ""},          // nothing but blanks
      {"V", "  dois  ", "  dois"},  // leading blanks stay
      {"V", "a\tb\t", "a\tb\t"},    // only blanks are trimmed
      {"V", "", ""},
  };
  int id = 0;
  for (const Caso& c : casos) {
    Query ins(db());
    ins.SQL.Add(std::string("INSERT INTO T (ID, ") + c.coluna + ") VALUES (:ID, :V)");
    ins.ParamByName("ID").AsInteger(++id);
    ins.ParamByName("V").AsString(c.gravado);
    ins.ExecSQL();
    Query q(db());
    q.SQL.Add(std::string("SELECT ") + c.coluna + " FROM T WHERE ID = :ID");
    q.ParamByName("ID").AsInteger(id);
    q.Open();
    EXPECT_EQ(Texto(q, c.coluna), c.lido) << c.coluna << " '" << c.gravado << "'";
  }
  // A CHAR expression of a union is padded to the widest branch.
  Query u(db());
  u.SQL.Add("SELECT 'A' AS L FROM RDB$DATABASE UNION ALL SELECT 'ABCD' FROM RDB$DATABASE");
  u.Open();
  EXPECT_EQ(Texto(u, "L"), "A");
}

TEST_F(DbTest, TypedReadersReadTheStoredValue) {
  db().ExecuteImmediate(
      "INSERT INTO T (ID, N2, N4, D, I, BI, SI, DT, TM, TS) VALUES (1, 12.34, -0.0001, 1.5, -7, 5000000000, 3, "
      "'2024-02-29', '23:59:58', '2025-10-01 07:05:00')");
  Query q(db());
  q.SQL.Add("SELECT * FROM T");
  q.Open();
  EXPECT_EQ(Dinheiro(q, "N2"), Currency::ParsePlain("12.34"));
  EXPECT_EQ(Dinheiro(q, "N4").Scaled(), -1);
  EXPECT_EQ(Dinheiro(q, "D"), Currency::ParsePlain("1.5"));  // a DOUBLE PRECISION column
  EXPECT_DOUBLE_EQ(Numero(q, "D"), 1.5);
  EXPECT_EQ(Inteiro(q, "I"), -7);
  EXPECT_EQ(InteiroAnulavel(q, "SI"), 3);
  EXPECT_EQ(Inteiro64(q, "BI"), 5000000000LL);
  EXPECT_THROW(Inteiro(q, "BI"), DatabaseError);  // beyond 32 bits: an error, never a wrapped value
  EXPECT_EQ(Data(q, "DT"), 2024y / February / 29d);
  EXPECT_EQ(Hora(q, "TM"), hours(23) + minutes(59) + seconds(58));
  EXPECT_EQ(DataHora(q, "TS"), MakeDateTime(2025y / October / 1d, hours(7) + minutes(5)));
  EXPECT_EQ(Data(q, "TS"), 2025y / October / 1d);
}
