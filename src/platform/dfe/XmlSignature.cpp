/*
 * Signs and verifies enveloped XML signatures on a libxml2 tree. Signing first offers the text to
 * the quick road; when that declines, the text is parsed, repeated Ids are refused, and a
 * Signature is built in place for each target element before the tree is serialised. Verification
 * parses the text, collects the Signature elements, recomputes the reference digests and then
 * checks the signature value, gathering the covered elements so that gaps can be reported. Ids
 * must be registered before references are resolved, and when signing, the digest must be in
 * SignedInfo before SignedInfo itself is signed.
 */
#include "platform/dfe/XmlSignature.h"

#include <libxml/parser.h>
#include <libxml/valid.h>
#include <openssl/err.h>

#include <set>
#include <vector>

#include "platform/dfe/Canonicalization.h"
#include "platform/dfe/DFeExceptions.h"
#include "platform/dfe/XmlSignatureFast.h"
#include "platform/dfe/XmlSupport.h"
#include "platform/xml/XmlDSig.h"

namespace morvela::dfe {
namespace {

using xml::dsig::kC14N;
using xml::dsig::kC14NComentarios;
using xml::dsig::kEnveloped;
using xml::dsig::kExcC14N;
using xml::dsig::kExcC14NComentarios;
constexpr std::string_view kDsigNs = xml::dsig::kNamespace;

// Ties one digest to the two URIs that name it in a signature: assinatura is matched against
// SignatureMethod and resumo against DigestMethod.
struct ParAlgoritmos {
  TSSLDgst digest;
  std::string_view assinatura;
  std::string_view resumo;
};
// The first row is also the fallback of AlgoritmosDSig, so its position matters. Both verification
// lookups accept only URIs listed here.
constexpr ParAlgoritmos kAlgoritmos[] = {
    {TSSLDgst::dgstSHA1, xml::dsig::kRsaSha1.assinatura, xml::dsig::kRsaSha1.resumo},
    {TSSLDgst::dgstSHA256, xml::dsig::kRsaSha256.assinatura, xml::dsig::kRsaSha256.resumo},
    {TSSLDgst::dgstSHA512, xml::dsig::kRsaSha512.assinatura, xml::dsig::kRsaSha512.resumo},
};

// Only the pointer goes through, so the view must end in a NUL, as a literal or a whole
// std::string does; a slice from the middle of a string would be read past its end. A temporary
// string passed here lives until the end of the full expression, long enough for the call that
// uses it.
const xmlChar* X(std::string_view s) { return reinterpret_cast<const xmlChar*>(s.data()); }

bool ModoDoAlgoritmo(std::string_view uri, ModoC14N& modo) {
  // The first flag selects exclusive canonicalisation, the second keeps comments. An unknown URI
  // returns false and leaves modo as it was; the callers turn that into a refusal.
  if (uri == kC14N)
    modo = {false, false};
  else if (uri == kC14NComentarios)
    modo = {false, true};
  else if (uri == kExcC14N)
    modo = {true, false};
  else if (uri == kExcC14NComentarios)
    modo = {true, true};
  else
    return false;
  return true;
}

// ---- document preparation

// Registers every `atributoId` attribute as an ID; a value used twice is refused (a second element with the
// signed element's Id could otherwise pass for it).
void RegistrarIds(xmlDocPtr doc, const std::string& atributoId, std::string& erro) {
  for (xmlNodePtr el : ElementosPorNome(xmlDocGetRootElement(doc), {})) {
    for (xmlAttrPtr a = el->properties; a; a = a->next) {
      // An attribute in a namespace does not count, so p:Id is not taken for Id.
      if (a->ns != nullptr || NomeLocal(reinterpret_cast<xmlNodePtr>(a)) != atributoId) continue;
      const xml::XmlCharPtr valor(xmlNodeListGetString(doc, a->children, 1));
      if (!valor) continue;
      // The lookup has to come before xmlAddID: the first holder of a value stays registered and a
      // later one produces the error. Only the first clash is reported, though the walk goes on.
      if (xmlGetID(doc, valor.get()) != nullptr) {
        if (erro.empty()) erro = std::string("Id duplicado no XML: ") + reinterpret_cast<const char*>(valor.get());
      } else {
        xmlAddID(nullptr, doc, valor.get(), a);
      }
    }
  }
}

xmlNodePtr ElementoDoId(xmlDocPtr doc, std::string_view id) {
  // The copy supplies the terminating NUL that libxml2 needs and a string_view does not promise.
  const std::string chave(id);
  xmlAttrPtr attr = xmlGetID(doc, X(chave));
  return attr ? attr->parent : nullptr;
}

// Parses and registers IDs; raises on failure (signing side).
XmlDocPtr PrepararDocumento(std::string_view xml, const std::string& atributoId) {
  std::string erro;
  XmlDocPtr doc = LerXml(xml, erro);
  if (!doc) throw EPdkDFeException("XML inválido para assinatura: " + erro);
  // Signing finds its targets by element name, not through the ID table. Registration matters here
  // because it refuses a repeated value before a reference to it is written.
  RegistrarIds(doc.get(), atributoId, erro);
  if (!erro.empty()) throw EPdkDFeException(erro);
  return doc;
}

// ---- building the signature

xmlNodePtr Filho(xmlNodePtr pai, xmlNsPtr ns, const char* nome, const char* algoritmo = nullptr) {
  xmlNodePtr no = xmlNewChild(pai, ns, X(nome), nullptr);
  if (algoritmo) xmlNewProp(no, X("Algorithm"), X(algoritmo));
  return no;
}

// Adds raw characters with an explicit length, so nothing is parsed as an entity reference. The
// callers pass Base64 text.
void DefinirTexto(xmlNodePtr no, const std::string& texto) {
  xmlNodeAddContentLen(no, X(texto), static_cast<int>(texto.size()));
}

// Looks at direct children only, so in a batch the signatures belonging to the other notes or
// events stay in place.
void RemoverAssinaturas(xmlNodePtr docElement) {
  for (xmlNodePtr n = docElement->children; n;) {
    // Read before the block below, which frees n.
    xmlNodePtr seguinte = n->next;
    if (EhElemento(n, "Signature") && TemNamespace(n, kDsigNs)) {
      xmlUnlinkNode(n);
      xml::XmlNodePtr removido(n);
    }
    n = seguinte;
  }
}

// Starts at no itself and climbs until the parent is no longer an element, which is the document
// node above the root; nullptr means no such ancestor.
xmlNodePtr AncestralChamado(xmlNodePtr no, std::string_view nome) {
  for (xmlNodePtr n = no; n && n->type == XML_ELEMENT_NODE; n = n->parent)
    if (NomeLocal(n) == nome) return n;
  return nullptr;
}

// Adds one Signature to the tree as the last child of docElement. SignatureValue is created empty
// in its final position and filled at the end, because its content depends on the finished
// SignedInfo.
void AssinarElemento(xmlDocPtr doc, xmlNodePtr alvo, const OpcoesAssinatura& opcoes, const Certificado& cert,
                     const std::string& certBase64) {
  xmlNodePtr docElement = nullptr;
  if (!opcoes.docElement.empty()) {
    // The search begins above the target, so an ancestor wins over the target itself. With
    // docElement "NFe" and target infNFe, the climb stops at the enclosing NFe; the target is used
    // only when no ancestor has the name.
    docElement = AncestralChamado(alvo->parent, opcoes.docElement);
    if (docElement == nullptr && NomeLocal(alvo) == opcoes.docElement) docElement = alvo;
    if (docElement == nullptr)
      throw EPdkDFeException("Elemento " + opcoes.docElement + " não encontrado para assinar " + opcoes.infElement);
  } else {
    docElement = (alvo->parent && alvo->parent->type == XML_ELEMENT_NODE) ? alvo->parent : alvo;
  }
  // Must happen before the digest: an old Signature inside the digested content would be counted
  // in it, and would also remain beside the new one.
  RemoverAssinaturas(docElement);

  const std::string id = Atributo(alvo, opcoes.atributoId.c_str());
  const xml::dsig::Algoritmos algoritmos = AlgoritmosDSig(opcoes.digest);
  // Without an Id the whole document is digested, matching the empty URI written below. The new
  // Signature is not in the tree yet, so the result equals what a verifier gets after applying the
  // enveloped transform.
  const std::string canonico = Canonizar(doc, id.empty() ? nullptr : alvo, nullptr, {});
  const std::string digest = Base64Codificar(CalcularDigest(canonico, opcoes.digest));

  // Compact layout, element by element, so nothing is added between the tags.
  xmlNodePtr assinatura = xmlNewDocNode(doc, nullptr, X("Signature"), nullptr);
  xmlNsPtr ns = xmlNewNs(assinatura, X(kDsigNs), nullptr);
  xmlSetNs(assinatura, ns);
  if (!opcoes.idSignature.empty()) xmlNewProp(assinatura, X("Id"), X(opcoes.idSignature));
  xmlAddChild(docElement, assinatura);
  xmlNodePtr signedInfo = Filho(assinatura, ns, "SignedInfo");
  Filho(signedInfo, ns, "CanonicalizationMethod", kC14N.data());
  Filho(signedInfo, ns, "SignatureMethod", algoritmos.assinatura.data());
  xmlNodePtr reference = Filho(signedInfo, ns, "Reference");
  xmlNewProp(reference, X("URI"), X(id.empty() ? std::string() : "#" + id));
  xmlNodePtr transforms = Filho(reference, ns, "Transforms");
  Filho(transforms, ns, "Transform", kEnveloped.data());
  Filho(transforms, ns, "Transform", kC14N.data());
  Filho(reference, ns, "DigestMethod", algoritmos.resumo.data());
  DefinirTexto(Filho(reference, ns, "DigestValue"), digest);
  xmlNodePtr signatureValue = Filho(assinatura, ns, "SignatureValue");
  xmlNodePtr keyInfo = Filho(assinatura, ns, "KeyInfo");
  DefinirTexto(Filho(Filho(keyInfo, ns, "X509Data"), ns, "X509Certificate"), certBase64);

  // Canonicalised only now that SignedInfo is complete and attached, because inclusive canonical
  // XML also writes the namespaces inherited from ancestors. A root declaring xmlns:xsi makes that
  // declaration part of the signed bytes; a detached SignedInfo would lack it and the signature
  // would not verify.
  const std::string signedInfoCanonico = Canonizar(doc, signedInfo, nullptr, {});
  DefinirTexto(signatureValue,
               Base64Codificar(AssinarComChave(signedInfoCanonico, opcoes.digest, cert.ChavePrivada())));
}

// ---- verification

struct FalhaVerificacao {
  // Thrown by the verification helpers to leave nested checks at once; VerificarAssinaturaXml
  // catches it and returns motivo as its answer.
  std::string motivo;
};

std::string AlgoritmoDoFilho(xmlNodePtr pai, const char* nome) {
  return Atributo(PrimeiroFilho(pai, nome, kDsigNs), "Algorithm");
}

// Separate from DigestDaAssinatura because the two algorithms are read independently: a signature
// may pair a SHA-256 reference digest with RSA-SHA1.
bool DigestDoResumo(std::string_view uri, TSSLDgst& digest) {
  for (const auto& par : kAlgoritmos)
    if (par.resumo == uri) {
      digest = par.digest;
      return true;
    }
  return false;
}

bool DigestDaAssinatura(std::string_view uri, TSSLDgst& digest) {
  for (const auto& par : kAlgoritmos)
    if (par.assinatura == uri) {
      digest = par.digest;
      return true;
    }
  return false;
}

// Checks one Reference; returns the element it covers.
xmlNodePtr VerificarReferencia(xmlDocPtr doc, xmlNodePtr assinatura, xmlNodePtr reference,
                               const std::string& infElement) {
  const std::string uri = Atributo(reference, "URI");
  xmlNodePtr alvo = nullptr;
  // An empty URI leaves alvo null, which stands for the whole document from here on; the name
  // check applies only to references by Id.
  if (!uri.empty()) {
    if (uri[0] != '#') throw FalhaVerificacao{"Referência da assinatura não suportada: " + uri};
    alvo = ElementoDoId(doc, std::string_view(uri).substr(1));
    if (alvo == nullptr) throw FalhaVerificacao{"Elemento referenciado pela assinatura não encontrado: " + uri};
    if (!infElement.empty() && NomeLocal(alvo) != infElement)
      throw FalhaVerificacao{"A assinatura não referencia o elemento " + infElement};
  }
  ModoC14N modo;  // canonical XML 1.0 when no transform names one
  bool envelopada = false;
  if (xmlNodePtr transforms = PrimeiroFilho(reference, "Transforms", kDsigNs)) {
    for (xmlNodePtr t = transforms->children; t; t = t->next) {
      if (!EhElemento(t, "Transform")) continue;
      const std::string algoritmo = Atributo(t, "Algorithm");
      if (algoritmo == kEnveloped)
        envelopada = true;
      else if (!ModoDoAlgoritmo(algoritmo, modo))
        throw FalhaVerificacao{"Transformação não suportada: " + algoritmo};
    }
  }
  // Set after the loop so that it overrides a transform naming the with-comments variant.
  modo.comentarios = false;  // same-document references leave comments out
  TSSLDgst digest;
  const std::string metodo = AlgoritmoDoFilho(reference, "DigestMethod");
  if (!DigestDoResumo(metodo, digest)) throw FalhaVerificacao{"Algoritmo de digest não suportado: " + metodo};
  std::string esperado;
  // Both sides are compared as raw digest bytes, so line breaks inside the Base64 text make no
  // difference.
  if (!Base64Decodificar(TextoDoNo(PrimeiroFilho(reference, "DigestValue", kDsigNs)), esperado))
    throw FalhaVerificacao{"DigestValue inválido"};
  const std::string calculado = CalcularDigest(Canonizar(doc, alvo, envelopada ? assinatura : nullptr, modo), digest);
  if (calculado != esperado)
    throw FalhaVerificacao{"O DigestValue não confere: o conteúdo de " +
                           (alvo ? std::string(NomeLocal(alvo)) : std::string("documento")) + " foi alterado"};
  return alvo ? alvo : xmlDocGetRootElement(doc);
}

// Checks one signature and returns the elements its references cover. Matching digests prove only
// that the content agrees with SignedInfo, so the list is returned only after a certificate's key
// has confirmed SignedInfo itself.
std::vector<xmlNodePtr> VerificarUma(xmlDocPtr doc, xmlNodePtr assinatura, const std::string& infElement) {
  xmlNodePtr signedInfo = PrimeiroFilho(assinatura, "SignedInfo", kDsigNs);
  if (signedInfo == nullptr) throw FalhaVerificacao{"SignedInfo não encontrado na assinatura"};
  ModoC14N modo;
  const std::string canon = AlgoritmoDoFilho(signedInfo, "CanonicalizationMethod");
  if (!ModoDoAlgoritmo(canon, modo)) throw FalhaVerificacao{"Canonicalização não suportada: " + canon};
  TSSLDgst digestAssinatura;
  const std::string metodo = AlgoritmoDoFilho(signedInfo, "SignatureMethod");
  if (!DigestDaAssinatura(metodo, digestAssinatura))
    throw FalhaVerificacao{"Algoritmo de assinatura não suportado: " + metodo};

  std::vector<xmlNodePtr> cobertos;
  for (xmlNodePtr r = signedInfo->children; r; r = r->next)
    if (EhElemento(r, "Reference") && TemNamespace(r, kDsigNs))
      cobertos.push_back(VerificarReferencia(doc, assinatura, r, infElement));
  // A signature with no Reference would vouch for no content, so it is refused.
  if (cobertos.empty()) throw FalhaVerificacao{"Assinatura sem referência"};

  std::string valor;
  if (!Base64Decodificar(TextoDoNo(PrimeiroFilho(assinatura, "SignatureValue", kDsigNs)), valor) || valor.empty())
    throw FalhaVerificacao{"SignatureValue inválido"};
  xmlNodePtr x509Data = PrimeiroFilho(PrimeiroFilho(assinatura, "KeyInfo", kDsigNs), "X509Data", kDsigNs);
  if (x509Data == nullptr) throw FalhaVerificacao{"Certificado não encontrado na assinatura"};
  // Uses the mode that CanonicalizationMethod names, comments included if it says so, unlike the
  // references, which drop them.
  const std::string signedInfoCanonico = Canonizar(doc, signedInfo, nullptr, modo);
  // The certificates are tried in turn and the first whose key verifies the value is enough. An
  // entry that cannot be decoded is passed over, so the failure is raised only when none matches.
  for (xmlNodePtr c = x509Data->children; c; c = c->next) {
    if (!EhElemento(c, "X509Certificate")) continue;
    std::string der;
    if (!Base64Decodificar(TextoDoNo(c), der)) continue;
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    if (!cert) continue;
    EvpMdCtxPtr ctx(EVP_MD_CTX_new());
    const bool ok = EVP_DigestVerifyInit(ctx.get(), nullptr, AlgoritmoDigest(digestAssinatura), nullptr,
                                         X509_get0_pubkey(cert.get())) == 1 &&
                    EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(valor.data()), valor.size(),
                                     reinterpret_cast<const unsigned char*>(signedInfoCanonico.data()),
                                     signedInfoCanonico.size()) == 1;
    // A failed attempt leaves entries in this thread's OpenSSL queue, which would otherwise turn
    // up in the text of a later, unrelated error.
    ERR_clear_error();
    if (ok) return cobertos;
  }
  throw FalhaVerificacao{"O SignatureValue não confere com o certificado da assinatura"};
}

}  // namespace

xml::dsig::Algoritmos AlgoritmosDSig(TSSLDgst digest) {
  for (const auto& par : kAlgoritmos)
    if (par.digest == digest) return {par.assinatura, par.resumo};
  // A digest with no row gets the SHA-1 pair.
  return {kAlgoritmos[0].assinatura, kAlgoritmos[0].resumo};
}

std::string AssinarXml(std::string_view xml, const OpcoesAssinatura& opcoes, const Certificado& certificado) {
  if (opcoes.infElement.empty()) throw EPdkDFeException("Elemento a assinar não informado");
  if (certificado.ChavePrivada() == nullptr) throw EPdkDFeExceptionNoPrivateKey("Certificado sem chave privada");
  if (opcoes.caminhoRapido) {
    std::string saida;
    // False means the quick road declined the document, not that signing failed; the tree road
    // below then handles it or raises the precise error.
    if (AssinarPeloCaminhoRapido(xml, opcoes, certificado, saida)) return saida;
  }
  XmlDocPtr doc = PrepararDocumento(xml, opcoes.atributoId);
  const auto alvos = ElementosPorNome(xmlDocGetRootElement(doc.get()), opcoes.infElement);
  if (alvos.empty()) throw EPdkDFeException("Elemento " + opcoes.infElement + " não encontrado para assinatura");
  // Encoded once, since a batch writes the same certificate into each signature.
  const std::string certBase64 = certificado.DerBase64();
  for (xmlNodePtr alvo : alvos) AssinarElemento(doc.get(), alvo, opcoes, certificado, certBase64);
  return SerializarDocumento(doc.get(), DeclaracaoDeSaida(xml));
}

std::string VerificarAssinaturaXml(std::string_view xml, const std::string& infElement, const std::string& atributoId) {
  std::string erro;
  XmlDocPtr doc = LerXml(xml, erro);
  if (!doc) return "XML inválido: " + erro;
  RegistrarIds(doc.get(), atributoId, erro);
  if (!erro.empty()) return erro;
  std::vector<xmlNodePtr> assinaturas;
  for (xmlNodePtr n : ElementosPorNome(xmlDocGetRootElement(doc.get()), "Signature"))
    if (TemNamespace(n, kDsigNs)) assinaturas.push_back(n);
  if (assinaturas.empty()) return "Assinatura não encontrada";
  // Holds node pointers, so coverage is judged by element identity and not by name or Id.
  std::set<xmlNodePtr> cobertos;
  try {
    for (xmlNodePtr a : assinaturas)
      for (xmlNodePtr c : VerificarUma(doc.get(), a, infElement)) cobertos.insert(c);
  } catch (const FalhaVerificacao& falha) {
    return falha.motivo;
  } catch (const EPdkDFeException& e) {
    // Errors raised by the shared helpers become a returned reason too, keeping this function's
    // contract of answering with text.
    return e.what();
  }
  if (!infElement.empty()) {
    // With two infNFe of which one is signed, the other is found here and named as unsigned. A
    // whole-document reference adds only the root to the set, so it does not count for an infNFe
    // below it.
    for (xmlNodePtr el : ElementosPorNome(xmlDocGetRootElement(doc.get()), infElement))
      if (!cobertos.count(el)) return "Elemento " + infElement + " sem assinatura";
  }
  return {};
}

}  // namespace morvela::dfe
