/*
 * Reads the shop's branch number from the ini file and opens the back-office connection, keeping
 * its parameters so that a reconnect repeats every step. Errors from connecting or from ensuring
 * the push table reach the caller; a database error while pruning old keys does not.
 */
#include "backoffice/ConexaoRetaguarda.h"

#include "platform/db/DatabaseError.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/SharedIniFile.h"
#include "shell/util/funx/Funx.h"
#include "stock/Estoque.h"

namespace morvela::backoffice {

int FilialRetaguarda(const std::filesystem::path& configIni) {
  try {
    const std::string valor = ini::SharedIniFile(configIni)->ReadString("BANCOS", "FILIAL_VOXA", "1");
    const std::string digitos = funx::SomenteNumeros(valor);
    // The nine-digit limit keeps std::stoi within int: "12" gives 12, "1234567890" gives 1.
    if (digitos.empty() || digitos != valor || digitos.size() > 9) return 1;
    return std::stoi(digitos);
  } catch (const std::exception&) {
    return 1;
  }
}

void ConexaoRetaguarda::Conecta(const db::ConnectionParams& params) {
  params_ = params;
  banco_.Disconnect();
  banco_.Connect(params);
  stock::GaranteTabelaEnvios(banco_);
  try {
    stock::PodaEnviosAntigos(banco_);
  } catch (const db::DatabaseError&) {
    // Kept for the next connection (the unit of work undid the attempt): the keys only take room.
  }
}

void ConexaoRetaguarda::Reconecta() { Conecta(params_); }

}  // namespace morvela::backoffice
