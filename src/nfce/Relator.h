#pragma once
// Where the NFC-e routines report: a message for the operator and a line for
// the daily log. The sale form shows the messages through its dialogs; tests
// keep them. The default writes the log (GeraLog) and keeps the messages.
//
// Include as: #include "nfce/Relator.h"

#include <exception>
#include <string>
#include <vector>

namespace morvela::nfce {

class Relator {
 public:
  virtual ~Relator() = default;
  virtual void Mensagem(const std::string& texto) { mensagens.push_back(texto); }
  virtual void Log(const std::string& texto);
  std::vector<std::string> mensagens;
};

// Thrown where the emission cannot go on; `log` is the daily-log text.
class ErroNFCe : public std::exception {
 public:
  ErroNFCe(std::string mensagem, std::string log) : mensagem_(std::move(mensagem)), log_(std::move(log)) {}
  const char* what() const noexcept override { return mensagem_.c_str(); }
  const std::string& Log() const noexcept { return log_; }

 private:
  std::string mensagem_;
  std::string log_;
};

}  // namespace morvela::nfce
