#include "platform/xml/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xpathInternals.h>

#include <climits>
#include <mutex>
#include <unordered_set>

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

// A parse without a tree: the refusal and the Id values seen so far.
struct LeituraSemArvore : Recusa {
  Percurso* percurso = nullptr;
  std::unordered_set<std::string> ids;
};

bool EhEspacoXml(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Each element's Id (and xml:id) values, collapsed as the ID type collapses them, checked for a repeat.
void RegistraIds(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int nAtributos, int,
                 const xmlChar** atributos) noexcept {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  auto& leitura = *static_cast<LeituraSemArvore*>(ctxt->_private);
  for (int i = 0; i < nAtributos; ++i) {
    const xmlChar** a = atributos + 5 * i;
    const std::string_view nome(reinterpret_cast<const char*>(a[0]));
    const bool xmlId = a[1] != nullptr && nome == "id" && xmlStrEqual(a[1], BAD_CAST "xml");
    if (nome != "Id" && !xmlId) continue;
    std::string_view valor(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]));
    while (!valor.empty() && EhEspacoXml(valor.front())) valor.remove_prefix(1);
    while (!valor.empty() && EhEspacoXml(valor.back())) valor.remove_suffix(1);
    try {
      if (!leitura.ids.emplace(valor).second) leitura.percurso->idRepetido = true;
    } catch (...) {
      leitura.percurso->idRepetido = true;  // out of memory: left for the tree to settle
    }
  }
}

using LeitorPtr = std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)>;

// The parser's handler set to refuse a DOCTYPE or an entity declaration and to print nothing.
void PreparaLeitor(xmlParserCtxt& ctxt, Recusa& recusa) {
  ctxt._private = &recusa;
  ctxt.sax->internalSubset = &SubsetRecusado;
  ctxt.sax->externalSubset = &SubsetRecusado;
  ctxt.sax->entityDecl = &EntidadeRecusada;
  ctxt.sax->warning = nullptr;
  ctxt.sax->error = nullptr;
  ctxt.sax->fatalError = nullptr;
}

// The reason a parse failed: the parser's messages, else its last error, else a generic one.
std::string MotivoDaFalha(const ColetorErrosXml& coletor, const xmlParserCtxt& ctxt) {
  std::string erro;
  if (!coletor.Vazio())
    erro = coletor.Texto();
  else if (ctxt.lastError.message)
    erro = ctxt.lastError.message;
  else
    erro = "XML inválido ou vazio";
  while (!erro.empty() && (erro.back() == '\n' || erro.back() == ' ')) erro.pop_back();
  return erro;
}

constexpr std::string_view kMsgGrandeDemais = "Documento XML grande demais para ser lido.";
constexpr std::string_view kMsgSemLibXml = "Não foi possível carregar a biblioteca LibXml2.";

}  // namespace

XmlDocPtr LerXml(std::string_view texto, std::string& erro, const OpcoesLeitura& opcoes) {
  GarantirLibXml();
  if (texto.size() > static_cast<std::size_t>(INT_MAX)) {
    erro = std::string(kMsgGrandeDemais);
    return nullptr;
  }
  ColetorErrosXml coletor;
  LeitorPtr ctxt(xmlNewParserCtxt(), &xmlFreeParserCtxt);
  if (!ctxt || !ctxt->sax) {
    erro = std::string(kMsgSemLibXml);
    return nullptr;
  }
  Recusa recusa;
  PreparaLeitor(*ctxt, recusa);
  const std::string nome(opcoes.nomeDocumento);
  XmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), texto.data(), static_cast<int>(texto.size()),
                                  nome.empty() ? nullptr : nome.c_str(), opcoes.codificacao,
                                  XML_PARSE_NONET | XML_PARSE_NOWARNING | opcoes.opcoesLibXml));
  if (recusa.dtd) {
    erro = std::string(kMsgDtdRecusado);
    return nullptr;
  }
  if (!doc || !ctxt->wellFormed || xmlDocGetRootElement(doc.get()) == nullptr) {
    erro = MotivoDaFalha(coletor, *ctxt);
    return nullptr;
  }
  return doc;
}

bool PercorrerXml(std::string_view texto, std::string& erro, SeguidorSax& seguidor, Percurso& percurso) {
  percurso = {};
  GarantirLibXml();
  if (texto.size() > static_cast<std::size_t>(INT_MAX)) {
    erro = std::string(kMsgGrandeDemais);
    return false;
  }
  if (texto.empty()) {  // a parser of memory needs a byte: the empty text's reason is the tree reader's
    LerXml(texto, erro);
    return false;
  }
  ColetorErrosXml coletor;
  LeitorPtr ctxt(xmlCreateMemoryParserCtxt(texto.data(), static_cast<int>(texto.size())), &xmlFreeParserCtxt);
  if (!ctxt || !ctxt->sax) {
    erro = std::string(kMsgSemLibXml);
    return false;
  }
  LeituraSemArvore recusa;
  recusa.percurso = &percurso;
  PreparaLeitor(*ctxt, recusa);
  // No tree: the handler keeps only the refusals, the entity lookup and the Id values; the follower sees the rest.
  xmlSAXHandler& sax = *ctxt->sax;
  sax.startDocument = nullptr;
  sax.endDocument = nullptr;
  sax.startElement = nullptr;
  sax.endElement = nullptr;
  sax.startElementNs = &RegistraIds;
  sax.endElementNs = nullptr;
  sax.characters = nullptr;
  sax.ignorableWhitespace = nullptr;
  sax.cdataBlock = nullptr;
  sax.reference = nullptr;
  sax.comment = nullptr;
  sax.processingInstruction = nullptr;
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOWARNING);
  if (!seguidor.Plugar(&ctxt->sax, &ctxt->userData)) {
    erro = std::string(kMsgSemLibXml);
    return false;
  }
  xmlParseDocument(ctxt.get());
  seguidor.Desplugar();
  XmlDocPtr semArvore(ctxt->myDoc);  // none is built; freed should the parser have made one
  ctxt->myDoc = nullptr;
  if (recusa.dtd) {
    erro = std::string(kMsgDtdRecusado);
    return false;
  }
  if (!ctxt->wellFormed) {
    erro = MotivoDaFalha(coletor, *ctxt);
    return false;
  }
  return true;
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
