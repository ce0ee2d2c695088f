#pragma once
// Text rules of the small TEF prompts: the field prompt's kinds, capture masks and amounts
// typed as cents, kept apart from the dialogs so they can be checked without a window.
//
// Include as: #include "payment/model/CampoTEF.h"

#include <string>
#include <string_view>

namespace morvela::payment {

// Kind of a field the TEF library asks for.
enum class TTipoCampo { tcoString, tcoNumeric, tcoCurrency, tcoAlfa, tcoAlfaNum, tcoDecimal };

// The kind of the prompt for a field the provider defines: currency when the mask shows money
// ("R$", "@.@@@,@@", "@@@@@@,@@"), else by its entry kind (0 read only, 1 numeric, decimal when
// the mask holds "@,@@", 2 letters, 3 letters and digits, any other free text).
TTipoCampo TipoCampoTEF(std::string_view mascara, int tipoEntrada, bool& somenteLeitura);

// Whether a character typed may enter a field of that kind; `c` may come back upper-cased.
bool AceitaCaractereCampo(TTipoCampo tipo, char32_t& c);

// Whether a field of that kind takes `caracteres` (its answer's characters, the mask's literals left out) however
// they come in: each one a character its keys take as it stands (a letter the keys upper-case comes in upper case).
bool AceitaCaracteresCampo(TTipoCampo tipo, std::u32string_view caracteres);

// Whether an amount typed as cents takes `texto` however it comes in: its digits, the marks TextoCentavos writes
// ("." and ",") and the characters of its `prefixo`.
bool AceitaTextoCentavos(std::u32string_view texto, std::u32string_view prefixo = {});

// A capture mask as the prompt stores it: every "@" becomes "*" (a position for one character).
std::string NormalizaMascara(std::string_view mascara);
// The typed characters: the text without the mask's literals (a character equal to the mask's
// literal at its position is dropped).
std::u32string SemLiteraisMascara(std::u32string_view mascara, std::u32string_view texto);
// The mask applied to the typed characters: each "*" takes the next one, literals are copied,
// stopping when either runs out.
std::u32string AplicaMascara(std::u32string_view mascara, std::u32string_view caracteres);
// Number of "*" positions of the mask.
int PosicoesMascara(std::u32string_view mascara);

// Digits of a text read as a whole number of cents, shown with the decimal comma:
// "125" -> "1,25"; with `milhar` thousands dots ("123456" -> "1.234,56"); `prefixo` in front.
std::string TextoCentavos(std::string_view texto, bool milhar, std::string_view prefixo = {});
// The same digits as "0.00" (decimal point, no grouping): "123" -> "1.23".
std::string RespostaCentavos(std::string_view texto);

}  // namespace morvela::payment
