/*
 * Turns SIGTERM and SIGINT into an ordinary event on the Qt loop. The signals are blocked and
 * collected through a signalfd; its notifier calls recebido(), which requests the termination on
 * the first signal and lets the second one kill the process.
 */
#include "shell/startup/EncerramentoPorSinal.h"

#include <QSocketNotifier>

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/ui/Termination.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::shell {

namespace {

sigset_t SinaisDeTermino() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGTERM);
  sigaddset(&s, SIGINT);
  return s;
}

}  // namespace

void BloqueiaSinaisDeTermino() {
  const sigset_t s = SinaisDeTermino();
  pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

EncerramentoPorSinal::EncerramentoPorSinal() {
  BloqueiaSinaisDeTermino();
  const sigset_t s = SinaisDeTermino();
  // signalfd only receives signals that are blocked, hence the call above. Non-blocking, so a read
  // with nothing pending cannot freeze the loop.
  fd_ = ::signalfd(-1, &s, SFD_CLOEXEC | SFD_NONBLOCK);
  if (fd_ < 0) {
    GeraLog(QStringLiteral("Erro PDV 22910 - Encerramento - Falha ao preparar o tratamento de SIGTERM/SIGINT")
                .toStdString());
    return;
  }
  notificador_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  connect(notificador_.get(), &QSocketNotifier::activated, this, [this] { recebido(); });
}

EncerramentoPorSinal::~EncerramentoPorSinal() {
  // The notifier goes first, so that it never watches a closed descriptor.
  notificador_.reset();
  if (fd_ >= 0) ::close(fd_);
}

void EncerramentoPorSinal::recebido() {
  signalfd_siginfo info{};
  if (::read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return;
  const int sinal = static_cast<int>(info.ssi_signo);
  if (ui::terminationBySignal()) {
    // The second one: its default action, at once.
    ::signal(sinal, SIG_DFL);
    // The read consumed the signal and it is still blocked here, so it must be unblocked for
    // raise() to take effect.
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, sinal);
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
    ::raise(sinal);
    return;
  }
  GeraLog((QStringLiteral("22911 - Programa encerrado pelo sinal %1 (%2); a venda aberta fica para recuperar")
               .arg(sinal)
               .arg(sinal == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGINT")))
              .toStdString());
  ui::requestTerminationBySignal();
}

}  // namespace morvela::shell
