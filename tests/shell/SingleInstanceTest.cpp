#include "../platform/ui/QtTestApplication.h"

#include "shell/startup/SingleInstance.h"

#include <gtest/gtest.h>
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
  SingleInstance next(dir.path(), "operador");
  EXPECT_TRUE(next.adquirir());
  EXPECT_TRUE(next.nomeSocket().endsWith("Morvela-operador.socket"));
}

TEST(SingleInstance, NoRunningInstanceToAsk) {
  QTemporaryDir dir;
  SingleInstance lone(dir.path(), "operador");
  EXPECT_FALSE(lone.pedeParaTrazerAFrente(200));
}
