/*
 * Brings XML text to UTF-8 with one declaration in front, by testing the existing declaration,
 * removing it and converting the rest. ComDeclaracaoUTF8 drives the other functions, and SemBOM
 * must come first there: SemDeclaracao skips white space but not a byte-order mark, so the old
 * declaration would stay behind the new one.
 */
#include "fiscal/services/XmlDeclaracao.h"

#include <cctype>

#include "platform/types/TextEncoding.h"

namespace morvela::fiscal {

namespace {
std::string Minusculas(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

bool DeclaraUTF8(std::string_view xml) {
  const std::string inicio = Minusculas(xml.substr(0, 50));
  const auto p = inicio.find("encoding");
  return p != std::string::npos && inicio.find("utf-8", p) != std::string::npos;
}

std::string_view SemBOM(std::string_view xml) {
  if (xml.size() >= 3 && static_cast<unsigned char>(xml[0]) == 0xEF && static_cast<unsigned char>(xml[1]) == 0xBB &&
      static_cast<unsigned char>(xml[2]) == 0xBF)
    xml.remove_prefix(3);
  return xml;
}

std::string SemDeclaracao(std::string_view xml) {
  std::size_t i = 0;
  while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i]))) ++i;
  // Without a closing "?>" nothing but the leading white space is removed.
  if (xml.substr(i, 5) == "<?xml") {
    const auto fim = xml.find("?>", i);
    if (fim != std::string_view::npos) {
      i = fim + 2;
      while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i]))) ++i;
    }
  }
  return std::string(xml.substr(i));
}

std::string ComDeclaracaoUTF8(std::string_view xml, bool ehUTF8) {
  xml = SemBOM(xml);
  // The declaration alone is not enough: text that claims UTF-8 but holds invalid bytes goes on to
  // be converted.
  if (DeclaraUTF8(xml) && text::IsValidUtf8(xml)) return std::string(xml);
  const std::string corpo = SemDeclaracao(xml);
  const std::string utf8 = ehUTF8 ? text::ToUtf8FromUnknown(corpo) : text::Cp1252ToUtf8(corpo);
  return std::string(kDeclaracaoUTF8) + utf8;
}

}  // namespace morvela::fiscal
