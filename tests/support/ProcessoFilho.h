#pragma once
// The child side of a crash test: this test program started again with only the cases a filter
// names and a few settings in its environment, then waited for. The parent's own environment is
// left as it was.
//
// Include as: #include "tests/support/ProcessoFilho.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace morvela::testsupport {

using Ambiente = std::vector<std::pair<std::string, std::string>>;

// Starts this program with "--gtest_filter=" + `filtro` and the inherited environment with
// `ambiente` set over it. The child's pid, or -1 when it could not be started.
inline pid_t IniciaFilho(const std::string& filtro, const Ambiente& ambiente) {
  std::vector<std::string> variaveis;
  for (char** e = environ; *e; ++e) {
    bool substituida = false;
    for (const auto& [nome, valor] : ambiente) {
      if (std::strncmp(*e, nome.c_str(), nome.size()) == 0 && (*e)[nome.size()] == '=') substituida = true;
    }
    if (!substituida) variaveis.emplace_back(*e);
  }
  for (const auto& [nome, valor] : ambiente) variaveis.push_back(nome + "=" + valor);
  std::vector<char*> envp;
  for (std::string& v : variaveis) envp.push_back(v.data());
  envp.push_back(nullptr);

  std::string exe = "/proc/self/exe";
  std::string argumento = "--gtest_filter=" + filtro;
  char* argv[] = {exe.data(), argumento.data(), nullptr};
  pid_t filho = 0;
  if (posix_spawn(&filho, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return filho;
}

// Waits for the child; true when it died by SIGKILL.
inline bool MorreuPorSigkill(pid_t filho) {
  if (filho <= 0) return false;
  int estado = 0;
  if (waitpid(filho, &estado, 0) != filho) return false;
  return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
}

// In the child: writes `conteudo` to the file `pronto` whole (beside it first, then renamed), the sign its
// parent waits for with EsperaOFilhoPronto.
inline void AvisaPronto(const std::string& pronto, const std::string& conteudo) {
  {
    std::ofstream out(pronto + ".tmp");
    out << conteudo;
  }
  std::rename((pronto + ".tmp").c_str(), pronto.c_str());
}

// Waits until the child has written the file `pronto`, its sign that it stands where it is to be killed.
// False when the child ended first (its wait status then in `estado`, when given): the child is gone.
inline bool EsperaOFilhoPronto(pid_t filho, const std::string& pronto, int* estado = nullptr) {
  while (!std::filesystem::exists(pronto)) {
    int e = 0;
    if (waitpid(filho, &e, WNOHANG) == filho) {
      if (estado) *estado = e;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Starts the child and waits for it; true when it died by SIGKILL.
inline bool FilhoMorreComSigkill(const std::string& filtro, const Ambiente& ambiente) {
  return MorreuPorSigkill(IniciaFilho(filtro, ambiente));
}

}  // namespace morvela::testsupport
