/*
 * Extracts one element from XML text by plain string search, without parsing. InserirNameSpace
 * first looks for a start tag directly followed by xmlns and copies that element whole. Failing
 * that, ConteudoDoElemento finds the content by tag name and a new start tag with the namespace is
 * put around it. Declaracao puts the XML declaration in front in both cases.
 */
#include "fiscal/document/XmlNamespace.h"

#include "platform/types/BuscaTexto.h"

namespace morvela::fiscal {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool IgualSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Bytes from 0x80 up count as name characters, so a multi-byte UTF-8 letter does not end a name
// early.
bool CaractereDeNome(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// Position of the tag name at `pos` (just after '<' or "</"): the whole name,
// then its local part after an optional prefix.
bool NomeConfere(std::string_view xml, std::size_t pos, std::string_view tag, std::size_t& fimNome) {
  std::size_t fim = pos;
  while (fim < xml.size() && CaractereDeNome(xml[fim])) ++fim;
  std::string_view nome = xml.substr(pos, fim - pos);
  // Compares only what follows the last colon: "nfe:NFe" matches the tag NFe. fimNome still marks
  // the end of the whole name, prefix included.
  const auto doisPontos = nome.rfind(':');
  if (doisPontos != std::string_view::npos) nome = nome.substr(doisPontos + 1);
  fimNome = fim;
  return IgualSemCaixa(nome, tag);
}

std::string Declaracao(std::string_view xml) {
  const auto ini = xml.find("<?");
  if (ini == std::string_view::npos) return {};
  const auto fim = xml.find("?>", ini + 2);
  if (fim == std::string_view::npos) return {};
  return std::string(xml.substr(ini, fim + 2 - ini));
}

// Content of the first element named `tag` (any case, any prefix).
std::string_view ConteudoDoElemento(std::string_view xml, std::string_view tag) {
  std::size_t pos = 0;
  while ((pos = xml.find('<', pos)) != std::string_view::npos) {
    std::size_t fimNome = 0;
    // The last test rejects empty names, as found after the opening bracket of a comment or a
    // declaration.
    if (pos + 1 < xml.size() && xml[pos + 1] != '/' && NomeConfere(xml, pos + 1, tag, fimNome) && fimNome > pos + 1) {
      const auto fimTag = xml.find('>', fimNome);
      if (fimTag == std::string_view::npos || xml[fimTag - 1] == '/') return {};
      const std::size_t inicioConteudo = fimTag + 1;
      std::size_t busca = inicioConteudo;
      while ((busca = xml.find("</", busca)) != std::string_view::npos) {
        std::size_t fimFecho = 0;
        // The first matching end tag closes the element; nesting of the same name is not counted.
        // The bracket must follow the name at once.
        if (NomeConfere(xml, busca + 2, tag, fimFecho) && fimFecho < xml.size() && xml[fimFecho] == '>')
          return xml.substr(inicioConteudo, busca - inicioConteudo);
        busca += 2;
      }
      return {};
    }
    ++pos;
  }
  return {};
}

}  // namespace

std::string InserirNameSpace(std::string_view xml, std::string_view tag, std::string_view ns) {
  const std::string abertura = "<" + std::string(tag) + " xmlns";
  const auto ini = text::Encontra(xml, abertura);
  if (ini != std::string_view::npos) {
    const std::string fecho = "</" + std::string(tag) + ">";
    const auto fim = text::Encontra(xml, fecho, ini);
    if (fim != std::string_view::npos) return Declaracao(xml) + std::string(xml.substr(ini, fim + fecho.size() - ini));
  }
  const std::string_view conteudo = ConteudoDoElemento(xml, tag);
  // An element that is present but has no content gives the same empty result as a missing one.
  if (conteudo.empty()) return {};
  std::string r = Declaracao(xml);
  r += "<";
  r += tag;
  r += " xmlns=\"";
  r += ns;
  r += "\">";
  r += conteudo;
  r += "</";
  r += tag;
  r += ">";
  return r;
}

}  // namespace morvela::fiscal
