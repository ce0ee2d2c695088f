/*
 * Probes the schema folder and returns the first obstacle met as a Portuguese message, or nullopt
 * when nothing is wrong; the component overload only supplies the configured path.
 */
#include "fiscal/services/PastaSchemas.h"

#include "fiscal/services/TPdkNFe.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace morvela::fiscal {

namespace fs = std::filesystem;

namespace {

// The extension is lowered first, so "NFE.XSD" counts as a schema too.
bool NomeDeSchema(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".xsd";
}

}  // namespace

std::optional<std::string> FalhaPastaSchemas(const std::string& pasta) {
  if (pasta.empty()) return "nenhuma pasta de Schemas configurada";
  std::error_code ec;
  if (!fs::is_directory(pasta, ec)) return "a pasta de Schemas não existe: " + pasta;
  fs::directory_iterator it(pasta, ec);
  if (ec) return "a pasta de Schemas não pode ser lida: " + pasta + " (" + ec.message() + ")";
  bool algum = false;
  for (fs::directory_iterator fim; it != fim; it.increment(ec)) {
    if (ec) return "a pasta de Schemas não pode ser lida: " + pasta + " (" + ec.message() + ")";
    if (!NomeDeSchema(it->path()) || it->is_directory(ec)) continue;
    algum = true;
    std::ifstream arquivo(it->path(), std::ios::binary);
    // peek() makes an empty file fail like one that cannot be opened. One such schema fails the
    // whole folder, even when others are readable.
    if (!arquivo || arquivo.peek() == std::ifstream::traits_type::eof())
      return "o Schema não pode ser lido: " + it->path().string();
  }
  if (!algum) return "nenhum arquivo de Schema (*.xsd) na pasta: " + pasta;
  return std::nullopt;
}

// PathSchemas() falls back to "Schemas" in the program folder when no path is set.
std::optional<std::string> FalhaPastaSchemas(TPdkNFe& nfe) {
  return FalhaPastaSchemas(nfe.Configuracoes().Arquivos().PathSchemas());
}

}  // namespace morvela::fiscal
