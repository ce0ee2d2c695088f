#pragma once
// Where the settings readers and writers report: the daily log and the operator's message box. The sale form
// passes its own (GeraLog and the dialogs); tests pass a recorder. Secrets never reach either.
#include <string>
#include <vector>

namespace morvela::config {

class ConfigFeedback {
 public:
  virtual ~ConfigFeedback() = default;
  virtual void Log(const std::string& texto) = 0;
  virtual void Mensagem(const std::string& texto) = 0;
  // A Yes/No question to the operator (No the default); true only for Yes. Without anyone to ask: No.
  virtual bool Pergunta(const std::string& texto) { return false; }
};

// Keeps what was reported (tests, and callers that show it later).
class ConfigFeedbackRecorder : public ConfigFeedback {
 public:
  void Log(const std::string& texto) override { logs.push_back(texto); }
  void Mensagem(const std::string& texto) override { mensagens.push_back(texto); }
  bool Pergunta(const std::string& texto) override {
    perguntas.push_back(texto);
    return resposta;
  }
  std::vector<std::string> logs;
  std::vector<std::string> mensagens;
  std::vector<std::string> perguntas;
  bool resposta = false;  // the answer to every question
};

}  // namespace morvela::config
