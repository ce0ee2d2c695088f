#include "shell/startup/EncerramentoPorSinal.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

#include "platform/ui/Termination.h"
#include "shell/startup/ShellLog.h"

namespace morvela::shell {

namespace {

int par[2] = {-1, -1};  // [0] read by the notifier, [1] written by the handler

extern "C" void aoSinal(int sinal) {
  const unsigned char byte = static_cast<unsigned char>(sinal);
  [[maybe_unused]] const ssize_t n = ::write(par[1], &byte, 1);
}

}  // namespace

EncerramentoPorSinal::EncerramentoPorSinal() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0) {
    registrarLog(QStringLiteral("Erro PDV 22910 - Encerramento - Falha ao preparar o tratamento de SIGTERM/SIGINT"));
    return;
  }
  ::fcntl(par[1], F_SETFL, O_NONBLOCK);
  notificador_ = std::make_unique<QSocketNotifier>(par[0], QSocketNotifier::Read);
  connect(notificador_.get(), &QSocketNotifier::activated, this, [this] { recebido(); });
  struct sigaction acao {};
  acao.sa_handler = aoSinal;
  sigemptyset(&acao.sa_mask);
  acao.sa_flags = SA_RESTART | SA_RESETHAND;  // the second signal takes its default action
  ::sigaction(SIGTERM, &acao, nullptr);
  ::sigaction(SIGINT, &acao, nullptr);
}

EncerramentoPorSinal::~EncerramentoPorSinal() {
  if (par[0] < 0) return;
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  notificador_.reset();
  ::close(par[0]);
  ::close(par[1]);
  par[0] = par[1] = -1;
}

void EncerramentoPorSinal::recebido() {
  unsigned char sinal = 0;
  if (::read(par[0], &sinal, 1) != 1) return;
  if (ui::terminationBySignal()) return;
  registrarLog(QStringLiteral("22911 - Programa encerrado pelo sinal %1 (%2); a venda aberta fica para recuperar")
                   .arg(sinal)
                   .arg(sinal == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGINT")));
  ui::requestTerminationBySignal();
}

}  // namespace morvela::shell
