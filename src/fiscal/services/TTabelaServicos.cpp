/*
 * Turns INI lines into sections held by upper-case name, each an ordered list of key and value
 * pairs, and answers lookups from them. Carregar replaces the whole table, so references handed
 * out earlier by Secao must not be kept across a reload. Valor goes through Secao, so a missing
 * section and a missing key give the same empty answer.
 */
#include "fiscal/services/TTabelaServicos.h"

#include <cctype>

#include "platform/ini/IniText.h"
#include "platform/types/AsciiCase.h"

namespace morvela::fiscal {

std::string TTabelaServicos::Maiusculas(std::string_view s) { return text::UpperAscii(s); }

void TTabelaServicos::Carregar(const std::vector<std::string>& linhas) {
  fSecoes.clear();
  // Points into fSecoes; an unordered_map keeps its elements in place when it rehashes, so adding
  // sections leaves it valid.
  Chaves* atual = nullptr;
  bool repetida = false;
  for (const std::string& linha : linhas) {
    std::string nome, chave, valor;
    std::size_t inicio = 0;
    if (ini::detail::ParseSectionHeader(linha, nome)) {
      auto [it, nova] = fSecoes.try_emplace(Maiusculas(nome));
      atual = &it->second;
      repetida = !nova;  // the first of two sections of one name wins
      continue;
    }
    // Keys before the first header, or under a repeated one, are dropped.
    if (atual == nullptr || repetida) continue;
    if (!ini::detail::ParseKeyLine(linha, chave, valor, inicio)) continue;
    const std::string k = Maiusculas(chave);
    bool existe = false;
    for (const auto& kv : *atual)
      if (Maiusculas(kv.first) == k) existe = true;
    if (!existe) atual->emplace_back(chave, valor);
  }
}

bool TTabelaServicos::SecaoExiste(std::string_view secao) const { return fSecoes.count(Maiusculas(secao)) != 0; }

const TTabelaServicos::Chaves& TTabelaServicos::Secao(std::string_view secao) const {
  static const Chaves vazia;
  auto it = fSecoes.find(Maiusculas(secao));
  return it == fSecoes.end() ? vazia : it->second;
}

std::optional<std::string> TTabelaServicos::Valor(std::string_view secao, std::string_view chave) const {
  const std::string k = Maiusculas(chave);
  for (const auto& kv : Secao(secao))
    if (Maiusculas(kv.first) == k) return kv.second;
  return std::nullopt;
}

}  // namespace morvela::fiscal
