#pragma once
// A strict local double of the SmartTEF REST service: HTTPS on 127.0.0.1 (port 0 picks a free
// one), the paths and JSON shapes of README.md, credentials checked on every call. Each new
// payment order takes the next case of the script (Aprova when the script is empty); protocol
// breaks are recorded in Violacoes(). Its log names methods, paths and statuses, never a
// credential or a token.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace morvela::smarttefdouble {

enum class Caso {
  Aprova,                // the first query reports it concluded (CNC)
  Nega,                  // the first query reports it rejected (REJ_PAG)
  PendenteDepoisAprova,  // PDT for ConsultasPendentes() queries, then CNC
  NuncaFinal,            // PDT/PROC_PAG for ever (until cancelled)
  CriacaoRecusada,       // the creation is refused: 422 with an error object
  RespostaMalformada,    // queries of this order get a body that is not JSON
  AprovaAoCancelar,      // never final until a cancel arrives, which is refused: it was approved meanwhile
  ErroDepoisAprova,      // the first query is refused (503 with an error object), the next reports CNC
  ProcessaAoCancelar,    // never final until a cancel arrives, which is refused (the terminal is taking the
                         // card): it is concluded (CNC) after ConsultasPendentes() further queries
};

struct Credenciais {
  std::string gwIntegrador, jwtIntegrador, cnpjIntegrador;
  std::string gwLoja, cnpjLoja;
  std::string jwtLoja;  // a store token accepted besides those the double issues
};

struct ConfiguracaoDuplo {
  std::string certificadoServidor, chaveServidor;  // PEM files
  Credenciais credenciais;
  std::string arquivoLog;  // empty: the log is kept in memory only
  int porta = 0;           // 0: a free port of loopback
};

struct Ordem {
  std::string id;
  std::string status;  // the service's code: PDT, CNC ...
  Caso caso = Caso::Aprova;
  int consultas = 0;
  int concluidaAposEstorno = 0;     // queries still answered CNC after the refund request
  int cancelamentoRecusadoEm = -1;  // ProcessaAoCancelar: the query count when its cancel was refused
  double valor = 0;
  int parcelas = 0, userId = 0;
  std::string tipo, tipoOrdem, tipoJuros, serialPOS, cpf, nome, nsu, autorizacao;
};

class SmartTEFDuplo {
 public:
  explicit SmartTEFDuplo(ConfiguracaoDuplo c);
  ~SmartTEFDuplo();
  SmartTEFDuplo(const SmartTEFDuplo&) = delete;
  SmartTEFDuplo& operator=(const SmartTEFDuplo&) = delete;

  void Iniciar();
  void Parar();
  int Porta() const { return porta_; }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(porta_); }

  void Roteiro(std::vector<Caso> casos);
  void ConsultasPendentes(int n);
  void RecusarAutenticacao(bool recusar);
  void RecusarEstornos(bool recusar);  // refunds are accepted and end REJ_EST
  // Every order reply carries "value" as this text (as a service that sends it quoted); empty: a
  // JSON number.
  void ValorComoTexto(std::string texto);
  // After an accepted refund the next `n` queries of that order still report it concluded (CNC),
  // as a service that has not yet taken the request up.
  void EstornoAindaConcluido(int n);

  std::optional<Ordem> OrdemDe(const std::string& id) const;
  std::vector<Ordem> Ordens() const;
  std::vector<std::string> Violacoes() const;
  std::vector<std::string> Log() const;
  int TokensEmitidos() const;

 private:
  struct Resposta {
    int status = 200;
    std::string corpo;
    std::string tipo = "application/json";
  };
  void Atender(const httplib::Request& req, httplib::Response& res);
  Resposta Rotear(const httplib::Request& req);
  bool AutorizadoLoja(const httplib::Request& req);
  Resposta Token(const httplib::Request& req);
  Resposta CriaOrdem(const httplib::Request& req);
  Resposta Consulta(const std::string& id);
  Resposta Cancela(const std::string& id);
  Resposta Estorna(const std::string& id);
  void Violacao(const std::string& v);
  void Registra(const std::string& linha);

  ConfiguracaoDuplo c_;
  int porta_ = 0;
  std::unique_ptr<httplib::SSLServer> servidor_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<Caso> roteiro_;
  int pendentes_ = 3;
  bool recusarAutenticacao_ = false, recusarEstornos_ = false;
  std::string valorComoTexto_;
  int estornoAindaConcluido_ = 0;
  std::map<std::string, Ordem> ordens_;
  std::vector<std::string> ordemCriacao_;
  std::set<std::string> tokens_;
  std::vector<std::string> violacoes_, log_;
  int seq_ = 0;
};

}  // namespace morvela::smarttefdouble
