/*
 * Gives the settings panel two callbacks that open a register window on demand; each keeps its own
 * copy of the log function but only a reference to the database, which must outlive them.
 */
#include "app/LigacaoRegistros.h"

#include <QString>

#include "config/registros/AbreRegistros.h"
#include "shell/startup/ShellLog.h"

namespace morvela::app {

void LigaRegistros(db::Database& banco, config::GanchosPainel& ganchos) {
  const config::LogRegistro log = [](const std::string& t) { shell::registrarLog(QString::fromStdString(t)); };
  ganchos.TabelaEspecie = [&banco, log](QWidget* dono) { config::AbreTabelaEspecie(banco, dono, log); };
  ganchos.NaturezaOperacao = [&banco, log](QWidget* dono) { config::AbreNaturezaOperacao(banco, dono, log); };
}

}  // namespace morvela::app
