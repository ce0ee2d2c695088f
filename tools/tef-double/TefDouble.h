#pragma once
// The card provider's client on the other side of the TEF file exchange, for tests and demos:
// it watches Req/IntPos.001 in an exchange folder, acknowledges in Resp/IntPos.Sts, answers in
// Resp/IntPos.001 and keeps every transaction's state (waiting for confirmation, confirmed,
// undone, cancelled). It is strict: a request that breaks the protocol (bad line, missing or
// reused control id, amount not in cents, a confirmation that is not for the last transaction,
// a new sale over an unconfirmed one) is recorded in Violacoes(). It plays the cases of a
// script, one per payment request, and approves when the script is empty. Its own log never
// holds card data: it writes headers, ids, amounts and states only.
//
//   TefDouble tef(pasta);
//   tef.Enfileira({.caso = Caso::Nega});
//   tef.Iniciar();
//   ... the checkout's tefTXT driver pointed at `pasta` ...
//
// Include as: #include "tef-double/TefDouble.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace morvela::tefdouble {

enum class Caso {
  Aprova,
  Nega,
  Menu,                // asks a choice of network, then approves on it
  Campo,               // asks a field, then approves when the answer fits its limits
  AprovaParcial,       // approves `centavos` instead of the amount asked
  Saque,               // approves the amount plus a withdrawal of `centavos`
  Desconto,            // approves the amount less a provider discount of `centavos`
  SemStatus,           // never acknowledges (the client is not running); also for ATV and ADM
  SemResposta,         // acknowledges and answers only an interruption
  Malformada,          // acknowledges and answers a broken file
  Lenta,               // acknowledges, shows a message, answers after `atrasoMs` (an interruption cancels)
  RecusaCancelamento,  // at the front of the script when a CNC arrives: that cancellation is refused
};

struct Roteiro {
  Caso caso = Caso::Aprova;
  long long centavos = 0;
  int atrasoMs = 0;
  // The request is taken at once (gone from Req/) and acknowledged only after this long.
  int atrasoStatusMs = 0;
  // Campo: the field asked.
  std::string titulo = "Informe os 4 ultimos digitos do cartao";
  int minimo = 4, maximo = 4;
  std::string mascara;
  int tipoEntrada = 1;  // numeric
  long long valorMinimoCentavos = 0, valorMaximoCentavos = 0;
  // Card data in the response (a track field and a receipt line), which no log may repeat.
  bool comDadosCartao = false;
};

class TefDouble {
 public:
  enum class Estado { AguardaConfirmacao, Confirmada, Desfeita, Cancelada, Negada };
  struct Transacao {
    long long id = 0;
    std::string nsu, rede, finalizacao;
    long long centavos = 0;
    Estado estado = Estado::Negada;
  };

  explicit TefDouble(std::filesystem::path pasta, std::filesystem::path arquivoLog = {});
  ~TefDouble();
  TefDouble(const TefDouble&) = delete;
  TefDouble& operator=(const TefDouble&) = delete;

  void Iniciar();
  void Parar();
  void Enfileira(Roteiro r);
  // Drops what the script still holds: the answer of a card that a stop or a lost connection kept from reaching
  // the provider stays there, and the next card would take it.
  void EsvaziaRoteiro();

  std::vector<Transacao> Transacoes() const;
  std::vector<std::string> Violacoes() const;
  std::vector<std::string> Pedidos() const;             // headers of the requests, in order
  std::vector<std::string> RespostasPerguntas() const;  // answers to the questions asked

  // The PIN pad the provider's client drives ("PIN" requests): connected or not, what the
  // customer types and picks, what it was sent.
  struct PinPad {
    bool conectado = true;
    std::string cpf = "12345678909";
    int opcaoMenu = 1;  // 0-based
    std::vector<std::string> mensagens, menus, imagensCarregadas, imagensExibidas;
  };
  void ConfiguraPinPad(bool conectado, std::string cpf, int opcaoMenu);
  // A provider that keeps several approvals waiting at once (each confirmed or undone by its
  // 027-000): a new sale leaves the waiting ones alone. A second CNF/NCN of one transaction is
  // still a violation.
  void PermiteVariasPendentes(bool sim);
  // A provider that takes each confirmation (the transaction is then confirmed) and never
  // acknowledges it, as one whose checkout stops while the CNF is being taken.
  void SeguraConfirmacoes(bool sim);
  // A slow card (Caso::Lenta) whose answer waits, past its delay, until this is turned off: a test can stop the
  // checkout while the card is still being taken, then let the provider approve it.
  void SeguraRespostasLentas(bool sim);
  PinPad EstadoPinPad() const;

 private:
  using Campos = std::vector<std::pair<std::string, std::string>>;
  void Laco();
  std::optional<Campos> PegaPedido();
  void Atende(const Campos& c);
  void Pagamento(const Campos& c, long long id);
  void Confirmacao(const Campos& c, bool confirma);
  void Registra(const Campos& c, bool confirma);
  void Cancelamento(const Campos& c, long long id);
  void Administrativa(const Campos& c, long long id);
  void PedidoPinPad(const Campos& c, long long id);
  void Escreve(const std::filesystem::path& alvo, const Campos& c);
  void Status(const Campos& pedido);
  void Responde(const Campos& c);
  // Waits for the RPG or INT of `id`; nullopt when stopping.
  std::optional<Campos> EsperaRetorno(long long id, int limiteMs);
  void Viola(const std::string& t);
  void Log(const std::string& t);
  static std::string Valor(const Campos& c, const std::string& codigo);

  std::filesystem::path pasta_, log_;
  std::atomic<bool> parar_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<Roteiro> roteiro_;
  std::vector<Transacao> transacoes_;
  std::vector<std::string> violacoes_, pedidos_, respostasPerguntas_;
  std::map<long long, bool> idsVistos_;
  long long proximoNsu_ = 100200;
  PinPad pinpad_;
  bool variasPendentes_ = false;
  bool seguraConfirmacoes_ = false;
  std::atomic<bool> seguraLentas_{false};
};

}  // namespace morvela::tefdouble
