#pragma once
// The endpoint table held in memory: sections and keys compare without regard to case, the first of duplicate
// sections or keys wins, ";" starts a comment, and every section keeps its keys in file order (the version scan
// walks them in that order).
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace morvela::fiscal {

class TTabelaServicos {
 public:
  using Chaves = std::vector<std::pair<std::string, std::string>>;  // key as written, value

  void Carregar(const std::vector<std::string>& linhas);
  bool SecaoExiste(std::string_view secao) const;
  // Keys of the section in file order; empty when the section is missing.
  const Chaves& Secao(std::string_view secao) const;
  // Value of the key (case ignored), or nothing.
  std::optional<std::string> Valor(std::string_view secao, std::string_view chave) const;

 private:
  static std::string Maiusculas(std::string_view s);
  std::unordered_map<std::string, Chaves> fSecoes;  // by upper-case name
};

}  // namespace morvela::fiscal
