#pragma once
// The payment screen: settles one sale in cash, on account, by voucher or by card. It renders a
// ModeloPagamento and hands it the operator's keys.
//
// The caller (the sale completion) creates it for the sale with the services it has, fills `Dados`
// (totals, customer, switches, operator), shows it modally, and afterwards reads
// Finaliza_venda(), the amounts and the customer of Pagamento(), TransacaoTEF,
// controle_parcelado and the card payments of Venda(). While the screen exists it handles the
// failures no command caught; it hands that handler back when it closes, whichever way.

#include "payment/model/ModeloPagamento.h"
#include "payment/model/PagamentoDb.h"
#include "payment/record/VendaClass.h"
#include "payment/screen/TratadorErros.h"
#include "payment/tef/PagamentoTEF.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Form.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace morvela::payment {

class TFrmFormaPagamento_API;

// A customer identified from [F12] when the sale had none.
struct ClienteIdentificado {
  std::string Documento;            // as typed: 11 characters a CPF, 14 a CNPJ
  customers::ClienteVenda Cliente;  // with its credit block
  Currency Limite;
  bool Usa_CashBack = false;
};

// What the screen asks of other parts of the program, given when it is made; an empty one says on screen
// it is not available.
struct ServicosPagamento {
  std::function<void()> AbreGaveta;  // [End]: the printing layer's abre_gaveta
  // [F2] with TIPO_TEF 3: the SmartTEF payment dialog (TIPO_TEF 2 is the screen's own TEF path).
  std::function<void(TFrmFormaPagamento_API&)> CartaoTEF;
  // [F1] (and the close box) with SmartTEF payments of the unfinished sale: refunds them
  // (EstornaPagamentosSmartTEF); true when none is left. Without it such a sale cannot be left.
  std::function<bool(TFrmFormaPagamento_API&)> EstornaCartoesTEF;
  // [Esc] with TIPO_TEF 3 (with TIPO_TEF 2 the TEF path's operation button).
  std::function<void(TFrmFormaPagamento_API&)> OperacaoTEF;
  // [F3]: the customers' sale-on-account form; it sets controle_parcelado and the customer.
  std::function<void(TFrmFormaPagamento_API&)> VendaPrazo;
  std::function<std::optional<ClienteIdentificado>()> IdentificaCliente;  // [F12] without a customer
  // Ctrl+L: the customer lookup grid (every customer, moved through as the operator types) over the screen.
  std::function<std::optional<ClienteIdentificado>(TFrmFormaPagamento_API&)> LocalizaCliente;
  // [F4]: the sale's cash rows and what goes with them, inside the unit of work that marks the
  // vouchers received (a failure writes nothing and keeps the screen open).
  std::function<void(TFrmFormaPagamento_API&)> GravaPagamento;
  // [F4]: asks the NSU of a card row paid outside the integration (default: TFrm_Entra_NSU).
  std::function<QString(const FormaPagamento&)> PedeNSU;
  // [F12]: the sale screen's product line shows how the document typed was taken (LinhaProdutoVenda).
  std::function<void(const QString&)> MostraLinhaProduto;
  // A lost connection met while a card of the sale stands: the sale screen's connection-lost notice, over this
  // screen. True when the connection is back and the sale still waits for this screen; false when the notice
  // restarted the sale or is closing the program. Without it the screen gives its cards back and closes.
  std::function<bool(const db::DatabaseError&)> ConexaoPerdida;
};

class TFrmFormaPagamento_API : public ui::Form {
  Q_OBJECT

 public:
  explicit TFrmFormaPagamento_API(db::Database& banco, ServicosPagamento servicos = {}, QWidget* parent = nullptr);
  ~TFrmFormaPagamento_API() override;

  // --- set by the caller before showing -------------------------------------------------------
  DadosVenda Dados;
  // The sale form's TEF settings (Config.ini, read at start-up), for TIPO_TEF 2.
  config::TefIniSettings ConfiguracoesTEF;

  // --- read by the caller after --------------------------------------------------------------
  ModeloPagamento& Pagamento() { return modelo_; }
  const ModeloPagamento& Pagamento() const { return modelo_; }
  TVenda& Venda() { return venda_; }
  bool Finaliza_venda() const { return modelo_.Finaliza_venda; }
  bool controle_parcelado() const { return modelo_.controle_parcelado; }
  bool TransacaoTEF() const { return modelo_.TransacaoTEF; }
  // The card transactions of the TEF library that stand (approved, not undone), in the order
  // they were made, for the TEF and cash rows of the completed sale (LinhasTabelaTEF,
  // MovimentosCaixaTEF, GravaTabelaTEF).
  // With SmartTEF (TIPO_TEF 3), the payments the SmartTEF dialog approved.
  std::vector<TransacaoCartao> TransacoesAprovadas() const {
    std::vector<TransacaoCartao> t = tef_->TransacoesAprovadas();
    t.insert(t.end(), TransacoesSmartTEF.begin(), TransacoesSmartTEF.end());
    return t;
  }
  // What the SmartTEF dialog approved, and its balance and amount when it closed.
  std::vector<TransacaoCartao> TransacoesSmartTEF;
  Currency SaldoTef, Vl_PagoTef;
  // A lost connection met by the screen closed it unpaid (no card approved was left behind): the
  // opener throws it on, so the sale form's connection-lost notice reconnects, with no box here.
  // With a card approved the screen hands it to the ConexaoPerdida service instead and stays for the card.
  void LevantaConexaoPerdida() const {
    if (conexaoPerdida_) throw *conexaoPerdida_;
  }
  // The order turned out paid already (a commit whose reply a lost connection swallowed stored it): its cards stay in
  // it, and the opener ends the sale on the screen as a stored one.
  bool VendaJaGravada() const { return vendaJaGravada_; }
  // The TEF path: receipts, status, cancellation and the end of the screen's use.
  PagamentoTEF& TEF() { return *tef_; }
  void ImprimirTodosComprovantes() { tef_->ImprimirTodosComprovantes(); }
  void CancelarVenda() { tef_->CancelarVenda(); }
  void Desativar() { tef_->Desativar(); }
  TStatusVenda StatusVenda() const { return tef_->StatusVenda(); }
  // Whether the screen still handles the uncaught failures (until it closes).
  bool TemTratadorErros() const { return !tratador_.Devolvido(); }

  // What [F12] left for the sale screen when it identified the customer: the text of the product
  // line ("CPF OK", "CPF Inválido", "CNPJ Inválido", or empty; handed to the MostraLinhaProduto service
  // as it is set), the customer found and, with a credit limit, what the customer still owes on account.
  QString LinhaProdutoVenda;
  std::optional<ClienteIdentificado> ClienteDaVenda;
  Currency Total_Receber;

  QString Mensagem;  // the screen's own log line
  void Geralog();
  bool MensagemConfirmacao(const QString& texto);
  bool RetornaPermissaoUsuario(const QString& usuario, int permissao);

  // The showing steps (also run by showEvent): switches, kinds, totals.
  void FormShow();
  void CalculaTotal();
  void zera_valores();
  // Renders the model into the controls.
  void Exibe();

  // Controls.
  QTableWidget* DBG_Forma;
  QWidget* P_Desconto;
  QLineEdit* Edt_desconto;
  QPushButton* SpeedButton3;  // confirm percent
  QPushButton* SpeedButton4;  // cancel percent
  QWidget* P_Desconto_Real;
  QLineEdit* Edt_desconto_real;
  QPushButton* SpeedButton1;  // confirm value
  QPushButton* SpeedButton2;  // cancel value
  QWidget* P_Vale_Troca;
  QLabel* Lb_Vale_Troca;
  QLineEdit *Edt_Total_Produtos, *Edt_tx_servico, *edt_Tele_Entrega, *Edt_Total_Desconto, *Edt_Vale_Troca,
      *Edt_valor_pago, *Edt_Saldo_Pagar, *Edt_troco, *Edt_SubTotal;
  QPushButton* BotaoDe(Botao b) const { return botoes_.at(b); }
  // The TEF panel over the kinds grid, built the first time it shows (null till then).
  QWidget* Panel_TEF = nullptr;
  QLabel *pStatus = nullptr, *pNumeroOperacao = nullptr, *pMensagemOperador = nullptr, *pMensagemCliente = nullptr,
         *imgQRCode = nullptr;
  QTableWidget* sgPagamentos = nullptr;
  QPlainTextEdit *mImpressao = nullptr, *mLog = nullptr;
  void ExibeTEF();

  // Commands (the buttons' handlers).
  void btn_SairClick();            // [F1]
  void btn_TEFClick();             // [F2]
  void btn_CrediarioClick();       // [F3]
  void btn_FinalizaClick();        // [F4]
  void btn_DescontoPercClick();    // [F5]
  void btn_DescontoRealClick();    // [F6]
  void btn_ValeTrocaClick();       // [F7]
  void btn_DinheiroClick();        // [F8]
  void btn_CancelaServicoClick();  // [F9]
  void btn_AlteraServicoClick();   // [F10]
  void btn_ValePresenteClick();    // [F11]
  void btn_CashBackClick();        // [F12]
  void btn_OperacaoTEFClick();     // [Esc]
  void btn_GavetaClick();          // [End]

  // The operator cancelled the payment kind and amount of a card transaction: the TEF sale is
  // cancelled and the screen's buttons come back (TFormIncluirPagamento_API::AoCancelar).
  void CancelaInclusaoPagamento();

  // The screen's handler of failures no command caught.
  void TrataExcecao(const QString& texto);

 protected:
  bool previewKey(QKeyEvent& e) override;
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void criaControles();
  // Widens the kinds grid so every kind's name shows whole (on two lines where the display is narrow) and sizes the
  // screen around it within the display.
  void ajustaGradeAosNomes();
  // The TEF panel, under the kinds grid in the middle column, in the focus order where it stands.
  void criaPainelTEF();
  void executa(const std::function<void()>& comando);
  // The screen's actions: each function-key button and its key (kBotoes), and the discount panels' confirm and
  // cancel buttons with the Enter of their edit; every button is connected here and nowhere else.
  void clica(Botao b, bool pelaTecla = false);
  enum class AcaoDesconto { Enter, Confirma, Cancela };
  void clica(AcaoDesconto acao);
  void logVenda(const QString& texto);
  QString horaAgora() const;
  bool autoriza(int permissao, bool* porSupervisor = nullptr);
  void abreVale(bool presente);
  void cashbackDoCliente(const std::string& codigo);
  void identificaCliente();
  // Ctrl+L: the customer picked in the lookup grid becomes the sale's, as one identified.
  void localizaCliente();
  void aplicaClienteIdentificado(const ClienteIdentificado& r);
  void linhaProduto(const QString& texto);
  bool gravaFinalizacao();
  bool teclaGrade(QKeyEvent& e);
  void falha(const QString& texto, const std::exception& e);
  // True when `e` is a lost connection, handed on: without a card of the sale the screen closes unpaid (the loss kept
  // for LevantaConexaoPerdida); with one, the ConexaoPerdida service's notice reconnects and the screen stays for the
  // card, or gives the cards back and closes. False, with nothing done, for any other failure.
  bool entregaConexaoPerdida(const std::exception& e);
  // A card of the sale stands through a lost connection (see entregaConexaoPerdida).
  void conexaoPerdidaComCartao(const db::DatabaseError& e);
  // Every card the sale charged given back (TEF library and SmartTEF); false when the provider left one charged (the
  // caller says so).
  bool estornaCartoes();
  // The order is stored with the cards of this screen: they are its money, kept; `texto` says so and the screen
  // closes.
  void vendaGravadaComCartoes(const QString& texto);

  db::Database& banco_;
  const ServicosPagamento servicos_;  // given when the screen is made
  ConfiguracaoPagamento config_;
  ModeloPagamento modelo_;
  TVenda venda_;
  TomaTratadorErros tratador_;
  std::unique_ptr<TelaTEF> telaTef_;
  std::unique_ptr<PagamentoTEF> tef_;
  std::map<Botao, QPushButton*> botoes_;
  QBoxLayout* colunaMeio_ = nullptr;  // the kinds grid's column, where the TEF panel goes
  bool mostrado_ = false;
  QWidget* totais_ = nullptr;  // the totals beside the grid: at their least width when the display is narrow
  bool exibindo_ = false;
  std::optional<db::DatabaseError> conexaoPerdida_;
  // The completion's writes all ran and the commit met a lost connection: whether it reached the database is unknown.
  bool commitIncerto_ = false;
  bool vendaJaGravada_ = false;
};

// The screen in use while it exists (the sale-on-account form and the dialogs reach it).
extern TFrmFormaPagamento_API* FrmFormaPagamento_API;
// The receivable control number (TITULOS.COD_CONTROLE) the sale-on-account form draws and reads.
inline std::string ControleTitulo;

}  // namespace morvela::payment
