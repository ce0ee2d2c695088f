#pragma once
// Tests on the text typed in the code field, as the product lookup makes them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvela::sale::items {

// At least one ASCII letter A..Z / a..z.
bool TemLetras(std::string_view text) noexcept;
// The text as a non-zero whole number (optional sign, decimal digits, fits
// 32 bits); nullopt for anything else, "0" and "00" included.
std::optional<std::int32_t> InteiroNaoZero(std::string_view text) noexcept;
// Characters up to the first NUL (ComprimentoTexto), counted as UTF-8 characters.
int ComprimentoTexto(std::string_view text) noexcept;
// Whether the code field takes the key `c` under the lookup priority
// (internal code, barcode or none: Backspace, Enter, Esc and digits only).
bool TeclaAceitaCodigo(int prioridade, char c) noexcept;
// What the sale screen's banner says when the code field refuses the printable character `c` (UTF-8): the
// field takes digits only, and a quantity is given with [F8] (so "2*7" rings nothing and says why).
std::string TextoRecusaCodigo(std::string_view c);
// Text put into the code field at once (pasted, UTF-8) under the same rule as the keys: empty when the field takes
// every character of it, else the first character it refuses as the banner names it (a control character as its
// code, "#10" for a line feed). The field takes a pasted text whole or not at all, so a pasted "2*7" never becomes
// the code 27.
std::string RecusaDoCodigoColado(int prioridade, std::string_view texto);

}  // namespace morvela::sale::items
