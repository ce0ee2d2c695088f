/*
 * Computes a bar code's check digit and compares it with the last one.
 */
#include "platform/types/Gtin.h"

#include "platform/types/Digits.h"

namespace morvela::docs {

int DigitoGTIN(std::string_view semDigito) {
  int soma = 0;
  int peso = 3;
  for (std::size_t i = semDigito.size(); i-- > 0;) {
    soma += (semDigito[i] - '0') * peso;
    peso = 4 - peso;
  }
  // "9638507" sums to 86 and gives 4; the outer % 10 turns 10 into 0.
  return (10 - soma % 10) % 10;
}

bool DigitoGTINConfere(std::string_view codigo) {
  if (codigo.size() < 2 || !text::AllDigits(codigo)) return false;
  return DigitoGTIN(codigo.substr(0, codigo.size() - 1)) == codigo.back() - '0';
}

}  // namespace morvela::docs
