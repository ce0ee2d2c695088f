#pragma once
// Work of an emission done on a thread of its own while the caller's thread waits on a synchronous write that does
// not depend on it (the commit of the attempt's number beside the note's signature, the order's commit beside the
// note's file). What the work touches is the caller's again once Espera returned; the caller touches none of it
// meanwhile. A thread that cannot be started leaves the work to Espera, on the caller's thread.
//
// Include as: #include "nfce/emissao/TrabalhoAParte.h"

#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace morvela::nfce {

class TrabalhoAParte {
 public:
  TrabalhoAParte() = default;
  ~TrabalhoAParte();
  TrabalhoAParte(const TrabalhoAParte&) = delete;
  TrabalhoAParte& operator=(const TrabalhoAParte&) = delete;

  void Inicia(std::function<void()> trabalho);
  // Waits for the work: the text of its failure; nothing when it ended well (or when none was started).
  std::optional<std::string> Espera();

 private:
  void Faz();

  std::function<void()> trabalho_;
  std::thread thread_;
  std::optional<std::string> erro_;
};

}  // namespace morvela::nfce
