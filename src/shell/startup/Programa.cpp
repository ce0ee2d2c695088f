#include "shell/startup/Programa.h"

#include "platform/ini/SharedIniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FocusVisible.h"
#include "platform/ui/Form.h"
#include "platform/ui/Termination.h"
#include "shell/login/TFRM_acesso.h"
#include "shell/startup/SingleInstance.h"

#include <QCoreApplication>

namespace morvela::shell {

int FormularioPrincipal::exibe() { return formulario().showModal(); }

namespace {
int recusaSegundaInstancia(const SingleInstance& instancia) {
  ui::dialogs().message(kMensagemJaEmExecucao, "Atenção", ui::MessageKind::Warning);
  instancia.pedeParaTrazerAFrente();
  ui::requestTermination();
  return 0;
}
}  // namespace

int ExecutaPrograma(const OpcoesPrograma& opcoes) {
  // Every window of the run shows which control has the focus, from the first one on.
  ui::focusVisibleEverywhere();
  // Config.ini and PDV.ini are read once for the run, whatever the number of their readers.
  const ini::SharedIniScope arquivosDaExecucao;
  // Tied to the terminal's home: another home of the same user (another demo, a test) is another terminal.
  SingleInstance instancia(opcoes.pastaInstancia, {}, QString::fromStdString(opcoes.pastaBase.string()));

  // The data module comes first; its creation connects (or shows the connection form).
  auto dataModule = std::make_unique<TDataModule2>(opcoes.pastaBase / "Config.ini", opcoes.migracao);
  DataModule2 = dataModule.get();
  dataModule->outraInstanciaEmExecucao = [&instancia] { return instancia.outraEmExecucao(); };
  dataModule->DataModuleCreate();
  if (dataModule->instanciaEmExecucao) return recusaSegundaInstancia(instancia);
  if (!dataModule->conectado) {
    ui::requestTermination();
    return 1;
  }

  auto login = std::make_unique<TFRM_acesso>(dataModule->IBDatabase1);
  FRM_acesso = login.get();
  login->showModal();
  if (!login->LOGSUCESSO) {
    ui::requestTermination();
    return 0;
  }

  // Only after a successful login: a second start shows the login form first.
  if (!instancia.adquirir()) return recusaSegundaInstancia(instancia);

  QCoreApplication::setApplicationName("Morvela");
  std::unique_ptr<FormularioPrincipal> venda = opcoes.criaFormularioVenda();
  venda->recebeOperador(login->usuario());
  instancia.setJanela(&venda->formulario());
  venda->exibe();

  // Shut-down: login form, sale form, data module, in that order.
  login.reset();
  venda.reset();
  dataModule.reset();
  ui::requestTermination();
  return 0;
}

}  // namespace morvela::shell
