#pragma once
// The SmartTEF tables of the terminal database: CONFIG_SMARTEF (one row, ID_SMARTEF 1) with the
// service's credentials, stored protected at rest (ini::SecretBox; a value an earlier installation
// stored in plain text is still read), and SMART_POS, the store's SmartPOS terminals. Also the
// mark a refund leaves on its TEF row.
//
// Include as: #include "payment/smarttef/DadosSmartTEF.h"

#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace morvela::ini {
class SecretBox;
}

namespace morvela::payment {

struct ParametrosSmartTEF {
  std::string GWTokenIntegrador, CNPJIntegrador, GWTokenLoja, CNPJLoja, JWTToken, JWTTokenLoja;
  bool operator==(const ParametrosSmartTEF&) const = default;
};

// The row's values revealed; all empty when the table has no row.
ParametrosSmartTEF LerConfigSmartTEF(db::Database& banco, const ini::SecretBox& cofre);
// Writes the one row (ID_SMARTEF 1; inserted when the table is empty), the four credentials
// protected, and commits.
void GravarConfigSmartTEF(db::Database& banco, const ini::SecretBox& cofre, const ParametrosSmartTEF& p);

struct SmartPOS {
  int ID_SMART_POS = 0;  // 0: not stored yet
  std::string NOME_POS, SERIAL_POS;
};
std::vector<SmartPOS> ListarSmartPOS(db::Database& banco);  // by key
// A new terminal (key 0) takes the next GEN_ID_SMART_POS; the name is stored in upper case.
// Returns the key; commits.
int GravarSmartPOS(db::Database& banco, SmartPOS pos);
void ExcluirSmartPOS(db::Database& banco, int id);

// The TEF row of a refunded transaction gets CNF 'EST'; false when no row matched.
bool MarcarTEFEstornado(db::Database& banco, const std::string& nsu, int item, const std::string& paymentIdentifier);

}  // namespace morvela::payment

#include <filesystem>

#include "platform/smarttef/TPdkSmartTEF.h"

namespace morvela::payment {

// Where the service is, from Config.ini [SMARTTEF]: URL (the service's base address), ARQUIVO_CA
// (a PEM bundle that verifies it; empty: the system's store) and TIMEOUT (milliseconds, 30000).
smarttef::EnderecoSmartTEF LerEnderecoSmartTEF(const std::filesystem::path& configIni);

}  // namespace morvela::payment
