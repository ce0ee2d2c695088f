// The "Retaguarda" launcher: the configured program is started without a shell, with the
// operator's identity as separate arguments and no administrator flag, and only once while it runs.
#include "sale/retaguarda/ProcessoRetaguarda.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <fstream>
#include <sstream>

using namespace morvela::sale;
namespace fs = std::filesystem;

TEST(RetaguardaLauncher, StartsTheConfiguredProgramOnceWithPlainArguments) {
  QTemporaryDir dir;
  const fs::path raiz = dir.path().toStdString();
  const fs::path programa = raiz / "retaguarda.sh";
  const fs::path argumentos = raiz / "argumentos";
  std::ofstream(programa) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " << argumentos.string()
                          << ".tmp\nmv " << argumentos.string() << ".tmp " << argumentos.string()
                          << "\nexec sleep 30\n";
  fs::permissions(programa, fs::perms::owner_all);
  std::ofstream(raiz / "Config.ini") << "[RETAGUARDA]\r\nPROGRAMA=" << programa.string() << "\r\n";

  EXPECT_EQ(ProcessoRetaguarda::Programa(raiz / "Config.ini", raiz), programa);
  EXPECT_EQ(ProcessoRetaguarda::Programa(raiz / "sem.ini", raiz), raiz / "RETAGUARDA");

  ProcessoRetaguarda r;
  EXPECT_EQ(r.Inicia(raiz / "nao-existe", {}), ProcessoRetaguarda::Resultado::NaoEncontrado);
  // A login with shell characters reaches the program as one plain argument.
  const auto args = ProcessoRetaguarda::Argumentos(
      "10", "CAIXA'; touch " + QString::fromStdString((raiz / "x").string()) + " '", "2");
  ASSERT_EQ(r.Inicia(programa, args), ProcessoRetaguarda::Resultado::Iniciado);
  EXPECT_EQ(r.Inicia(programa, args), ProcessoRetaguarda::Resultado::JaEmExecucao);
  while (!fs::exists(argumentos)) QThread::msleep(20);
  std::stringstream lidos;
  lidos << std::ifstream(argumentos).rdbuf();
  EXPECT_EQ(lidos.str(), "[10]\n[]\n[CAIXA'; touch " + (raiz / "x").string() + " ']\n[2]\n");
  EXPECT_FALSE(fs::exists(raiz / "x"));
  ::kill(static_cast<pid_t>(r.Pid()), SIGKILL);
}
