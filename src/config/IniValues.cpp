#include "config/IniValues.h"

#include <charconv>

namespace morvela::config {

std::optional<long long> ParseInteiro(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  bool negativo = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negativo = t.front() == '-';
    t.remove_prefix(1);
  }
  int base = 10;
  if (!t.empty() && t.front() == '$') {
    base = 16;
    t.remove_prefix(1);
  } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  if (t.empty()) return std::nullopt;
  unsigned long long v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
  if (ec != std::errc() || p != t.data() + t.size() || v > 0x7fffffffffffffffULL) return std::nullopt;
  return negativo ? -static_cast<long long>(v) : static_cast<long long>(v);
}

long long LeituraIni::Inteiro(std::string_view secao, std::string_view chave, long long padrao) {
  if (!ini_.ValueExists(secao, chave)) return padrao;
  const std::string texto = ini_.ReadString(secao, chave, "");
  if (auto v = ParseInteiro(texto)) return *v;
  Invalido(secao, chave, "\"" + texto + "\" não é um número inteiro");
  return padrao;
}

std::string LeituraIni::Protegido(std::string_view secao, std::string_view chave) {
  try {
    return ini_.ReadProtectedString(secao, chave, "");
  } catch (const ini::ProtectedValueError&) {
    Invalido(secao, chave, "valor protegido não pôde ser aberto");
    return {};
  }
}

void LeituraIni::Invalido(std::string_view secao, std::string_view chave, const std::string& motivo) {
  invalidos_.push_back("[" + std::string(secao) + "] " + std::string(chave) + ": " + motivo);
}

}  // namespace morvela::config
