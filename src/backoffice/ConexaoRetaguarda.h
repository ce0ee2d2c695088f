#pragma once
// The back-office connection (the data module's IBDatabase_VOXA with its own transaction):
// where it lies, connecting and connecting again, and the shop's branch for the stock.
//
// Config.ini [BANCOS]: VOXA (the database), Servidor_VOXA (empty: a local file, embedded),
// PORTA_PDV, and FILIAL_VOXA, this shop's branch in the back office's stock per branch
// (default 1). The user and protected password are the terminal database's.

#include <filesystem>
#include <string>

#include "platform/db/Database.h"

namespace morvela::backoffice {

// [BANCOS] FILIAL_VOXA of Config.ini; 1 when missing or not a number.
int FilialRetaguarda(const std::filesystem::path& configIni);

class ConexaoRetaguarda {
 public:
  explicit ConexaoRetaguarda(db::Database& banco) : banco_(banco) {}

  // Disconnects and connects to `params` (throws db::DatabaseError); then makes sure the back office
  // has the table the stock push keys its movements in.
  void Conecta(const db::ConnectionParams& params);
  // Connects again where the last Conecta() went.
  void Reconecta();
  bool Conectado() const noexcept { return banco_.Connected(); }

  // The back-office database, for the routines that write into it (stock and cash pushes).
  db::Database& Banco() noexcept { return banco_; }

 private:
  db::Database& banco_;
  db::ConnectionParams params_;
};

}  // namespace morvela::backoffice
