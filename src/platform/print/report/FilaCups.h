#pragma once
// What the CUPS print queue says of a printer and of a job: whether the queue takes jobs, whether
// it is stopped, and the state a job reached. Asked over IPP (the scheduler's own protocol) on the
// CUPS_SERVER socket or address, or the local scheduler. A queue that cannot be asked says
// nothing (Conhecido false): the job is then only known to have been sent.
//
//   FilaCupsIpp fila;
//   EstadoFila f = fila.Estado("termica");
//   if (f.Conhecido && !f.AceitaTrabalhos) ... refused
//
// Include as: #include "platform/print/report/FilaCups.h"

#include <functional>
#include <optional>
#include <string>

namespace morvela::print::report {

struct EstadoFila {
  bool Conhecido = false;  // the scheduler answered for this printer
  bool AceitaTrabalhos = true;
  bool Parada = false;  // printer-state stopped: jobs wait, nothing prints
  std::string Motivo;   // printer-state-message / reasons, for the message
};

enum class SituacaoTrabalho { Desconhecida, NaFila, Imprimindo, Parado, Cancelado, Abortado, Concluido };

struct EstadoTrabalho {
  int Id = 0;
  SituacaoTrabalho Situacao = SituacaoTrabalho::Desconhecida;
  std::string Motivo;
};

class FilaCups {
 public:
  virtual ~FilaCups() = default;
  virtual EstadoFila Estado(const std::string& impressora) = 0;
  // The newest job of `impressora` named `titulo` with an id above `depoisDe`; nullopt when none
  // is known.
  virtual std::optional<EstadoTrabalho> Trabalho(const std::string& impressora, const std::string& titulo,
                                                 int depoisDe) = 0;
};

// Over IPP with libcurl: CUPS_SERVER (a socket path, or host[:port]), else /run/cups/cups.sock when
// it exists, else localhost:631. Each question waits at most `limiteMs`.
class FilaCupsIpp final : public FilaCups {
 public:
  explicit FilaCupsIpp(int limiteMs = 2000) : limiteMs_(limiteMs) {}
  EstadoFila Estado(const std::string& impressora) override;
  std::optional<EstadoTrabalho> Trabalho(const std::string& impressora, const std::string& titulo,
                                         int depoisDe) override;

 private:
  int limiteMs_;
};

// What became of a job sent to a CUPS printer: printed (the queue says it completed) or only sent
// (the queue took it and said nothing more within the wait, or cannot be asked).
struct ResultadoImpressao {
  bool Confirmado = false;
  std::string Aviso;  // "enviado à impressora ..." when not confirmed
};

// Sends a job (`envia`) to `impressora` and follows it in the queue: a queue that refuses jobs or is
// stopped gets nothing (std::runtime_error, nothing sent); a job the queue cancels, aborts or stops
// is an error too. A job still waiting or printing after `esperaMs` was only sent.
ResultadoImpressao AcompanharTrabalho(FilaCups& fila, const std::string& impressora, const std::string& titulo,
                                      const std::function<void()>& envia, int esperaMs = 3000, int intervaloMs = 200);

}  // namespace morvela::print::report
