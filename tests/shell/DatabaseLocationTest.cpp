#include "shell/connection/DatabaseLocation.h"

#include <gtest/gtest.h>

using namespace morvela::shell;

TEST(DatabaseLocation, TextsOfTheDataModuleAndTheConnectionForm) {
  struct Case {
    const char* server;
    const char* port;
    const char* path;
    const char* dataModule;  // retry and start-up: server/port:path
    const char* testForm;    // connection form's test: server:path, no port
  };
  const Case cases[] = {
      // No server: the path alone, no port (embedded database).
      {"", "3050", "/srv/pdv/PDV.FDB", "/srv/pdv/PDV.FDB", "/srv/pdv/PDV.FDB"},
      {"  ", "3050", "/srv/pdv/PDV.FDB", "/srv/pdv/PDV.FDB", "/srv/pdv/PDV.FDB"},
      {"SERVIDOR", "3050", "/srv/pdv/PDV.FDB", "SERVIDOR/3050:/srv/pdv/PDV.FDB", "SERVIDOR:/srv/pdv/PDV.FDB"},
      {"SERVIDOR", "3051", "C:\\PDV\\PDV.FDB", "SERVIDOR/3051:C:\\PDV\\PDV.FDB", "SERVIDOR:C:\\PDV\\PDV.FDB"},
      {"10.0.0.5", "", "/dados/pdv.fdb", "10.0.0.5:/dados/pdv.fdb", "10.0.0.5:/dados/pdv.fdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + "|" + c.port + "|" + c.path);
    EXPECT_EQ(localizacaoBanco(c.server, c.port, c.path), QString(c.dataModule));
    EXPECT_EQ(localizacaoTeste(c.server, c.path), QString(c.testForm));
  }
}

TEST(DatabaseLocation, DoubleQuotesAreRemovedFromTheTypedPath) {
  EXPECT_EQ(semAspas("\"/srv/pdv/PDV.FDB\""), "/srv/pdv/PDV.FDB");
  EXPECT_EQ(semAspas("/srv/\"meu pdv\"/PDV.FDB"), "/srv/meu pdv/PDV.FDB");
  EXPECT_EQ(semAspas("/srv/pdv/PDV.FDB"), "/srv/pdv/PDV.FDB");
}
