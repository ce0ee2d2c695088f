// pinpad-double: plays an ABECS PIN pad on a pseudo-terminal until interrupted; prints the
// device path to give the checkout (MORVELA_SERIAL_PORTS=<path>).
//   pinpad-double
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "pinpad-double/PinPadDouble.h"

namespace {
// Written by the signal handlers and polled by main; volatile sig_atomic_t is a type a handler may
// store to.
volatile std::sig_atomic_t parar = 0;
}

int main(int argc, char** argv) {
  if (argc > 1) {
    // Help goes to stdout with exit code 0; any other argument prints the same text to stderr and
    // exits with 2.
    const bool ajuda = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    std::fputs(
        "uso: pinpad-double\n"
        "  atende como um PinPad ABECS num pseudo-terminal até ser interrompido e mostra o caminho dele\n"
        "  (MORVELA_SERIAL_PORTS=<caminho> para o PDV).\n",
        ajuda ? stdout : stderr);
    return ajuda ? 0 : 2;
  }
  std::signal(SIGINT, [](int) { parar = 1; });
  std::signal(SIGTERM, [](int) { parar = 1; });
  morvela::pinpaddouble::PinPadDouble pinpad;
  pinpad.Iniciar();
  std::printf("pinpad-double: PinPad em %s\n", pinpad.Caminho().c_str());
  // Into a pipe stdout is block-buffered, so without the flush a script waiting for the path would
  // not see it while the loop runs.
  std::fflush(stdout);
  while (!parar) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (const auto& v : pinpad.Violacoes()) std::printf("violação: %s\n", v.c_str());
  pinpad.Parar();
  return 0;
}
