#pragma once
// Sending stored sales to the tax authority from the reprint screen:
// - one sale again ([F12]) and the batch of unsent sales ([F3]): the note is
//   rebuilt from the stored order by the sale's own emission (number service,
//   build, journal, send, 204/539, refusal giving its number back);
// - the batch of contingency sales ([F5]): each order's signed offline note is
//   read from its month's contingency folder under the configured XML folder
//   and sent as it was issued, under its own number. An answer that the key is
//   already authorised (204), or no answer at all, is settled by consulting the
//   key; only the authorised nfeProc is stored as the month's file, then the
//   order becomes 'ENVIADA' and its emission-journal attempt authorised (with
//   the protocol and that file) in one commit, and the contingency file is
//   removed, in that order, so a stop at any point is finished by the next run
//   without a second note.
// Batches take the orders of every terminal and emitter of the database (a
// stopped terminal's sales are sent too); the unsent batch those of the
// screen's range, the contingency batch all of them. A contingency note the
// authority refused keeps the refusal on its order and is sent again only
// when the operator asks. A sender that repeats one rejection is blocked by
// the authority (656): that answer is no refusal of the note, so the order
// keeps the reason it had, and the contingency batch stops there, since every
// further send only meets the block.
//
// Include as: #include "nfce/reprint/RetransmissaoNFCe.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fiscal/services/TPdkNFe.h"
#include "nfce/EmissaoNFCe.h"
#include "nfce/OutroTerminalNaSerie.h"
#include "nfce/Relator.h"
#include "nfce/emissao/JornalEmissao.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::nfce::reprint {

// The stored XML of a note: `<PathNFe>/NFCe/<YYYYMM>[/Contingencia]/<key>-nfe.xml`
// for the month of the order's DATAPED, else the month the key bears.
// The 44 digits of a stored key ("NFe" + digits, or the digits alone); empty when it is not one.
std::string ChaveDe(const std::string& guardada);

std::optional<std::filesystem::path> ArquivoDaNota(const std::filesystem::path& pathNFe, bool contingencia,
                                                   const std::string& chave, db::Date dataPedido);

// The statement of the batch of unsent sales ([F3]): the orders of status PSTATUS (one the index of pending
// statuses keys, kStatusPendente) between VarDataI and VarDataF.
std::string ConsultaPedidosDoStatus();

struct ContextoRetransmissao {
  std::int32_t pdv = 1;  // PEDIDOS.PDV of this terminal
  std::int32_t codigoEmpresa = 1;
  std::string EdPDV = "001", EdtNomeOper;
  // Prints (true) or not the DANFCe of the notes the emission sends next.
  std::function<void(bool)> defineImpressao;
  // Puts the emission's settings on the component before each contingency
  // note (QR-code version, CSC, environment), whatever a rebuild left there.
  std::function<void()> preparaComponente;
};

struct ResultadoLote {
  int total = 0;
  int enviadas = 0;
  int erros = 0;
  std::vector<std::string> mensagens;  // one per failed order
  std::string ultimoLog;               // the last log line written by the batch
  std::vector<std::string> recusadas;  // refused notes held back, each with its order and reason
  // The authority blocked this emitter's sends (656): what the operator is told; the batch stopped there and
  // `naoTentadas` orders were not sent.
  std::string bloqueio;
  int naoTentadas = 0;
  // Numbers the batch met held by notes this database never issued, and the one notice that names them all (the
  // sends themselves say nothing of it in a box).
  std::vector<NumeroDeOutroTerminal> deOutroTerminal;
  std::string avisoOutroTerminal;
};

// Called after each order of a batch: orders done, orders in the batch.
using Progresso = std::function<void(int feitos, int total)>;

class RetransmissaoNFCe {
 public:
  RetransmissaoNFCe(db::Database& db, fiscal::TPdkNFe& pdk, EmissaoNFCe& emissao, Relator& relator,
                    ContextoRetransmissao contexto);

  // The sale-form fields of a stored order for its rebuild: the order's
  // document (else its registered customer's), the operator logged in now.
  DadosVenda DadosDoPedido(std::int32_t pedido);
  // Whether the DANFCe of the notes sent next is printed.
  void DefineImpressao(bool imprimir) {
    imprimir_ = imprimir;
    if (contexto_.defineImpressao) contexto_.defineImpressao(imprimir);
  }
  // [F12], and each order of [F3]: rebuilds and sends the order's note with a new number, once this terminal has
  // taken the order (ReenvioEmCurso.h). An order another live terminal is sending now, or one that is no longer to
  // send (sent, offline, cancelled or denied since the list was read), is not sent: Pendente, with the reason.
  // `emLote`: one order of [F3], whose notice of another terminal on the series is the batch's.
  ResultadoEmissao ReenviaPedido(std::int32_t pedido, bool emLote = false);

  // [F3]: every 'NÃO ENVIADA' order of the range, oldest first.
  ResultadoLote TransmiteNaoEnviadas(db::Date inicio, db::Date fim, const Progresso& progresso = {});
  // [F5]: every 'OFFLINE' order of the database, of any day, oldest first (the screen's range does not limit
  // it: an offline note left out would pass its transmission time). Notes the authority refused before are
  // held back (listed in `recusadas`) unless `reenviarRecusadas`.
  ResultadoLote TransmiteOffline(const Progresso& progresso = {}, bool reenviarRecusadas = false);

  // The contingency file of an offline order: the month of its DATAPED, then
  // the month its key bears (a sale at 23:55 whose note was dated after
  // midnight); nothing when neither exists.
  std::optional<std::filesystem::path> ArquivoContingencia(const std::string& chave, db::Date dataPedido);

  // Called at each named step of a contingency send ("enviada": the authority
  // answered, nothing stored yet); crash tests stop the process there.
  std::function<void(const char* passo)> aoPassar;

 private:
  struct Pendente {
    std::int32_t NUMERO = 0;
    std::int64_t NRONOTA = 0;
    db::Date DATAPED{};
    std::string chave;
    std::string motivoRecusa;  // the refusal kept on the order, else empty
  };
  std::vector<Pendente> Seleciona(const char* status, db::Date inicio, db::Date fim);
  // The orders `seleciona` reads, each through `umPedido` (its error text, or nothing when sent).
  ResultadoLote Lote(const std::function<std::vector<Pendente>()>& seleciona, int erroSelecao,
                     const Progresso& progresso,
                     const std::function<std::optional<std::string>(const Pendente&)>& umPedido);
  // One contingency order; the error text when it was not sent.
  std::optional<std::string> TransmiteUma(const Pendente& p);
  // In the unit of work that marks the order sent: the note's journal attempt (issued offline) becomes
  // authorised with its protocol and its nfeProc (`nfeProc` empty: the protocol element still to fetch),
  // and the online attempt it stood in for is settled as never received.
  // `denegada`: the authority denied the note; the attempt holds the denial and its nfeProc instead.
  void AvancaJornal(const std::string& chave, const std::string& protocolo, const std::string& nfeProc,
                    const std::filesystem::path& arquivo, bool denegada = false);
  void GravaPedido(std::int32_t pedido, const fiscal::NotaFiscal& nota, const std::string& chave,
                   const std::string& recibo, const char* status);
  std::string Denega(const Pendente& p, fiscal::NotaFiscal& nota, const std::filesystem::path& arquivo,
                     const std::string& recibo);
  void Log(ResultadoLote& r, const std::string& texto);
  std::filesystem::path PastaNFe();

  db::Database& db_;
  fiscal::TPdkNFe& pdk_;
  EmissaoNFCe& emissao_;
  Relator& relator_;
  ContextoRetransmissao contexto_;
  bool imprimir_ = true;                                // DefineImpressao
  std::string bloqueio_;                                // set by a 656 in the running contingency batch
  std::vector<NumeroDeOutroTerminal> deOutroTerminal_;  // gathered by the running batch
};

}  // namespace morvela::nfce::reprint
