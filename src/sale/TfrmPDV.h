#pragma once
// The sale form: the program's one lasting window and its main modal loop. It renders the open
// sale (VendaAberta: state, order, item list, totals) and forwards the operator's commands to it;
// the settings it holds reach item entry and the order rows from the model, never from a widget.
// Commands of subsystems still to come go through one entry point each (GanchosVenda); an empty
// entry says on screen that the command is not available yet.

#include "config/SaleFormSettings.h"
#include "fiscal/services/TPdkNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/types/Currency.h"
#include "platform/ui/Form.h"
#include "sale/items/ComandaVenda.h"
#include "sale/items/EntradaItem.h"
#include "sale/items/ListaItens.h"
#include "sale/items/TitulosRecebidos.h"
#include "sale/lifecycle/EstadoCaixa.h"
#include "sale/lifecycle/InicioVenda.h"
#include "sale/lifecycle/PedidosVenda.h"
#include "sale/lifecycle/TeclasVenda.h"
#include "sale/lifecycle/VendaAberta.h"
#include "shell/startup/FormularioPrincipal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;

namespace morvela::config {
class ConfigFeedback;
class ConfigIniView;
}  // namespace morvela::config

namespace morvela::sale {

class TfrmPDV;
class ItemEntryUiQt;
class ModeloItensVenda;
class ProcessoRetaguarda;

// Entry points that other parts of the program fill. Each runs on the sale form's thread; an
// empty one keeps the documented default.
struct GanchosVenda {
  std::function<void()> EntradaItem;        // EdtCodigo confirmed: look up and append the item
  std::function<void()> PesquisaProduto;    // [F2]
  std::function<void()> IdentificaCliente;  // [F3]
  std::function<void()> Pagamento;          // [F4] and the hand-over of [F10] (payment screen)
  std::function<void()> CancelaItem;        // [F6]
  std::function<void()> AlteraQuantidade;   // [F8]
  std::function<void()> MenuFiscal;         // [F11]
  std::function<void()> Orcamentos;         // [F12]
  // Start-up: a restored sale carries quotes (Venda.Orcamentos): their customer and salesperson.
  std::function<void()> OrcamentosRecuperados;
  // Start-up: a restored sale's customer code (Venda.Cliente()), salesperson (Venda.Vendedor()) and promoter
  // (Venda.Promotor()) codes are back in the model: the rest of the customer and the names, read again.
  std::function<void()> ClienteRecuperado;
  std::function<void()> Gaveta;                 // [END]: the cash drawer (printing)
  std::function<void()> ReciboPedido;           // the order receipt of a sale finished with [F10] (printing)
  std::function<void()> Vendedor;               // "Vendedor"
  std::function<void()> Cardapio;               // "Mesas/Comandas"
  std::function<void()> ParteDaMesa;            // a sale just opened: the owed part of a tab paid in parts
  std::function<void()> TeleEntrega;            // "Tele-Entrega"
  std::function<void()> DescontoItem;           // Ctrl+D
  std::function<void()> CriaBotoesGrupo;        // the touch panel's group buttons (Config.ini turns it on)
  std::function<void()> InfoCozinha;            // Ctrl+S
  std::function<void()> ReiniciaSenha;          // the daily ticket-number reset before [F4] and [F10]
  std::function<void()> ProximaSenha;           // the next ticket number before [F10]
  std::function<void()> ReescreveItens;         // the item rewrite and promotions before [F10]'s hand-over
  std::function<void()> TransmiteContingencia;  // the reprint and retransmission form
  // [F9]: this terminal's offline notes still to transmit, of any day. Empty: none are offered.
  std::function<PendenciaOffline()> PendenciasOffline;
  std::function<void()> RecuperaEmissoes;  // start-up: NFC-e emissions a stop interrupted are finished
  std::function<void()> CancelaTEF;        // the payment screen's TEF sale, on cancellation
  std::function<void()> Reconecta;         // both connections (default: the data module's)
  std::function<std::optional<shell::UsuarioLogado>()> LoginOperador;  // [F7]: the new operator

  // Start-up and service hooks.
  // The tax authority's status service: its cStat (107 = in operation); throws on failure.
  // Empty: the terminal works offline ("Emissão Offline").
  std::function<int()> StatusServico;
  // What is wrong with the fiscal component's schema folder; empty when it can serve the service calls.
  std::function<std::optional<std::string>()> FalhaSchemas;
  // The signing certificate's expiry date; nullopt when no certificate can be read.
  std::function<std::optional<std::chrono::sys_seconds>()> VencimentoCertificado;
  // ConectaRetaguarda: connects the back-office database (throws on failure). Empty: the data
  // module's IBDatabase_VOXA at the Config.ini location.
  std::function<void()> ConectaBancoRetaguarda;
  // CarregaTabelasPDV: the master-data load from the back office (shown modally).
  std::function<void()> CarregaTabelasPDV;
  // The TEF settings of Config.ini for the payment screen, read once at start-up.
  std::function<void()> LeConfiguracoesTEF;
  // The receipt printer and the NFC-e receipt options, prepared at start-up (TIPO_IMPRESSAO 'S').
  std::function<void()> PreparaImpressora;
  // The fiscal component's CSC and the receipts' item options from the settings controls: when the form
  // is shown and when the settings are applied again (the settings panel was left).
  std::function<void()> ConfiguraComponente;
};

class TfrmPDV : public ui::Form, public shell::FormularioPrincipal {
  Q_OBJECT

 public:
  explicit TfrmPDV(db::Database& banco, QWidget* parent = nullptr);
  ~TfrmPDV() override;

  // The open sale this form renders.
  VendaAberta Venda;

  // The company and the program (the operator and the terminal are the model's: Venda.Operador,
  // Venda.Terminal).
  QString Codigo_Empresa;
  QString VersaoSistema;
  QString Mensagem;  // text of the next daily-log entry
  QString CNPJ;
  std::optional<std::chrono::sys_seconds> Dt_Vecto_Certificado;
  QString DataVencimentoCertificado;
  int Dias_Certificado = 0;
  bool Cadastro_Empresa = false;
  bool Configuracao_TEF = false;
  int OldWidth = 0, OldHeight = 0, ScreenWidth = 0;
  int RegistrandoVenda = 0;
  QStringList FRespostalist;  // the scale test's answers, saved beside the program on close

  // The sale's flags (Venda.Marcas), amounts beside its lines (Venda.Valores), quotes
  // (Venda.Orcamentos), table (Venda.Mesa), receivables (Venda.Titulos), ticket and kitchen note
  // (Venda.Senha) and card acquirer (Venda.CNPJCredenciadora) are the model's.

  // The NFC-e certificate serial in use ("Não Instalado" once the missing certificate was reported).
  QString NumeroSerieCertificado;
  // The last service status: true for "Emissão Online".
  bool EmissaoOnline = false;

  // Settings: Config.ini, PDV.ini and TBCONFIGURACOES.
  config::SaleFormSettings Configuracoes;
  // The fiscal-document component of the run (signing, notes, services) and its settings tree, which PDV.ini
  // and the settings table fill; its failures are logged to the daily log.
  fiscal::TPdkNFe PdkNFe;
  fiscal::TConfiguracoesNFe& ConfiguracoesNFe = PdkNFe.Configuracoes();
  // The TBCONFIGURACOES row kept open for the readers of the run.
  db::Query IBCONFIGURACOES;
  // A column of that row as text; empty when the row is not read, the column is unset or unreadable.
  std::string CampoConfiguracao(const char* coluna) const;
  // The company row of Codigo_Empresa (company header of receipts).
  db::Query QryEmp;

  // True while a sale is finished without NFC-e ([F10]).
  bool SemCupomNFCE = false;
  // True while another form (the payment screen, the TEF set-up) handles the errors.
  bool TratadorDeErrosExterno = false;

  GanchosVenda Ganchos;

  // Controls.
  QLineEdit* EdtCod_Oper;  // operator code (hidden)
  QLineEdit* EdtNomeOper;  // operator's login name
  QLineEdit* edt_produto;  // register state text or product (the banner)
  QLabel* LbOperador;
  QLineEdit* EdPDV;
  QLineEdit* EdtSerie_Cupom;
  QLineEdit* EdtCodigo;
  QLineEdit* Edt_Qtd;
  QLineEdit* EdtVl_unit;
  QLineEdit* ED_VL_Prod;
  QLineEdit* EdtCPF;  // the sale's CPF or CNPJ ("CONSUMIDOR" when none)
  QLabel* LbNome;     // the identified customer's name
  QLabel* LbCod;      // and code
  QLineEdit* Edit3;
  QLineEdit* Edt_Total_venda;
  QLineEdit* EdtCodVen;        // the salesperson's code (hidden; Venda.Vendedor() rendered)
  QLineEdit* EdtNomeVen;       // and name
  QLineEdit* Edt_CodPromotor;  // the promoter's code (hidden; Venda.Promotor() rendered)
  QLineEdit* Edt_Promotor;     // and name
  QLabel* LbQuant;
  QTableView* DbItens;  // the open sale's item list
  QLabel* LabelTroco;
  QFrame* PnStatus;
  QLabel* LbStatus;
  QLabel* Lb_Data_Certificado;
  QLabel* LbData;
  QLabel* Label84;  // clock
  QLabel* lb_svr_offline;
  QLabel* Image3;  // the central logo
  QWidget* PanelTopo;
  QWidget* PanelGrade;
  QWidget* P_lancamento_produto;
  QWidget* PanelVendaBotoes;  // the touch panel
  QWidget* Painel_Botoes;
  QTimer* Timer1;

  QPushButton* SB_IniciaVenda;
  QPushButton* SpPesquisaProd;
  QPushButton* SpIdentificaCliente;
  QPushButton* SpFinalizaVenda;
  QPushButton* SpCancelaCupom;
  QPushButton* SpCancelaItem;
  QPushButton* SbAlteraOper;
  QPushButton* SbAlteraQuant;
  QPushButton* SbEncerraCaixa;
  QPushButton* SPsemNFE;
  QPushButton* SpReimpressao;
  QPushButton* SpdOrcamentos;
  QPushButton* Sbgaveta;
  QPushButton* SbImportaPed;
  QPushButton* SpdAlteraVend;
  QPushButton* Spd_Cardapio;
  QPushButton* Spd_tele_entrega;

  db::Query IBQ_Permissoes;

  // For the settings panel: what Config.ini's reading applies to this screen, and where the settings
  // readers report (the daily log and the message box).
  std::unique_ptr<config::ConfigIniView> VistaConfigIni();
  static std::unique_ptr<config::ConfigFeedback> RetornoConfiguracoes();
  // The module switches of TBCONFIGURACOES read again into the command buttons.
  void RecarregaModulos();
  // After the panel's "&Sair": the terminal number, series and emitter just read reach the sale's model
  // and the screen, and the module switches the buttons.
  void AplicaConfiguracoesLidas();

  // Appends Mensagem to the day's log.
  void GeraLog();
  bool RetornaPermissaoUsuario(const QString& usuario, const QString& permissao);

  // Start-up (TfrmPDVInicio.cpp).
  void FormCreate();
  void FormShow();
  // The program update from the network folder; true when the program must end now.
  bool VerificaAtual();
  void ConectaBancoPDV();
  void ConectaRetaguarda();
  // Ctrl+Home: the reload replaces the catalogue, so it waits for the open sale to end and needs
  // the settings permission (the operator's or a supervisor's).
  void RecarregaRetaguarda();
  void CarregaTabelasPDV();
  // The service status into LbStatus/PnStatus (Modo_on_offline).
  void Modo_on_offline();
  // The sale a crash interrupted: restored on screen or, when the operator declines, cancelled.
  // True when a sale is open afterwards.
  bool RecuperaVendaInterrompida();
  // Keeps the open sale's customer (its document and code), salesperson (Venda.Vendedor()), promoter
  // (Venda.Promotor()) and recorded delivery (Venda.Entrega) with it, all in one write, so a sale
  // restored after a crash keeps them; called whenever one of them changes.
  void GuardaEstadoDaVenda();
  // Keeps the table rung into the open sale (Venda.MesaDoDiario(): its flags, lines, code and parts)
  // with it, none when Fechar_Mesa is off; joins the caller's unit of work, so it goes in the commit
  // that rings the table's lines. Raises db::DatabaseError.
  void GuardaMesaDaVenda();
  // The recorded delivery (Venda.Entrega) onto the sale: the receiver and address as the sale's
  // customer data, the fee (Valor_Tele_Entrega), the cash to collect and Tem_Tele_Entrega.
  void AplicaEntrega();
  // The recorded delivery's receiver and address back as the sale's customer data, after a
  // customer was identified on a delivery sale (nothing without a delivery): that customer's
  // document, code and credit stand, the goods still go where the delivery says.
  void AplicaDestinoDaEntrega();
  // The certificate notice TFrm_Certificado_Digital, shown modally.
  void MostraAvisoCertificado(const QString& texto);
  // The running back-office program, when the "Retaguarda" button started one.
  void SbImportaPedClick();

  // Life cycle.
  EstadoCaixa Estado() const { return Venda.Estado(); }
  void Restaura();  // sets every command button from the register state
  void LimpaCampos();
  void Timer1Timer();
  bool FormCloseQuery();  // false refuses closing
  void FormClose();
  bool TrocaResolucao();
  bool VoltaResolucao();
  // The application-wide handler of failures no command caught: a lost database connection
  // (the database layer's classifier) opens the lost-connection notice; others are logged.
  void ApplicationEvents1Exception(const std::exception& e);
  // The lost-connection notice, shown modally (once, however many steps failed).
  void AvisoPerdaConexao();

  // Keys.
  // Runs the commands of the key table; false when the key runs none.
  bool FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores);
  void ExecutaComando(ComandoVenda comando);
  // EdtCodigo's own key rules (closed register, digits only unless the alternative-code priority);
  // true when the key is consumed.
  bool EdtCodigoKeyPress(int tecla, const QString& texto);

  // Commands.
  void SB_IniciaVendaClick();
  void IniciaVenda();
  bool Apagar_Pedidos();
  void SpCancelaCupomClick();
  void SbAlteraOperClick();
  void SPsemNFEClick();
  // [F10] and its button "[F10] - Offline": the daily ticket reset and the next ticket (the order
  // receipt of the sale is printed when it is stored), then SPsemNFEClick.
  void SemNFCeComSenha();
  void SbEncerraCaixaClick();
  void ReiniciaVenda();     // Ctrl+R
  void SaiImediatamente();  // Ctrl+F9
  void EntraItem();         // EdtCodigo confirmed
  // A sale finished without NFC-e after its payment: the order becomes a 'PEDIDO', the order
  // receipt is printed (Ganchos.ReciboPedido) and the next sale opens.
  void ConcluiVendaSemNFCe();
  // A sale paid and handed to emission: its open-sale journal ends and the next sale opens.
  // The payment completion calls this after completing the order row.
  void ConcluiVenda();
  // [END]: the cash drawer (Ganchos.Gaveta).
  void SbgavetaClick();

  // For the wiring: the status caption (edt_produto) shows `texto`, or nothing.
  void MostraStatus(const QString& texto);
  void LimpaStatus();
  // The item entry's status caption: `texto`, in red when `emVermelho`, else in the usual colour.
  void MostraStatusDoItem(const QString& texto, bool emVermelho);
  // The code field (EdtCodigo) shows `texto`.
  void MostraCodigo(const QString& texto);
  // The code field (EdtCodigo): emptied; given the focus; given the focus unless the touch panel is
  // in use (Config.ini CheckBoxUsaPainelTouch), where the panel keeps it.
  void LimpaCodigo();
  void FocaCodigo();
  void FocaCodigoSemPainel();

  // An entry point of a command not built yet: runs the hook or says so on screen.
  void ChamaGancho(const std::function<void()>& gancho, const QString& comando);

  int QuantidadeItens() const { return Venda.QuantidadeItens(); }
  Currency Totvenda() const { return Venda.Total(); }

  // Item entry: the open sale's lines (Cds_Itens) and the entry that fills them from EdtCodigo.
  items::ListaItens& Cds_Itens;
  items::EntradaItem& Entrada() { return *entrada_; }
  // Makes the checkout scale at each sale start; when empty, the serial scale of the settings
  // is used if Config.ini attaches one (Usa_Bal_Checkout "1"), otherwise none.
  std::function<std::unique_ptr<items::BalancaCheckout>(items::EntradaItem&)> FabricaBalanca;
  // Redraws the screen from the model.
  void Renderiza();
  // Redraws the customer's document (EdtCPF), code (LbCod) and name (LbNome) from the model; the
  // model calls it whenever its customer changes.
  void RenderizaCliente();
  // Redraws the salesperson's and the promoter's codes and names from the model; the model calls it
  // whenever one of them changes.
  void RenderizaVendedor();

  // shell::FormularioPrincipal
  ui::Form& formulario() override { return *this; }
  void recebeOperador(const shell::UsuarioLogado& usuario) override;
  int exibe() override;

 protected:
  bool previewKey(QKeyEvent& e) override;
  void done(int r) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a command; failures no step caught reach the error handler.
  void executa(const std::function<void()>& comando);
  // Shows and logs `texto` + the failure; a lost connection is only logged and remembered for
  // the one notice the command ends with.
  void falha(const QString& texto, const std::exception& e, const QString& log = {});
  // Permission 101 for cancelling the open sale (the operator's, else a supervisor's).
  bool AutorizaCancelamento(const QString& origem);
  // Ends the open sale's screen state and opens the next sale.
  void EncerraEReabre();
  // A restored sale's quotes back in the model, so its completion invoices them.
  void restauraOrcamentos(const std::vector<OrcamentoDaVenda>& orcamentos);
  // A restored sale's customer, salesperson and promoter back in the model.
  void restauraCliente(const ClienteDaVenda& cliente);
  // A restored sale's delivery (Venda.Entrega) back on the form, after its customer.
  void restauraEntrega();
  // A restored sale's table back in the model, so paying the sale closes it (and it is not loaded
  // into the sale again).
  void restauraMesa(const std::optional<MesaDaVenda>& mesa);
  // Leaves no open order behind when the program ends; false when the operator may not cancel it.
  bool EncerraPedidoNaSaida(bool exigePermissao);
  void ligaBotoes();
  void montaTela();
  ModulosVenda modulos() const;
  // Item entry (TfrmPDVItens.cpp): the grid, the entry and its hooks; its state follows the order.
  void criaEntradaItens();
  void iniciaEntradaItens(bool retoma = false);
  void abandonaEntradaItens();
  void aplicaStatus(const EstadoStatusServico& status);
  void aplicaConfiguracoes();
  void desligaBalanca() noexcept;

  db::Database& banco_;
  SwitchesVenda switches_;
  bool perdaConexao_ = false;
  bool avisoAberto_ = false;
  bool fechando_ = false;
  bool mostrado_ = false;
  std::string cidadeEmpresa_;  // the terminal line's city
  // The service-status failure already shown to the operator (shown once while it lasts).
  AvisoStatusServico avisoStatus_;
  std::map<BotaoVenda, QPushButton*> botoes_;
  std::unique_ptr<ModeloItensVenda> modeloItens_;
  std::unique_ptr<ItemEntryUiQt> entradaUi_;
  std::unique_ptr<items::EntradaItem> entrada_;
  std::unique_ptr<items::BalancaCheckout> balanca_;
  std::unique_ptr<ProcessoRetaguarda> retaguarda_;
};

// The one sale form of the run (set while it lives).
extern TfrmPDV* frmPDV;

}  // namespace morvela::sale
