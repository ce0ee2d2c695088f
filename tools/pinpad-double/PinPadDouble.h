#pragma once
// A strict double of an ABECS PIN pad on a pseudo-terminal: the checkout opens Caminho() as its
// serial port. It takes packets with ACK (NAK on a bad CRC), answers OPN, CLO, LMF, MLI, MLR,
// MLE and DSI as README.md tells, keeps the media loaded into it, and records every break of
// the protocol in Violacoes(). Comportamento makes it a device that answers wrongly, says
// nothing, or goes away in the middle of an image.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvela::pinpaddouble {

enum class Comportamento {
  Normal,
  Lixo,          // text in place of ACK
  CrcErrado,     // takes the packet, answers with a wrong CRC
  OutroComando,  // takes the packet, answers as if it were another command
  Recusa,        // takes the packet, answers status 010 (invalid call)
  Mudo,          // never answers
  NakUmaVez,     // NAKs the first copy of every packet, then behaves
  FechaNaCarga,  // takes MLI, then goes away at the first MLR
};

struct Midia {
  int tipo = 0;
  std::string conteudo;
};

class PinPadDouble {
 public:
  PinPadDouble();
  ~PinPadDouble();
  PinPadDouble(const PinPadDouble&) = delete;
  PinPadDouble& operator=(const PinPadDouble&) = delete;

  void Iniciar();
  void Parar();
  const std::string& Caminho() const { return caminho_; }

  void SetComportamento(Comportamento c);
  // A medium the PIN pad already holds, listed by LMF under this name.
  void Guarda(const std::string& nome, Midia m);

  std::map<std::string, Midia> Midias() const;
  std::vector<std::string> Exibidas() const;  // names shown by DSI, in order
  std::vector<std::string> Comandos() const;  // names of the commands taken, in order
  std::vector<std::string> Violacoes() const;
  bool Aberto() const;  // between OPN and CLO

 private:
  void Atende();
  void Trata(const std::string& pacote);
  void Responde(const std::string& nome, int status, const std::string& dados = {});
  void Escreve(const std::string& bytes);
  void Violacao(const std::string& v);
  void Fecha();

  int mestre_ = -1, escravo_ = -1;
  std::string caminho_;
  std::thread thread_;
  std::atomic<bool> parar_{false};
  mutable std::mutex mutex_;
  Comportamento comportamento_ = Comportamento::Normal;
  std::map<std::string, Midia> midias_;
  std::vector<std::string> exibidas_, comandos_, violacoes_;
  std::vector<std::string> nakados_;  // packets NAKed once (NakUmaVez)
  bool aberto_ = false;
  // The load under way (MLI .. MLE).
  bool carregando_ = false;
  std::string nomeCarga_;
  Midia carga_;
  std::size_t tamanhoCarga_ = 0;
};

}  // namespace morvela::pinpaddouble
