/*
 * Signs the everyday document in one SAX pass, without building a tree. While the parser reads,
 * the callbacks write the canonical form of the single target element into a shared Estado;
 * afterwards the digest, SignedInfo and Signature are composed as text and spliced in before the
 * root's closing tag. Whatever falls outside the supported shape sets recusar or makes the
 * function return false, and the caller signs through the tree instead. The canonical text must
 * match what inclusive canonical XML without comments gives for the same element, or the signature
 * would not verify.
 */
#include "platform/dfe/XmlSignatureFast.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/dfe/Hashes.h"
#include "platform/dfe/OpenSslSupport.h"
#include "platform/dfe/XmlSupport.h"
#include "platform/xml/C14NEscape.h"
#include "platform/xml/XmlDSig.h"

namespace morvela::dfe {
namespace {

// One namespace declaration; an empty prefixo is the default namespace and an empty href is
// xmlns="".
struct Ns {
  std::string prefixo;
  std::string href;
};

// Canonical XML escapes attribute values and text by different rules, so the flag has to match
// where the text goes.
void Escapar(std::string_view texto, std::string& saida, bool atributo) {
  if (atributo)
    xml::EscaparAtributoC14N(texto, saida);
  else
    xml::EscaparTextoC14N(texto, saida);
}

// Attribute values come from SAX with "&" kept as "&#38;"; any other reference means an entity of a DTD.
bool DecodificarValor(std::string_view bruto, std::string& valor) {
  valor.clear();
  for (size_t i = 0; i < bruto.size(); ++i) {
    if (bruto[i] != '&') {
      valor += bruto[i];
    } else if (bruto.substr(i, 5) == "&#38;") {
      valor += '&';
      // Skips four characters and the loop's own step skips the fifth: "A&#38;B" becomes "A&B".
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// The views point at strings held by the parser and are used only inside the Inicio call that
// filled them; the value is decoded and therefore owned.
struct Atributo {
  std::string_view uri, nome, prefixo;
  std::string valor;
};

// Everything the callbacks share during one parse. The root has profundidade 1. Inside the target,
// renderizados holds one empty base frame plus one frame for each true entry in mudou, which lets
// Fim undo exactly what Inicio added. Once recusar is set the other fields stop being kept up to
// date and must not be used.
struct Estado {
  const OpcoesAssinatura* opcoes = nullptr;
  int profundidade = 0;
  int profundidadeAlvo = 0;  // > 0 while inside the signed element
  int alvos = 0;
  bool recusar = false;
  std::string canonico;
  std::string id;
  std::string raizQName;
  std::vector<Ns> nsRaiz;
  bool raizComXml = false;
  std::vector<std::vector<Ns>> renderizados;  // namespaces in force, one frame per element that changed them
  std::vector<bool> mudou;                    // per open element inside the signed one
  std::set<std::string> ids;
  std::vector<Atributo> atributos;
  std::string valor;
};

// Relies on userData being the parser context and on _private holding the Estado, both set before
// parsing starts.
Estado& E(void* ctx) { return *static_cast<Estado*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

void Nome(std::string& saida, std::string_view prefixo, std::string_view nome) {
  if (!prefixo.empty()) {
    saida.append(prefixo);
    saida += ':';
  }
  saida.append(nome);
}

// Handles a start tag in two stages: first it checks, for the whole document, that the quick road
// still applies, and then, inside the target only, it appends the canonical start tag. Namespaces
// arrive as prefix and URI pairs in ns.
void Inicio(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int nNs, const xmlChar** ns,
            int nAtr, int /*nDefaulted*/, const xmlChar** atr) {
  Estado& e = E(ctx);
  if (e.recusar) return;
  ++e.profundidade;
  const std::string_view nome = TextoXml(local);
  if (nome == "Signature" && TextoXml(uri) == xml::dsig::kNamespace) {
    e.recusar = true;
    return;
  }  // already signed: general road

  // Ids of the whole document: a repeated one is refused by the general road.
  e.atributos.clear();
  for (int i = 0; i < nAtr; ++i) {
    // Each attribute takes five pointers: local name, prefix, URI, start of value and end of
    // value. The value has no terminating NUL, so its length is the difference of the last two.
    const xmlChar** a = atr + 5 * i;
    Atributo at{TextoXml(a[2]), TextoXml(a[0]), TextoXml(a[1]), {}};
    if (!DecodificarValor(std::string_view(reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3])),
                          at.valor)) {
      e.recusar = true;
      return;
    }
    if (at.uri.empty() && at.nome == e.opcoes->atributoId && !e.ids.insert(at.valor).second) {
      e.recusar = true;
      return;
    }
    // Inclusive canonicalisation carries the ancestors' xml: attributes, such as xml:lang, onto
    // the target's start tag. That is not done here, so the mark makes the target be refused when
    // it is reached.
    if (e.profundidade == 1 && at.uri == kXmlNamespace) e.raizComXml = true;
    e.atributos.push_back(std::move(at));
  }

  if (e.profundidade == 1) {
    // Kept with its prefix because the closing tag is later searched for as text, while docElement
    // is compared with the local name alone.
    Nome(e.raizQName, TextoXml(prefix), nome);
    if (!e.opcoes->docElement.empty() && e.opcoes->docElement != nome) {
      e.recusar = true;
      return;
    }
    for (int i = 0; i < nNs; ++i)
      e.nsRaiz.push_back({std::string(TextoXml(ns[2 * i])), std::string(TextoXml(ns[2 * i + 1]))});
  }
  // The target must be a direct child of the root. That makes the root the element that receives
  // the Signature, also when docElement is empty and the general road would use the target's
  // parent.
  if (e.profundidade == 2 && nome == e.opcoes->infElement && e.profundidadeAlvo == 0) {
    if (++e.alvos > 1 || e.raizComXml) {
      e.recusar = true;
      return;
    }
    for (const auto& a : e.atributos)
      if (a.uri.empty() && a.nome == e.opcoes->atributoId) e.id = a.valor;
    e.profundidadeAlvo = e.profundidade;
    e.renderizados.emplace_back();  // nothing rendered above the apex
  } else if (nome == e.opcoes->infElement) {
    e.recusar = true;  // elsewhere, or a second one
    return;
  }
  if (e.profundidadeAlvo == 0) return;

  // Namespaces to declare: at the apex every one in scope, below it those that change what is in force.
  const std::vector<Ns>& pai = e.renderizados.back();
  std::vector<Ns> declarar;
  const auto declarado = [&](std::string_view p) {
    return std::any_of(declarar.begin(), declarar.end(), [&](const Ns& n) { return n.prefixo == p; });
  };
  if (e.profundidade == e.profundidadeAlvo) {
    // The apex: its own declarations, then the root's it does not override; xmlns="" is no namespace.
    for (int i = 0; i < nNs; ++i)
      if (!declarado(TextoXml(ns[2 * i])))
        declarar.push_back({std::string(TextoXml(ns[2 * i])), std::string(TextoXml(ns[2 * i + 1]))});
    for (const auto& n : e.nsRaiz)
      if (!declarado(n.prefixo)) declarar.push_back(n);
    // Dropped only after the root's declarations were merged, because an xmlns="" on the target
    // must first hide the root's default. With xmlns="a" on the root and xmlns="" on the target,
    // neither is written.
    declarar.erase(std::remove_if(declarar.begin(), declarar.end(), [](const Ns& n) { return n.href.empty(); }),
                   declarar.end());
  } else {
    for (int i = 0; i < nNs; ++i) {
      Ns n{std::string(TextoXml(ns[2 * i])), std::string(TextoXml(ns[2 * i + 1]))};
      auto it = std::find_if(pai.begin(), pai.end(), [&](const Ns& r) { return r.prefixo == n.prefixo; });
      // A prefix not in force counts as "", so xmlns="" is written only when it cancels a default.
      // A child repeating the xmlns="a" already in force writes nothing; one declaring xmlns="b"
      // does.
      if ((it == pai.end() ? std::string() : it->href) == n.href || declarado(n.prefixo)) continue;
      declarar.push_back(std::move(n));
    }
  }
  e.mudou.push_back(!declarar.empty());
  if (!declarar.empty()) {
    // Canonical order is by prefix, and the empty prefix puts the default namespace first.
    std::sort(declarar.begin(), declarar.end(), [](const Ns& a, const Ns& b) { return a.prefixo < b.prefixo; });
    // A copy, because pai refers to an element of renderizados and the push_back below may move
    // it; pai must not be used after that.
    std::vector<Ns> emVigor = pai;
    for (const auto& d : declarar) {
      auto it = std::find_if(emVigor.begin(), emVigor.end(), [&](const Ns& r) { return r.prefixo == d.prefixo; });
      if (it == emVigor.end())
        emVigor.push_back(d);
      else
        it->href = d.href;
    }
    e.renderizados.push_back(std::move(emVigor));
  }

  std::string& s = e.canonico;
  s += '<';
  Nome(s, TextoXml(prefix), nome);
  for (const auto& d : declarar) {
    s += d.prefixo.empty() ? " xmlns" : " xmlns:";
    s += d.prefixo;
    s += "=\"";
    Escapar(d.href, s, true);
    s += '"';
  }
  // Canonical order is by namespace URI and then local name, so unprefixed attributes come first.
  // For versao="4.00" Id="N1" the output has Id before versao, since 'I' sorts below 'v'.
  std::sort(e.atributos.begin(), e.atributos.end(),
            [](const Atributo& a, const Atributo& b) { return a.uri != b.uri ? a.uri < b.uri : a.nome < b.nome; });
  for (const auto& a : e.atributos) {
    s += ' ';
    Nome(s, a.prefixo, a.nome);
    s += "=\"";
    Escapar(a.valor, s, true);
    s += '"';
  }
  // An empty element is opened like any other and Fim writes its end tag, because canonical XML
  // has no "/>" form.
  s += '>';
}

void Fim(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* /*uri*/) {
  Estado& e = E(ctx);
  if (e.recusar) return;
  if (e.profundidadeAlvo > 0) {
    e.canonico += "</";
    Nome(e.canonico, TextoXml(prefix), TextoXml(local));
    e.canonico += '>';
    // Undoes the frame only if this element pushed one; popping without the test would lose
    // declarations that still hold for its siblings.
    if (e.mudou.back()) e.renderizados.pop_back();
    e.mudou.pop_back();
    if (e.profundidade == e.profundidadeAlvo) {
      // Stops the capture. Parsing goes on to the end, since a repeated Id, an existing Signature
      // or a second target may still follow.
      e.profundidadeAlvo = 0;
      e.renderizados.clear();
    }
  }
  --e.profundidade;
}

// Also receives CDATA sections and ignorable whitespace, so CDATA comes out as ordinary escaped
// text, as canonical XML requires. Text may arrive in several pieces, each appended in turn.
void Texto(void* ctx, const xmlChar* ch, int n) {
  Estado& e = E(ctx);
  if (!e.recusar && e.profundidadeAlvo > 0)
    Escapar(std::string_view(reinterpret_cast<const char*>(ch), static_cast<size_t>(n)), e.canonico, false);
}

void Instrucao(void* ctx, const xmlChar* alvo, const xmlChar* dados) {
  Estado& e = E(ctx);
  if (e.recusar || e.profundidadeAlvo == 0) return;
  e.canonico += "<?";
  e.canonico.append(TextoXml(alvo));
  // The separating space is written only when the instruction has data: "<?a b?>" but "<?a?>".
  if (dados && *dados) {
    e.canonico += ' ';
    e.canonico.append(TextoXml(dados));
  }
  e.canonico += "?>";
}

void Recusar(void* ctx, const xmlChar*) { E(ctx).recusar = true; }
void RecusarSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { E(ctx).recusar = true; }
void ErroEstruturado(void* ctx, xmlErrorPtr) {
  // The level is not looked at, so a reported warning is enough to send the document to the
  // general road.
  if (ctx) E(ctx).recusar = true;
}

// No exception may cross back into libxml2: a callback that fails (out of
// memory while building the canonical text) stops the parse and leaves the
// document to the general road.
template <auto F>
struct Protegido;
// Deduces the callback's parameter list, giving Chamar the exact signature that the matching
// handler field expects.
template <class... A, void (*F)(void*, A...)>
struct Protegido<F> {
  static void Chamar(void* ctx, A... a) noexcept {
    try {
      F(ctx, a...);
    } catch (...) {
      E(ctx).recusar = true;
      xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    }
  }
};

using Algoritmos = xml::dsig::Algoritmos;

// SignedInfo's content; `vazio(nome, algoritmo)` writes one empty element with its Algorithm.
template <typename Vazio>
void ConteudoSignedInfo(std::string& s, const Algoritmos& alg, const std::string& uriEscapada,
                        const std::string& digest, Vazio vazio) {
  // Run twice with the same values, once for the bytes that are signed and once for those written
  // out. Only the form of the empty elements may differ, which is why it is left to vazio.
  vazio(s, "CanonicalizationMethod", xml::dsig::kC14N);
  vazio(s, "SignatureMethod", alg.assinatura);
  s += "<Reference URI=\"" + uriEscapada + "\"><Transforms>";
  vazio(s, "Transform", xml::dsig::kEnveloped);
  vazio(s, "Transform", xml::dsig::kC14N);
  s += "</Transforms>";
  vazio(s, "DigestMethod", alg.resumo);
  s += "<DigestValue>" + digest + "</DigestValue></Reference>";
}

}  // namespace

std::string DeclaracaoDeSaida(std::string_view xml) {
  std::string_view declaracao = DeclaracaoXml(xml);
  if (declaracao.empty()) return {};
  std::string minusculas(declaracao);
  for (auto& c : minusculas) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto pos = minusculas.find("encoding");
  // An encoding is accepted in either case and the declaration returned untouched;
  // encoding="ISO-8859-1" leads to the fixed UTF-8 one below. A declaration without an encoding is
  // kept too.
  if (pos == std::string::npos || minusculas.find("utf-8", pos) != std::string::npos) return std::string(declaracao);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

// Offset of the root's closing tag, or npos unless the text ends with exactly that tag and
// optional whitespace. For "<a>x</a>" plus a newline, the end moves back from 9 to 8 and the
// result is 4. A self-closed root, "</a >" or a comment after the root gives npos.
size_t InicioDaTagFinal(std::string_view texto, std::string_view qnameRaiz) {
  const std::string tag = "</" + std::string(qnameRaiz) + ">";
  size_t fim = texto.size();
  while (fim > 0 && std::strchr(" \t\r\n", texto[fim - 1]) != nullptr) --fim;
  if (fim < tag.size() || texto.substr(fim - tag.size(), tag.size()) != tag) return std::string_view::npos;
  return fim - tag.size();
}

// Returns false, with saida untouched, when the document needs the general road. The certificate
// must have a private key, which AssinarXml checks beforehand.
bool AssinarPeloCaminhoRapido(std::string_view xml, const OpcoesAssinatura& opcoes, const Certificado& certificado,
                              std::string& saida) {
  if (xml.substr(0, 3) == "\xEF\xBB\xBF") xml.remove_prefix(3);
  if (DeclaracaoDeSaida(xml) != DeclaracaoXml(xml)) return false;  // another encoding: the text is rewritten

  GarantirLibXml();
  Estado e;
  e.opcoes = &opcoes;
  e.canonico.reserve(xml.size());
  xmlSAXHandler sax;
  // Handlers left null are not called. Comments have none, so they drop out of the canonical text,
  // as the algorithm without comments demands.
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = &Protegido<&Inicio>::Chamar;
  sax.endElementNs = &Protegido<&Fim>::Chamar;
  sax.characters = &Protegido<&Texto>::Chamar;
  sax.cdataBlock = &Protegido<&Texto>::Chamar;
  sax.ignorableWhitespace = &Protegido<&Texto>::Chamar;
  sax.processingInstruction = &Protegido<&Instrucao>::Chamar;
  // These set a flag and cannot throw, so they need no Protegido wrapper.
  sax.reference = &Recusar;
  sax.internalSubset = &RecusarSubset;
  sax.serror = &ErroEstruturado;
  // the handler lives on this stack: it is handed back before the context is freed
  struct LiberarContexto {
    void operator()(xmlParserCtxt* c) const noexcept {
      c->sax = nullptr;
      xmlFreeParserCtxt(c);
    }
  };
  std::unique_ptr<xmlParserCtxt, LiberarContexto> ctxt(
      xmlCreateMemoryParserCtxt(xml.data(), static_cast<int>(xml.size())));
  if (!ctxt) return false;
  // The context came with its own handler, which must be freed before the pointer is replaced or
  // it would leak.
  xmlFree(ctxt->sax);
  ctxt->sax = &sax;
  ctxt->_private = &e;
  ctxt->userData = ctxt.get();
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET);
  ctxt->sax2 = 1;
  const int r = xmlParseDocument(ctxt.get());
  const bool bemFormado = r == 0 && ctxt->wellFormed;
  // What is used from e below, the canonical text, Id, root name and namespaces, are owned copies
  // and outlive the parser.
  ctxt.reset();
  // A missing target or an empty Id ends here too: the general road raises the error for the first
  // and signs the whole document for the second.
  if (!bemFormado || e.recusar || e.alvos != 1 || e.id.empty()) return false;

  const size_t pos = InicioDaTagFinal(xml, e.raizQName);
  if (pos == std::string_view::npos) return false;

  const Algoritmos alg = AlgoritmosDSig(opcoes.digest);
  const std::string digest = Base64Codificar(CalcularDigest(e.canonico, opcoes.digest));
  std::string uri;
  // The Id was decoded while parsing, so it is escaped again before going into an attribute.
  Escapar("#" + e.id, uri, true);

  // Canonical SignedInfo: the XML-DSig default namespace plus every prefixed one the root declares.
  std::string signedInfo = "<SignedInfo xmlns=\"" + std::string(xml::dsig::kNamespace) + "\"";
  std::vector<Ns> herdados;
  // The root's default namespace is left out because the Signature's own xmlns replaces it. A root
  // with xmlns="a" and xmlns:p="b" contributes only xmlns:p, written after the default.
  for (const auto& n : e.nsRaiz)
    if (!n.prefixo.empty() && !n.href.empty()) herdados.push_back(n);
  std::sort(herdados.begin(), herdados.end(), [](const Ns& a, const Ns& b) { return a.prefixo < b.prefixo; });
  for (const auto& n : herdados) {
    signedInfo += " xmlns:" + n.prefixo + "=\"";
    Escapar(n.href, signedInfo, true);
    signedInfo += '"';
  }
  signedInfo += '>';
  ConteudoSignedInfo(
      signedInfo, alg, uri, digest, [](std::string& s, std::string_view nome, std::string_view algoritmo) {
        s.append("<").append(nome).append(" Algorithm=\"").append(algoritmo).append("\"></").append(nome).append(">");
      });
  signedInfo += "</SignedInfo>";
  const std::string valor = Base64Codificar(AssinarComChave(signedInfo, opcoes.digest, certificado.ChavePrivada()));

  // The signature as libxml2 writes it on the general road.
  std::string assinatura = "<Signature xmlns=\"" + std::string(xml::dsig::kNamespace) + "\"";
  if (!opcoes.idSignature.empty()) {
    assinatura += " Id=\"";
    Escapar(opcoes.idSignature, assinatura, true);
    assinatura += '"';
  }
  // No xmlns here, as SignedInfo inherits it from Signature; the canonical copy above has to spell
  // it out.
  assinatura += "><SignedInfo>";
  ConteudoSignedInfo(assinatura, alg, uri, digest,
                     [](std::string& s, std::string_view nome, std::string_view algoritmo) {
                       s.append("<").append(nome).append(" Algorithm=\"").append(algoritmo).append("\"/>");
                     });
  assinatura += "</SignedInfo><SignatureValue>" + valor + "</SignatureValue><KeyInfo><X509Data><X509Certificate>" +
                certificado.DerBase64() + "</X509Certificate></X509Data></KeyInfo></Signature>";

  saida.clear();
  saida.reserve(xml.size() + assinatura.size());
  // The original text is copied unchanged around the Signature, which becomes the root's last
  // child, so the target's digest still holds.
  saida.append(xml.substr(0, pos)).append(assinatura).append(xml.substr(pos));
  return true;
}

}  // namespace morvela::dfe
