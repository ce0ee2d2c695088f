#pragma once
// A TCP relay in front of a local server, for tests of kept connections: each connection the client opens is
// relayed byte for byte to the server (TLS passes through untouched), and DerrubaAsAbertas() dooms the
// connections open at that moment: the next bytes the client sends on one of them are not relayed, and both of its
// sockets are closed, as a server that closed an idle kept connection while the client reused it. Connections opened
// afterwards are relayed as usual.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvela::dfe::teste {

class ConexaoQueCai {
 public:
  explicit ConexaoQueCai(int portaDoServidor);
  ~ConexaoQueCai();
  ConexaoQueCai(const ConexaoQueCai&) = delete;
  ConexaoQueCai& operator=(const ConexaoQueCai&) = delete;

  int Porta() const { return porta_; }
  void DerrubaAsAbertas();
  int Derrubadas() const { return derrubadas_; }

 private:
  struct Ligacao {
    int cliente = -1, servidor = -1;
    std::atomic<bool> condenada{false};
  };
  void Aceita();
  void Repassa(std::shared_ptr<Ligacao> l);

  int portaDoServidor_;
  int escuta_ = -1;
  int porta_ = 0;
  std::atomic<bool> parando_{false};
  std::atomic<int> derrubadas_{0};
  std::mutex mutex_;
  std::vector<std::shared_ptr<Ligacao>> ligacoes_;
  std::vector<std::thread> repasses_;
  std::thread aceita_;
};

}  // namespace morvela::dfe::teste
