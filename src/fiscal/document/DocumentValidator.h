#pragma once
// Check digits of Brazilian documents and trade codes: the modulo-11 digit,
// CPF, CNPJ (numeric and alphanumeric), GTIN and its GS1 prefix.
//
// Include as: #include "fiscal/document/DocumentValidator.h"

#include <string>
#include <string_view>

#include "platform/types/DocumentNumbers.h"

namespace morvela::fiscal {

// The modulo-11 digit and the CPF and CNPJ validators are the platform's
// (platform/types/DocumentNumbers.h), shared with the certificate check.
using docs::DigitoModulo11;
using docs::ValidarCNPJ;
using docs::ValidarCPF;

// The characters of `texto` that are digits, in order.
std::string SomenteNumeros(std::string_view texto);

// GTIN-8, -12, -13 or -14 with the right check digit.
bool ValidarGTIN(std::string_view gtin);
// The GTIN's GS1 prefix is one assigned for trade (not restricted circulation,
// coupons or unassigned ranges).
bool ValidarPrefixoGTIN(std::string_view gtin);

}  // namespace morvela::fiscal
