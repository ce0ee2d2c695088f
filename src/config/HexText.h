#pragma once
// The e-mail message of PDV.ini is kept as hexadecimal text of its Windows-1252 bytes, two digits a byte.
#include <optional>
#include <string>
#include <string_view>

namespace morvela::config {

// UTF-8 text to upper-case hex of its Windows-1252 bytes (characters with no 1252 form become '?').
std::string TextoParaHex(std::string_view utf8);
// Back to UTF-8; nullopt for an odd count of digits or a character that is not a hex digit.
std::optional<std::string> HexParaTexto(std::string_view hex);

}  // namespace morvela::config
