// tef-double: plays the card provider's client on a TEF exchange folder until interrupted.
//   tef-double <pasta> [arquivo-de-log]
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "tef-double/TefDouble.h"

namespace {
volatile std::sig_atomic_t parar = 0;
}

int main(int argc, char** argv) {
  const char* uso =
      "uso: tef-double <pasta> [arquivo-de-log]\n"
      "  atende como o cliente do provedor TEF na pasta de troca de arquivos <pasta>\n"
      "  (a de Config.ini [TEF_API] EnderecoServidor) até ser interrompido.\n";
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(uso, stdout);
    return 0;
  }
  // A first word that starts with '-' is an option this program does not have, never a folder to create.
  if (argc < 2 || argv[1][0] == '-') {
    std::fputs(uso, stderr);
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
