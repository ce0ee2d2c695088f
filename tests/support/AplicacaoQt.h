#pragma once
// The one Qt application a test process's widgets, fonts and printouts need, made at the first call and kept for
// the whole run.

#include <QApplication>

namespace morvela::testsupport {

inline void GaranteAplicacaoQt() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char nome[] = "morvela-test";
  static char* argv[] = {nome, nullptr};
  new QApplication(argc, argv);
}

}  // namespace morvela::testsupport
