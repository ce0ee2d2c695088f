#include "platform/dfe/Canonicalization.h"

#include <libxml/c14n.h>
#include <libxml/xmlIO.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dfe/DFeExceptions.h"
#include "platform/dfe/XmlSupport.h"
#include "platform/xml/C14NEscape.h"

namespace morvela::dfe {
namespace {

// ---- libxml2's general path

struct Escopo {
  xmlNodePtr alvo;
  xmlNodePtr excluido;
};

bool Dentro(xmlNodePtr no, xmlNodePtr ancestral) {
  for (; no; no = no->parent)
    if (no == ancestral) return true;
  return false;
}

int Visivel(void* dados, xmlNodePtr no, xmlNodePtr pai) {
  const auto* escopo = static_cast<const Escopo*>(dados);
  // Namespace nodes are judged by the element they belong to.
  xmlNodePtr referencia = (no != nullptr && no->type == XML_NAMESPACE_DECL) ? pai : no;
  if (referencia == nullptr) return 0;
  if (escopo->excluido && Dentro(referencia, escopo->excluido)) return 0;
  if (escopo->alvo && !Dentro(referencia, escopo->alvo)) return 0;
  return 1;
}

// Output callback of libxml2: a failure to grow the text is an I/O error to
// libxml2 (-1), never an exception through its frames.
int Escrever(void* contexto, const char* bytes, int tamanho) noexcept {
  try {
    static_cast<std::string*>(contexto)->append(bytes, static_cast<size_t>(tamanho));
    return tamanho;
  } catch (...) {
    return -1;
  }
}

// ---- the direct writer

using xml::EscaparAtributoC14N;
using xml::EscaparTextoC14N;

struct NsRenderizado {
  std::string_view prefixo;
  std::string_view href;
};

class EscritorC14N {
 public:
  explicit EscritorC14N(std::string& saida) : saida_(saida) {}

  bool Escrever(xmlNodePtr apice) {
    // xml:* attributes of the ancestors would be inherited by the apex: left to libxml2.
    for (xmlNodePtr a = apice->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent)
      for (xmlAttrPtr at = a->properties; at; at = at->next)
        if (at->ns && TextoXml(at->ns->href) == kXmlNamespace) return false;
    // The apex carries every namespace in scope (the nearest declaration of each prefix).
    std::vector<NsRenderizado> emEscopo;
    for (xmlNodePtr a = apice; a && a->type == XML_ELEMENT_NODE; a = a->parent) {
      for (xmlNsPtr ns = a->nsDef; ns; ns = ns->next) {
        const auto prefixo = TextoXml(ns->prefix);
        if (std::none_of(emEscopo.begin(), emEscopo.end(),
                         [&](const NsRenderizado& r) { return r.prefixo == prefixo; }))
          emEscopo.push_back({prefixo, TextoXml(ns->href)});
      }
    }
    std::vector<NsRenderizado> declarar;
    for (const auto& r : emEscopo)
      if (!r.href.empty()) declarar.push_back(r);  // xmlns="" is no namespace node
    return Elemento(apice, declarar, {});
  }

 private:
  // `renderizados`: namespaces in force in the output at the parent.
  bool Elemento(xmlNodePtr el, std::vector<NsRenderizado> declarar, const std::vector<NsRenderizado>& renderizados) {
    for (xmlNsPtr ns = el->nsDef; ns; ns = ns->next) {
      const NsRenderizado n{TextoXml(ns->prefix), TextoXml(ns->href)};
      auto it = std::find_if(renderizados.begin(), renderizados.end(),
                             [&](const NsRenderizado& r) { return r.prefixo == n.prefixo; });
      const std::string_view atual = it == renderizados.end() ? std::string_view() : it->href;
      if (atual == n.href) continue;  // already in force: superfluous
      if (std::none_of(declarar.begin(), declarar.end(),
                       [&](const NsRenderizado& r) { return r.prefixo == n.prefixo; }))
        declarar.push_back(n);
    }
    if (declarar.empty()) return Conteudo(el, declarar, renderizados);
    std::sort(declarar.begin(), declarar.end(),
              [](const NsRenderizado& a, const NsRenderizado& b) { return a.prefixo < b.prefixo; });
    std::vector<NsRenderizado> novos = renderizados;
    for (const auto& d : declarar) {
      auto it =
          std::find_if(novos.begin(), novos.end(), [&](const NsRenderizado& r) { return r.prefixo == d.prefixo; });
      if (it == novos.end())
        novos.push_back(d);
      else
        it->href = d.href;
    }
    return Conteudo(el, declarar, novos);
  }

  bool Conteudo(xmlNodePtr el, const std::vector<NsRenderizado>& declarar,
                const std::vector<NsRenderizado>& renderizados) {
    saida_ += '<';
    Nome(el->ns, el->name);
    for (const auto& d : declarar) {
      saida_ += d.prefixo.empty() ? " xmlns" : " xmlns:";
      saida_.append(d.prefixo);
      saida_ += "=\"";
      EscaparAtributoC14N(d.href, saida_);
      saida_ += '"';
    }
    if (el->properties) {
      std::vector<xmlAttrPtr> atributos;
      for (xmlAttrPtr a = el->properties; a; a = a->next) atributos.push_back(a);
      std::sort(atributos.begin(), atributos.end(), [](xmlAttrPtr a, xmlAttrPtr b) {
        const auto ua = a->ns ? TextoXml(a->ns->href) : std::string_view();
        const auto ub = b->ns ? TextoXml(b->ns->href) : std::string_view();
        return ua != ub ? ua < ub : TextoXml(a->name) < TextoXml(b->name);
      });
      for (xmlAttrPtr a : atributos) {
        saida_ += ' ';
        Nome(a->ns, a->name);
        saida_ += "=\"";
        for (xmlNodePtr t = a->children; t; t = t->next) {
          if (t->type != XML_TEXT_NODE) return false;
          EscaparAtributoC14N(TextoXml(t->content), saida_);
        }
        saida_ += '"';
      }
    }
    saida_ += '>';
    for (xmlNodePtr f = el->children; f; f = f->next) {
      switch (f->type) {
        case XML_ELEMENT_NODE:
          if (!Elemento(f, {}, renderizados)) return false;
          break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE: EscaparTextoC14N(TextoXml(f->content), saida_); break;
        case XML_COMMENT_NODE: break;
        case XML_PI_NODE:
          saida_ += "<?";
          saida_.append(TextoXml(f->name));
          if (f->content && *f->content) {
            saida_ += ' ';
            saida_.append(TextoXml(f->content));
          }
          saida_ += "?>";
          break;
        default: return false;  // entity references and the like
      }
    }
    saida_ += "</";
    Nome(el->ns, el->name);
    saida_ += '>';
    return true;
  }

  void Nome(xmlNsPtr ns, const xmlChar* nome) {
    if (ns && ns->prefix) {
      saida_.append(TextoXml(ns->prefix));
      saida_ += ':';
    }
    saida_.append(TextoXml(nome));
  }

  std::string& saida_;
};

}  // namespace

bool CanonizarElementoDireto(xmlNodePtr alvo, std::string& saida) {
  saida.clear();
  saida.reserve(64 * 1024);
  return EscritorC14N(saida).Escrever(alvo);
}

std::string EscaparTextoXml(std::string_view texto) {
  std::string saida;
  xml::EscaparTextoC14N(texto, saida);
  return saida;
}

std::string CanonizarLibXml(xmlDocPtr doc, xmlNodePtr alvo, xmlNodePtr excluido, ModoC14N modo) {
  std::string saida;
  Escopo escopo{alvo, excluido};
  xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(&Escrever, nullptr, &saida, nullptr);
  const int r = xmlC14NExecute(doc, &Visivel, &escopo, modo.exclusivo ? XML_C14N_EXCLUSIVE_1_0 : XML_C14N_1_0, nullptr,
                               modo.comentarios ? 1 : 0, buffer);
  xmlOutputBufferClose(buffer);
  if (r < 0) throw EPdkDFeException("Erro na canonicalização do XML");
  return saida;
}

std::string Canonizar(xmlDocPtr doc, xmlNodePtr alvo, xmlNodePtr excluido, ModoC14N modo) {
  if (alvo && !modo.exclusivo && !modo.comentarios && (excluido == nullptr || !Dentro(excluido, alvo))) {
    std::string saida;
    if (CanonizarElementoDireto(alvo, saida)) return saida;
  }
  return CanonizarLibXml(doc, alvo, excluido, modo);
}

}  // namespace morvela::dfe
