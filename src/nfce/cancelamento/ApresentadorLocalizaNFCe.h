#pragma once
// The rules of the NFC-e search and cancellation screen, without a window: the list and its
// locator, the two states (browsing, justifying) as a table of moves, the choice of a sale ([F11]),
// the justification, the cancellation event ([F2]) with its recording, reversals, printout and
// back-office sweeps, the cancellation of an order without NFC-e ([F12]) and of a sale whose NFC-e
// was never authorised (denied or not sent, by [F11] or [F12]). Whichever the way, a sale cancelled
// on the books gives its cards back to the customer through their providers; one a provider keeps
// is said and logged, for the administrative cancellation. Messages and questions go through
// ui::dialogs(); the form renders what this holds. A lost database connection is no step's failure: it goes on to
// the caller as it is (for the sale form's notice), with no box of the engine's text.
//
// Include as: #include "nfce/cancelamento/ApresentadorLocalizaNFCe.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fiscal/services/TPdkNFe.h"
#include "nfce/cancelamento/CancelamentoRegistrado.h"
#include "nfce/cancelamento/CartoesDevolvidos.h"
#include "nfce/cancelamento/EnvioCancelamento.h"
#include "nfce/cancelamento/EstornoPedido.h"
#include "nfce/cancelamento/ListaNFCe.h"
#include "platform/db/Database.h"
#include "platform/types/Currency.h"

namespace morvela::nfce::cancelamento {

enum class EstadoLocaliza { Navegando, Justificando };
enum class EventoLocaliza { Escolheu, Saiu, Enviou, FalhouEnvio };
// The allowed moves; nullopt-like: a move not in the table throws std::logic_error.
EstadoLocaliza Proximo(EstadoLocaliza de, EventoLocaliza evento);

struct LoginAdministrador {
  bool sucesso = false;        // LOGSUCESSO
  bool administrador = false;  // ADMINISTRADOR
};

struct AmbienteLocaliza {
  db::Database* banco = nullptr;
  fiscal::TPdkNFe* pdk = nullptr;
  std::filesystem::path pathNFe;  // the component's NF-e folder (the sales' signed notes)
  FiltroNFCe filtro;              // company and terminal; dates set by the screen
  ContextoEstorno estorno;
  std::string EdtNomeOper;                              // the operator's login shown on the sale screen
  bool administrador = false;                           // TfrmPDV.Administrador 'S'
  bool tipoImpressao = false;                           // TIPO_IMPRESSAO 'S': the event is printed
  bool usaVoxa = false;                                 // USA_VOXA 'S': the back-office sweeps run
  std::function<db::DateTime()> agora;                  // default: the local clock
  std::function<LoginAdministrador()> loginSupervisor;  // the login dialog as supervisor
  // Prints the stored event (procEventoNFe) with the cancelled sale's note; throws on failure.
  std::function<void(const std::string& arquivoEvento, const std::string& arquivoNota)> imprimeEvento;
  // The back-office sweeps (cash rows, then stock) after the cancellation of `pedido`; false when the back
  // office is not connected.
  std::function<bool(std::int32_t pedido)> varreRetaguarda;
  // The cards the sale charged, given back with their providers once its cancellation is recorded on the books;
  // what became of each (none: a sale without cards). Throws when the cards cannot be read.
  std::function<std::vector<CartaoDevolvido>(std::int32_t pedido)> devolveCartoes;
  // Named steps, for the crash test: "registrado" once the authority registered the cancellation, "gravado no
  // pedido" once that is recorded on the order (the reversal's own steps are the estorno's).
  std::function<void(const char*)> aoPassar;
};

class ApresentadorLocalizaNFCe {
 public:
  explicit ApresentadorLocalizaNFCe(AmbienteLocaliza ambiente);

  // Showing the screen: both dates today and the list read.
  void Abre();
  // [F10] with the dates chosen.
  void AtualizaData(db::Date inicio, db::Date fim);

  const std::vector<LinhaNFCe>& Linhas() const { return linhas_; }
  int Atual() const { return atual_; }
  void SetAtual(int i);
  db::Date Inicio() const { return ambiente_.filtro.inicio; }
  db::Date Fim() const { return ambiente_.filtro.fim; }

  // EdtCupom: its text, each change moving the list to the note typed.
  const std::string& Cupom() const { return cupom_; }
  void CupomMudou(const std::string& texto);  // a text the box does not take (TextoAceitoNoCupom) is ignored
  static bool TeclaAceitaNoCupom(char c);     // digits, ',', Backspace, Enter
  // The text the order box takes however it comes in: every character one of its keys, none a control character.
  static bool TextoAceitoNoCupom(const std::string& texto);
  void CupomEnter();
  void DuploClique();  // the current row's NUMERO into EdtCupom

  void F11();                                         // "[F11] - Cancelar NFC-e"
  void JustificativaMudou(const std::string& texto);  // MemEve
  void F2();                                          // "F2 - Cancelar NFCe"
  void F3();                                          // "F3 - Sair"
  void F12();                                         // "[F12]-Cancelar Pedido"
  // A sale whose NFC-e was never authorised ('DENEGADA', 'NÃO ENVIADA'), by [F11] or [F12].
  static bool SemNotaAutorizada(const std::string& status);

  EstadoLocaliza Estado() const { return estado_; }
  bool PainelVisivel() const { return estado_ == EstadoLocaliza::Justificando; }
  bool SpReimpressaoHabilitado() const { return estado_ == EstadoLocaliza::Navegando; }
  bool BtnCancelHabilitado() const { return btnCancel_; }
  const std::string& Justificativa() const { return justificativa_; }
  const std::string& LegendaMotivo() const { return legendaMotivo_; }
  const std::string& codigo_pedido() const { return codigo_pedido_; }

 private:
  void Recarrega();
  void Muda(EventoLocaliza e);
  void Retaguarda();
  // Undoes a sale whose note was never authorised: no event, cash, stock and titles reversed, the note's
  // record kept; refused while an attempt of its note may still be authorised.
  void DesfazVendaSemNota(std::int32_t numero, const std::string& status, const std::string& nroNota, Currency total);
  // The reversal of a cancellation the authority registered (recorded on the order when `registrado`).
  void ConcluiEstorno(const CancelamentoRegistrado& registro, bool registrado, db::DateTime agora);
  // The cancellation event printed from its file, when the shop prints it (TIPO_IMPRESSAO).
  void ImprimeEvento(const std::string& arquivoEvento);
  // [F11] on a note cancelled at the authority whose reversal was left undone: finished, nothing sent.
  void RetomaEstorno(const CancelamentoRegistrado& registro);
  // After the sale is cancelled on the books: its cards back to the customer.
  void DevolveCartoes(std::int32_t numero, const char* titulo);
  db::DateTime Agora() const;
  const LinhaNFCe* Corrente() const;

  AmbienteLocaliza ambiente_;
  std::vector<LinhaNFCe> linhas_;
  int atual_ = -1;
  std::string cupom_;
  EstadoLocaliza estado_ = EstadoLocaliza::Navegando;
  bool btnCancel_ = false;
  std::string justificativa_;
  std::string legendaMotivo_ = "Motivo Cancelamento     (Mínimo de 15 Caracteres)";
  std::string codigo_pedido_;
  std::string arquivoNota_;  // the chosen sale's signed note, found at [F11]
};

// The reason sent: every line break (CR LF, or a lone CR or LF) one blank.
std::string MotivoDoEvento(const std::string& texto);

// PEDIDOS.MOTIVO of a note the authority registered as cancelled (the reprint screen's "Motivo").
std::string MotivoDoCancelamento(const std::string& protocolo);

// Characters (not bytes) of a UTF-8 text.
std::size_t Caracteres(const std::string& texto);
// The authorised note of a key in the month folder its key names (NFCe/<YYYYMM>/<key>-nfe.xml).
std::filesystem::path ArquivoDaNota(const std::filesystem::path& pathNFe, const std::string& chave);

}  // namespace morvela::nfce::cancelamento
