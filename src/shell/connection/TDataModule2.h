#pragma once
// The data module: owner of the database connections for the whole run. Its creation reads
// Config.ini, connects the terminal database and, when that fails, shows the connection form
// and tries once more with what the operator confirmed.

#include "platform/db/Database.h"
#include "shell/connection/DatabaseSettings.h"
#include "shell/connection/Transacao.h"

#include <QString>
#include <filesystem>
#include <functional>

namespace morvela::shell {

class TDataModule2 {
 public:
  // Brings an opened terminal database up to the program's schema (throws on failure).
  using Migracao = std::function<void(db::Database&)>;

  TDataModule2(std::filesystem::path configIni, Migracao migracao = {});
  ~TDataModule2();
  TDataModule2(const TDataModule2&) = delete;
  TDataModule2& operator=(const TDataModule2&) = delete;

  // The connection procedure; sets `conectado`.
  void DataModuleCreate();

  db::Database IBDatabase1;  // terminal database
  Transacao IBTransaction1{IBDatabase1};
  db::Database IBDatabase_VOXA;  // back-office database (connected by the sale form)
  Transacao IBTransaction_VOXA{IBDatabase_VOXA};
  db::Database SQLConnection1;  // second connection to the terminal database, opened on demand

  QString DESTINO;
  QString SERVIDOR_PDV;
  QString Porta_PDV;
  QString ENDERECO_IMPRESSORA;
  QString PREVIEW_IMP;
  bool conectado = false;

  // Asked when the first connection fails: true when another instance of the program runs.
  // An embedded database file is held by the process that opened it, so a second start cannot
  // open it; the start-up then refuses the second instance instead of offering to change the
  // configured database.
  std::function<bool()> outraInstanciaEmExecucao;
  bool instanciaEmExecucao = false;

  // Location text of the terminal database in use (what IBDatabase1 and SQLConnection1 get).
  const QString& localizacao() const { return localizacao_; }
  // Connection parameters of the terminal database (location and credentials), for
  // connections of other layers that must reach the same database.
  db::ConnectionParams parametrosTerminal() const;
  // Connection parameters for another location (the back office) with the same credentials.
  db::ConnectionParams parametrosPara(const QString& localizacao) const;

  // Connects SQLConnection1 to the terminal database when it is not connected.
  void conectarSQLConnection1();
  // Disconnects and connects again SQLConnection1 (when it was in use) and IBDatabase1, then the
  // back office's IBDatabase_VOXA where it was (when it was in use; left disconnected when it cannot
  // be reached). Throws db::DatabaseError when the terminal database cannot be reached.
  void reconectar();

  const std::filesystem::path& arquivoConfig() const { return configIni_; }

 private:
  // Connects IBDatabase1 and applies the migration; a connection failure is shown when asked
  // (a migration failure always is).
  bool tentarConectar(const QString& localizacao, bool mostrarFalhaConexao = true);
  // The failure to connect: a server or file not reached, or a file that is no sound database (the
  // engine's text then goes to the log only).
  void mostrarFalha(const QString& localizacao, const QString& erro) const;

  std::filesystem::path configIni_;
  Migracao migracao_;
  ConfiguracaoBanco cfg_;
  QString localizacao_;
  QString ultimoErro_;
  bool falhaConexao_ = false;
  bool arquivoDanificado_ = false;  // the last failure reached a file that is no sound database
};

// The one data module of the run (set by the start-up while it lives).
extern TDataModule2* DataModule2;

}  // namespace morvela::shell
