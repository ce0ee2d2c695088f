#include "platform/dfe/SchemaValidator.h"

#include <libxml/xmlschemas.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/dfe/XmlSupport.h"

namespace morvela::dfe {
namespace {

struct SchemaFree {
  void operator()(xmlSchema* s) const noexcept { xmlSchemaFree(s); }
};
using SchemaPtr = std::shared_ptr<xmlSchema>;

std::mutex& MutexCache() {
  static std::mutex m;
  return m;
}
std::map<std::string, SchemaPtr>& Cache() {
  static std::map<std::string, SchemaPtr> cache;
  return cache;
}

void ReceberErro(void* coletor, xmlErrorPtr erro) noexcept { static_cast<ColetorErrosXml*>(coletor)->Adicionar(erro); }

struct ParserSchemaFree {
  void operator()(xmlSchemaParserCtxt* c) const noexcept { xmlSchemaFreeParserCtxt(c); }
};
struct ValidadorSchemaFree {
  void operator()(xmlSchemaValidCtxt* c) const noexcept { xmlSchemaFreeValidCtxt(c); }
};

// A compiled schema, compiled at most once per path. Compilation runs under the lock so two threads asking for
// the same new schema do not both compile it.
SchemaPtr SchemaCompilado(const std::string& arquivo, std::string& mensagem) {
  std::lock_guard lock(MutexCache());
  auto& cache = Cache();
  if (auto it = cache.find(arquivo); it != cache.end()) return it->second;
  std::error_code erro;
  if (!std::filesystem::is_regular_file(arquivo, erro)) {
    mensagem = "Arquivo de Schema não encontrado: " + arquivo;
    return nullptr;
  }
  ColetorErrosXml coletor;
  std::unique_ptr<xmlSchemaParserCtxt, ParserSchemaFree> ctxt(xmlSchemaNewParserCtxt(arquivo.c_str()));
  if (!ctxt) {
    mensagem = "Erro ao carregar o Schema " + arquivo;
    return nullptr;
  }
  xmlSchemaSetParserStructuredErrors(ctxt.get(), &ReceberErro, &coletor);
  SchemaPtr compilado(xmlSchemaParse(ctxt.get()), SchemaFree());
  ctxt.reset();
  if (!compilado) {
    mensagem = "Erro ao carregar o Schema " + arquivo + ": " + coletor.Texto();
    return nullptr;
  }
  cache.emplace(arquivo, compilado);
  return compilado;
}

// The schema's validator plugged into the parser: the text is validated as it is read, without a tree.
class ValidacaoNaLeitura final : public xml::SeguidorSax {
 public:
  explicit ValidacaoNaLeitura(xmlSchemaValidCtxt* ctxt) : ctxt_(ctxt) {}
  bool Plugar(xmlSAXHandler** sax, void** dados) override {
    plugue_ = xmlSchemaSAXPlug(ctxt_, sax, dados);
    return plugue_ != nullptr;
  }
  void Desplugar() override {
    valido_ = xmlSchemaIsValid(ctxt_) == 1;  // read before unplugging, which clears the validator's state
    xmlSchemaSAXUnplug(plugue_);
    plugue_ = nullptr;
  }
  bool Valido() const { return valido_; }

 private:
  xmlSchemaValidCtxt* ctxt_;
  xmlSchemaSAXPlugPtr plugue_ = nullptr;
  bool valido_ = false;
};

std::string MensagemDaValidacao(const ColetorErrosXml& coletor) {
  return coletor.Vazio() ? std::string("Erro desconhecido na validação do Schema") : coletor.Texto();
}

// The text read into a tree and the tree validated.
bool ValidarArvore(xmlSchemaValidCtxt& ctxt, std::string_view xml, std::string& mensagem) {
  XmlDocPtr doc = LerXml(xml, mensagem);
  if (!doc) return false;
  ColetorErrosXml coletor;
  xmlSchemaSetValidStructuredErrors(&ctxt, &ReceberErro, &coletor);
  if (xmlSchemaValidateDoc(&ctxt, doc.get()) == 0) return true;
  mensagem = MensagemDaValidacao(coletor);
  return false;
}

}  // namespace

bool ValidarContraSchema(std::string_view xml, const std::string& arquivoSchema, std::string& mensagem) {
  mensagem.clear();
  GarantirLibXml();
  SchemaPtr schema = SchemaCompilado(arquivoSchema, mensagem);
  if (!schema) return false;
  std::unique_ptr<xmlSchemaValidCtxt, ValidadorSchemaFree> ctxt(xmlSchemaNewValidCtxt(schema.get()));
  if (!ctxt) {
    mensagem = "Erro desconhecido na validação do Schema";
    return false;
  }
  ColetorErrosXml coletor;
  xmlSchemaSetValidStructuredErrors(ctxt.get(), &ReceberErro, &coletor);
  ValidacaoNaLeitura validacao(ctxt.get());
  xml::Percurso percurso;
  std::string erroLeitura;
  if (!xml::PercorrerXml(xml, erroLeitura, validacao, percurso)) {
    mensagem = erroLeitura;
    return false;
  }
  // A repeated Id is refused by the ID type only on a tree: the text is read into one and validated again, so the
  // verdict and its messages are the tree's.
  if (percurso.idRepetido) return ValidarArvore(*ctxt, xml, mensagem);
  if (validacao.Valido()) return true;
  mensagem = MensagemDaValidacao(coletor);
  return false;
}

void LimparCacheSchemas() {
  std::lock_guard lock(MutexCache());
  Cache().clear();
}

}  // namespace morvela::dfe
