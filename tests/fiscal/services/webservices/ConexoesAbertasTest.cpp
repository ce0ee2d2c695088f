// The double's list of open TLS connections, on a socket pair: closing them all ends a connection the server
// side is still reading (as a kept-alive worker does between calls), and a connection whose SSL was freed is
// no longer listed, so a socket that later gets its number is left alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <thread>

#include "AmbienteServicos.h"
#include "sefaz-double/ConexoesAbertas.h"

namespace morvela::fiscal::teste {
namespace {

using sefaz::ConexoesAbertas;

struct CtxFree {
  void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<SSL_CTX, CtxFree>;

// True when the client's connection reports its end within 10 s; what the server sent before (its session
// tickets) is read past.
bool ChegaAoFim(SSL* ssl, int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char b[64];
  for (;;) {
    const int n = SSL_read(ssl, b, sizeof b);
    if (n > 0) return false;
    const int erro = SSL_get_error(ssl, n);
    if (erro == SSL_ERROR_ZERO_RETURN || erro == SSL_ERROR_SYSCALL) return true;
    if (erro != SSL_ERROR_WANT_READ) return false;
    const auto resta =
        std::chrono::duration_cast<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (resta <= 0 || ::poll(&p, 1, static_cast<int>(resta)) != 1) return false;
  }
}

class ConexoesDoDuplo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server side may still write (TLS session tickets) to a connection that was shut down.
    sigpipeAnterior = std::signal(SIGPIPE, SIG_IGN);
    servidor.reset(SSL_CTX_new(TLS_server_method()));
    ASSERT_EQ(SSL_CTX_use_certificate_chain_file(servidor.get(), Pki().servidorPem.c_str()), 1);
    ASSERT_EQ(SSL_CTX_use_PrivateKey_file(servidor.get(), Pki().servidorChave.c_str(), SSL_FILETYPE_PEM), 1);
    conexoes.Acompanhar(*servidor);
    cliente.reset(SSL_CTX_new(TLS_client_method()));
    // The end of the stream without the server's close_notify reads as the connection's end.
    SSL_CTX_set_options(cliente.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, par.data()), 0);
  }
  void TearDown() override {
    Encerra();
    for (int fd : par)
      if (fd >= 0) ::close(fd);
    std::signal(SIGPIPE, sigpipeAnterior);
  }

  // Completes a handshake on the pair; the server side then reads until its connection ends.
  void Conecta() {
    leitor = std::thread([this] {
      SSL* s = SSL_new(servidor.get());
      SSL_set_fd(s, par[0]);
      if (SSL_accept(s) == 1) {
        char b[16];
        while (SSL_read(s, b, sizeof b) > 0) {}
      }
      SSL_free(s);
    });
    clienteSsl = SSL_new(cliente.get());
    SSL_set_fd(clienteSsl, par[1]);
    ASSERT_EQ(SSL_connect(clienteSsl), 1);
  }
  // Waits for the server side to end (ending its connection first, should a check have failed) and frees both.
  void Encerra() {
    if (leitor.joinable()) {
      ::shutdown(par[0], SHUT_RDWR);
      leitor.join();
    }
    SSL_free(clienteSsl);
    clienteSsl = nullptr;
  }

  ConexoesAbertas conexoes;
  CtxPtr servidor, cliente;
  std::array<int, 2> par{-1, -1};
  std::thread leitor;
  SSL* clienteSsl = nullptr;
  void (*sigpipeAnterior)(int) = SIG_DFL;
};

TEST_F(ConexoesDoDuplo, FecharTodasEncerraAConexaoQueOServidorMantem) {
  Conecta();
  conexoes.FecharTodas();
  EXPECT_TRUE(ChegaAoFim(clienteSsl, par[1]));
  Encerra();
}

TEST_F(ConexoesDoDuplo, ConexaoLiberadaSaiDaLista) {
  Conecta();
  // The client ends the connection: the server's read ends and it frees its SSL, as the server does.
  SSL_shutdown(clienteSsl);
  ::shutdown(par[1], SHUT_WR);
  Encerra();
  // Another socket takes the freed connection's number.
  std::array<int, 2> outro{};
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, outro.data()), 0);
  ASSERT_EQ(::dup2(outro[0], par[0]), par[0]);
  ::close(outro[0]);
  conexoes.FecharTodas();
  EXPECT_EQ(::send(par[0], "x", 1, MSG_NOSIGNAL), 1);
  char c = 0;
  EXPECT_EQ(::recv(outro[1], &c, 1, MSG_DONTWAIT), 1);
  EXPECT_EQ(c, 'x');
  ::close(outro[1]);
}

}  // namespace
}  // namespace morvela::fiscal::teste
