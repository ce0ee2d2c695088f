#include "app/LigacaoRegistros.h"

#include <QString>

#include "config/painel/GanchosPainel.h"
#include "config/registros/AbreRegistros.h"
#include "shell/startup/ShellLog.h"

namespace morvela::app {

void LigaRegistros(db::Database& banco) {
  const config::LogRegistro log = [](const std::string& t) { shell::registrarLog(QString::fromStdString(t)); };
  config::GanchosPainel& ganchos = config::GanchosDoPainel();
  ganchos.TabelaEspecie = [&banco, log](QWidget* dono) { config::AbreTabelaEspecie(banco, dono, log); };
  ganchos.NaturezaOperacao = [&banco, log](QWidget* dono) { config::AbreNaturezaOperacao(banco, dono, log); };
}

}  // namespace morvela::app
