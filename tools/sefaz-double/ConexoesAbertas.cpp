#include "sefaz-double/ConexoesAbertas.h"

#include <sys/socket.h>

namespace morvela::sefaz {
namespace {

// What a connection carries in its SSL: the registry and its socket.
struct Marca {
  ConexoesAbertas* conexoes;
  int socket;
};

int IndiceDoContexto() {
  static const int indice = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return indice;
}

// The index of a connection's mark; its free routine runs when the SSL is freed.
int IndiceDaConexao(CRYPTO_EX_free* liberar) {
  static const int indice = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, liberar);
  return indice;
}

}  // namespace

void ConexoesAbertas::Acompanhar(SSL_CTX& ctx) {
  IndiceDaConexao(&AoLiberar);
  SSL_CTX_set_ex_data(&ctx, IndiceDoContexto(), this);
  SSL_CTX_set_info_callback(&ctx, &AoMudarEstado);
}

void ConexoesAbertas::AoMudarEstado(const SSL* ssl, int onde, int) {
  if (!(onde & SSL_CB_HANDSHAKE_START)) return;
  SSL* s = const_cast<SSL*>(ssl);
  const int indice = IndiceDaConexao(&AoLiberar);
  if (SSL_get_ex_data(s, indice) != nullptr) return;  // a renegotiation of a listed connection
  auto* conexoes = static_cast<ConexoesAbertas*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(s), IndiceDoContexto()));
  const int socket = SSL_get_fd(s);
  if (conexoes == nullptr || socket < 0) return;
  {
    std::lock_guard lock(conexoes->mutex_);
    conexoes->sockets_.insert(socket);
  }
  SSL_set_ex_data(s, indice, new Marca{conexoes, socket});
}

void ConexoesAbertas::AoLiberar(void*, void* dado, CRYPTO_EX_DATA*, int, long, void*) {
  auto* marca = static_cast<Marca*>(dado);
  if (marca == nullptr) return;
  marca->conexoes->Remover(marca->socket);
  delete marca;
}

void ConexoesAbertas::Remover(int socket) {
  std::lock_guard lock(mutex_);
  sockets_.erase(socket);
}

void ConexoesAbertas::FecharTodas() {
  std::lock_guard lock(mutex_);
  for (const int socket : sockets_) ::shutdown(socket, SHUT_RDWR);
}

}  // namespace morvela::sefaz
