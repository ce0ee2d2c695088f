#pragma once
// Small readers shared by the Config.ini and PDV.ini code: a whole number (decimal or hexadecimal), and
// the list of keys that could not be used.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ini/IniFile.h"

namespace morvela::config {

// Optional sign and decimal digits (or "$" / "0x" hexadecimal), surrounding blanks allowed; nullopt otherwise.
std::optional<long long> ParseInteiro(std::string_view text);

// Reading of one file that keeps going past a bad value.
class LeituraIni {
 public:
  explicit LeituraIni(const ini::TIniFile& ini) : ini_(ini) {}

  std::string Texto(std::string_view secao, std::string_view chave, std::string_view padrao) const {
    return ini_.ReadString(secao, chave, padrao);
  }
  bool Booleano(std::string_view secao, std::string_view chave, bool padrao) const {
    return ini_.ReadBool(secao, chave, padrao);
  }
  // A whole number; a value present but not a number is recorded and gives `padrao`.
  long long Inteiro(std::string_view secao, std::string_view chave, long long padrao);
  // A protected value (or a plain one written before); one that cannot be opened is recorded and gives "".
  // A plain one is listed in ValoresSimples(), for the caller to store back protected.
  std::string Protegido(std::string_view secao, std::string_view chave);
  const std::vector<std::pair<std::string, std::string>>& ValoresSimples() const { return simples_; }
  // Records a value that could not be used: "[SECAO] Chave: motivo". The value itself is never part of it for
  // protected keys.
  void Invalido(std::string_view secao, std::string_view chave, const std::string& motivo);

  const std::vector<std::string>& Invalidos() const { return invalidos_; }
  const ini::TIniFile& Ini() const { return ini_; }

 private:
  const ini::TIniFile& ini_;
  std::vector<std::string> invalidos_;
  std::vector<std::pair<std::string, std::string>> simples_;
};

}  // namespace morvela::config
