/*
 * Checks the lock that allows one running instance per user and terminal home, and the request a
 * refused instance sends to the first. Instances in a test share a temporary lock folder and live
 * in the same process, so an instance goes on holding its lock until its object is destroyed.
 */
#include "../platform/ui/QtTestApplication.h"

#include "shell/startup/SingleInstance.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

using morvela::shell::SingleInstance;

TEST(SingleInstance, SecondInstanceOfTheSameUserIsRefusedAndAsksTheFirstForward) {
  QTemporaryDir dir;
  SingleInstance first(dir.path(), "operador");
  ASSERT_TRUE(first.adquirir());
  QWidget window;
  first.setJanela(&window);
  QSignalSpy forward(&first, &SingleInstance::trazerAFrenteSolicitado);

  SingleInstance second(dir.path(), "operador");
  EXPECT_FALSE(second.adquirir());
  EXPECT_TRUE(second.pedeParaTrazerAFrente());
  // wait() runs the event loop, which the first instance needs to receive the request. The test
  // never shows the window itself, so its being visible below comes from that request.
  EXPECT_TRUE(forward.wait(3000));
  EXPECT_TRUE(window.isVisible());

  // Another system user is not affected.
  SingleInstance other(dir.path(), "outro");
  EXPECT_TRUE(other.adquirir());
}

TEST(SingleInstance, LockIsFreedWhenTheFirstEnds) {
  QTemporaryDir dir;
  {
    SingleInstance first(dir.path(), "operador");
    ASSERT_TRUE(first.adquirir());
  }
  // The inner block has destroyed the first instance, so the same user can take the lock again.
  SingleInstance next(dir.path(), "operador");
  EXPECT_TRUE(next.adquirir());
  EXPECT_TRUE(next.nomeSocket().endsWith("Morvela-operador.socket"));
}

TEST(SingleInstance, NoRunningInstanceToAsk) {
  QTemporaryDir dir;
  SingleInstance lone(dir.path(), "operador");
  EXPECT_FALSE(lone.pedeParaTrazerAFrente(200));
}

// The lock is the terminal's home: another home of the same user runs beside it; the same home, also reached
// through a link, is refused.
TEST(SingleInstance, TiedToTheTerminalsHome) {
  QTemporaryDir dir, casas;
  ASSERT_TRUE(QDir(casas.path()).mkpath("loja"));
  ASSERT_TRUE(QDir(casas.path()).mkpath("outra-loja"));
  const QString loja = casas.filePath("loja");
  ASSERT_TRUE(QFile::link(loja, casas.filePath("atalho")));
  SingleInstance first(dir.path(), "operador", loja);
  ASSERT_TRUE(first.adquirir());
  struct Caso {
    const char* nome;
    QString terminal;
    bool aceita;
  };
  // A link and a trailing separator are other spellings of the same folder, so comparing the paths
  // as plain text would wrongly accept both.
  const Caso casos[] = {
      {"the same home", loja, false},
      {"the same home through a link", casas.filePath("atalho"), false},
      {"the same home written with a trailing separator", loja + "/", false},
      {"another home", casas.filePath("outra-loja"), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    SingleInstance outra(dir.path(), "operador", c.terminal);
    EXPECT_EQ(outra.adquirir(), c.aceita);
    EXPECT_EQ(outra.outraEmExecucao(), !c.aceita);
  }
}
