/*
 * Decides which characters a TEF prompt accepts and converts between what is typed, what is
 * displayed and what is sent as the answer. The functions hold no state. A prompt's kind comes
 * from its raw mask; the position functions work on the normalised one, where "*" marks a
 * position. Amounts pass through one reading of digits as cents, so the displayed text and the
 * answer agree.
 */
#include "payment/model/CampoTEF.h"

#include <cstdint>

#include "platform/types/Currency.h"

namespace morvela::payment {

namespace {

bool Digito(char32_t c) { return c >= U'0' && c <= U'9'; }
bool Letra(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7);
}
// Subtracting 32 covers ASCII and Latin-1 only: "ß", "ÿ" and letters from 0x100 up pass Letra but
// come back unchanged.
char32_t Maiuscula(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

// Non-digits are skipped, a minus sign included, so "R$ 1,25" gives 125 and a text without digits
// gives zero.
Currency Centavos(std::string_view texto) {
  std::int64_t cents = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') continue;
    // Checked before multiplying, so cents never exceeds INT64_MAX / 10000.
    if (cents > (INT64_MAX / 10000 - 9) / 10) break;  // longer than any amount: further digits ignored
    cents = cents * 10 + (c - '0');
  }
  return Currency::FromCents(cents);
}

}  // namespace

bool AceitaCaractereCampo(TTipoCampo tipo, char32_t& c) {
  switch (tipo) {
    case TTipoCampo::tcoNumeric:
    case TTipoCampo::tcoCurrency:
    case TTipoCampo::tcoDecimal: return Digito(c);
    case TTipoCampo::tcoAlfa:
      if (!Letra(c)) return false;
      c = Maiuscula(c);
      return true;
    case TTipoCampo::tcoAlfaNum:
      if (!Letra(c) && !Digito(c)) return false;
      c = Maiuscula(c);
      return true;
    case TTipoCampo::tcoString: return true;
  }
  return true;
}

bool AceitaCaracteresCampo(TTipoCampo tipo, std::u32string_view caracteres) {
  for (const char32_t c : caracteres) {
    char32_t tecla = c;
    // The key rule may upper-case its copy; a difference means the text is not in its final form,
    // so tcoAlfa refuses "a" but takes "A".
    if (!AceitaCaractereCampo(tipo, tecla) || tecla != c) return false;
  }
  return true;
}

bool AceitaTextoCentavos(std::u32string_view texto, std::u32string_view prefixo) {
  for (const char32_t c : texto)
    if (!Digito(c) && c != U'.' && c != U',' && prefixo.find(c) == std::u32string_view::npos) return false;
  return true;
}

std::string NormalizaMascara(std::string_view mascara) {
  std::string m(mascara);
  for (char& c : m)
    if (c == '@') c = '*';
  return m;
}

std::u32string SemLiteraisMascara(std::u32string_view mascara, std::u32string_view texto) {
  std::u32string r;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (i < mascara.size() && mascara[i] != U'*' && texto[i] == mascara[i]) continue;
    r += texto[i];
  }
  return r;
}

std::u32string AplicaMascara(std::u32string_view mascara, std::u32string_view caracteres) {
  std::u32string r;
  std::size_t j = 0;
  for (std::size_t i = 0; i < mascara.size() && j < caracteres.size(); ++i) {
    if (mascara[i] == U'*')
      r += caracteres[j++];
    else
      r += mascara[i];
  }
  return r;
}

int PosicoesMascara(std::u32string_view mascara) {
  int n = 0;
  for (char32_t c : mascara)
    if (c == U'*') ++n;
  return n;
}

std::string TextoCentavos(std::string_view texto, bool milhar, std::string_view prefixo) {
  const Currency v = Centavos(texto);
  return std::string(prefixo) + (milhar ? v.FormatBR() : v.FormatBRNoGrouping());
}

std::string RespostaCentavos(std::string_view texto) { return Centavos(texto).FormatPlain(); }

TTipoCampo TipoCampoTEF(std::string_view mascara, int tipoEntrada, bool& somenteLeitura) {
  somenteLeitura = tipoEntrada == 0;
  auto tem = [&](std::string_view t) { return mascara.find(t) != std::string_view::npos; };
  // Looks for "@", so it needs the mask before NormalizaMascara. Money wins over any entry kind,
  // read only included.
  if (tem("R$") || tem("@.@@@,@@") || tem("@@@@@@,@@")) return TTipoCampo::tcoCurrency;
  switch (tipoEntrada) {
    case 1: return tem("@,@@") ? TTipoCampo::tcoDecimal : TTipoCampo::tcoNumeric;
    case 2: return TTipoCampo::tcoAlfa;
    case 3: return TTipoCampo::tcoAlfaNum;
    default: return TTipoCampo::tcoString;
  }
}

}  // namespace morvela::payment
