// The whole program on a test home, for tests that drive it offscreen: the terminal database is
// brought up to date at start-up and the sale form is built with the completion and whatever
// `liga` wires on top of it.
#pragma once

#include "ShellTestDatabase.h"

#include "db/TerminalSchema.h"
#include "platform/db/Database.h"
#include "sale/TfrmPDV.h"
#include "shell/startup/Programa.h"

#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>

namespace morvela::testsupport {

// The program on the home folder `base` (Config.ini, PDV.ini), its single-instance lock in `instancia`.
inline int RodaProgramaDeTeste(const std::filesystem::path& base, const QString& instancia,
                               std::function<void(sale::TfrmPDV&, db::Database&)> liga) {
  shell::OpcoesPrograma o;
  o.pastaBase = base;
  o.pastaInstancia = instancia;
  o.migracao = [](db::Database& d) { schema::UpgradeTerminalDatabase(d); };
  o.criaFormularioVenda = [liga = std::move(liga)] {
    auto& banco = shell::DataModule2->IBDatabase1;
    auto form = std::make_unique<sale::TfrmPDV>(banco);
    liga(*form, banco);
    return form;
  };
  return shell::ExecutaPrograma(o);
}

inline int RodaProgramaDeTeste(shelltest::TempHome& home, QTemporaryDir& locks,
                               std::function<void(sale::TfrmPDV&, db::Database&)> liga) {
  return RodaProgramaDeTeste(home.path(), locks.path(), std::move(liga));
}

}  // namespace morvela::testsupport
