#pragma once
// A local double of a state tax authority's NF-e 4.00 web services: HTTPS on loopback that demands a client
// certificate issued by the configured CA, SOAP 1.2, one route per service. Each route checks what the real
// services check before the request reaches the service: the content type of SOAP 1.2, the SOAP action of the
// operation (with "ZIP" for a zipped batch) and the WSDL namespace of nfeDadosMsg; a request that fails one of
// them gets a SOAP Fault, as the real services answer.
//
// Switches inject the failures the client must survive (a reply slower than its time-out, a refused connection,
// a refused TLS handshake, HTTP 500 with a SOAP Fault, HTTP 403, an empty body, a reply without the result
// element, a malformed reply). Tests start it in-process; the sefaz-double executable runs it on its own and
// takes the same switches on its command line.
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
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

#include "sefaz-double/SoapEnvelope.h"

namespace morvela::sefaz {

class ConexoesAbertas;

enum class Falha {
  Nenhuma,
  Atraso,              // each request held for the given time (or until another failure is chosen), then served
  RecusarConexao,      // nothing listens on the port
  RecusarTls,          // the port accepts, the TLS handshake is refused
  Http500,             // HTTP 500 with a SOAP 1.2 Fault
  Http403,             // HTTP 403 with an HTML page, as a front proxy refuses
  CorpoVazio,          // HTTP 200 with an empty body
  SemResultado,        // a well-formed envelope whose body holds no result element
  RespostaMalformada,  // a reply cut off in the middle
  Lixo,                // HTTP 200 with bytes that are no XML at all
  RespostaCortada,     // the service does its work (a note authorised, a range voided), its own reply cut in half
};

// Client time-outs of tests against the double: kTempoFolgadoMs for calls that must not expire (a loaded machine
// answers well within it), kTempoQueExpiraMs for a call whose time-out is the point, against a request held with
// SefazDuplo::kAteLiberar: it expires every time, yet leaves the request time to reach the double first.
inline constexpr int kTempoFolgadoMs = 30000;
inline constexpr int kTempoQueExpiraMs = 1500;

// "atraso", "recusar-conexao", "recusar-tls", "http500", "http403", "corpo-vazio", "sem-resultado",
// "malformada", "lixo", "cortada", "nenhuma"; nullopt for any other name.
std::optional<Falha> FalhaPorNome(const std::string& nome);

struct ConfiguracaoDuplo {
  std::string certificadoServidor;  // PEM (with its chain)
  std::string chaveServidor;        // PEM
  std::string caClientes;           // PEM of the CA whose client certificates are accepted
  std::string host = "127.0.0.1";
  int porta = 0;  // 0: any free port
  // Requests served on one kept connection before the double closes it (the client then opens another and
  // resumes its TLS session).
  int requisicoesPorConexao = 1000;
};

struct PedidoServico {
  std::string documento;  // the request document (unzipped when it came zipped)
  bool zipado = false;
};

struct Servico {
  std::string wsdl;        // namespace of nfeDadosMsg / nfeResultMsg
  std::string operacao;    // SOAP action = wsdl + "/" + operacao
  bool aceitaZip = false;  // nfeDadosMsgZip with the action + "ZIP"
  std::function<std::string(const PedidoServico&)> tratar;
  std::string elementoCorpo = "nfeDadosMsg";  // the body's element (the distribution wraps nfeDadosMsg in another)
};

// The chosen port is held by another program.
class PortaIndisponivel : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SefazDuplo {
 public:
  explicit SefazDuplo(ConfiguracaoDuplo configuracao);
  ~SefazDuplo();
  SefazDuplo(const SefazDuplo&) = delete;
  SefazDuplo& operator=(const SefazDuplo&) = delete;

  void RegistrarServico(const std::string& caminho, Servico servico);

  // Starts listening (keeps the port across restarts). Raises PortaIndisponivel when the port is taken,
  // std::runtime_error when it cannot start for another reason.
  void Iniciar();
  void Parar();
  int Porta() const { return porta_; }
  std::string Url(const std::string& caminho) const;

  // RecusarConexao stops listening and RecusarTls restarts with a TLS set-up that refuses every client, until
  // another failure (or Nenhuma) is chosen; Atraso holds each request for `atraso` before serving it normally,
  // and choosing another failure serves the held requests at once. A test that needs a client's time-out to
  // expire holds with kAteLiberar and releases with DefinirFalha(Falha::Nenhuma).
  static constexpr std::chrono::milliseconds kAteLiberar{std::chrono::minutes(2)};
  void DefinirFalha(Falha falha, std::chrono::milliseconds atraso = std::chrono::milliseconds(0));

  // The shape of the replies of the service at `caminho` (until chosen again).
  void DefinirFormaResposta(const std::string& caminho, FormaResposta forma);

  int RequisicoesRecebidas() const { return recebidas_; }
  // Waits until `n` requests have been served to the end (their services' work done, held ones included);
  // false when `limite` passed first.
  bool EsperarAtendidas(int n, std::chrono::milliseconds limite = std::chrono::seconds(60)) const;
  // Time spent inside the services' handlers (schema, signature, state), so a benchmark can leave it out.
  std::chrono::nanoseconds TempoNosServicos() const { return std::chrono::nanoseconds(tempoServicos_.load()); }
  std::string UltimoEnvelope() const;
  std::string UltimoSoapAction() const;

 private:
  void Atender(const std::string& caminho, const std::string& corpo, const std::string& contentType, int& status,
               std::string& resposta, std::string& tipo);
  void IniciarServidor();
  void PararServidor();

  ConfiguracaoDuplo configuracao_;
  std::map<std::string, Servico> servicos_;
  std::map<std::string, FormaResposta> formas_;  // by route; guarded by mutex_
  std::unique_ptr<ConexoesAbertas> conexoes_;    // closed by a stop
  std::unique_ptr<httplib::SSLServer> servidor_;
  std::thread thread_;
  int porta_ = 0;

  mutable std::mutex mutex_;  // failure switches, last request, requests served
  std::condition_variable acordar_;
  mutable std::condition_variable atendida_;
  int atendidas_ = 0;
  bool parando_ = false;
  Falha falha_ = Falha::Nenhuma;
  std::chrono::milliseconds atraso_{0};
  std::atomic<int> recebidas_{0};
  std::atomic<long long> tempoServicos_{0};
  std::string ultimoEnvelope_, ultimoSoapAction_;
  std::mutex mutexServico_;  // one service call at a time
};

}  // namespace morvela::sefaz
