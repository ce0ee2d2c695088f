/*
 * Builds the unfilled XML signature as text and finds the Id that it must reference. ExtrairURI
 * returns the bare attribute value, which fits the uri parameter of MontarModeloAssinatura, where
 * the '#' is added. The digest and signature values are left empty for the signing step. Both
 * functions work on plain strings without an XML parser and keep no state.
 */
#include "fiscal/document/SignatureTemplate.h"

#include "platform/dfe/DFeExceptions.h"
#include "platform/xml/XmlDSig.h"

namespace morvela::fiscal {

namespace {
constexpr std::string_view kNsDSig = xml::dsig::kNamespace;
using xml::dsig::kC14N;
using xml::dsig::kEnveloped;
using xml::dsig::kExcC14N;

// Returns one self-closing element whose only attribute is Algorithm; the arguments go in
// unescaped, so they must already be valid XML text.
std::string Vazio(std::string_view elemento, std::string_view algoritmo) {
  std::string r = "<";
  r += elemento;
  r += " Algorithm=\"";
  r += algoritmo;
  r += "\" />";
  return r;
}
}  // namespace

std::string MontarModeloAssinatura(std::string_view uri, bool comCertificado, std::string_view atributosSignature,
                                   bool canonicalizacaoExclusiva, std::string_view atributosSignatureValue,
                                   TSSLDgst digest) {
  // RSA-SHA1 is the starting choice and stays for any digest the two tests below don't name. The
  // signature and digest methods come from the same Algoritmos value, so they can't drift apart.
  xml::dsig::Algoritmos algoritmos = xml::dsig::kRsaSha1;
  if (digest == TSSLDgst::dgstSHA256)
    algoritmos = xml::dsig::kRsaSha256;
  else if (digest == TSSLDgst::dgstSHA512)
    algoritmos = xml::dsig::kRsaSha512;
  const std::string_view metodoAssinatura = algoritmos.assinatura;
  const std::string_view metodoDigest = algoritmos.resumo;
  const std::string_view c14n = canonicalizacaoExclusiva ? kExcC14N : kC14N;

  std::string r;
  r.reserve(1024);
  r += "<Signature xmlns=\"";
  r += kNsDSig;
  r += '"';
  // Appended straight after the closing quote of xmlns, so non-empty text must begin with a space,
  // as in ' Id="S1"'. The same holds for atributosSignatureValue after the SignatureValue tag
  // name.
  r += atributosSignature;
  r += ">";
  r += "<SignedInfo>";
  r += Vazio("CanonicalizationMethod", c14n);
  r += Vazio("SignatureMethod", metodoAssinatura);
  r += "<Reference URI=\"";
  // An empty uri yields URI="", which in XML-DSig means the whole document; "NFe35" yields
  // URI="#NFe35", the element with that Id.
  if (!uri.empty()) {
    r += '#';
    r += uri;
  }
  r += "\">";
  r += "<Transforms>";
  // Transforms run in the order written: the enveloped one removes the Signature element from the
  // digested data, then canonicalization turns the rest into bytes. Without the first, filling in
  // the signature would change its own digest.
  r += Vazio("Transform", kEnveloped);
  r += Vazio("Transform", c14n);
  r += "</Transforms>";
  r += Vazio("DigestMethod", metodoDigest);
  r += "<DigestValue></DigestValue></Reference></SignedInfo>";
  r += "<SignatureValue";
  r += atributosSignatureValue;
  r += "></SignatureValue>";
  r += "<KeyInfo>";
  if (comCertificado) r += "<X509Data><X509Certificate></X509Certificate></X509Data>";
  r += "</KeyInfo></Signature>";
  return r;
}

// Searches in two steps, first the opening tag and then the attribute from there on. For '<infNFe
// Id="NFe35">' with elemento "infNFe" it returns NFe35. A tag or attribute that isn't found gives
// an empty string, while missing quotes throw.
std::string ExtrairURI(std::string_view xml, std::string_view elemento, std::string_view atributo) {
  const std::string nomeAtributo = atributo.empty() ? std::string("Id") : std::string(atributo);
  std::size_t inicio = 0;
  if (!elemento.empty()) {
    inicio = xml.find("<" + std::string(elemento));
    if (inicio == std::string_view::npos) return {};
  }
  const std::size_t pos = xml.find(nomeAtributo + "=", inicio);
  if (pos == std::string_view::npos) return {};
  // With the default name "Id", pos + 2 is the '=' sign, so the search meets the opening quote
  // next. Only double quotes are recognised.
  const std::size_t aspaInicial = xml.find('"', pos + 2);
  if (aspaInicial == std::string_view::npos) throw dfe::EPdkDFeException("Não encontrei inicio do URI: aspas inicial");
  const std::size_t aspaFinal = xml.find('"', aspaInicial + 1);
  if (aspaFinal == std::string_view::npos) throw dfe::EPdkDFeException("Não encontrei inicio do URI: aspas final");
  return std::string(xml.substr(aspaInicial + 1, aspaFinal - aspaInicial - 1));
}

}  // namespace morvela::fiscal
