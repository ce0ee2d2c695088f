#include "platform/xml/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xpathInternals.h>

#include <climits>
#include <mutex>

namespace morvela::xml {

std::string TextoLiberado(xmlChar* texto) {
  XmlCharPtr dono(texto);
  return texto ? std::string(reinterpret_cast<const char*>(texto)) : std::string();
}

void GarantirLibXml() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

ColetorErrosXml::ColetorErrosXml() {
  GarantirLibXml();
  anteriorContexto_ = xmlStructuredErrorContext;
  anterior_ = xmlStructuredError;
  xmlSetStructuredErrorFunc(this, &ColetorErrosXml::Receber);
}

ColetorErrosXml::~ColetorErrosXml() { xmlSetStructuredErrorFunc(anteriorContexto_, anterior_); }

void ColetorErrosXml::Receber(void* coletor, xmlErrorPtr erro) noexcept {
  static_cast<ColetorErrosXml*>(coletor)->Adicionar(erro);
}

void ColetorErrosXml::Adicionar(const xmlError* erro) noexcept {
  if (erro == nullptr || erro->message == nullptr) return;
  try {
    std::string texto = erro->message;
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r' || texto.back() == ' ')) texto.pop_back();
    if (erro->line > 0 && erro->domain == XML_FROM_PARSER) texto = "Linha " + std::to_string(erro->line) + ": " + texto;
    mensagens_.push_back(std::move(texto));
  } catch (...) {
    // out of memory for the message: the failure itself still reaches the caller
  }
}

std::string ColetorErrosXml::Texto() const {
  std::string texto;
  for (const auto& m : mensagens_) {
    if (!texto.empty()) texto += "\r\n";
    texto += m;
  }
  return texto;
}

namespace {

// A DOCTYPE (internal or external subset) or an entity declaration stops the
// parse at once, before any declaration is read or any entity grows.
struct Recusa {
  bool dtd = false;
};

void PararPorDtd(void* ctx) noexcept {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  static_cast<Recusa*>(ctxt->_private)->dtd = true;
  xmlStopParser(ctxt);
}

void SubsetRecusado(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) noexcept { PararPorDtd(ctx); }
void EntidadeRecusada(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) noexcept {
  PararPorDtd(ctx);
}

}  // namespace

XmlDocPtr LerXml(std::string_view texto, std::string& erro, const OpcoesLeitura& opcoes) {
  GarantirLibXml();
  if (texto.size() > static_cast<std::size_t>(INT_MAX)) {
    erro = "Documento XML grande demais para ser lido.";
    return nullptr;
  }
  ColetorErrosXml coletor;
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(xmlNewParserCtxt(), &xmlFreeParserCtxt);
  if (!ctxt || !ctxt->sax) {
    erro = "Não foi possível carregar a biblioteca LibXml2.";
    return nullptr;
  }
  Recusa recusa;
  ctxt->_private = &recusa;
  ctxt->sax->internalSubset = &SubsetRecusado;
  ctxt->sax->externalSubset = &SubsetRecusado;
  ctxt->sax->entityDecl = &EntidadeRecusada;
  ctxt->sax->warning = nullptr;
  ctxt->sax->error = nullptr;
  ctxt->sax->fatalError = nullptr;
  const std::string nome(opcoes.nomeDocumento);
  XmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), texto.data(), static_cast<int>(texto.size()),
                                  nome.empty() ? nullptr : nome.c_str(), opcoes.codificacao,
                                  XML_PARSE_NONET | XML_PARSE_NOWARNING | opcoes.opcoesLibXml));
  if (recusa.dtd) {
    erro = std::string(kMsgDtdRecusado);
    return nullptr;
  }
  if (!doc || !ctxt->wellFormed || xmlDocGetRootElement(doc.get()) == nullptr) {
    if (!coletor.Vazio())
      erro = coletor.Texto();
    else if (ctxt->lastError.message)
      erro = ctxt->lastError.message;
    else
      erro = "XML inválido ou vazio";
    while (!erro.empty() && (erro.back() == '\n' || erro.back() == ' ')) erro.pop_back();
    return nullptr;
  }
  return doc;
}

XPathObjectPtr Consultar(xmlDoc* doc, const char* expressao,
                         const std::vector<std::pair<std::string, std::string>>& prefixos) {
  XPathContextPtr ctx(xmlXPathNewContext(doc));
  if (!ctx) return nullptr;
  for (const auto& [prefixo, uri] : prefixos)
    xmlXPathRegisterNs(ctx.get(), reinterpret_cast<const xmlChar*>(prefixo.c_str()),
                       reinterpret_cast<const xmlChar*>(uri.c_str()));
  return XPathObjectPtr(xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expressao), ctx.get()));
}

}  // namespace morvela::xml
