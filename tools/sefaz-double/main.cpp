// sefaz-double: runs the tax-authority double on its own.
//   sefaz-double --cert servidor.pem --key servidor-key.pem --ca ca.pem --schemas <folder> [--port N]
// Prints the service URLs and serves until interrupted.
#include <csignal>
#include <iostream>
#include <map>
#include <thread>

#include "sefaz-double/NfeServices.h"
#include "sefaz-double/SefazDouble.h"

namespace {
volatile std::sig_atomic_t parar = 0;
void AoSinal(int) { parar = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  for (const char* obrigatorio : {"--cert", "--key", "--ca", "--schemas"}) {
    if (!args.count(obrigatorio)) {
      std::cerr << "uso: sefaz-double --cert <pem> --key <pem> --ca <pem> --schemas <pasta> [--port N]\n";
      return 2;
    }
  }
  try {
    morvela::sefaz::ConfiguracaoDuplo c{args["--cert"], args["--key"], args["--ca"]};
    if (args.count("--port")) c.porta = std::stoi(args["--port"]);
    morvela::sefaz::SefazDuplo duplo(c);
    morvela::sefaz::ServicosNFe servicos(args["--schemas"], args["--ca"]);
    servicos.RegistrarEm(duplo);
    duplo.Iniciar();
    std::cout << "NFeStatusServico4: " << duplo.Url(morvela::sefaz::ServicosNFe::kStatusServico) << "\n"
              << "NFeAutorizacao4:   " << duplo.Url(morvela::sefaz::ServicosNFe::kAutorizacao) << std::endl;
    std::signal(SIGINT, AoSinal);
    std::signal(SIGTERM, AoSinal);
    while (!parar) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    duplo.Parar();
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
