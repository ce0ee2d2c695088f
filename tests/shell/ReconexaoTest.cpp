// The reconnection after a lost connection to the server (the sale form's notice calls it): every connection of the
// program that was in use is taken again, the back office's too, each where it was. The connections are cut by
// another connection of the same server (every other attachment of each database deleted), as a server restart
// leaves them.
#include "../platform/ui/QtTestApplication.h"
#include "ShellTestDatabase.h"

#include "db/TerminalSchema.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "shell/connection/TDataModule2.h"
#include "tests/support/CortaConexoes.h"

#include <gtest/gtest.h>

using namespace morvela;

namespace {

// Every other attachment of the database cut, by a connection of its own.
void CortaAsConexoes(const shelltest::ShellTestDatabase& banco) {
  morvela::testsupport::CortaAsOutrasConexoes(banco.params());
}

int Um(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select 1 as N from RDB$DATABASE");
  q.Open();
  const int n = q.FieldByName("N").AsInteger();
  q.Close();
  return n;
}

}  // namespace

TEST(Reconexao, TakesTheBackOfficeConnectionAgainWhereItWas) {
  shelltest::TempHome home;
  shelltest::ShellTestDatabase terminal, retaguarda;
  terminal.db().Disconnect();
  retaguarda.db().Disconnect();
  home.writeConfig("[BANCOS]\r\n" + terminal.configLines());
  shell::TDataModule2 dm(home.configIni(), [](db::Database& d) { schema::UpgradeTerminalDatabase(d); });
  dm.DataModuleCreate();
  ASSERT_TRUE(dm.conectado);
  dm.IBDatabase_VOXA.Connect(dm.parametrosPara(QString::fromStdString(retaguarda.location())));
  ASSERT_EQ(Um(dm.IBDatabase_VOXA), 1);

  CortaAsConexoes(terminal);
  CortaAsConexoes(retaguarda);
  EXPECT_THROW(Um(dm.IBDatabase_VOXA), db::DatabaseError) << "the back office's connection was not cut";

  dm.reconectar();
  EXPECT_EQ(Um(dm.IBDatabase1), 1);
  EXPECT_EQ(dm.IBDatabase_VOXA.Location(), retaguarda.location());
  EXPECT_EQ(Um(dm.IBDatabase_VOXA), 1) << "the back office's connection is in use again";
}

TEST(Reconexao, LeavesABackOfficeNeverConnectedAlone) {
  shelltest::TempHome home;
  shelltest::ShellTestDatabase terminal;
  terminal.db().Disconnect();
  home.writeConfig("[BANCOS]\r\n" + terminal.configLines());
  shell::TDataModule2 dm(home.configIni(), [](db::Database& d) { schema::UpgradeTerminalDatabase(d); });
  dm.DataModuleCreate();
  ASSERT_TRUE(dm.conectado);
  CortaAsConexoes(terminal);
  dm.reconectar();
  EXPECT_EQ(Um(dm.IBDatabase1), 1);
  EXPECT_FALSE(dm.IBDatabase_VOXA.Connected());
}
