#pragma once
// The line between a life of the program (a child process of the day's test) and the day's supervisor, which holds
// the doubles across the lives: the child asks in one line and waits for the supervisor's one-line answer, so what
// the child asks of a double is done before it goes on.
//
// Include as: #include "tests/dia/Canal.h"

#include <functional>
#include <string>
#include <utility>

namespace morvela::dia {

class Canal {
 public:
  // A connected pair: the supervisor's end (closed on exec) and the child's (kept across the child's start).
  static std::pair<int, int> Par();
  explicit Canal(int fd) : fd_(fd) {}
  // In the child: the supervisor's answer to `pedido` ("" when the line broke).
  std::string Pede(const std::string& pedido);
  // In the supervisor: each request answered by `responde` until the child's end is closed (it ended or was
  // killed); `vigia`, when given, runs every `intervaloMs` meanwhile.
  void Atende(const std::function<std::string(const std::string&)>& responde, const std::function<void()>& vigia = {},
              int intervaloMs = 20);

 private:
  // The next line; false when the other end is closed. With `vigia`, it runs whenever `intervaloMs` pass with
  // nothing to read.
  bool Linha(std::string& linha, const std::function<void()>& vigia = {}, int intervaloMs = 20);
  bool Escreve(const std::string& linha);
  int fd_;
  std::string lido_;
};

}  // namespace morvela::dia
