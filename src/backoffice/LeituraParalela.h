#pragma once
// Rows read on a thread of their own and handed over, in order, to the thread that writes them: the back
// office is read while the terminal writes the rows read before, on two connections (each used by one
// thread only). The reading runs at most a few batches ahead of the writing.
//
//   LeituraParalela leitura([&](const LeituraParalela::Entrega& entrega) {
//     for (...) if (!entrega(LinhaLida{...})) return;   // false: the writer stopped, read no more
//   });
//   LinhaLida l;
//   while (leitura.Proxima(l)) ... write l ...
//
// A failure of the reading is thrown by Proxima() after the rows read before it; leaving the writing early
// (an exception, or simply destroying the object) stops the reading and waits for its thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/Param.h"

namespace morvela::backoffice {

// One source row as the writer takes it: the values of the insert's parameters and the row's key as the
// source gives it (named in the message of a row the terminal refuses).
struct LinhaLida {
  std::vector<db::Param::Value> valores;
  std::string chave;
};

class LeituraParalela {
 public:
  using Entrega = std::function<bool(LinhaLida&&)>;
  // `le` runs on the reading thread, from now on.
  explicit LeituraParalela(std::function<void(const Entrega&)> le);
  ~LeituraParalela();
  LeituraParalela(const LeituraParalela&) = delete;
  LeituraParalela& operator=(const LeituraParalela&) = delete;

  // The next row read; false once every row has been handed over. Rethrows the reading's failure.
  bool Proxima(LinhaLida& linha);

 private:
  bool Entrega1(LinhaLida&& linha);
  void Fecha(std::exception_ptr falha);

  static constexpr std::size_t kLinhasPorLote = 256;
  static constexpr std::size_t kLotesAdiante = 8;

  std::mutex mutex_;
  std::condition_variable mudou_;
  std::deque<std::vector<LinhaLida>> prontos_;  // batches read and not yet taken
  std::vector<LinhaLida> enchendo_;             // the reading thread's batch being filled
  std::vector<LinhaLida> lendo_;                // the writer's batch being taken
  std::size_t proxima_ = 0;
  bool fim_ = false;
  bool parar_ = false;
  std::exception_ptr falha_;
  std::thread leitor_;
};

// Gives the parameter the value (the same kind of value it held where it was read).
void Atribui(db::Param& p, const db::Param::Value& valor);

}  // namespace morvela::backoffice
