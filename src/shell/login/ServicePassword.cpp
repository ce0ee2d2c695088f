/*
 * Loads the service password from Config.ini, storing it back protected if it was in the clear,
 * and compares typed texts with it.
 */
#include "shell/login/ServicePassword.h"

#include "platform/ini/IniFile.h"
#include "platform/ini/SharedIniFile.h"
#include "shell/util/log/DailyLog.h"

#include <openssl/crypto.h>

namespace morvela::shell {

ServicePassword ServicePassword::ler(const std::filesystem::path& configIni) {
  const std::shared_ptr<ini::TIniFile> arquivo = ini::SharedIniFile(configIni);
  ini::TIniFile& f = *arquivo;
  bool plain = false;
  std::string senha = f.ReadProtectedString("SERVICO", "SENHA_SERVICO", "", &plain);
  if (plain && !senha.empty()) {
    // A password still kept in the clear is stored back protected.
    try {
      f.ProtectValue("SERVICO", "SENHA_SERVICO");
    } catch (const std::exception& e) {
      GeraLog((QStringLiteral("Config.ini [SERVICO] SENHA_SERVICO não protegida: ") + QString::fromUtf8(e.what()))
                  .toStdString());
    }
  }
  return ServicePassword(std::move(senha));
}

bool ServicePassword::confere(const QString& digitada) const {
  // With no password configured nothing matches, not even an empty typed text.
  if (senha_.empty()) return false;
  const std::string d = digitada.toStdString();
  // CRYPTO_memcmp reads the same number of bytes from both buffers, so the lengths must be equal
  // first.
  if (d.size() != senha_.size()) return false;
  return CRYPTO_memcmp(d.data(), senha_.data(), d.size()) == 0;
}

}  // namespace morvela::shell
