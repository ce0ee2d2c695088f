/*
 * Takes SOAP 1.2 requests apart and builds the replies and faults. ExtrairCorpo yields the body's
 * element with either its inner document or its text, and DescompactarBase64Gzip turns such text
 * into a document when it was sent zipped. On the way out, EnvelopeResposta wraps a service's
 * reply, first reshaped as the chosen FormaResposta asks. The reshaping helpers that parse the
 * reply return it unchanged when it is not readable XML.
 */
#include "sefaz-double/SoapEnvelope.h"

#include <libxml/tree.h>
#include <zlib.h>

#include <vector>

#include "platform/dfe/OpenSslSupport.h"
#include "platform/dfe/XmlSupport.h"

namespace morvela::sefaz {
namespace {

constexpr std::string_view kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

// Meant for element text, where quotes need no escaping; going character by character keeps the
// ampersand of an entity just written from being escaped again.
std::string Escapar(const std::string& texto) {
  std::string s;
  for (char c : texto) {
    switch (c) {
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '&': s += "&amp;"; break;
      default: s += c;
    }
  }
  return s;
}

}  // namespace

bool ExtrairCorpo(const std::string& envelope, CorpoSoap& corpo, std::string& erro) {
  // Clears what an earlier call left, as only one of documento and texto is filled below.
  corpo = {};
  dfe::XmlDocPtr doc = dfe::LerXml(envelope, erro);
  if (!doc) return false;
  xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
  if (!dfe::EhElemento(raiz, "Envelope") || !dfe::TemNamespace(raiz, kSoap12)) {
    erro = "Envelope SOAP 1.2 esperado";
    return false;
  }
  xmlNodePtr body = dfe::PrimeiroFilho(raiz, "Body", kSoap12);
  xmlNodePtr dados = nullptr;
  // Takes the first child that is an element, passing over white space and comments.
  for (xmlNodePtr n = body ? body->children : nullptr; n && !dados; n = n->next)
    if (n->type == XML_ELEMENT_NODE) dados = n;
  if (dados == nullptr) {
    erro = "Corpo SOAP sem elemento";
    return false;
  }
  corpo.elemento = std::string(dfe::NomeLocal(dados));
  if (dados->ns && dados->ns->href) corpo.namespaceElemento = reinterpret_cast<const char*>(dados->ns->href);
  xmlNodePtr conteudo = nullptr;
  for (xmlNodePtr n = dados->children; n && !conteudo; n = n->next)
    if (n->type == XML_ELEMENT_NODE) conteudo = n;
  // An element inside means a plain request; without one the content is text, as a zipped batch
  // arrives.
  if (conteudo) {
    dfe::XmlDocPtr copia(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    // The 1 copies the whole subtree. libxml2 also brings along the declarations of namespaces
    // used in it but declared further up, so the result stands on its own.
    xmlDocSetRootElement(copia.get(), xmlDocCopyNode(conteudo, copia.get(), 1));
    corpo.documento = dfe::SerializarDocumento(copia.get(), {});
  } else {
    corpo.texto = dfe::TextoDoNo(dados);
  }
  return true;
}

bool ExtrairDocumento(const std::string& envelope, std::string& documento, std::string& erro) {
  CorpoSoap corpo;
  if (!ExtrairCorpo(envelope, corpo, erro)) return false;
  // Stricter than ExtrairCorpo: text alone is refused, and documento keeps its old value on
  // failure.
  if (corpo.documento.empty()) {
    erro = "Elemento " + corpo.elemento + " sem conteúdo";
    return false;
  }
  documento = corpo.documento;
  return true;
}

bool DescompactarBase64Gzip(const std::string& base64, std::string& texto) {
  std::string bytes;
  if (!dfe::Base64Decodificar(base64, bytes) || bytes.empty()) return false;
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;  // gzip wrapper only
  z.next_in = reinterpret_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  texto.clear();
  char bloco[16384];
  int r;
  // Each round yields at most 16384 bytes: 40000 come as 16384, 16384 and 7232. Truncated input
  // makes inflate report an error once it can advance no further, which leaves the loop.
  do {
    z.next_out = reinterpret_cast<Bytef*>(bloco);
    z.avail_out = sizeof bloco;
    r = inflate(&z, Z_NO_FLUSH);
    if (r != Z_OK && r != Z_STREAM_END) break;
    texto.append(bloco, sizeof bloco - z.avail_out);
    // Bounds the memory a small input can claim: a stream still unfinished past 16 MiB leaves with
    // r at Z_OK and so returns false.
    if (texto.size() > 16u * 1024 * 1024) break;
  } while (r != Z_STREAM_END);
  inflateEnd(&z);
  // Only a stream read to its end counts; after a failure texto may hold part of the output.
  return r == Z_STREAM_END;
}

namespace {

constexpr const char* kNsNFe = "http://www.portalfiscal.inf.br/nfe";

// The reply document's elements of the NF-e namespace written with the prefix "nfe", which the envelope
// declares: the document's own declarations of that namespace are dropped.
std::string RespostaComPrefixoNFe(const std::string& documento) {
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(documento, erro);
  if (!doc) return documento;
  xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
  xmlNsPtr prefixado =
      xmlNewNs(raiz, reinterpret_cast<const xmlChar*>(kNsNFe), reinterpret_cast<const xmlChar*>("nfe"));
  // Every element must be moved to the new declaration before the old ones are freed below, or it
  // would point to freed memory.
  std::vector<xmlNodePtr> pilha{raiz};
  while (!pilha.empty()) {
    xmlNodePtr no = pilha.back();
    pilha.pop_back();
    if (no->ns && xmlStrEqual(no->ns->href, reinterpret_cast<const xmlChar*>(kNsNFe))) xmlSetNs(no, prefixado);
    for (xmlNodePtr f = no->children; f; f = f->next)
      if (f->type == XML_ELEMENT_NODE) pilha.push_back(f);
  }
  // Only the prefixed declaration stays on the root; it is moved to the envelope below.
  for (xmlNsPtr* d = &raiz->nsDef; *d;) {
    // d points to the link itself, so removing the first declaration needs no special case; it
    // advances only past the one kept.
    if (*d != prefixado) {
      xmlNsPtr solto = *d;
      *d = solto->next;
      solto->next = nullptr;
      xmlFreeNs(solto);
    } else {
      d = &(*d)->next;
    }
  }
  std::string texto = dfe::SerializarDocumento(doc.get(), {});
  const std::string declaracao = " xmlns:nfe=\"" + std::string(kNsNFe) + "\"";
  // Without its declaration the text is valid only inside the envelope, where EnvelopeResposta
  // declares the prefix.
  if (const auto i = texto.find(declaracao); i != std::string::npos) texto.erase(i, declaracao.size());
  return texto;
}

// The note's protocol element alone, as a document of the NF-e namespace; the reply when it has none.
std::string RespostaSoComProtocolo(const std::string& documento) {
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(documento, erro);
  if (!doc) return documento;
  const auto protocolos = dfe::ElementosPorNome(xmlDocGetRootElement(doc.get()), "protNFe");
  if (protocolos.empty()) return documento;
  dfe::XmlDocPtr copia(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  // Only the first protocol is copied; the reply's own status around it is lost.
  xmlDocSetRootElement(copia.get(), xmlDocCopyNode(protocolos.front(), copia.get(), 1));
  return dfe::SerializarDocumento(copia.get(), {});
}

// The root element of the reply emptied: its name and namespace stay, nothing is said.
std::string RespostaVazia(const std::string& documento) {
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(documento, erro);
  if (!doc) return documento;
  xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
  // Only the name comes from the reply; the namespace and versao are fixed.
  return std::string("<") + reinterpret_cast<const char*>(raiz->name) + " xmlns=\"" + kNsNFe + "\" versao=\"4.00\"/>";
}

// Every xMotivo of the reply left out; the status codes stay.
std::string RespostaSemMotivo(const std::string& documento) {
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(documento, erro);
  if (!doc) return documento;
  for (xmlNodePtr motivo : dfe::ElementosPorNome(xmlDocGetRootElement(doc.get()), "xMotivo")) {
    // Unlinked first, because xmlFreeNode does not detach the node from its parent.
    xmlUnlinkNode(motivo);
    xmlFreeNode(motivo);
  }
  return dfe::SerializarDocumento(doc.get(), {});
}

std::string SemDeclaracaoXml(std::string texto) {
  // An XML declaration may stand only at the very start of a document, so it has to go before the
  // text is placed inside the envelope.
  if (texto.rfind("<?xml", 0) == 0) texto.erase(0, texto.find("?>") + 2);
  return texto;
}

}  // namespace

std::string EnvelopeResposta(const std::string& wsdl, const std::string& documento, FormaResposta forma) {
  std::string conteudo = documento;
  std::string declaracoes;
  switch (forma) {
    case FormaResposta::Padrao: break;
    case FormaResposta::PrefixoNoEnvelope:
      conteudo = SemDeclaracaoXml(RespostaComPrefixoNFe(documento));
      declaracoes = " xmlns:nfe=\"" + std::string(kNsNFe) + "\"";
      break;
    case FormaResposta::DeclaracaoNoResultado:
      // Puts the declaration back in the middle on purpose: a strict parser refuses such a reply.
      conteudo = "\r\n  <?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n  " + SemDeclaracaoXml(documento) + "\r\n";
      break;
    case FormaResposta::ProtocoloAvulso: conteudo = SemDeclaracaoXml(RespostaSoComProtocolo(documento)); break;
    // Built by hand without a declaration, so there is none to strip.
    case FormaResposta::SemStatus: conteudo = RespostaVazia(documento); break;
    case FormaResposta::SemMotivo: conteudo = SemDeclaracaoXml(RespostaSemMotivo(documento)); break;
  }
  // The wsdl and the content go in unescaped, being markup already.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"" +
         declaracoes + "><soap:Body><nfeResultMsg xmlns=\"" + wsdl + "\">" + conteudo +
         "</nfeResultMsg></soap:Body></soap:Envelope>";
}

// The code is written as given and must use the prefix "soap" declared here, as in soap:Sender;
// the reason is escaped because it may repeat text the client sent, such as a path.
std::string EnvelopeFalha(const std::string& codigo, const std::string& motivo) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Body><soap:Fault><soap:Code><soap:Value>" +
         codigo + "</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt-BR\">" + Escapar(motivo) +
         "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
}

}  // namespace morvela::sefaz
