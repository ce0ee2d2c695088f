#pragma once
// Element rules shared by the XML writers: how a value of each field kind
// becomes element text, when a value counts as empty, the cleaning of text
// values (accents, blanks, line breaks, control characters) and the text of
// an alert line.
//
// Everything here is a pure function of its arguments; the element builder
// that applies these rules is TPdkXmlWriter (XmlElementRulesWriter.h).
//
// Include as: #include "fiscal/document/XmlElementRules.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

// Alert messages of the element builder.
inline constexpr std::string_view kMsgNenhumValor = "Nenhum valor informado";
inline constexpr std::string_view kMsgTamanhoMenor = "Tamanho menor que o mínimo permitido";
inline constexpr std::string_view kMsgTamanhoMaior = "Tamanho maior que o máximo permitido";
inline constexpr std::string_view kMsgConteudoInvalido = "Conteúdo inválido";
inline constexpr std::string_view kMsgOcorrenciasMaior = "Número de ocorrências maior que o máximo permitido - Máximo ";

inline constexpr std::string_view kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

// Options of a writer and their defaults.
struct TPdkXmlWriterOptions {
  virtual ~TPdkXmlWriterOptions() = default;

  char DecimalChar = '.';         // separator of every decimal value
  bool SomenteValidar = false;    // alerts only, no elements
  bool RetirarEspacos = true;     // runs of blanks become one blank
  bool RetirarAcentos = true;     // accents removed, other non-ASCII becomes a blank
  bool IdentarXML = false;        // no effect: the output is never indented
  bool SuprimirDecimais = false;  // a decimal without fraction is written as an integer
  std::string FormatoAlerta{kFormatoAlertaPadrao};
  std::string QuebraLinha = ";";  // replaces a line break inside a text value
};

// The value handed to the element builder. The field kind decides how it is
// read: a date kind reads a number as a TDateTime, an integer kind converts a
// text, and so on.
class XmlValue {
 public:
  XmlValue() = default;
  // Texts are referred to, not copied, when they outlive the call (the value
  // only lives for one AddNode); a temporary std::string is kept.
  XmlValue(const char* s) : v_(std::string_view(s ? s : "")) {}
  XmlValue(const std::string& s) : v_(std::string_view(s)) {}
  XmlValue(std::string&& s) : v_(std::move(s)) {}
  XmlValue(std::string_view s) : v_(s) {}
  XmlValue(int i) : v_(static_cast<std::int64_t>(i)) {}
  XmlValue(std::int64_t i) : v_(i) {}
  XmlValue(double d) : v_(d) {}
  XmlValue(Currency c) : v_(c) {}
  XmlValue(bool b) : v_(b) {}

  using Storage = std::variant<std::monostate, std::string, std::string_view, std::int64_t, double, Currency, bool>;
  const Storage& Get() const noexcept { return v_; }

  // The text of a text value (empty for other values).
  std::string_view Texto() const noexcept;
  bool EhTexto() const noexcept { return v_.index() == 1 || v_.index() == 2; }

  // The value as plain text: texts unchanged, numbers with '.' and no more
  // decimals than needed, Booleans "true"/"false".
  std::string AsText() const;

 private:
  Storage v_;
};

// Text of a value for one field kind, before text processing.
struct XmlFieldText {
  std::string texto;
  bool vazio = false;             // an optional element with this value is left out
  bool conteudoInvalido = false;  // tcEsp: empty or not all digits
};

// The rules themselves, in their own namespace so their short names meet no
// other helper of the folder.
namespace xmlregras {

// `min` is the minimum length as the builder uses it (already raised by one
// for the decimal kinds when decimals are not suppressed); `obrigatorio` is the
// occurrence (an optional integer 0 counts as empty).
XmlFieldText FormatarCampo(TPdkTipoCampo tipo, const XmlValue& valor, int min, bool obrigatorio,
                           const TPdkXmlWriterOptions& opcoes);

// Number of decimals of a decimal kind (tcDe2 gives 2 ...); -1 for other kinds.
int CasasDecimais(TPdkTipoCampo tipo) noexcept;

// A decimal value rounded half away from zero to `casas` decimals, with
// `separador`, no grouping, at least one integer digit ("0.50", "-1234.5000").
// With `suprimirDecimais` a value without fraction is written as an integer.
std::string FormatarDecimal(const XmlValue& valor, int casas, char separador = '.', bool suprimirDecimais = false);
std::string FormatarDecimal(Currency valor, int casas, char separador = '.', bool suprimirDecimais = false);
std::string FormatarDecimal(double valor, int casas, char separador = '.', bool suprimirDecimais = false);

// Calendar parts of a TDateTime (days from 1899-12-30; the fraction is the
// time of day), to the second.
struct XmlDateParts {
  int ano = 1899, mes = 12, dia = 30, hora = 0, minuto = 0, segundo = 0;
};
XmlDateParts DecodificarDataHora(TDateTime valor) noexcept;
// TDateTime of a calendar date and time.
TDateTime CodificarDataHora(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0) noexcept;
std::string FormatarData(TDateTime valor);      // YYYY-MM-DD
std::string FormatarDataHora(TDateTime valor);  // YYYY-MM-DDThh:nn:ss
std::string FormatarHora(TDateTime valor);      // hh:nn:ss

// The text processing of element values: with RetirarAcentos accented letters
// lose their accent and every other character outside printable ASCII becomes
// a blank; with RetirarEspacos runs of blanks become one; line breaks become
// QuebraLinha; the result is trimmed. Control characters (backspace, tab ...)
// always become blanks, so they never reach the XML.
std::string ProcessarTextoXml(std::string_view texto, const TPdkXmlWriterOptions& opcoes);
// True when the processing would leave the text as it is (printable ASCII,
// single blanks, nothing to trim).
bool TextoXmlSimples(std::string_view texto, const TPdkXmlWriterOptions& opcoes) noexcept;

// Makes any UTF-8 text safe as XML character data: bytes that are not valid
// UTF-8 are read as Windows-1252, characters that XML does not allow (control
// characters other than tab, line feed and carriage return, U+FFFE, U+FFFF)
// become blanks. Valid text comes back unchanged.
std::string TextoXmlSeguro(std::string_view texto);

// One alert line: FormatoAlerta with %TAG%, %ID%, %MSG% and %DESCRICAO%
// (trimmed) replaced, in this order. Other placeholders stay as they are.
std::string FormatarAlerta(std::string_view formato, std::string_view id, std::string_view tag,
                           std::string_view descricao, std::string_view mensagem);

// Length of a UTF-8 text in characters.
int ComprimentoTexto(std::string_view texto) noexcept;

// Trims characters up to the blank (control characters included) at both ends.
std::string_view Aparar(std::string_view texto) noexcept;

// The letters and digits of a text, in order.
std::string SomenteLetrasENumeros(std::string_view texto);
// The digits 0-9 of a text, in order.
std::string SoDigitos(std::string_view texto);

}  // namespace xmlregras
}  // namespace morvela::fiscal
