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

}  // namespace

bool ValidarContraSchema(std::string_view xml, const std::string& arquivoSchema, std::string& mensagem) {
  mensagem.clear();
  GarantirLibXml();
  SchemaPtr schema = SchemaCompilado(arquivoSchema, mensagem);
  if (!schema) return false;
  std::string erroLeitura;
  XmlDocPtr doc = LerXml(xml, erroLeitura);
  if (!doc) {
    mensagem = erroLeitura;
    return false;
  }
  ColetorErrosXml coletor;
  std::unique_ptr<xmlSchemaValidCtxt, ValidadorSchemaFree> ctxt(xmlSchemaNewValidCtxt(schema.get()));
  if (!ctxt) {
    mensagem = "Erro desconhecido na validação do Schema";
    return false;
  }
  xmlSchemaSetValidStructuredErrors(ctxt.get(), &ReceberErro, &coletor);
  const int resultado = xmlSchemaValidateDoc(ctxt.get(), doc.get());
  if (resultado == 0) return true;
  mensagem = coletor.Vazio() ? std::string("Erro desconhecido na validação do Schema") : coletor.Texto();
  return false;
}

void LimparCacheSchemas() {
  std::lock_guard lock(MutexCache());
  Cache().clear();
}

}  // namespace morvela::dfe
