#include "sefaz-double/SoapEnvelope.h"

#include <libxml/tree.h>
#include <zlib.h>

#include "platform/dfe/OpenSslSupport.h"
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

bool ExtrairCorpo(const std::string& envelope, CorpoSoap& corpo, std::string& erro) {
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
  if (conteudo) {
    dfe::XmlDocPtr copia(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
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
  do {
    z.next_out = reinterpret_cast<Bytef*>(bloco);
    z.avail_out = sizeof bloco;
    r = inflate(&z, Z_NO_FLUSH);
    if (r != Z_OK && r != Z_STREAM_END) break;
    texto.append(bloco, sizeof bloco - z.avail_out);
    if (texto.size() > 16u * 1024 * 1024) break;
  } while (r != Z_STREAM_END);
  inflateEnd(&z);
  return r == Z_STREAM_END;
}

std::string EnvelopeResposta(const std::string& wsdl, const std::string& documento) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
         "<soap:Body><nfeResultMsg xmlns=\"" +
         wsdl + "\">" + documento + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

std::string EnvelopeFalha(const std::string& codigo, const std::string& motivo) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Body><soap:Fault><soap:Code><soap:Value>" +
         codigo + "</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt-BR\">" + Escapar(motivo) +
         "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
}

}  // namespace morvela::sefaz
