/*
 * Listens on loopback and keeps the bytes of each connection as one job. A single background
 * thread runs Escutar, which accepts a connection and serves it to its end in Atender before
 * accepting another. Other threads steer it through the atomics and read the jobs under mutex_;
 * cv_ announces both a finished connection and a mode change the thread has seen. Iniciar opens
 * the socket before it starts the thread, so a port that cannot be bound throws to the caller.
 */
#include "printer-double/PrinterDouble.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace morvela::printerdouble {

PrinterDouble::PrinterDouble(int porta) : portaPedida_(porta) {}

PrinterDouble::~PrinterDouble() { Parar(); }

void PrinterDouble::AbrirEscuta() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  int sim = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
  // A small receive window, so a printer that stops reading stalls the sender soon.
  int janela = 4096;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &janela, sizeof janela);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Once a port has been bound, porta_ holds it, so listening again after a refusal returns to the
  // same port even when the system picked it.
  a.sin_port = htons(static_cast<uint16_t>(porta_ ? porta_.load() : portaPedida_));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    // The message is taken before close, which may change errno.
    std::string erro = std::strerror(errno);
    ::close(fd);
    throw std::runtime_error("A impressora de teste não pôde escutar: " + erro);
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  porta_ = ntohs(a.sin_port);
  escuta_ = fd;
}

void PrinterDouble::FecharEscuta() {
  // The exchange hands the descriptor to one caller only, so it is not closed twice.
  int fd = escuta_.exchange(-1);
  if (fd >= 0) ::close(fd);
}

void PrinterDouble::Iniciar() {
  AbrirEscuta();
  parar_ = false;
  thread_ = std::thread([this] { Escutar(); });
}

void PrinterDouble::Parar() {
  parar_ = true;
  // The thread uses escuta_, so it must end before the socket is closed. A second call, such as
  // the destructor's, finds nothing to join and -1 in escuta_.
  if (thread_.joinable()) thread_.join();
  FecharEscuta();
}

void PrinterDouble::SetModo(Modo modo, std::size_t bytesAteFechar) {
  // Stored before the mode, so a thread that sees FechaNoMeio also sees its limit.
  bytesAteFechar_ = bytesAteFechar;
  const Modo antes = modo_.exchange(modo);
  const unsigned pedido = ++modosPedidos_;
  // Only entering or leaving Recusa closes or opens the socket, so other changes need no wait;
  // before Iniciar there is no thread to wait for.
  if ((modo != Modo::Recusa && antes != Modo::Recusa) || !thread_.joinable()) return;
  // The listening thread closes the socket, or listens again after refusing, when it next looks at the
  // mode: the next connection meets the mode asked.
  std::unique_lock lock(mutex_);
  // The comparison is >= because a later call may already have raised the count. The wait gives up
  // after 10 s, for instance when a connection keeps the thread in Atender.
  cv_.wait_for(lock, std::chrono::seconds(10), [&] { return modosVistos_ >= pedido; });
}

std::vector<std::string> PrinterDouble::Trabalhos() const {
  std::lock_guard lock(mutex_);
  return trabalhos_;
}

bool PrinterDouble::EsperarTrabalhos(std::size_t n, std::chrono::milliseconds limite) const {
  std::unique_lock lock(mutex_);
  return cv_.wait_for(lock, limite, [&] { return trabalhos_.size() >= n; });
}

void PrinterDouble::Limpar() {
  std::lock_guard lock(mutex_);
  trabalhos_.clear();
}

void PrinterDouble::Escutar() {
  while (!parar_) {
    // Read before the mode: SetModo stores the mode first and then counts, so this count never
    // claims a change whose mode was not yet looked at.
    const unsigned vistos = modosPedidos_;
    // Refusing means nobody listens on the port; listening again restores it.
    if (modo_ == Modo::Recusa) {
      FecharEscuta();
      {
        std::lock_guard lock(mutex_);
        modosVistos_ = vistos;
      }
      cv_.notify_all();
      ::usleep(10000);
      continue;
    }
    if (escuta_ < 0) {
      try {
        AbrirEscuta();
      } catch (const std::exception&) {
        ::usleep(10000);
        continue;
      }
    }
    {
      std::lock_guard lock(mutex_);
      if (modosVistos_ != vistos) {
        modosVistos_ = vistos;
        cv_.notify_all();
      }
    }
    pollfd p{escuta_, POLLIN, 0};
    // The short timeout brings the loop back to check parar_ and the mode when nobody connects.
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Atender(fd);
    ::close(fd);
  }
}

void PrinterDouble::Atender(int fd) {
  std::string dados;
  std::size_t examinado = 0;  // status requests already answered
  char buffer[4096];
  while (!parar_) {
    const Modo modo = modo_;
    if (modo == Modo::Trava) {
      ::usleep(10000);
      continue;  // holds the connection and reads nothing
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    std::size_t maximo = sizeof buffer;
    if (modo == Modo::FechaNoMeio) {
      if (dados.size() >= bytesAteFechar_) break;
      // Never reads past the limit: with 5000, a first read of 4096 leaves at most 904 for the
      // next.
      maximo = std::min(maximo, bytesAteFechar_ - dados.size());
    }
    ssize_t n = ::recv(fd, buffer, maximo, 0);
    if (n <= 0) break;
    dados.append(buffer, static_cast<std::size_t>(n));
    // DLE EOT n: 1 printer, 2 offline cause, 3 error, 4 paper sensor.
    for (; examinado + 3 <= dados.size(); ++examinado) {
      // The scan runs over all the bytes kept so far, not just the last read, so a request split
      // between two reads is still found once its third byte arrives.
      if (dados[examinado] != 0x10 || dados[examinado + 1] != 0x04) continue;
      const int pedido = static_cast<unsigned char>(dados[examinado + 2]);
      unsigned char resposta = pedido == 1 ? 0x16 : 0x12;
      // Paper end adds bits to the plain answer: 0x12 becomes 0x72 for request 4 and 0x32 for
      // request 2.
      if (modo == Modo::SemPapel && pedido == 4) resposta |= 0x60;
      if (modo == Modo::SemPapel && pedido == 2) resposta |= 0x20;
      if (modo != Modo::Mudo) ::send(fd, &resposta, 1, MSG_NOSIGNAL);
      examinado += 2;
    }
    if (modo == Modo::FechaNoMeio && dados.size() >= bytesAteFechar_) break;
  }
  if (modo_ == Modo::FechaNoMeio) {
    // Drop the connection with a reset, as a printer that fails mid-job.
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  // A job is kept however the connection ended, cut short by a fault included; a connection that
  // sent nothing leaves none.
  if (!dados.empty()) {
    std::lock_guard lock(mutex_);
    trabalhos_.push_back(std::move(dados));
  }
  cv_.notify_all();
}

}  // namespace morvela::printerdouble
