#pragma once
// Value rules of the NF-e reader (not part of its interface): element lookup
// among direct children by exact local name, the element's whole text with
// entities resolved, and the conversion of that text by field kind.
//
// Include as: #include "fiscal/document/NFeXmlReaderValues.h"

#include <libxml/tree.h>

#include <string>
#include <string_view>

#include "fiscal/document/ModelTypes.h"
#include "fiscal/document/XmlElementRules.h"

namespace morvela::fiscal::nfeleitura {

using No = const xmlNode;

// Exact name comparison, inline: most candidates differ in the first letters.
inline bool MesmoNome(No* n, const char* nome) noexcept {
  if (n->type != XML_ELEMENT_NODE || !n->name) return false;
  const unsigned char* a = n->name;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(nome);
  while (*b && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// First element child named `nome` (letter case counts, namespaces ignored).
inline No* Filho(No* pai, const char* nome) noexcept {
  if (!pai) return nullptr;
  for (No* c = pai->children; c; c = c->next)
    if (MesmoNome(c, nome)) return c;
  return nullptr;
}

// Calls f(child) for every element child named `nome`, in document order.
template <class F>
void ParaCada(No* pai, const char* nome, F&& f) {
  if (!pai) return;
  for (No* c = pai->children; c; c = c->next)
    if (MesmoNome(c, nome)) f(c);
}

// Leading and trailing characters up to the blank removed (control characters too).
using xmlregras::Aparar;

// The whole text of an element (all its descendants), trimmed. The view points
// into the document or into `buffer`; a null element gives the empty text.
std::string_view Conteudo(No* elemento, std::string& buffer);

// Text value of an element (tcStr, tcEsp, tcStrOrig).
std::string Texto(No* elemento);
inline std::string Texto(No* pai, const char* nome) { return Texto(Filho(pai, nome)); }

// tcInt: the digits of the text read as an integer, 0 when there are none
// or the value does not fit in 32 bits.
int InteiroDe(std::string_view texto) noexcept;
int Inteiro(No* elemento);
inline int Inteiro(No* pai, const char* nome) { return Inteiro(Filho(pai, nome)); }

// Decimal text: '.' and ',' both separate the decimals; of several
// separators only the last counts. Returns the normalised text ("1234.56"),
// or an empty text when nothing numeric is left.
std::string NormalizarDecimal(std::string_view texto);
// Decimal kinds into a double (all digits), 0 when the text is no number.
double DecimalDe(std::string_view texto) noexcept;
double Decimal(No* elemento);
inline double Decimal(No* pai, const char* nome) { return Decimal(Filho(pai, nome)); }
// Decimal kinds into Currency (rounded to four decimals), 0 when no number.
Currency MoedaDe(std::string_view texto) noexcept;
Currency Moeda(No* elemento);
inline Currency Moeda(No* pai, const char* nome) { return Moeda(Filho(pai, nome)); }

// tcDat/tcDatHor: "YYYY-MM-DD" or "DD/MM/YYYY", then "T" or a blank and
// "hh:mm[:ss]"; fractions of a second, a trailing "Z" or a UTC offset are
// dropped (wall-clock time as written). Empty text and year 0000 give 0.
// Anything else raises EConvertError.
TDateTime DataHoraDe(std::string_view texto);
TDateTime DataHora(No* elemento);
inline TDateTime DataHora(No* pai, const char* nome) { return DataHora(Filho(pai, nome)); }
// tcHor: "hh:mm:ss" by position; seconds that are no number count as 0.
TDateTime HoraDe(std::string_view texto);
TDateTime Hora(No* elemento);
inline TDateTime Hora(No* pai, const char* nome) { return Hora(Filho(pai, nome)); }
// A date in exactly the form "YYYY-MM-DD"; anything else raises EConvertError.
TDateTime DataIsoEstrita(std::string_view texto);

// The strict integer of an attribute (an optional sign and digits, 32 bits);
// anything else raises EConvertError.
int InteiroEstrito(std::string_view texto);
// The strict decimal of versao ("4.00" or "4,00"); raises EConvertError.
double DecimalEstrito(std::string_view texto);

// Attribute value as written (entities resolved); `existe` tells whether
// the attribute is there.
std::string Atributo(No* elemento, const char* nome, bool* existe = nullptr);
bool TemAtributos(No* elemento) noexcept;

// Entity names that still stand spelled out in a text ("&amp;", "&eacute;"
// ...) turned into their characters.
std::string SubstituirEntidades(std::string texto);

// Code text of an element for a code conversion (trimmed; empty when missing).
inline std::string_view Codigo(No* pai, const char* nome, std::string& buffer) {
  return Conteudo(Filho(pai, nome), buffer);
}

// Lenient conversion: the converter's "found" flag is ignored.
template <class E>
E Leniente(E (*converter)(bool&, std::string_view), No* pai, const char* nome) {
  std::string buffer;
  bool ok = false;
  return converter(ok, Codigo(pai, nome, buffer));
}

// Strict conversion: an unknown code raises EPdkException.
template <class E>
E Estrito(E (*converter)(std::string_view), No* pai, const char* nome) {
  std::string buffer;
  return converter(Codigo(pai, nome, buffer));
}

// The CNPJ of a node, or its CPF when the CNPJ is empty.
std::string CNPJCPF(No* pai);

}  // namespace morvela::fiscal::nfeleitura
