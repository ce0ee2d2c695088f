#pragma once
// One QApplication for a GoogleTest executable, created before the first test on the
// offscreen platform (unless QT_QPA_PLATFORM says otherwise).

#include <gtest/gtest.h>
#include <QApplication>

namespace morvela::uitest {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "morvela-test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

inline const bool qtEnvironmentRegistered = (::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment), true);

}  // namespace morvela::uitest
