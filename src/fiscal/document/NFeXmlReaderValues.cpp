// Value rules of the NF-e reader: element text, numbers, dates and times.
#include "fiscal/document/NFeXmlReaderValues.h"
#include "platform/xml/XmlDocument.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "fiscal/document/NFeXmlReader.h"
#include "platform/types/Digits.h"

namespace morvela::fiscal::nfeleitura {

namespace {

constexpr auto Digito = text::IsDigit;

// Value of a run of digits; false when a character is no digit or the run is empty.
bool Digitos(std::string_view s, int& valor) noexcept {
  // Nine digits at most: 999999999 fits in an int, so the loop needs no overflow test. On failure
  // valor is not written.
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (!Digito(c)) return false;
    v = v * 10 + (c - '0');
  }
  valor = v;
  return true;
}

std::string Citado(std::string_view texto) { return "'" + std::string(texto) + "'"; }

[[noreturn]] void DataInvalida(std::string_view texto) {
  throw EConvertError(Citado(texto) + " não é uma data válida");
}
[[noreturn]] void HoraInvalida(std::string_view texto) {
  throw EConvertError(Citado(texto) + " não é uma hora válida");
}

// Days from 1899-12-30 of a calendar date; false when the date does not exist.
bool DiasDaData(int ano, int mes, int dia, double& dias) noexcept {
  using namespace std::chrono;
  // The lower bounds come before the casts to unsigned, where a negative number would turn into a
  // large one. The upper bound of the day depends on month and year and is left to ok(), which
  // refuses 30 February.
  if (ano < 1 || ano > 9999 || mes < 1 || mes > 12 || dia < 1) return false;
  const year_month_day ymd{year{ano}, month{static_cast<unsigned>(mes)}, day{static_cast<unsigned>(dia)}};
  if (!ymd.ok()) return false;
  // Day 0 is 1899-12-30, hence 1900-01-01 gives 2; earlier dates give negative counts.
  const auto base = sys_days{year{1899} / December / 30};
  dias = static_cast<double>((sys_days{ymd} - base).count());
  return true;
}

// The date with a time of day, the time as the fraction (away from day 0,
// as date-times before 1899-12-30 count it).
TDateTime Compor(double dias, int hora, int minuto, int segundo) noexcept {
  // Seconds since midnight over the 86400 of a day: 06:00:00 gives 0.25. On day 2 that makes 2.25,
  // on day -1 it makes -1.25.
  const double fracao = (hora * 3600.0 + minuto * 60.0 + segundo) / 86400.0;
  return dias < 0 ? dias - fracao : dias + fracao;
}

// "hh:mm" or "hh:mm:ss"; false when malformed or out of range.
bool LerHorario(std::string_view t, int& h, int& m, int& s) noexcept {
  // Preset because the short form "hh:mm" has no seconds to read.
  s = 0;
  // The length is settled first, so that the fixed positions used below exist.
  if (t.size() != 5 && t.size() != 8) return false;
  if (t[2] != ':' || (t.size() == 8 && t[5] != ':')) return false;
  if (!Digitos(t.substr(0, 2), h) || !Digitos(t.substr(3, 2), m)) return false;
  if (t.size() == 8 && !Digitos(t.substr(6, 2), s)) return false;
  return h < 24 && m < 60 && s < 60;
}

}  // namespace

// Returns the trimmed text without copying where it can. The view points into the node or into
// buffer, so it is valid while both the document and buffer live unchanged; callers that keep the
// text must copy it. A null or childless element gives an empty view.
std::string_view Conteudo(No* elemento, std::string& buffer) {
  if (!elemento || !elemento->children) return {};
  No* c = elemento->children;
  // Usual case, a single text or CDATA child: its content is used in place and buffer is not
  // touched.
  if (!c->next && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)) {
    const char* t = reinterpret_cast<const char*>(c->content);
    return t ? Aparar(t) : std::string_view();
  }
  // Mixed content, entity references, comments: the text of all descendants.
  buffer = xml::TextoLiberado(xmlNodeGetContent(elemento));
  return Aparar(buffer);
}

// Makes the copy that Conteudo avoids, since its view could point into the local buffer that dies
// here.
std::string Texto(No* elemento) {
  std::string buffer;
  const std::string_view v = Conteudo(elemento, buffer);
  return std::string(v);
}

// Lenient reading: characters that are no digits are skipped, sign included, so "1.234" gives 1234
// and "-5" gives 5. Empty text gives 0. InteiroEstrito is the counterpart that throws.
int InteiroDe(std::string_view texto) noexcept {
  std::int64_t v = 0;
  for (char c : texto) {
    if (!Digito(c)) continue;
    v = v * 10 + (c - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however long the text is;
    // "2147483648" gives 0.
    if (v > std::numeric_limits<std::int32_t>::max()) return 0;
  }
  return static_cast<int>(v);
}

int Inteiro(No* elemento) {
  std::string buffer;
  return InteiroDe(Conteudo(elemento, buffer));
}

// Makes '.' the decimal separator and drops grouping. "1.234,56" first becomes "1.234.56", then
// loses every point but the last: "1234.56". A lone separator counts as decimal, so "1.234" stays
// as it is.
std::string NormalizarDecimal(std::string_view texto) {
  std::string s(Aparar(texto));
  std::size_t ultimo = std::string::npos;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ',') s[i] = '.';
    if (s[i] == '.') ultimo = i;
  }
  if (ultimo == std::string::npos) return s;
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] != '.' || i == ultimo) r += s[i];
  return r;
}

namespace {

// Plain decimal text as the writer makes it: an optional minus, digits and at
// most one '.'; such text needs no normalising.
bool DecimalSimples(std::string_view s) noexcept {
  if (s.empty()) return false;
  bool ponto = false, digito = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (Digito(c))
      digito = true;
    else if (c == '.' && !ponto)
      ponto = true;
    else if (!(c == '-' && i == 0))
      return false;
  }
  // At least one digit is demanded, which rules out "-", "." and "-.".
  return digito;
}

// A number in plain notation (sign, digits, '.', exponent); false otherwise.
bool NumeroDouble(std::string_view s, double& valor) noexcept {
  // std::from_chars does not accept a leading plus, so it is removed beforehand.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  // Keeps out words such as "inf" and "nan", which from_chars would accept as numbers.
  for (char c : s)
    if (!(Digito(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  double v = 0;
  const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // The whole text must be consumed: for "1.2.3" the parse stops at the second point and the
  // number is refused. valor is written on success alone.
  if (erro != std::errc() || fim != s.data() + s.size() || !std::isfinite(v)) return false;
  valor = v;
  return true;
}

}  // namespace

// Text that is no number gives 0.0, so the caller cannot tell it from a written zero;
// DecimalEstrito throws instead. Plain text is parsed directly, which saves building the
// normalised string.
double DecimalDe(std::string_view texto) noexcept {
  try {
    double v = 0;
    const std::string_view aparado = Aparar(texto);
    if (DecimalSimples(aparado)) return NumeroDouble(aparado, v) ? v : 0.0;
    return NumeroDouble(NormalizarDecimal(aparado), v) ? v : 0.0;
  } catch (...) {  // allocation only
    return 0.0;
  }
}

double Decimal(No* elemento) {
  std::string buffer;
  return DecimalDe(Conteudo(elemento, buffer));
}

// Tries the exact routes before the inexact one: the text as it stands, then normalised, and
// finally through a double. Empty or unusable text ends as a default Currency, not as an
// exception.
Currency MoedaDe(std::string_view texto) noexcept {
  try {
    const std::string_view aparado = Aparar(texto);
    if (aparado.empty()) return Currency();
    Currency c;
    if (DecimalSimples(aparado) && Currency::TryParsePlain(aparado, c)) return c;
    const std::string s = NormalizarDecimal(aparado);
    if (s.empty()) return Currency();
    if (Currency::TryParsePlain(s, c)) return c;
    // Reached by text that TryParsePlain refuses even after normalising; a binary double stands in
    // between here, so the exactness of the routes above is not guaranteed.
    double v = 0;
    if (!NumeroDouble(s, v)) return Currency();
    return Currency::FromDouble(v);
  } catch (...) {  // out of the money range: not a usable number
    return Currency();
  }
}

Currency Moeda(No* elemento) {
  std::string buffer;
  return MoedaDe(Conteudo(elemento, buffer));
}

// Accepts "yyyy-mm-dd" or "dd/mm/yyyy", optionally followed by 'T' or a space and a time. Empty
// text gives 0, while malformed text throws with the whole value in the message.
TDateTime DataHoraDe(std::string_view texto) {
  const std::string_view s = Aparar(texto);
  if (s.empty()) return 0;
  const std::size_t sep = s.find_first_of("T ");
  const std::string_view data = s.substr(0, sep);
  int ano = 0, mes = 0, dia = 0;
  // The length is checked before the separators are indexed; the position of the separators then
  // tells which layout it is.
  if (data.size() == 10 && data[4] == '-' && data[7] == '-') {
    if (!Digitos(data.substr(0, 4), ano) || !Digitos(data.substr(5, 2), mes) || !Digitos(data.substr(8, 2), dia))
      DataInvalida(s);
  } else if (data.size() == 10 && data[2] == '/' && data[5] == '/') {
    if (!Digitos(data.substr(6, 4), ano) || !Digitos(data.substr(3, 2), mes) || !Digitos(data.substr(0, 2), dia))
      DataInvalida(s);
  } else {
    DataInvalida(s);
  }
  // Has to precede DiasDaData, which refuses years below 1 and would turn this placeholder into an
  // error.
  if (ano == 0) return 0;  // "0000-00-00": no date
  double dias = 0;
  if (!DiasDaData(ano, mes, dia, dias)) DataInvalida(s);
  if (sep == std::string_view::npos) return dias;

  // For "2024-03-05T10:20:30-03:00" this is "10:20:30-03:00"; the cut at the last sign leaves
  // "10:20:30". The search runs on the time part, so the hyphens of the date do not interfere.
  std::string_view hora = Aparar(s.substr(sep + 1));
  // Offset or "Z": dropped, the wall-clock time stays as written.
  if (!hora.empty() && (hora.back() == 'Z' || hora.back() == 'z')) {
    hora.remove_suffix(1);
  } else {
    const std::size_t sinal = hora.find_last_of("+-");
    if (sinal != std::string_view::npos) hora = hora.substr(0, sinal);
  }
  // Fractions of a second are discarded, not rounded: "10:20:30.987" becomes "10:20:30".
  const std::size_t fracao = hora.find_first_of(".,");
  if (fracao != std::string_view::npos) hora = hora.substr(0, fracao);
  int h = 0, m = 0, sec = 0;
  // A separator with nothing after it also fails here, since an empty time has neither of the
  // accepted lengths.
  if (!LerHorario(hora, h, m, sec)) DataInvalida(s);
  return Compor(dias, h, m, sec);
}

TDateTime DataHora(No* elemento) {
  std::string buffer;
  return DataHoraDe(Conteudo(elemento, buffer));
}

// Time alone, as a fraction of a day: 18:00:00 gives 0.75. Hour, minute and second are taken from
// fixed positions, and the characters between them are not examined.
TDateTime HoraDe(std::string_view texto) {
  const std::string_view s = Aparar(texto);
  if (s.empty()) return 0;
  // Returns an empty piece beyond the end, because substr would throw std::out_of_range for a
  // start past the size.
  auto parte = [&](std::size_t inicio) { return inicio < s.size() ? s.substr(inicio, 2) : std::string_view(); };
  int h = 0, m = 0, sec = 0;
  if (!Digitos(parte(0), h) || !Digitos(parte(3), m)) HoraInvalida(s);
  // Seconds are optional: missing or unreadable ones count as 0, whereas hour and minute must be
  // readable.
  if (!Digitos(parte(6), sec)) sec = 0;
  if (h > 23 || m > 59 || sec > 59) HoraInvalida(s);
  return (h * 3600.0 + m * 60.0 + sec) / 86400.0;
}

TDateTime Hora(No* elemento) {
  std::string buffer;
  return HoraDe(Conteudo(elemento, buffer));
}

// Stricter than DataHoraDe: no trimming, no slashes, no time, and empty text throws instead of
// giving 0. The length test comes first and protects the indexing after it.
TDateTime DataIsoEstrita(std::string_view texto) {
  int ano = 0, mes = 0, dia = 0;
  double dias = 0;
  if (texto.size() != 10 || texto[4] != '-' || texto[7] != '-' || !Digitos(texto.substr(0, 4), ano) ||
      !Digitos(texto.substr(5, 2), mes) || !Digitos(texto.substr(8, 2), dia) || !DiasDaData(ano, mes, dia, dias))
    DataInvalida(texto);
  return dias;
}

int InteiroEstrito(std::string_view texto) {
  const std::string_view s = Aparar(texto);
  std::string_view d = s;
  bool negativo = false;
  if (!d.empty() && (d.front() == '-' || d.front() == '+')) {
    negativo = d.front() == '-';
    d.remove_prefix(1);
  }
  std::int64_t v = 0;
  // Ten digits always fit in 64 bits, so the loop cannot overflow and the 32-bit range can be
  // tested once at the end.
  bool ok = !d.empty() && d.size() <= 10;
  for (char c : d) {
    if (!ok) break;
    if (!Digito(c))
      ok = false;
    else
      v = v * 10 + (c - '0');
  }
  // The sign is applied before the range test, so "-2147483648" is accepted while "2147483648"
  // throws.
  if (negativo) v = -v;
  if (!ok || v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
    throw EConvertError(Citado(texto) + " não é um valor inteiro válido");
  return static_cast<int>(v);
}

// Normalises like DecimalDe, so "1.234,5" is accepted as 1234.5, but empty or unreadable text
// throws. The message quotes the text as received.
double DecimalEstrito(std::string_view texto) {
  double v = 0;
  if (!NumeroDouble(NormalizarDecimal(texto), v))
    throw EConvertError(Citado(texto) + " não é um valor de ponto flutuante válido");
  return v;
}

// Returns the value untrimmed, unlike Texto. existe may be null; when given, it tells a missing
// attribute from an empty one, as both return an empty string.
std::string Atributo(No* elemento, const char* nome, bool* existe) {
  if (existe) *existe = false;
  if (!elemento) return {};
  for (const xmlAttr* a = elemento->properties; a; a = a->next) {
    if (std::strcmp(reinterpret_cast<const char*>(a->name), nome) != 0) continue;
    if (existe) *existe = true;
    // A single text node is copied directly; a value split over several nodes or holding entity
    // references goes through libxml2 below, which joins the pieces.
    if (a->children && !a->children->next && a->children->type == XML_TEXT_NODE && a->children->content)
      return reinterpret_cast<const char*>(a->children->content);
    return xml::TextoLiberado(xmlNodeListGetString(elemento->doc, a->children, 1));
  }
  return {};
}

bool TemAtributos(No* elemento) noexcept { return elemento && elemento->properties; }

std::string SubstituirEntidades(std::string texto) {
  if (texto.find('&') == std::string::npos) return texto;
  // Applied in this order over the whole text. As "&amp;" comes first, "&amp;lt;" turns into
  // "&lt;" and then into "<".
  static constexpr std::pair<std::string_view, std::string_view> kTrocas[] = {
      {"&amp;", "&"},    {"&lt;", "<"},     {"&gt;", ">"},     {"&quot;", "\""},  {"&#39;", "'"},    {"&#45;", "-"},
      {"&aacute;", "á"}, {"&Aacute;", "Á"}, {"&acirc;", "â"},  {"&Acirc;", "Â"},  {"&atilde;", "ã"}, {"&Atilde;", "Ã"},
      {"&agrave;", "à"}, {"&Agrave;", "À"}, {"&eacute;", "é"}, {"&Eacute;", "É"}, {"&ecirc;", "ê"},  {"&Ecirc;", "Ê"},
      {"&iacute;", "í"}, {"&Iacute;", "Í"}, {"&oacute;", "ó"}, {"&Oacute;", "Ó"}, {"&otilde;", "õ"}, {"&Otilde;", "Õ"},
      {"&ocirc;", "ô"},  {"&Ocirc;", "Ô"},  {"&uacute;", "ú"}, {"&Uacute;", "Ú"}, {"&uuml;", "ü"},   {"&Uuml;", "Ü"},
      {"&ccedil;", "ç"}, {"&Ccedil;", "Ç"}, {"&apos;", "'"}};
  for (const auto& [de, para] : kTrocas) {
    std::size_t pos = 0;
    while ((pos = texto.find(de, pos)) != std::string::npos) {
      texto.replace(pos, de.size(), para);
      // Continues after the inserted text, so a replacement is not examined again for the same
      // entity: "&amp;amp;" ends as "&amp;".
      pos += para.size();
    }
  }
  return texto;
}

// Prefers the CNPJ and falls back to the CPF when it is missing or blank; with neither, the result
// is empty. The caller is not told which of the two it received.
std::string CNPJCPF(No* pai) {
  std::string cnpj = Texto(pai, "CNPJ");
  if (!Aparar(cnpj).empty()) return cnpj;
  return Texto(pai, "CPF");
}

}  // namespace morvela::fiscal::nfeleitura
