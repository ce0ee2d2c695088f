#pragma once
// The NFC-e emission of a paid sale as the sale completion sees it: one call
// per sale, after the completion's unit of work has committed the order, its
// lines and its cash rows. The emitter stores the order's fiscal columns and
// status itself; the outcome tells the completion what to show and which note
// number the sale's card transactions carry.
//
// Include as: #include "nfce/EmissaoNFCe.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nfce/DadosEmissao.h"
#include "nfce/OutroTerminalNaSerie.h"
#include "platform/db/Database.h"

namespace morvela::nfce {

struct ResultadoEmissao {
  enum class Desfecho {
    Autorizada,    // authorised (100/150): key and protocol stored, order 'ENVIADA'
    Contingencia,  // issued in offline contingency: order 'OFFLINE', file kept for transmission
    NaoEnviada,    // refused or not sent: order 'NÃO ENVIADA', number given back
    Pendente,      // sent with no answer: left for the consultation by key before anything is re-issued
  };
  Desfecho desfecho = Desfecho::NaoEnviada;
  std::int32_t numeroNota = 0;  // the note's number (0 when none is kept)
  std::string chave;            // 44-digit access key, when one was generated
  std::string protocolo;        // authorisation protocol
  std::string mensagem;         // what the operator is shown (empty when nothing to say)
  // Numbers the sale met held by notes this database never issued (another terminal on the series), in order.
  std::vector<NumeroDeOutroTerminal> numerosDeOutroTerminal;
};

class EmissaoNFCe {
 public:
  virtual ~EmissaoNFCe() = default;
  // Issues the NFC-e of the paid order venda.numeroPedido. A fiscal failure is
  // an outcome, not an exception: the order's fiscal status is already stored
  // when this returns.
  virtual ResultadoEmissao EnviarNFCe(const DadosVenda& venda) = 0;
  // Before the sale's money commits: the note of order `pedido` built from the sale as stored (read through
  // `banco`, the completion's own transaction) with the settings and the clock this emission will issue it with,
  // and checked (ConfereVendaParaNota). Throws ErroNFCe when it could not be built or would not add up. The
  // default, for an emission without settings of its own, checks with the default settings (homologation, the
  // reform groups built) for company `codigoEmpresa`.
  virtual void ConfereVenda(db::Database& banco, std::int32_t pedido, const std::string& codigoEmpresa);
  // Whether the last EnviarNFCe asked the authority about the sale's note (sent it, or consulted its key): a note that
  // call left unrecorded (a lost connection) may then be authorised. Unknown (the default): it may.
  virtual bool AutoridadeConsultada() const { return true; }
  // The offline note of `pedido` was refused because another note holds its number (539): the order is
  // settled by the online note that offline note stood in for, when the emission knows one. Nothing: not
  // settled here (the default).
  virtual std::optional<ResultadoEmissao> ResolveDuplicidadeOffline(std::int32_t pedido) {
    (void)pedido;
    return std::nullopt;
  }
};

}  // namespace morvela::nfce
