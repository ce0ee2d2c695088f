// smarttef-double <pasta> [log]: runs the SmartTEF double on 127.0.0.1 with a test certificate made
// in <pasta> (ca.pem verifies it) and the credentials below, until stdin closes.
#include <iostream>
#include <string>

#include "dfe-test-support/TestPki.h"
#include "smarttef-double/SmartTEFDouble.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "uso: smarttef-double <pasta> [arquivo de log]\n";
    return 2;
  }
  const morvela::testpki::PkiTeste pki = morvela::testpki::GerarPki(argv[1]);
  morvela::smarttefdouble::ConfiguracaoDuplo c;
  c.certificadoServidor = pki.servidorPem;
  c.chaveServidor = pki.servidorChave;
  c.credenciais = {"gw-integrador-demo", "jwt-integrador-demo", "11222333000181", "gw-loja-demo", "11444777000161", ""};
  if (argc > 2) c.arquivoLog = argv[2];
  morvela::smarttefdouble::SmartTEFDuplo duplo(c);
  duplo.Iniciar();
  std::cout << duplo.Url() << " (CA: " << pki.caPem << ")" << std::endl;
  std::string linha;
  while (std::getline(std::cin, linha)) {}
  duplo.Parar();
  return 0;
}
