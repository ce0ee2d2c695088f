// Morvela PDV: wires the start-up order of the shell to the sale form and runs it.

#include "app/ProgramaPDV.h"
#include "platform/files/BaseFolder.h"
#include "shell/startup/EncerramentoPorSinal.h"
#include "shell/startup/ShellLog.h"

#include <QApplication>

int main(int argc, char** argv) {
  // Before any thread starts: SIGTERM and SIGINT reach only the program's own closing below.
  morvela::shell::BloqueiaSinaisDeTermino();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Morvela PDV");
  QApplication::setApplicationVersion(morvela::shell::versaoSistema());
  // SIGTERM and SIGINT close the program as a closing does, the open sale kept for the next start.
  morvela::shell::EncerramentoPorSinal sinais;

  morvela::shell::OpcoesPrograma opcoes;
  opcoes.pastaBase = morvela::files::BaseFolder();
  // Lives as long as the sale form it is bound to (the form is freed when the program ends).
  morvela::app::ProgramaLigado programa;
  morvela::app::LigaPrograma(opcoes, programa);
  return morvela::shell::ExecutaPrograma(opcoes);
}
