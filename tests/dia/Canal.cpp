/*
 * Carries one-line text messages both ways over a local socket pair. One end calls Pede, which
 * writes a request and blocks for the reply; the other runs Atende, which reads each request and
 * writes back what its callback returns. The newline ends a message, so neither requests nor
 * replies may contain one.
 */
#include "tests/dia/Canal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace morvela::dia {

// The caller closes both descriptors. The parent must close its copy of the child's end, or Atende
// never sees the end of the stream.
std::pair<int, int> Canal::Par() {
  int fds[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return {-1, -1};
  ::fcntl(fds[1], F_SETFD, 0);  // the child's end survives its exec
  return {fds[0], fds[1]};
}

bool Canal::Linha(std::string& linha, const std::function<void()>& vigia, int intervaloMs) {
  for (;;) {
    if (const auto fim = lido_.find('\n'); fim != std::string::npos) {
      linha = lido_.substr(0, fim);
      // Bytes after the newline wait for the next call: "a\nb" yields "a" and keeps "b".
      lido_.erase(0, fim + 1);
      return true;
    }
    if (vigia) {
      pollfd p{fd_, POLLIN, 0};
      const int n = ::poll(&p, 1, intervaloMs);
      if (n < 0 && errno != EINTR) return false;
      if (n <= 0) {
        vigia();
        continue;
      }
    }
    char b[4096];
    const ssize_t n = ::read(fd_, b, sizeof b);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    lido_.append(b, static_cast<std::size_t>(n));
  }
}

bool Canal::Escreve(const std::string& linha) {
  const std::string t = linha + "\n";
  for (std::size_t feito = 0; feito < t.size();) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of a fatal SIGPIPE; a partial send
    // resumes at feito.
    const ssize_t n = ::send(fd_, t.data() + feito, t.size() - feito, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    feito += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Canal::Pede(const std::string& pedido) {
  std::string resposta;
  // An empty reply and a broken line look the same to the caller.
  if (!Escreve(pedido) || !Linha(resposta)) return {};
  return resposta;
}

void Canal::Atende(const std::function<std::string(const std::string&)>& responde, const std::function<void()>& vigia,
                   int intervaloMs) {
  for (std::string pedido; Linha(pedido, vigia, intervaloMs);)
    if (!Escreve(responde(pedido))) return;
}

}  // namespace morvela::dia
