#pragma once
// Brazilian document numbers: the modulo-11 check digit, CPF and CNPJ (numeric
// and alphanumeric). The one validator every layer uses: the XML writer, the
// certificate check before signing, the field utilities, the customer's document on a sale.
//
// Include as: #include "platform/types/DocumentNumbers.h"

#include <optional>
#include <string>
#include <string_view>

namespace morvela::docs {

// Modulo-11 digit of `texto`: each character counts as its code minus the code
// of '0' (so a capital letter of an alphanumeric CNPJ counts 17..42); weights
// run from 2 up to `pesoMaximo` starting at the rightmost character and start
// again; `r` the remainder of the sum by 11 gives 0 when r is 0 or 1, else 11 - r.
int DigitoModulo11(std::string_view texto, int pesoMaximo = 9);

// The document without its usual separators (. - / and blanks), letters in
// upper case; nothing when another character is present.
std::optional<std::string> SemSeparadores(std::string_view texto);

// A CPF or CNPJ typed with its usual punctuation ("529.982.247-25", "11.222.333/0001-81", an
// alphanumeric CNPJ's "12.ABC.345/01DE-35"): the document alone, letters in upper case. Any mark may
// be left out, but each stands only in its own place; blanks around the text are dropped. Nothing
// for a text without a mark or with one elsewhere (a name, a phone number): callers read it as before.
std::optional<std::string> DocumentoPontuado(std::string_view texto);

// CPF: 11 digits (separators ignored), not all equal, both check digits right.
bool ValidarCPF(std::string_view cpf);
// CNPJ: 14 characters (separators ignored, letters taken in upper case): 12
// digits or capital letters, then two check digits; not all equal.
bool ValidarCNPJ(std::string_view cnpj);

// What a document typed or stored for a customer is: a CPF (11 characters) or a CNPJ (14, letters
// of an alphanumeric CNPJ included), checked; the usual separators are dropped first.
enum class AvaliacaoDocumento { Vazio, CPF, CNPJ, CPFInvalido, CNPJInvalido, TamanhoInvalido };

struct DocumentoAvaliado {
  AvaliacaoDocumento avaliacao = AvaliacaoDocumento::Vazio;
  std::string documento;  // without separators, letters in upper case
};

DocumentoAvaliado AvaliaDocumento(std::string_view texto);

// The status line's text: "CPF OK", "CNPJ OK", "CPF Inválido", "CNPJ Inválido"; empty otherwise.
const char* TextoDaAvaliacao(AvaliacaoDocumento a);

// A text as the daily log may keep it: a CPF (11 digits, separators kept) shows only its first
// three and last two digits, the others as '*'; any other text is returned as it is.
std::string MascaraCPF(std::string_view documento);

}  // namespace morvela::docs
