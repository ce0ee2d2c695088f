/*
 * Reads INI values so that a bad one costs only its own key: Inteiro and Protegido hand the
 * problem to Invalido, which adds it to a list, and return a fallback so that reading goes on.
 */
#include "config/IniValues.h"

#include <charconv>

#include "platform/ini/IniText.h"

namespace morvela::config {

// Same integer rules as the INI files themselves (sign, decimal or "$"/"0x" hex).
std::optional<long long> ParseInteiro(std::string_view t) {
  long long v = 0;
  if (!ini::detail::ParseInteger(t, v)) return std::nullopt;
  return v;
}

long long LeituraIni::Inteiro(std::string_view secao, std::string_view chave, long long padrao) {
  // A missing key is normal and gives the default unrecorded; only text that is present and fails
  // to parse is reported.
  if (!ini_.ValueExists(secao, chave)) return padrao;
  const std::string texto = ini_.ReadString(secao, chave, "");
  if (auto v = ParseInteiro(texto)) return *v;
  Invalido(secao, chave, "\"" + texto + "\" não é um número inteiro");
  return padrao;
}

std::string LeituraIni::Protegido(std::string_view secao, std::string_view chave) {
  try {
    bool simples = false;
    std::string valor = ini_.ReadProtectedString(secao, chave, "", &simples);
    // An empty plain value is not listed, as it holds nothing to protect.
    if (simples && !valor.empty()) simples_.emplace_back(secao, chave);
    return valor;
  } catch (const ini::ProtectedValueError&) {
    // The reason leaves the value out, unlike Inteiro, which quotes the text it could not parse.
    Invalido(secao, chave, "valor protegido não pôde ser aberto");
    return {};
  }
}

void LeituraIni::Invalido(std::string_view secao, std::string_view chave, const std::string& motivo) {
  invalidos_.push_back("[" + std::string(secao) + "] " + std::string(chave) + ": " + motivo);
}

}  // namespace morvela::config
