// Errors carry Firebird's own text and the statement.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ibase.h>

#include "DbFixture.h"

using namespace morvela::db;

// The row inserted first already holds ID 1, so the parameterised insert must break the primary
// key.
TEST_F(DbTest, ConstraintErrorCarriesFirebirdTextAndStatement) {
  db().ExecuteImmediate("INSERT INTO T (ID) VALUES (1)");
  Query q(db());
  q.SQL.Add("INSERT INTO T (ID) VALUES (:ID)");
  q.ParamByName("ID").AsInteger(1);
  try {
    q.ExecSQL();
    // FAIL returns from the test instead of throwing DatabaseError, so the catch below cannot
    // swallow it.
    FAIL() << "no error";
  } catch (const DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("violation of PRIMARY or UNIQUE KEY constraint"), std::string::npos)
        << e.what();
    // Compared whole: the text must keep the named :ID marker, not a positional ?, and gain no
    // trailing line break.
    EXPECT_EQ(e.Sql(), "INSERT INTO T (ID) VALUES (:ID)");
    EXPECT_TRUE(e.HasCode(isc_unique_key_violation));
    EXPECT_FALSE(e.IsConnectionLost());
  }
}

TEST_F(DbTest, SyntaxAndUnknownTableErrors) {
  Query q(db());
  q.SQL.Add("SELEC * FROM T");
  try {
    q.Open();
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_NE(e.Message().find("Token unknown"), std::string::npos) << e.Message();
  }
  // The same Query is reused after its failed Open; without Clear the new text would be added to
  // the broken statement.
  q.SQL.Clear();
  q.SQL.Add("SELECT * FROM NAO_EXISTE");
  try {
    q.Open();
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_NE(e.Message().find("Table unknown"), std::string::npos) << e.Message();
    EXPECT_NE(e.Details().find("SELECT * FROM NAO_EXISTE"), std::string::npos);
  }
}

TEST(DbConnect, MissingFileIsAnIoError) {
  Database d;
  ConnectionParams p;
  p.location = "/nao/existe/PDV.FDB";
  try {
    d.Connect(p);
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_NE(e.Message().find("I/O error"), std::string::npos) << e.Message();
    // A failed Connect must leave the object reporting itself as not connected.
    EXPECT_FALSE(d.Connected());
  }
}

TEST(DbConnect, UnreachableServerGivesFirebirdsNetworkText) {
  // A loopback port nobody listens on: bind one, note it, close it.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroing leaves sin_port at 0, which makes bind pick a free port; getsockname then reads back
  // which one.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.sin_port);
  ::close(s);

  Database d;
  ConnectionParams p;
  p.location = "127.0.0.1/" + std::to_string(port) + ":/tmp/PDV.FDB";
  p.password = "x";
  try {
    d.Connect(p);
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_NE(e.Message().find("Unable to complete network request to host"), std::string::npos) << e.Message();
    EXPECT_TRUE(e.IsConnectionLost());
  }
}

TEST_F(DbTest, QueryWithoutConnectionIsAClearError) {
  db().Disconnect();
  Query q(db());
  // RDB$DATABASE is a system table present in every Firebird database, so the missing connection
  // is what makes Open throw.
  q.SQL.Add("SELECT 1 FROM RDB$DATABASE");
  EXPECT_THROW(q.Open(), DatabaseError);
}
