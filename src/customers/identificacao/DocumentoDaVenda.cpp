/*
 * Judges a sale's document by its length and check digits and gives the short text for the
 * verdict.
 */
#include "customers/identificacao/DocumentoDaVenda.h"

#include "platform/types/DocumentNumbers.h"

namespace morvela::customers {

DocumentoAvaliado AvaliaDocumento(std::string_view texto) {
  DocumentoAvaliado r;
  // When SemSeparadores yields nothing, the text is judged and handed back as it was typed.
  r.documento = docs::SemSeparadores(texto).value_or(std::string(texto));
  using A = AvaliacaoDocumento;
  // The length picks the rule: 14 characters are checked as a CNPJ, 11 as a CPF, and 12, for
  // instance, gives TamanhoInvalido.
  if (r.documento.empty())
    r.avaliacao = A::Vazio;
  else if (r.documento.size() == 14)
    r.avaliacao = docs::ValidarCNPJ(r.documento) ? A::CNPJ : A::CNPJInvalido;
  else if (r.documento.size() == 11)
    r.avaliacao = docs::ValidarCPF(r.documento) ? A::CPF : A::CPFInvalido;
  else
    r.avaliacao = A::TamanhoInvalido;
  return r;
}

const char* TextoDaAvaliacao(AvaliacaoDocumento a) {
  switch (a) {
    case AvaliacaoDocumento::CPF: return "CPF OK";
    case AvaliacaoDocumento::CNPJ: return "CNPJ OK";
    case AvaliacaoDocumento::CPFInvalido: return "CPF Inválido";
    case AvaliacaoDocumento::CNPJInvalido: return "CNPJ Inválido";
    // Vazio and TamanhoInvalido show no text.
    default: return "";
  }
}

}  // namespace morvela::customers
