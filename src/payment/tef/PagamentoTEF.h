#pragma once
// The card payment of the payment screen through the TEF library: [F2]'s operation, the TEF
// panel's state, the library's events, the confirmation of the sale's transactions, the
// cancellation and the TEF receipts. It holds no widget: the screen renders it and gives it its
// dialogs through TelaTEF.
//
// Include as: #include "payment/tef/PagamentoTEF.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/TefIniSettings.h"
#include "payment/model/ModeloPagamento.h"
#include "payment/record/VendaClass.h"
#include "payment/tef/TransacoesTEF.h"
#include "platform/print/PosPrinter.h"
#include "platform/tef/TPdkTEFAPI.h"

namespace morvela::payment {

// What the card path asks of the screen.
class TelaTEF {
 public:
  virtual ~TelaTEF() = default;
  struct Inclusao {
    std::string codigo;  // a code of TiposPagamento
    Currency valor;
  };
  // The payment inclusion dialog: nullopt when cancelled.
  virtual std::optional<Inclusao> IncluirPagamento(Currency valor) = 0;
  // The same dialog opened on the kind `codigo` of TiposPagamento (IncluirPagamento opens on the first).
  virtual std::optional<Inclusao> IncluirPagamentoDoTipo(Currency valor, const std::string& codigo) {
    (void)codigo;
    return IncluirPagamento(valor);
  }
  virtual bool Confirma(const std::string& texto) = 0;
  virtual void Erro(const std::string& texto) = 0;
  virtual void MensagemTemporizada(const std::string& texto, int ms) = 0;
  // The index chosen; -1 cancelled, -2 back.
  virtual int Menu(const std::string& titulo, const std::vector<std::string>& opcoes, int selecionado, bool atalhos,
                   bool voltar) = 0;
  // The answer; kRespostaCancelar or kRespostaVoltar.
  virtual std::string Campo(const tef::TPdkTEFDefinicaoCampo& d, bool voltar) = 0;
  virtual void QRCode(const std::string& dados) = 0;  // empty: hide
  // Lets the window repaint and take keys while the provider works ([Esc] included).
  virtual void ProcessaEventos() = 0;
  virtual void Pausa(int ms) = 0;
  virtual void Atualiza() = 0;  // the panel changed
};

enum class TTipoBotaoOperacao { bopNaoExibir, bopCancelarVenda, bopLiberarCaixa, bopCancelarEsperaTEF };

// The TEF log file name of a `Log_API` setting on a day: date masks replaced, ".txt" added when
// there is no extension, the program's folder when there is no folder; empty without a name.
std::string NomeArquivoLogTEF(const std::string& logApi, int dia, int mes, int ano, const std::string& pastaPrograma);

// The sale's cancellation on the sale form: every card transaction the TEF working folder still
// holds (approved, neither confirmed nor undone, left by a payment screen that stopped) is undone
// with the provider. Returns how many were undone; ErroTEF when the provider cannot be reached.
// `tempos` shortens the waits (tests).
// With `pastaCartoesEmAberto`, the cards a stopped screen left confirmed for a sale not stored
// (`vendaGravada` false) are cancelled too, and counted. `desfeito` hears of each card undone: the order it
// was charged for and its amount.
int CancelaTransacoesTEFDaPasta(const config::TefIniSettings& c, const std::string& pastaTrocaPadrao,
                                const std::function<void(const std::string&)>& log,
                                const tef::ConfiguracaoProvedor* tempos = nullptr,
                                const std::string& pastaCartoesEmAberto = {},
                                const std::function<bool(int pedido, const std::string& nsu)>& vendaGravada = {},
                                const std::function<void(int pedido, Currency valor)>& desfeito = {});

class PagamentoTEF {
 public:
  PagamentoTEF(ModeloPagamento& modelo, TVenda& venda, TelaTEF& tela);

  // Settings and the sale's figures, set by the screen before the first [F2].
  config::TefIniSettings Configuracao;
  int NumeroPedido = 0;
  std::string PastaPrograma;
  std::function<void(const std::string&)> LogVenda;  // the daily log
  // The exchange folder of the file provider when EnderecoServidor is empty.
  std::string PastaTrocaPadrao;
  // Where the confirmed cards of a sale not yet stored are kept (CartoesEmAberto; empty: not
  // kept), and whether a card's sale was stored (asked of those found when the library starts).
  std::string PastaCartoesEmAberto;
  std::function<bool(int pedido, const std::string& nsu)> VendaGravada;
  // The sale was stored with its cards: nothing of them is left open.
  void VendaConcluida();
  // Before the sale is stored: the approved cards not yet confirmed (a card that paid part of the
  // sale, the rest in cash) are confirmed, asking "Confirma a Transação ?" when the library does not
  // confirm by itself. False when the operator declined: the cards are undone and off the grid.
  bool ConfirmaCartoesDaVenda();

  // --- operations of the screen -----------------------------------------------------------
  enum class Resultado { Nada, FinalizaVenda };
  // [F2] with TIPO_TEF 2. FinalizaVenda: the screen clicks [F4].
  Resultado CliqueTEF();
  // [Esc]: the TEF operation button.
  void btOperacaoClick();
  void Ativar();
  void AtivarTEF();
  void ConfigurarTEF();
  void Desativar();
  void CancelarVenda();
  void SetStatusVenda(TStatusVenda s);
  TStatusVenda StatusVenda() const { return venda_.Status; }
  void ImprimirTodosComprovantes();
  void ImprimirComprovantes(const tef::TPdkTEFResp* r);
  bool PerguntarViaCliente();
  void ImprimirRelatorio(const std::string& texto);

  // The approved transactions that stand, for the sale's completion (TEF rows, cash rows).
  std::vector<TransacaoCartao> TransacoesAprovadas() const;

  // --- state the screen renders -------------------------------------------------------------
  bool PainelVisivel = false;
  std::string Status = "FINALIZADA";
  std::string MensagemOperador, MensagemCliente;
  std::string NumeroOperacao;
  std::vector<std::string> Impressao;  // copy of everything sent to the receipt printer
  std::vector<std::string> LogTEF;
  TTipoBotaoOperacao TipoBotaoOperacao = TTipoBotaoOperacao::bopCancelarEsperaTEF;
  int TipoPagamento_TEF = 0;
  bool VendaCanceladaPinPad = false;
  bool EmEspera() const { return venda_.Status == TStatusVenda::stsAguardandoTEF; }

  tef::TPdkTEFAPI& TEF() { return tef_; }
  print::PosPrinter& Impressora() { return impressora_; }

 private:
  void Log(const std::string& t);
  void Falha(const std::string& texto, const std::exception& e, bool mostra);
  void IrParaOperacaoTEF();
  bool EfetuarPagamentoTEF(const std::string& codigo, Currency valor);
  void FinalizarVenda();
  void VoltaParaGrade(bool liberaTudo);
  void MarcaDesfeitos();
  void RetiraPagamentosDesfeitos();
  // The open-cards folder follows the record: confirmed cards in it, undone ones out.
  void AtualizaCartoesEmAberto();
  void ResolveCartoesDeVendasInterrompidas();
  void LigaEventos();
  void IniciarOperacaoTEF();
  std::string NomeArquivoLog();

  ModeloPagamento& modelo_;
  TVenda& venda_;
  TelaTEF& tela_;
  tef::TPdkTEFAPI tef_;
  print::PosPrinter impressora_;
  bool cancelarEspera_ = false;
  bool avisouSemImpressora_ = false;
  std::optional<std::string> arquivoLog_;
};

}  // namespace morvela::payment
