#pragma once
// A local double of a state tax authority's NF-e 4.00 web services: HTTPS on loopback that demands a client
// certificate issued by the configured CA, SOAP 1.2, one route per service. Switches inject the failures the
// client must survive (a reply slower than its time-out, a refused connection, HTTP 500, an empty body, a
// malformed reply). Tests start it in-process; the sefaz-double executable runs it on its own.
//
// Adding a service: write its handler (request document in, reply document out) in NfeServices and register it
// on a route with RegistrarServico.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace morvela::sefaz {

enum class Falha { Nenhuma, Atraso, RecusarConexao, Http500, CorpoVazio, RespostaMalformada };

struct ConfiguracaoDuplo {
  std::string certificadoServidor;  // PEM (with its chain)
  std::string chaveServidor;        // PEM
  std::string caClientes;           // PEM of the CA whose client certificates are accepted
  std::string host = "127.0.0.1";
  int porta = 0;  // 0: any free port
};

struct Servico {
  std::string wsdl;  // namespace of nfeDadosMsg / nfeResultMsg
  std::function<std::string(const std::string& documento)> tratar;
};

class SefazDuplo {
 public:
  explicit SefazDuplo(ConfiguracaoDuplo configuracao);
  ~SefazDuplo();
  SefazDuplo(const SefazDuplo&) = delete;
  SefazDuplo& operator=(const SefazDuplo&) = delete;

  void RegistrarServico(const std::string& caminho, Servico servico);

  // Starts listening (keeps the port across restarts). Raises std::runtime_error when it cannot.
  void Iniciar();
  void Parar();
  int Porta() const { return porta_; }
  std::string Url(const std::string& caminho) const;

  // RecusarConexao stops listening until another failure (or Nenhuma) is chosen; Atraso holds each reply for
  // `atraso` before answering normally.
  void DefinirFalha(Falha falha, std::chrono::milliseconds atraso = std::chrono::milliseconds(0));

  int RequisicoesRecebidas() const { return recebidas_; }
  std::string UltimoEnvelope() const;
  std::string UltimoSoapAction() const;

 private:
  void Atender(const std::string& caminho, const std::string& corpo, const std::string& contentType, int& status,
               std::string& resposta);
  void IniciarServidor();
  void PararServidor();

  ConfiguracaoDuplo configuracao_;
  std::map<std::string, Servico> servicos_;
  std::unique_ptr<httplib::SSLServer> servidor_;
  std::thread thread_;
  int porta_ = 0;

  mutable std::mutex mutex_;  // failure switches, last request, one service call at a time
  std::condition_variable acordar_;
  bool parando_ = false;
  Falha falha_ = Falha::Nenhuma;
  std::chrono::milliseconds atraso_{0};
  std::atomic<int> recebidas_{0};
  std::string ultimoEnvelope_, ultimoSoapAction_;
  std::mutex mutexServico_;
};

}  // namespace morvela::sefaz
