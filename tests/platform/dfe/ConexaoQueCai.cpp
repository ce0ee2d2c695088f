#include "ConexaoQueCai.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace morvela::dfe::teste {

namespace {

sockaddr_in Local(int porta) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(porta));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Sends all of `n` bytes; false when the peer is gone.
bool EnviaTudo(int fd, const char* dados, ssize_t n) {
  while (n > 0) {
    const ssize_t e = ::send(fd, dados, static_cast<size_t>(n), MSG_NOSIGNAL);
    if (e <= 0) return false;
    dados += e;
    n -= e;
  }
  return true;
}

}  // namespace

ConexaoQueCai::ConexaoQueCai(int portaDoServidor) : portaDoServidor_(portaDoServidor) {
  escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Local(0);
  socklen_t t = sizeof a;
  if (escuta_ < 0 || ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 16) != 0 ||
      ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &t) != 0)
    throw std::runtime_error("relay: no port to listen on");
  porta_ = ntohs(a.sin_port);
  aceita_ = std::thread([this] { Aceita(); });
}

ConexaoQueCai::~ConexaoQueCai() {
  parando_ = true;
  if (aceita_.joinable()) aceita_.join();
  std::vector<std::thread> repasses;
  {
    std::lock_guard lock(mutex_);
    repasses.swap(repasses_);
  }
  for (auto& r : repasses) r.join();
  ::close(escuta_);
}

void ConexaoQueCai::DerrubaAsAbertas() {
  std::lock_guard lock(mutex_);
  for (auto& l : ligacoes_) l->condenada = true;
}

void ConexaoQueCai::Aceita() {
  while (!parando_) {
    pollfd p{escuta_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int cliente = ::accept(escuta_, nullptr, nullptr);
    if (cliente < 0) continue;
    auto l = std::make_shared<Ligacao>();
    l->cliente = cliente;
    l->servidor = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in s = Local(portaDoServidor_);
    if (l->servidor < 0 || ::connect(l->servidor, reinterpret_cast<const sockaddr*>(&s), sizeof s) != 0) {
      ::close(cliente);
      if (l->servidor >= 0) ::close(l->servidor);
      continue;
    }
    std::lock_guard lock(mutex_);
    ligacoes_.push_back(l);
    repasses_.emplace_back([this, l] { Repassa(l); });
  }
}

void ConexaoQueCai::Repassa(std::shared_ptr<Ligacao> l) {
  char buffer[16384];
  while (!parando_) {
    pollfd p[2] = {{l->cliente, POLLIN, 0}, {l->servidor, POLLIN, 0}};
    if (::poll(p, 2, 20) <= 0) continue;
    if (p[0].revents) {
      const ssize_t n = ::recv(l->cliente, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      if (l->condenada) {
        ++derrubadas_;
        break;
      }
      if (!EnviaTudo(l->servidor, buffer, n)) break;
    }
    if (p[1].revents) {
      const ssize_t n = ::recv(l->servidor, buffer, sizeof buffer, 0);
      if (n <= 0 || !EnviaTudo(l->cliente, buffer, n)) break;
    }
  }
  ::close(l->cliente);
  ::close(l->servidor);
}

}  // namespace morvela::dfe::teste
