#pragma once
// The installation's service password, Config.ini [SERVICO] SENHA_SERVICO, stored protected.
// An empty or missing setting authorises nobody.

#include <QString>
#include <filesystem>
#include <string>

namespace morvela::shell {

class ServicePassword {
 public:
  ServicePassword() = default;
  explicit ServicePassword(std::string senha) : senha_(std::move(senha)) {}

  // Reads the setting; a missing file or key gives the empty password.
  // Throws ini::IniError when the protected value cannot be opened.
  static ServicePassword ler(const std::filesystem::path& configIni);

  bool vazia() const { return senha_.empty(); }
  // True only when the setting is not empty and `digitada` equals it (compared in constant time).
  bool confere(const QString& digitada) const;

 private:
  std::string senha_;
};

}  // namespace morvela::shell
