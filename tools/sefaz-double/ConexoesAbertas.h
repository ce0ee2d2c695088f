#pragma once
// The TLS connections a server holds open, so that stopping it closes them as a server going down
// does. Without it the stop waits for each kept-alive client's idle timeout (5 s) before its worker
// ends, and a client kept between calls would find the connection still answering.
#include <openssl/ssl.h>

#include <mutex>
#include <set>

namespace morvela::sefaz {

class ConexoesAbertas {
 public:
  // Makes the connections of `ctx` known here from their handshake until their SSL is freed (the server
  // frees it before it closes the socket, so a socket listed here is still this connection's).
  void Acompanhar(SSL_CTX& ctx);
  // Shuts every listed connection down both ways; its worker then sees the end of the stream at once.
  void FecharTodas();

 private:
  static void AoMudarEstado(const SSL* ssl, int onde, int resultado);
  static void AoLiberar(void* pai, void* dado, CRYPTO_EX_DATA* ad, int indice, long argl, void* argp);
  void Remover(int socket);

  std::mutex mutex_;
  std::set<int> sockets_;
};

}  // namespace morvela::sefaz
