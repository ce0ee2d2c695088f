#pragma once
// A plausible, schema-valid (once signed) NFC-e 4.00 text with any number of items, written by hand for tests and
// benchmarks of the signing layer and the tax-authority double. Compact, UTF-8, with the XML declaration.

#include <string>

namespace morvela::testpki {

struct DadosNfceExemplo {
  std::string cnpj = "11222333000181";
  int numero = 123;
  int serie = 1;
  int itens = 1;
  std::string cNF = "12345678";
  int tpEmis = 1;
  // The online QR code of version 2 (infNFeSupl) with the hash of this CSC; false: no infNFeSupl.
  bool qrCode = true;
  std::string idCsc = "1";
  std::string csc = kCscExemplo;
  // The consumer's CPF in <dest>; empty: a sale to an unidentified consumer (no <dest>).
  std::string cpfDestinatario{};
  static constexpr const char* kCscExemplo = "0123456789ABCDEF0123456789ABCDEF";
};

// The 44-digit access key (check digit computed) of the example.
std::string ChaveNfceExemplo(const DadosNfceExemplo& dados);
std::string NfceExemplo(const DadosNfceExemplo& dados = {});

}  // namespace morvela::testpki
