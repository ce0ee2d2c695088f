// tef-double: plays the card provider's client on a TEF exchange folder until interrupted.
//   tef-double <pasta> [arquivo-de-log]
#include <csignal>
#include <cstdio>
#include <thread>

#include "tef-double/TefDouble.h"

namespace {
volatile std::sig_atomic_t parar = 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: tef-double <pasta> [arquivo-de-log]\n");
    return 2;
  }
  std::signal(SIGINT, [](int) { parar = 1; });
  std::signal(SIGTERM, [](int) { parar = 1; });
  morvela::tefdouble::TefDouble tef(argv[1], argc > 2 ? argv[2] : "");
  tef.Iniciar();
  std::printf("tef-double: atendendo em %s\n", argv[1]);
  std::fflush(stdout);
  while (!parar) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  tef.Parar();
  return 0;
}
