// smarttef-double <pasta> [log] [--porta N]: runs the SmartTEF double on 127.0.0.1 with a test certificate made
// in <pasta> (ca.pem verifies it) and the credentials below, until stdin closes. Exits with 3 when the port asked
// for cannot be had, 2 on a wrong command line.
#include <iostream>
#include <string>
#include <vector>

#include "dfe-test-support/TestPki.h"
#include "smarttef-double/SmartTEFDouble.h"

int main(int argc, char** argv) {
  const char* uso =
      "uso: smarttef-double <pasta> [arquivo de log] [--porta N]\n"
      "  atende como o serviço SmartTEF em https://127.0.0.1 (na porta N, ou numa porta livre) com um\n"
      "  certificado de teste feito em <pasta> (ca.pem o verifica), até a entrada padrão fechar.\n";
  std::vector<std::string> args(argv + 1, argv + argc);
  int porta = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << uso;
      return 0;
    }
    if (args[i] == "--porta" && i + 1 < args.size()) {
      try {
        porta = std::stoi(args[i + 1]);
      } catch (const std::exception&) {
        porta = -1;
      }
      if (porta < 1 || porta > 65535) {
        std::cerr << uso;
        return 2;
      }
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      --i;
    }
  }
  // A first word that starts with '-' is an option this program does not have, never a folder to create.
  if (args.empty() || args[0].empty() || args[0][0] == '-') {
    std::cerr << uso;
    return 2;
  }
  const morvela::testpki::PkiTeste pki = morvela::testpki::GerarPki(args[0]);
  morvela::smarttefdouble::ConfiguracaoDuplo c;
  c.certificadoServidor = pki.servidorPem;
  c.chaveServidor = pki.servidorChave;
  c.credenciais = {"gw-integrador-demo", "jwt-integrador-demo", "11222333000181", "gw-loja-demo", "11444777000161", ""};
  if (args.size() > 1) c.arquivoLog = args[1];
  c.porta = porta;
  morvela::smarttefdouble::SmartTEFDuplo duplo(c);
  try {
    duplo.Iniciar();
  } catch (const std::exception& e) {
    // 3: the port asked for is held by another program (as sefaz-double says it).
    std::cerr << "smarttef-double: " << e.what() << "\n";
    return porta > 0 ? 3 : 1;
  }
  std::cout << duplo.Url() << " (CA: " << pki.caPem << ")" << std::endl;
  std::string linha;
  while (std::getline(std::cin, linha)) {}
  duplo.Parar();
  return 0;
}
