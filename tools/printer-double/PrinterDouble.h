#pragma once
// A receipt printer on loopback TCP: it takes raw jobs as a network printer on
// port 9100 does (one connection a job, one connection at a time), answers the
// ESC/POS real-time status requests (DLE EOT n), keeps every job's bytes and
// plays faults: refuse connections, stall (stop reading), close in the middle
// of a job, report paper end.
//
//   PrinterDouble impressora;              // port 0: the system picks a free one
//   impressora.Iniciar();
//   ... print to "TCP:127.0.0.1:" + std::to_string(impressora.Porta()) ...
//   impressora.EsperarTrabalhos(1);
//   DecodificarEscPos(impressora.Trabalhos()[0]);
//
// Include as: #include "printer-double/PrinterDouble.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvela::printerdouble {

enum class Modo {
  Normal,
  Recusa,       // nothing listens: connections are refused
  Trava,        // takes the connection and never reads
  FechaNoMeio,  // closes the connection after `BytesAteFechar` bytes
  SemPapel,     // reads, and reports paper end to the status request
  Mudo,         // reads, and never answers the status request
};

class PrinterDouble {
 public:
  explicit PrinterDouble(int porta = 0);
  ~PrinterDouble();
  PrinterDouble(const PrinterDouble&) = delete;
  PrinterDouble& operator=(const PrinterDouble&) = delete;

  void Iniciar();  // throws std::runtime_error when the port cannot be bound
  void Parar();
  int Porta() const noexcept { return porta_; }
  std::string Endereco() const { return "TCP:127.0.0.1:" + std::to_string(porta_); }

  // Recusa returns once nothing listens on the port any more, so the next connection is refused; a mode
  // after Recusa returns once the port listens again.
  void SetModo(Modo modo, std::size_t bytesAteFechar = 0);

  // Complete jobs (a connection's bytes, the status requests included), in order.
  std::vector<std::string> Trabalhos() const;
  // Waits until `n` jobs have arrived or `limite` has passed; false on the latter.
  bool EsperarTrabalhos(std::size_t n, std::chrono::milliseconds limite = std::chrono::seconds(10)) const;
  void Limpar();

 private:
  void Escutar();
  void Atender(int fd);
  void AbrirEscuta();
  void FecharEscuta();

  int portaPedida_;
  std::atomic<int> porta_{0};
  std::atomic<int> escuta_{-1};
  std::atomic<bool> parar_{false};
  std::atomic<Modo> modo_{Modo::Normal};
  std::atomic<std::size_t> bytesAteFechar_{0};
  std::atomic<unsigned> modosPedidos_{0};  // SetModo calls so far
  unsigned modosVistos_ = 0;               // of them, seen by the listening thread (under mutex_)
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  std::vector<std::string> trabalhos_;
};

}  // namespace morvela::printerdouble
