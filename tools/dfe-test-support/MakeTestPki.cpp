// make-test-pki <folder> [password]: writes the test certificates (see TestPki.h), for running the doubles by hand.
#include <iostream>

#include "dfe-test-support/TestPki.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "uso: make-test-pki <pasta> [senha]\n";
    return 2;
  }
  try {
    const auto pki = morvela::testpki::GerarPki(argv[1], argc > 2 ? argv[2] : "senha-teste");
    std::cout << "CA: " << pki.caPem << "\nservidor: " << pki.servidorPem << "\ncliente: " << pki.clientePfx
              << " (serie " << pki.serieCliente << ", CNPJ " << pki.cnpj << ")\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
