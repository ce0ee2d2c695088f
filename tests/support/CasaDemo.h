#pragma once
// The demo home a whole-program test runs on: made once per test process by the demo's own script
// (scripts/demo-home.sh), then copied fresh for each run at the same path (the home's files name their own path),
// with the settings a test changes on it: the tax authority's port, the card provider's exchange folder, SQL run on
// its database.
//
// Include as: #include "tests/support/CasaDemo.h"

#include "app/ProgramaPDV.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "shell/startup/Programa.h"
#include "tests/support/caminhos/Caminhos.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

namespace morvela::testsupport {

class CasaDemo {
 public:
  CasaDemo() : pasta_(std::in_place) {}
  // A home another process made and holds (a child's, on its parent's home): used as it stands, never renewed.
  explicit CasaDemo(std::filesystem::path casa) : home(std::move(casa)) {}

  // A fresh copy of the process's demo home; false when the script failed.
  bool Renova() {
    if (!pasta_ || !pasta_->isValid()) return false;
    home = std::filesystem::path(pasta_->path().toStdString()) / "home";
    const std::filesystem::path modelo = home.parent_path() / "modelo";
    std::filesystem::remove_all(home);
    if (!std::filesystem::exists(modelo)) {
      if (std::system(("'" + std::string(PastaFontes()) + "/scripts/demo-home.sh' '" + PastaBuild() + "' '" +
                       home.string() + "' >/dev/null 2>&1")
                          .c_str()) != 0)
        return false;
      std::filesystem::copy(home, modelo, std::filesystem::copy_options::recursive);
    } else {
      std::filesystem::copy(modelo, home, std::filesystem::copy_options::recursive);
    }
    return std::filesystem::exists(home / "pki" / "ca.pem");
  }

  db::ConnectionParams Params() const {
    if (banco) return *banco;
    db::ConnectionParams p;
    p.location = (home / "PDV.FDB").string();
    return p;
  }

  void Executa(const std::string& sql) const {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add(sql);
    q.ExecSQL();
    banco.Commit();
  }

  // The rows of `sql`, columns joined by '|', rows by '\n' (null as "-").
  std::string Consulta(const std::string& sql) const {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add(sql);
    q.Open();
    std::string r;
    for (; !q.Eof(); q.Next()) {
      if (!r.empty()) r += "\n";
      for (int i = 0; i < q.FieldCount(); ++i)
        r += (i ? "|" : "") + (q.Fields(i).IsNull() ? std::string("-") : q.Fields(i).AsString());
    }
    return r;
  }

  // The endpoint file names the authority double's real (ephemeral) port.
  void ApontaParaPorta(int porta) const {
    std::ifstream f(home / "PdkNFeServicos.ini", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    const std::string ini =
        std::regex_replace(s.str(), std::regex("127\\.0\\.0\\.1:[0-9]+"), "127.0.0.1:" + std::to_string(porta));
    std::ofstream(home / "PdkNFeServicos.ini", std::ios::binary | std::ios::trunc) << ini;
  }

  // Card payments through the TEF library on the file provider of the folder `troca`, each card confirmed with the
  // provider as it is approved.
  void LigaTEFDaBiblioteca(const std::filesystem::path& troca) const {
    Executa("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
    ini::TIniFile config(home / "Config.ini");
    config.WriteInteger("TEF_API", "GP", 11);
    config.WriteString("TEF_API", "EnderecoServidor", troca.string());
    config.WriteInteger("TEF_API", "ConfirmarAutomaticamente", 1);
    config.WriteInteger("TEF_API", "ImpressaoViaCliente", 2);
    config.UpdateFile();
  }

  // The whole program on the home, wired as main() wires it, its single-instance lock in a folder of its own; its
  // exit code.
  // `ligado`, when given, holds what the wiring makes for the run (the test reaches the emission's wiring there).
  int ExecutaOPrograma(app::ProgramaLigado* ligado = nullptr) const {
    QTemporaryDir locks;
    return ExecutaOPrograma(locks.path().toStdString(), ligado);
  }
  // The same with the lock in `instancia` (for a life that may be killed: a folder its parent removes).
  int ExecutaOPrograma(const std::filesystem::path& instancia, app::ProgramaLigado* ligado = nullptr) const {
    std::filesystem::create_directories(instancia);
    shell::OpcoesPrograma o;
    o.pastaBase = home;
    o.pastaInstancia = QString::fromStdString(instancia.string());
    app::ProgramaLigado proprio;
    app::ProgramaLigado& programa = ligado ? *ligado : proprio;
    app::LigaPrograma(o, programa);
    return shell::ExecutaPrograma(o);
  }

  std::filesystem::path home;
  // The database the home's Config.ini names when it is not the home's own embedded file (a server's).
  std::optional<db::ConnectionParams> banco;

 private:
  std::optional<QTemporaryDir> pasta_;
};

}  // namespace morvela::testsupport
