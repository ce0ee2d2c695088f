/*
 * Converts typed values to the text of XML elements, cleans free text and builds alert lines.
 * FormatarCampo picks the rule by field kind: decimals go through DecimalExato, a digit string
 * with a scale, or through a faster path on the scaled integer of a Currency, while integers,
 * dates, Booleans and texts have branches of their own. In the decimal and integer kinds a value
 * that does not convert is written as zero instead of raising an error. The emptiness flag is
 * worked out beside the text, and the caller acts on it. Dates pass through a day count from 1970
 * that kDia0 shifts to the TDateTime origin.
 */
#include "fiscal/document/XmlElementRules.h"
#include "platform/types/Digits.h"
#include "platform/types/TextEncoding.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace morvela::fiscal {
using namespace xmlregras;
namespace {

// ---------------------------------------------------------------- decimals --

// An exact decimal number: digits (no leading zeros needed) times 10^-scale.
struct DecimalExato {
  // The sign is held apart from the digits, so rounding works on the magnitude alone: -1.25 is
  // negativo, "125" and scale 2.
  bool negativo = false;
  std::string digitos = "0";
  int escala = 0;  // number of digits after the separator
};

// The scaled integer already is the digit string, so nothing is rounded here: with four kept
// decimals 1.5 is 15000 and gives "15000" with scale 4.
DecimalExato DecimalDeCurrency(Currency c) {
  DecimalExato d;
  std::int64_t s = c.Scaled();
  d.negativo = s < 0;
  // |INT64_MIN| does not fit: go through unsigned.
  std::uint64_t u = d.negativo ? (~static_cast<std::uint64_t>(s) + 1) : static_cast<std::uint64_t>(s);
  d.digitos = std::to_string(u);
  d.escala = Currency::kDecimals;
  return d;
}

// The shortest decimal text that reads back as the double: 2.675 stays 2.675,
// so rounding it to two places gives 2.68 as the user typed it.
bool DecimalDeDouble(double v, DecimalExato& d) {
  // NaN and infinity have no digits. On false d is left as it was, and the callers put a zero in
  // its place.
  if (!std::isfinite(v)) return false;
  char buf[64];
  // Without a precision argument to_chars writes the shortest text that reads back as the same
  // double. The scientific form keeps that text short even for huge values, so 64 bytes are ample.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  if (ec != std::errc()) return false;
  std::string_view s(buf, static_cast<std::size_t>(end - buf));
  d.negativo = !s.empty() && s.front() == '-';
  if (d.negativo) s.remove_prefix(1);
  const auto e = s.find('e');
  std::string_view mant = s.substr(0, e);
  int exp10 = std::atoi(std::string(s.substr(e + 1)).c_str());
  std::string digits;
  int fracDigits = 0;
  bool afterPoint = false;
  for (char ch : mant) {
    if (ch == '.') {
      afterPoint = true;
      continue;
    }
    digits += ch;
    if (afterPoint) ++fracDigits;
  }
  // value = digits * 10^(exp10 - fracDigits)
  int scale = fracDigits - exp10;
  // A negative scale means that integer zeros are still owed. 1500 arrives as 1.5e+03: digits
  // "15", one fraction digit, scale 1 - 3 = -2, so two zeros make "1500" with scale 0. 0.00012
  // arrives as 1.2e-04 and simply keeps scale 5.
  if (scale < 0) {
    digits.append(static_cast<std::size_t>(-scale), '0');
    scale = 0;
  }
  d.digitos = digits;
  d.escala = scale;
  // Negative zero is printed with a minus sign, which must not survive.
  if (v == 0) d.negativo = false;
  return true;
}

// Text of a decimal rounded half away from zero to `casas` places.
std::string TextoDecimal(DecimalExato d, int casas, char separador, bool suprimir) {
  // The first dropped digit alone decides half away from zero. 2.675 to two places has digits 2675
  // and scale 3; the cut '5' raises 267 to 268. Zeros go in front when there are too few digits to
  // cut: 0.00012 to two places is "12" at scale 5, becomes "0012", and the cut leaves "0".
  if (d.escala > casas) {
    const int cortar = d.escala - casas;
    // keep digits up to the wanted place; look at the first dropped digit
    if (static_cast<int>(d.digitos.size()) < cortar + 1)
      d.digitos.insert(0, static_cast<std::size_t>(cortar + 1 - static_cast<int>(d.digitos.size())), '0');
    const char primeiroCortado = d.digitos[d.digitos.size() - static_cast<std::size_t>(cortar)];
    d.digitos.resize(d.digitos.size() - static_cast<std::size_t>(cortar));
    d.escala = casas;
    if (primeiroCortado >= '5') {
      int i = static_cast<int>(d.digitos.size()) - 1;
      // Carries the increment leftwards through nines. For 9.995 to two places, 999 turns into
      // 000, i runs to -1, and the '1' put in front gives 1000, that is 10.00.
      while (i >= 0) {
        if (d.digitos[static_cast<std::size_t>(i)] == '9') {
          d.digitos[static_cast<std::size_t>(i)] = '0';
          --i;
        } else {
          ++d.digitos[static_cast<std::size_t>(i)];
          break;
        }
      }
      if (i < 0) d.digitos.insert(0, 1, '1');
    }
  } else if (d.escala < casas) {
    d.digitos.append(static_cast<std::size_t>(casas - d.escala), '0');
    d.escala = casas;
  }
  // at least one integer digit
  if (static_cast<int>(d.digitos.size()) <= d.escala)
    d.digitos.insert(0, static_cast<std::size_t>(d.escala + 1 - static_cast<int>(d.digitos.size())), '0');
  // drop superfluous leading zeros of the integer part
  std::size_t inteiros = d.digitos.size() - static_cast<std::size_t>(d.escala);
  // The loop stops before the last integer digit, so 0.50 does not turn into .50.
  std::size_t zeros = 0;
  while (zeros + 1 < inteiros && d.digitos[zeros] == '0') ++zeros;
  std::string intPart = d.digitos.substr(zeros, inteiros - zeros);
  std::string fracPart = d.digitos.substr(inteiros);
  const bool fracZero = fracPart.find_first_not_of('0') == std::string::npos;
  // Tested after rounding, so that -0.004 to two places is written "0.00" and not "-0.00".
  const bool zero = fracZero && intPart == "0";
  std::string out;
  if (d.negativo && !zero) out += '-';
  out += intPart;
  // The suppression also looks at the rounded fraction: 1.999 to two places becomes "2", while
  // 1.50 stays "1.50".
  if (!fracPart.empty() && !(suprimir && fracZero)) {
    out += separador;
    out += fracPart;
  }
  return out;
}

// Brings each kind of value to an exact decimal. False means that there is no number: an empty
// value, a text that does not parse, or a double that is not finite.
bool DecimalDeValor(const XmlValue& valor, DecimalExato& d) {
  const auto& v = valor.Get();
  if (auto c = std::get_if<Currency>(&v)) {
    d = DecimalDeCurrency(*c);
    return true;
  }
  if (auto x = std::get_if<double>(&v)) return DecimalDeDouble(*x, d);
  if (auto i = std::get_if<std::int64_t>(&v)) {
    d.negativo = *i < 0;
    std::uint64_t u = d.negativo ? (~static_cast<std::uint64_t>(*i) + 1) : static_cast<std::uint64_t>(*i);
    d.digitos = std::to_string(u);
    d.escala = 0;
    return true;
  }
  if (auto b = std::get_if<bool>(&v)) {
    d.negativo = false;
    d.digitos = *b ? "1" : "0";
    d.escala = 0;
    return true;
  }
  if (valor.EhTexto()) {
    std::string t(Aparar(valor.Texto()));
    // A comma counts as the decimal separator, so "12,5" reads as 12.5. Grouped numbers do not
    // convert: "1.234,56" becomes "1.234.56", parsing stops at the second point and the result is
    // false.
    for (char& ch : t)
      if (ch == ',') ch = '.';
    if (t.empty()) return false;
    double x = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), x);
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    return DecimalDeDouble(x, d);
  }
  return false;
}

// Judges the value before rounding: a double of 0.001 in a two-decimal field is written "0.00" but
// is not zero here, so FormatarCampo does not mark it as empty.
bool ValorZero(const XmlValue& valor) {
  if (auto c = std::get_if<Currency>(&valor.Get())) return c->IsZero();
  if (auto x = std::get_if<double>(&valor.Get())) return *x == 0 || !std::isfinite(*x);
  DecimalExato d;
  if (!DecimalDeValor(valor, d)) return true;  // does not convert: written as 0
  return d.digitos.find_first_not_of('0') == std::string::npos;
}

// ----------------------------------------------------------------- integers --

bool InteiroDeValor(const XmlValue& valor, bool de64, std::int64_t& out) {
  const auto& v = valor.Get();
  std::int64_t r = 0;
  if (auto i = std::get_if<std::int64_t>(&v)) {
    r = *i;
  } else if (auto b = std::get_if<bool>(&v)) {
    r = *b ? 1 : 0;
  } else if (auto c = std::get_if<Currency>(&v)) {
    // Ties go to the even neighbour here and in the double branch (under the default rounding
    // mode): 2.5 gives 2 and 3.5 gives 4. The decimal kinds differ, as they round half away from
    // zero.
    r = c->RoundTo(0, Rounding::HalfEven).Scaled() / Currency::kScale;
  } else if (auto x = std::get_if<double>(&v)) {
    // The limit lies just under 2^63, about 9.223e18. Casting a double outside the int64 range is
    // undefined behaviour, so the check has to come before the cast.
    if (!std::isfinite(*x) || std::fabs(*x) > 9.2e18) return false;
    r = static_cast<std::int64_t>(std::nearbyint(*x));
  } else if (valor.EhTexto()) {
    std::string_view t = Aparar(valor.Texto());
    // from_chars accepts a minus sign but no plus sign.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), r);
    // A text must be a whole number to its last character: "12.5" is refused, not cut to 12.
    if (ec != std::errc() || end != t.data() + t.size()) return false;
  } else {
    return false;
  }
  if (!de64 && (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()))
    return false;
  // Written on success only, so callers set their own fallback.
  out = r;
  return true;
}

// The length is counted in characters, not bytes, and a text that is already long enough is never
// cut.
void PreencherEsquerda(std::string& s, int min, char c = '0') {
  const int n = ComprimentoTexto(s);
  if (n < min) s.insert(0, static_cast<std::size_t>(min - n), c);
}

// Needs a value from 0 to 99, since only the last two digits are written: 123 would come out as
// "23".
std::string Dois(int v) {
  char b[8];
  b[0] = static_cast<char>('0' + (v / 10) % 10);
  b[1] = static_cast<char>('0' + v % 10);
  return std::string(b, 2);
}

// The sign is added after the padding, so -1 gives "-0001" and the zeros stay between sign and
// digits.
std::string Quatro(int v) {
  std::string s = std::to_string(v < 0 ? -v : v);
  PreencherEsquerda(s, 4);
  return v < 0 ? "-" + s : s;
}

// --------------------------------------------------------------- dates --

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DiasDeCivil(std::int64_t y, unsigned m, unsigned d) noexcept {
  // Years are counted from March, which puts the leap day at the end, and January and February
  // belong to the year before. 1970-01-01 becomes year 1969: era 4, year 369 of the era, day 306
  // of the year, day 135080 of the era; 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to get the floor; yoe
  // then stays within 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DiasDeCivil, with the same March-based year; the two must change together.
void CivilDeDias(std::int64_t z, int& y, int& m, int& d) noexcept {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365: one per 1460 days, with corrections for the
  // centuries and for the last day of the 400-year era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March: 0..9 are March to December, 10 and 11 are January and February,
  // which belong to the next calendar year.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Equals -25569, so a TDateTime of 25569 is 1970-01-01.
const std::int64_t kDia0 = DiasDeCivil(1899, 12, 30);

// Texts, Booleans and empty values give 0, which the date and time kinds then mark as empty.
double NumeroDeValor(const XmlValue& valor) {
  const auto& v = valor.Get();
  if (auto x = std::get_if<double>(&v)) return *x;
  if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto c = std::get_if<Currency>(&v)) return c->ToDouble();
  return 0;
}

// ------------------------------------------------------------------ UTF-8 --

// One character at s[i]: UTF-8, or an invalid byte read as Windows-1252 (the
// platform's one decoder and encoder).
char32_t DecodificarUtf8(std::string_view s, std::size_t& i) noexcept { return text::DecodeUtf8OrCp1252(s, i); }
void CodificarUtf8(char32_t c, std::string& out) { text::AppendUtf8(out, c); }

bool Ascii(std::string_view s) noexcept {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Base letter of an accented letter of Latin-1 / Windows-1252, 0 for none.
char LetraBase(char32_t c) noexcept {
  static constexpr const char* kLatin1 =
      // U+00C0 .. U+00FF
      "AAAAAAACEEEEIIII"   // C0-CF: À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
      "DNOOOOO OUUUUY  "   // D0-DF: Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
      "aaaaaaaceeeeiiii"   // E0-EF
      "dnooooo ouuuuy y";  // F0-FF: ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
  // A blank in the table marks a character without a base letter, such as the multiplication sign,
  // and is returned as 0. Ligatures shrink to one letter, so the length in characters is kept.
  if (c >= 0xC0 && c <= 0xFF) {
    const char b = kLatin1[c - 0xC0];
    return b == ' ' ? 0 : b;
  }
  switch (c) {
    case 0x0160: return 'S';
    case 0x0161: return 's';
    case 0x017D: return 'Z';
    case 0x017E: return 'z';
    case 0x0178: return 'Y';
    case 0x0152: return 'O';
    case 0x0153: return 'o';
    default: return 0;
  }
}

// Also true for line feed and carriage return, so a caller that wants to keep line breaks must
// test for them first.
bool ControleProibido(char32_t c) noexcept {
  // C0 controls (line breaks are handled apart), DEL and the C1 controls
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

}  // namespace

// ================================================================ public ====

std::string_view XmlValue::Texto() const noexcept {
  // The view points into this value or into the caller's own text, so it must not outlive either.
  if (auto s = std::get_if<std::string>(&v_)) return *s;
  if (auto s = std::get_if<std::string_view>(&v_)) return *s;
  return {};
}

std::string XmlValue::AsText() const {
  struct V {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(std::string_view s) const { return std::string(s); }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const {
      // Passing the number's own scale means no rounding takes place: 2.5 gives "2.5", and 1e21 is
      // written out in full without an exponent.
      DecimalExato dec;
      if (!DecimalDeDouble(d, dec)) return "0";
      std::string t = TextoDecimal(dec, dec.escala, '.', false);
      return t;
    }
    std::string operator()(Currency c) const {
      std::string t = c.FormatPlain(4);
      while (!t.empty() && t.back() == '0') t.pop_back();
      // The zeros stop at the separator, so 10.0000 loses its fraction and then the point, and the
      // integer "10" keeps its zero.
      if (!t.empty() && t.back() == '.') t.pop_back();
      return t;
    }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
  };
  return std::visit(V{}, v_);
}

namespace xmlregras {

// The -1 also steers FormatarCampo: a kind with a case here takes the decimal route and never
// reaches the switch there.
int CasasDecimais(TPdkTipoCampo tipo) noexcept {
  switch (tipo) {
    case TPdkTipoCampo::tcDe1: return 1;
    case TPdkTipoCampo::tcDe2: return 2;
    case TPdkTipoCampo::tcDe3: return 3;
    case TPdkTipoCampo::tcDe4: return 4;
    case TPdkTipoCampo::tcDe5: return 5;
    case TPdkTipoCampo::tcDe6: return 6;
    case TPdkTipoCampo::tcDe7: return 7;
    case TPdkTipoCampo::tcDe8: return 8;
    case TPdkTipoCampo::tcDe10: return 10;
    default: return -1;
  }
}

std::string FormatarDecimal(Currency valor, int casas, char separador, bool suprimirDecimais) {
  // the common case without building a digit string: round the scaled value
  if (casas >= 0 && casas <= 10 && valor.Scaled() > -900000000000000000 && valor.Scaled() < 900000000000000000) {
    // The bounds of the condition keep both the negation and the rounding addition inside int64,
    // and at most 10 decimals fit the 48-byte buffer with room to spare.
    std::int64_t v = valor.Scaled();
    const bool negativo = v < 0;
    if (negativo) v = -v;
    int casasInteiras = casas;
    if (casas < Currency::kDecimals) {
      std::int64_t divisor = 1;
      for (int i = casas; i < Currency::kDecimals; ++i) divisor *= 10;
      // For -1.005 to two places the magnitude is 10050 and the divisor 100: (10050 + 50) / 100 =
      // 101, written "-1.01".
      v = (v + divisor / 2) / divisor;  // half away from zero on the magnitude
    } else {
      casasInteiras = Currency::kDecimals;
    }
    std::int64_t potencia = 1;
    for (int i = 0; i < casasInteiras; ++i) potencia *= 10;
    const std::int64_t inteiro = v / potencia;
    std::int64_t fracao = v % potencia;
    char buf[48];
    char* p = buf + sizeof buf;
    // fraction digits (with the zeros beyond the four kept ones)
    const bool fracaoZero = fracao == 0;
    const bool escreverFracao = casas > 0 && !(suprimirDecimais && fracaoZero);
    // The buffer is filled from its end backwards: padding zeros, fraction, separator, integer
    // digits and lastly the sign. The digits therefore come out of the remainders in the right
    // order without a reversal.
    if (escreverFracao) {
      for (int i = casasInteiras; i < casas; ++i) *--p = '0';
      for (int i = 0; i < casasInteiras; ++i) {
        *--p = static_cast<char>('0' + fracao % 10);
        fracao /= 10;
      }
      *--p = separador;
    }
    std::int64_t n = inteiro;
    do {
      *--p = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0);
    // Uses the rounded parts, so a value that rounds to zero has no sign. The zero test on the
    // fraction was taken earlier because the loop above consumes fracao.
    if (negativo && (inteiro != 0 || !fracaoZero)) *--p = '-';
    return std::string(p, static_cast<std::size_t>(buf + sizeof buf - p));
  }
  return TextoDecimal(DecimalDeCurrency(valor), casas, separador, suprimirDecimais);
}

std::string FormatarDecimal(double valor, int casas, char separador, bool suprimirDecimais) {
  DecimalExato d;
  // NaN and infinity are written as zero with the wanted places, for example "0.00".
  if (!DecimalDeDouble(valor, d)) d = DecimalExato{};
  return TextoDecimal(d, casas, separador, suprimirDecimais);
}

std::string FormatarDecimal(const XmlValue& valor, int casas, char separador, bool suprimirDecimais) {
  if (auto c = std::get_if<Currency>(&valor.Get())) return FormatarDecimal(*c, casas, separador, suprimirDecimais);
  DecimalExato d;
  if (!DecimalDeValor(valor, d)) d = DecimalExato{};
  return TextoDecimal(d, casas, separador, suprimirDecimais);
}

XmlDateParts DecodificarDataHora(TDateTime valor) noexcept {
  XmlDateParts p;
  // Outside about 8,200 years around 1899, or when not finite, the default parts (1899-12-30,
  // midnight) come back. The limit also keeps the millisecond product far inside int64.
  if (!std::isfinite(valor) || std::fabs(valor) > 3.0e6) return p;
  // to the millisecond, then cut to the second (stored date-times decode so)
  const auto ms = static_cast<std::int64_t>(std::llround(valor * 86400000.0));
  // Both operations truncate towards zero. For -1.25 the day is -1 and the remainder -21600000 ms;
  // with its sign removed that is 06:00 on 1899-12-29.
  std::int64_t dias = ms / 86400000;
  std::int64_t resto = ms % 86400000;
  if (resto < 0) {
    // before 1899-12-30 the fraction still counts forward within the day
    resto = -resto;
  }
  CivilDeDias(kDia0 + dias, p.ano, p.mes, p.dia);
  const auto seg = resto / 1000;
  p.hora = static_cast<int>(seg / 3600);
  p.minuto = static_cast<int>((seg / 60) % 60);
  p.segundo = static_cast<int>(seg % 60);
  return p;
}

// The arguments are not range-checked. 1970-01-01 12:00 gives 25569 + 43200 / 86400 = 25569.5.
TDateTime CodificarDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo) noexcept {
  const std::int64_t dias = DiasDeCivil(ano, static_cast<unsigned>(mes), static_cast<unsigned>(dia)) - kDia0;
  return static_cast<double>(dias) + (hora * 3600.0 + minuto * 60.0 + segundo) / 86400.0;
}

std::string FormatarData(TDateTime valor) {
  const auto p = DecodificarDataHora(valor);
  return Quatro(p.ano) + "-" + Dois(p.mes) + "-" + Dois(p.dia);
}

std::string FormatarDataHora(TDateTime valor) {
  const auto p = DecodificarDataHora(valor);
  return Quatro(p.ano) + "-" + Dois(p.mes) + "-" + Dois(p.dia) + "T" + Dois(p.hora) + ":" + Dois(p.minuto) + ":" +
         Dois(p.segundo);
}

std::string FormatarHora(TDateTime valor) {
  const auto p = DecodificarDataHora(valor);
  return Dois(p.hora) + ":" + Dois(p.minuto) + ":" + Dois(p.segundo);
}

XmlFieldText FormatarCampo(TPdkTipoCampo tipo, const XmlValue& valor, int min, bool obrigatorio,
                           const TPdkXmlWriterOptions& opcoes) {
  using enum TPdkTipoCampo;
  XmlFieldText r;
  const int casas = CasasDecimais(tipo);
  if (casas >= 0) {
    r.texto = FormatarDecimal(valor, casas, opcoes.DecimalChar, opcoes.SuprimirDecimais);
    // Taken from the value and not from the text, because the padding that follows and the chosen
    // separator would make a text comparison unreliable.
    r.vazio = ValorZero(valor) && !obrigatorio;
    PreencherEsquerda(r.texto, min);
    return r;
  }
  switch (tipo) {
    case tcStrOrig:
      // Not trimmed, unlike the other text kinds, so a text made only of blanks does not count as
      // empty.
      r.texto = valor.EhTexto() ? std::string(valor.Texto()) : valor.AsText();
      r.vazio = r.texto.empty();
      break;
    case tcNumStr:
      r.texto = valor.EhTexto() ? std::string(Aparar(valor.Texto())) : std::string(Aparar(valor.AsText()));
      // Checked before the padding; afterwards an empty text would already hold zeros.
      r.vazio = r.texto.empty();
      PreencherEsquerda(r.texto, min);
      break;
    case tcEsp:
      r.texto = valor.EhTexto() ? std::string(Aparar(valor.Texto())) : std::string(Aparar(valor.AsText()));
      r.vazio = r.texto.empty();
      // The text is only checked: neither padding nor removal of wrong characters takes place, and
      // the caller learns of the problem through the flag.
      r.conteudoInvalido = r.texto.empty() || r.texto.find_first_not_of("0123456789") != std::string::npos;
      break;
    case tcInt:
    case tcInt64: {
      std::int64_t n = 0;
      if (!InteiroDeValor(valor, tipo == tcInt64, n)) n = 0;
      r.texto = std::to_string(n);
      // Must precede the padding: with min 3 the text would be "000" and no longer match "0".
      r.vazio = r.texto == "0" && !obrigatorio;
      PreencherEsquerda(r.texto, min);
      break;
    }
    case tcDat:
    case tcDatVcto:
    case tcDatCFe:
    case tcDatUSA:
    case tcDatBol: {
      const double d = NumeroDeValor(valor);
      // Only the day part counts, so 0.75, a time without a date, is empty as well. obrigatorio
      // plays no part for the date kinds.
      r.vazio = std::trunc(d) == 0;
      const auto p = DecodificarDataHora(d);
      if (tipo == tcDat)
        r.texto = Quatro(p.ano) + "-" + Dois(p.mes) + "-" + Dois(p.dia);
      else if (tipo == tcDatCFe)
        r.texto = Quatro(p.ano) + Dois(p.mes) + Dois(p.dia);
      else if (tipo == tcDatUSA)
        r.texto = Dois(p.mes) + "/" + Dois(p.dia) + "/" + Quatro(p.ano);
      else
        r.texto = Dois(p.dia) + "/" + Dois(p.mes) + "/" + Quatro(p.ano);
      break;
    }
    case tcDatHor:
    case tcDatHorCFe: {
      const double d = NumeroDeValor(valor);
      r.vazio = std::trunc(d) == 0;
      const auto p = DecodificarDataHora(d);
      if (tipo == tcDatHor)
        r.texto = FormatarDataHora(d);
      else
        r.texto = Quatro(p.ano) + Dois(p.mes) + Dois(p.dia) + Dois(p.hora) + Dois(p.minuto) + Dois(p.segundo);
      break;
    }
    case tcHor:
    case tcHorCFe: {
      const double d = NumeroDeValor(valor);
      const auto p = DecodificarDataHora(d);
      // The day is ignored, so midnight of any date counts as empty.
      r.vazio = p.hora == 0 && p.minuto == 0 && p.segundo == 0;
      r.texto = tipo == tcHor ? Dois(p.hora) + ":" + Dois(p.minuto) + ":" + Dois(p.segundo)
                              : Dois(p.hora) + Dois(p.minuto) + Dois(p.segundo);
      break;
    }
    case tcBool:
    case tcBoolStr: {
      bool b = false;
      // Other kinds are true when they are not zero. A text goes by its number: "1" is true, and a
      // text that is no number is false.
      if (auto pb = std::get_if<bool>(&valor.Get()))
        b = *pb;
      else
        b = !ValorZero(valor);
      r.texto = tipo == tcBool ? (b ? "true" : "false") : (b ? "1" : "0");
      r.vazio = false;
      break;
    }
    case tcStr:
    default:
      r.texto = valor.EhTexto() ? std::string(Aparar(valor.Texto())) : std::string(Aparar(valor.AsText()));
      r.vazio = r.texto.empty();
      break;
  }
  return r;
}

bool TextoXmlSimples(std::string_view texto, const TPdkXmlWriterOptions& opcoes) noexcept {
  // This test has to stay at least as strict as the steps of ProcessarTextoXml, which returns the
  // text at once when it passes. A new cleaning step there needs a matching condition here.
  if (texto.empty() || texto.front() == ' ' || texto.back() == ' ') return false;
  char anterior = 0;
  for (char ch : texto) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F || (c == ' ' && anterior == ' ' && opcoes.RetirarEspacos)) return false;
    anterior = ch;
  }
  return true;
}

std::string ProcessarTextoXml(std::string_view texto, const TPdkXmlWriterOptions& opcoes) {
  // most values are plain printable ASCII, single blanks, nothing to trim
  if (TextoXmlSimples(texto, opcoes)) return std::string(texto);
  std::string s;
  s.reserve(texto.size());
  // 1. characters: accents, non-ASCII and control characters
  if (Ascii(texto)) {
    for (char ch : texto) {
      const auto c = static_cast<unsigned char>(ch);
      // Line breaks survive this step because step 3 has to see them.
      s += (c == '\n' || c == '\r' || !ControleProibido(c)) ? ch : ' ';
    }
  } else {
    std::size_t i = 0;
    while (i < texto.size()) {
      // The decoder moves i past the character it read, and the loop depends on that to end.
      const char32_t c = DecodificarUtf8(texto, i);
      if (c == '\n' || c == '\r') {
        s += static_cast<char>(c);
      } else if (ControleProibido(c) || c == 0xFFFE || c == 0xFFFF || c == 0xFFFD) {
        s += ' ';
      } else if (opcoes.RetirarAcentos && c >= 0x7F) {
        const char b = LetraBase(c);
        s += b ? b : ' ';
      } else {
        CodificarUtf8(c, s);
      }
    }
  }
  // 2. runs of blanks
  if (opcoes.RetirarEspacos && s.find("  ") != std::string::npos) {
    // Tabs are blanks by now and merge with their neighbours. Line breaks are still in place, so
    // "a \n b" keeps a blank on each side and ends as "a ; b" with the default options.
    std::string t;
    t.reserve(s.size());
    for (char ch : s) {
      if (ch == ' ' && !t.empty() && t.back() == ' ') continue;
      t += ch;
    }
    s.swap(t);
  }
  // 3. line breaks
  if (!Aparar(s).empty() && s.find_first_of("\r\n") != std::string::npos) {
    // A text of nothing but blanks and line breaks skips this step and is trimmed to empty instead
    // of becoming ";". Otherwise breaks at the ends are replaced before the trim, so "abc\n" gives
    // "abc;".
    std::string t;
    t.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\r') {
        t += '\n';
        // CR LF is one break, so it yields a single QuebraLinha.
        if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      } else {
        t += s[i];
      }
    }
    if (opcoes.QuebraLinha != "\n") {
      std::string u;
      u.reserve(t.size());
      for (char ch : t) {
        if (ch == '\n')
          u += opcoes.QuebraLinha;
        else
          u += ch;
      }
      t.swap(u);
    }
    s.swap(t);
  }
  // 4. trim
  std::string_view a = Aparar(s);
  // The view refers to the local s, so the characters are copied out before s goes away.
  if (a.size() != s.size()) return std::string(a);
  return s;
}

std::string TextoXmlSeguro(std::string_view texto) {
  // Pure ASCII without forbidden controls is returned directly; other texts are decoded and
  // encoded again. Markup characters such as '<' and '&' pass through unchanged on both routes.
  bool limpo = true;
  for (char ch : texto) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) {
      limpo = false;
      break;
    }
  }
  if (limpo) return std::string(texto);
  std::string out;
  out.reserve(texto.size());
  std::size_t i = 0;
  while (i < texto.size()) {
    const char32_t c = DecodificarUtf8(texto, i);
    const bool permitido = c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
    if (permitido)
      CodificarUtf8(c, out);
    else
      out += ' ';
  }
  return out;
}

namespace {
void SubstituirTodos(std::string& s, std::string_view de, std::string_view para) {
  if (de.empty()) return;
  std::size_t pos = 0;
  while ((pos = s.find(de, pos)) != std::string::npos) {
    s.replace(pos, de.size(), para);
    // The search resumes behind the inserted text, so a replacement that contains its own
    // placeholder cannot loop forever.
    pos += para.size();
  }
}
}  // namespace

std::string FormatarAlerta(std::string_view formato, std::string_view id, std::string_view tag,
                           std::string_view descricao, std::string_view mensagem) {
  std::string s(formato);
  // Each step scans the whole line again, so a later placeholder inside an inserted value is
  // replaced too: a message with %DESCRICAO% in it receives the description.
  SubstituirTodos(s, "%TAG%", tag);
  SubstituirTodos(s, "%ID%", id);
  SubstituirTodos(s, "%MSG%", mensagem);
  SubstituirTodos(s, "%DESCRICAO%", Aparar(descricao));
  return s;
}

int ComprimentoTexto(std::string_view texto) noexcept {
  // Counts the bytes that do not have the form 10xxxxxx, which continue a character in UTF-8:
  // "São" has four bytes and length 3.
  int n = 0;
  for (char ch : texto)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

std::string_view Aparar(std::string_view texto) noexcept {
  // The comparison is unsigned because bytes from 0x80 up could be negative as char and would be
  // trimmed off accented text. The result is a view into the argument.
  std::size_t a = 0, b = texto.size();
  while (a < b && static_cast<unsigned char>(texto[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(texto[b - 1]) <= ' ') --b;
  return texto.substr(a, b - a);
}

// Works on ASCII bytes, so an accented letter is dropped and not converted: "São 1" gives "So1".
std::string SomenteLetrasENumeros(std::string_view texto) {
  std::string r;
  for (char c : texto)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) r += c;
  return r;
}

std::string SoDigitos(std::string_view texto) { return morvela::text::DigitsOnly(texto); }

}  // namespace xmlregras
}  // namespace morvela::fiscal
