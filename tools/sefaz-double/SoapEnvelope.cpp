#include "sefaz-double/SoapEnvelope.h"

#include <libxml/tree.h>

#include "platform/dfe/XmlSupport.h"

namespace morvela::sefaz {
namespace {

constexpr std::string_view kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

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

bool ExtrairDocumento(const std::string& envelope, std::string& documento, std::string& erro) {
  dfe::XmlDocPtr doc = dfe::LerXml(envelope, erro);
  if (!doc) return false;
  xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
  if (!dfe::EhElemento(raiz, "Envelope") || !dfe::TemNamespace(raiz, kSoap12)) {
    erro = "Envelope SOAP 1.2 esperado";
    return false;
  }
  xmlNodePtr corpo = dfe::PrimeiroFilho(raiz, "Body", kSoap12);
  xmlNodePtr dados = dfe::PrimeiroFilho(corpo, "nfeDadosMsg");
  xmlNodePtr conteudo = nullptr;
  for (xmlNodePtr n = dados ? dados->children : nullptr; n && !conteudo; n = n->next)
    if (n->type == XML_ELEMENT_NODE) conteudo = n;
  if (conteudo == nullptr) {
    erro = "Elemento nfeDadosMsg sem conteúdo";
    return false;
  }
  dfe::XmlDocPtr copia(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  xmlDocSetRootElement(copia.get(), xmlDocCopyNode(conteudo, copia.get(), 1));
  documento = dfe::SerializarDocumento(copia.get(), {});
  return true;
}

std::string EnvelopeResposta(const std::string& wsdl, const std::string& documento) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
         "<soap:Body><nfeResultMsg xmlns=\"" + wsdl + "\">" + documento +
         "</nfeResultMsg></soap:Body></soap:Envelope>";
}

std::string EnvelopeFalha(const std::string& codigo, const std::string& motivo) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Body><soap:Fault><soap:Code><soap:Value>" + codigo +
         "</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt-BR\">" + Escapar(motivo) +
         "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
}

}  // namespace morvela::sefaz
