#include "customers/identificacao/PesquisaCliente.h"

#include <algorithm>

#include "platform/types/Digits.h"
#include "platform/types/DocumentNumbers.h"

namespace morvela::customers {

namespace {

bool Maiuscula(char c) { return c >= 'A' && c <= 'Z'; }

// An alphanumeric CNPJ as typed: 12 digits or capitals with at least one letter and one digit
// among them, then two check digits. A run of capitals alone ("SUPERMERCADO10") stays a name
// unless its check digits make it a CNPJ.
bool FormaDeCNPJAlfanumerico(std::string_view t) {
  if (t.size() != 14 || !text::IsDigit(t[12]) || !text::IsDigit(t[13])) return false;
  const std::string_view raiz = t.substr(0, 12);
  if (!std::all_of(raiz.begin(), raiz.end(), [](char c) { return text::IsDigit(c) || Maiuscula(c); })) return false;
  const bool letra = std::any_of(raiz.begin(), raiz.end(), Maiuscula);
  const bool digito = std::any_of(raiz.begin(), raiz.end(), text::IsDigit);
  return letra && (digito || docs::ValidarCNPJ(t));
}

}  // namespace

bool TextoNumerico(std::string_view texto) {
  std::size_t i = 0;
  if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) ++i;
  bool algum = false, virgula = false;
  for (; i < texto.size(); ++i) {
    const char c = texto[i];
    if (text::IsDigit(c)) {
      algum = true;
    } else if (c == ',' && !virgula) {
      virgula = true;
    } else {
      return false;
    }
  }
  return algum;
}

TipoPesquisa ClassificaPesquisa(std::string_view texto) {
  if (FormaDeCNPJAlfanumerico(texto)) return TipoPesquisa::CNPJ;
  if (!TextoNumerico(texto)) return TipoPesquisa::Nome;
  const std::size_t n = texto.size();
  if (n == 11) return TipoPesquisa::CPF;
  if (n == 14) return TipoPesquisa::CNPJ;
  if (n >= 1 && n <= 6) return TipoPesquisa::Codigo;
  if (n >= 7 && n <= 9) return TipoPesquisa::Telefone;
  return TipoPesquisa::Nenhuma;
}

}  // namespace morvela::customers
