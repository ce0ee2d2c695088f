#include "shell/login/ServicePassword.h"

#include "platform/ini/IniFile.h"

#include <openssl/crypto.h>

namespace morvela::shell {

ServicePassword ServicePassword::ler(const std::filesystem::path& configIni)
{
    ini::TIniFile f(configIni);
    return ServicePassword(f.ReadProtectedString("SERVICO", "SENHA_SERVICO", ""));
}

bool ServicePassword::confere(const QString& digitada) const
{
    if (senha_.empty())
        return false;
    const std::string d = digitada.toStdString();
    if (d.size() != senha_.size())
        return false;
    return CRYPTO_memcmp(d.data(), senha_.data(), d.size()) == 0;
}

} // namespace morvela::shell
