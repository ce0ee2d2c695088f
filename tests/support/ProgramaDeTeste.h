// The whole program on a test home, for tests that drive it offscreen: the terminal database is
// brought up to date at start-up and the sale form is built with the completion and whatever
// `liga` wires on top of it.
#pragma once

#include "ShellTestDatabase.h"

#include "db/TerminalSchema.h"
#include "platform/db/Database.h"
#include "sale/TfrmPDV.h"
#include "shell/startup/Programa.h"
#include "tests/support/FormularioDeVenda.h"

#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>

namespace morvela::testsupport {

// What the sale form is given when it is made, built over the terminal database before the form.
using ServicosDeTeste = std::function<sale::ServicosDaVenda(db::Database&)>;

// The program on the home folder `base` (Config.ini, PDV.ini), its single-instance lock in `instancia`; the form is
// made with `servicos` (none when empty), then `liga` wires the rest to it.
inline int RodaProgramaDeTeste(const std::filesystem::path& base, const QString& instancia, ServicosDeTeste servicos,
                               std::function<void(sale::TfrmPDV&, db::Database&)> liga) {
  shell::OpcoesPrograma o;
  o.pastaBase = base;
  o.pastaInstancia = instancia;
  o.migracao = [](db::Database& d) { schema::UpgradeTerminalDatabase(d); };
  o.criaFormularioVenda = [servicos = std::move(servicos), liga = std::move(liga)] {
    auto& banco = shell::DataModule2->IBDatabase1;
    auto form = std::make_unique<FormularioDeVenda>(banco, servicos ? servicos(banco) : sale::ServicosDaVenda{});
    liga(*form, banco);
    return form;
  };
  return shell::ExecutaPrograma(o);
}

inline int RodaProgramaDeTeste(const std::filesystem::path& base, const QString& instancia,
                               std::function<void(sale::TfrmPDV&, db::Database&)> liga) {
  return RodaProgramaDeTeste(base, instancia, {}, std::move(liga));
}

inline int RodaProgramaDeTeste(shelltest::TempHome& home, QTemporaryDir& locks, ServicosDeTeste servicos,
                               std::function<void(sale::TfrmPDV&, db::Database&)> liga) {
  return RodaProgramaDeTeste(home.path(), locks.path(), std::move(servicos), std::move(liga));
}

inline int RodaProgramaDeTeste(shelltest::TempHome& home, QTemporaryDir& locks,
                               std::function<void(sale::TfrmPDV&, db::Database&)> liga) {
  return RodaProgramaDeTeste(home.path(), locks.path(), {}, std::move(liga));
}

}  // namespace morvela::testsupport
