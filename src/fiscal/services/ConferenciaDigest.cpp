/*
 * Recomputes the digest of infNFe and compares it with the one the signature stores. The text is
 * parsed, the first infNFe and the first Reference are picked, the element is put in canonical
 * form and hashed with the algorithm that Reference names, and the two Base64 texts are compared.
 * motivo is written only when the answer is false.
 */
#include "fiscal/services/ConferenciaDigest.h"

#include "platform/dfe/Canonicalization.h"
#include "platform/dfe/Hashes.h"
#include "platform/dfe/XmlSupport.h"

namespace morvela::fiscal {

bool DigestDoInfNFeConfere(std::string_view xml, std::string& motivo) {
  using namespace dfe;
  std::string erro;
  XmlDocPtr doc = LerXml(xml, erro);
  if (!doc) {
    motivo = "XML inválido: " + erro;
    return false;
  }
  xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
  const auto inf = ElementosPorNome(raiz, "infNFe");
  const auto refs = ElementosPorNome(raiz, "Reference");
  if (inf.empty()) {
    motivo = "infNFe não encontrado";
    return false;
  }
  if (refs.empty()) {
    motivo = "Assinatura não encontrada";
    return false;
  }
  const xmlNodePtr digestValue = PrimeiroFilho(refs.front(), "DigestValue");
  const xmlNodePtr digestMethod = PrimeiroFilho(refs.front(), "DigestMethod");
  const std::string algoritmo = digestMethod ? Atributo(digestMethod, "Algorithm") : std::string{};
  // The Algorithm URI is matched by substring; one that names neither sha512 nor sha256, or a
  // missing DigestMethod, falls to SHA-1.
  const TSSLDgst dgst = algoritmo.find("sha512") != std::string::npos   ? TSSLDgst::dgstSHA512
                        : algoritmo.find("sha256") != std::string::npos ? TSSLDgst::dgstSHA256
                                                                        : TSSLDgst::dgstSHA1;
  const std::string canonico = Canonizar(doc.get(), inf.front(), nullptr, {});
  const std::string calculado = FormatarSaida(CalcularDigest(canonico, dgst), TSSLHashOutput::outBase64);
  // A missing DigestValue becomes the empty text, which no computed digest equals, so it is
  // reported as a difference.
  const std::string registrado = digestValue ? TextoDoNo(digestValue) : std::string{};
  if (calculado != registrado) {
    motivo = "DigestValue da assinatura (" + registrado + ") difere do calculado para infNFe (" + calculado + ")";
    return false;
  }
  return true;
}

}  // namespace morvela::fiscal
