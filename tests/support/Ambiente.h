#pragma once
// Small helpers the tests share: the environment a test was started with, and the message of
// what a call threw.
//
// Include as: #include "tests/support/Ambiente.h"

#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

namespace morvela::testsupport {

// The variable `nome` of the environment, "" when it is not set.
inline const char* Env(const char* nome) {
  const char* v = std::getenv(nome);
  return v ? v : "";
}

// `texto` (a step's name) as a test-case name: spaces and dots become '_'.
inline std::string NomeDeCaso(std::string texto) {
  for (char& c : texto)
    if (c == ' ' || c == '.') c = '_';
  return texto;
}

// What `f` threw, or "<sem exceção>" when it returned.
inline std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<sem exceção>";
}

}  // namespace morvela::testsupport
