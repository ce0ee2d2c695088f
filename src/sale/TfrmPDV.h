#pragma once
// The sale form: the program's one lasting window and its main modal loop. It renders the open
// sale (VendaAberta: state, order, item list, totals) and forwards the operator's commands to it;
// the settings it is given reach item entry and the order rows from the model, never from a widget.
// The operator's commands are signals (ComandosDaVenda); what it asks of the other parts is given when it
// is made (ServicosDaVenda); a command nobody handles, or an empty service of a command, says on screen that
// it is not available.

#include "config/AjustesDoPDV.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/types/Currency.h"
#include "platform/ui/Form.h"
#include "sale/VendaNaTela.h"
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
class QAction;
class QLineEdit;
class QMenu;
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

class TfrmPDV : public ui::Form, public VendaNaTela {
  Q_OBJECT

 public:
  // The form over `banco` and the terminal's `ajustes`, which must outlive it.
  TfrmPDV(db::Database& banco, config::AjustesDoPDV& ajustes, ServicosDaVenda servicos = {}, QWidget* parent = nullptr);
  ~TfrmPDV() override;

  // The open sale (Venda) and the terminal's settings and fiscal component (Ajustes()) are VendaNaTela's.

  QString VersaoSistema;
  QString CNPJ;
  std::optional<std::chrono::sys_seconds> Dt_Vecto_Certificado;
  QString DataVencimentoCertificado;
  int Dias_Certificado = 0;
  bool Configuracao_TEF = false;
  int ScreenWidth = 0;
  int RegistrandoVenda = 0;

  // The sale's flags (Venda.Marcas), amounts beside its lines (Venda.Valores), quotes
  // (Venda.Orcamentos), table (Venda.Mesa), receivables (Venda.Titulos), ticket and kitchen note
  // (Venda.Senha) and card acquirer (Venda.CNPJCredenciadora) are the model's.

  // The company row of Codigo_Empresa (company header of receipts).
  db::Query QryEmp;

  // True while another form (the payment screen, the TEF set-up) handles the errors.
  bool TratadorDeErrosExterno = false;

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

  // VendaNaTela: the settings panel's view of Config.ini, the module switches, the settings just read.
  std::unique_ptr<config::ConfigIniView> VistaConfigIni() override;
  void RecarregaModulos() override;
  void AplicaConfiguracoesLidas() override;

  // Appends Mensagem to the day's log.
  void GeraLog() override;
  bool RetornaPermissaoUsuario(const QString& usuario, const QString& permissao);

  // Start-up (TfrmPDVInicio.cpp).
  void FormCreate();
  void FormShow();
  // The program update from the network folder; true when the program must end now.
  bool VerificaAtual();
  void ConectaBancoPDV();
  // Claims the terminal's number for the connection (TerminalEmUso.h): at start-up and after a reconnection,
  // whose new connection holds no claim. False, said and logged, when another running terminal holds it.
  bool OcupaNumeroDoTerminal();
  // The settings changed the terminal's number to the one now in Venda.Terminal.pdv: claimed for this run (the
  // number `antes` given back), or, while another running terminal holds it, said and the run keeps `antes`.
  void TrocaNumeroDoTerminal(const std::string& antes);
  void ConectaRetaguarda();
  // Ctrl+Home: the reload replaces the catalogue, so it waits for the open sale to end and needs
  // the settings permission (the operator's or a supervisor's).
  void RecarregaRetaguarda();
  void CarregaTabelasPDV();
  // The service status into LbStatus/PnStatus (Modo_on_offline).
  void Modo_on_offline() override;
  // The sale a crash interrupted: restored on screen or, when the operator declines, cancelled.
  // True when a sale is open afterwards.
  bool RecuperaVendaInterrompida();
  // Keeps the open sale's customer (its document and code), salesperson (Venda.Vendedor()), promoter
  // (Venda.Promotor()) and recorded delivery (Venda.Entrega) with it, all in one write, so a sale
  // restored after a crash keeps them; called whenever one of them changes.
  void GuardaEstadoDaVenda() override;
  // Keeps the table rung into the open sale (Venda.MesaDoDiario(): its flags, lines, code and parts)
  // with it, none when Fechar_Mesa is off; joins the caller's unit of work, so it goes in the commit
  // that rings the table's lines. Raises db::DatabaseError.
  void GuardaMesaDaVenda() override;
  // The recorded delivery (Venda.Entrega) onto the sale: the receiver and address as the sale's
  // customer data, the fee (Valor_Tele_Entrega), the cash to collect and Tem_Tele_Entrega.
  void AplicaEntrega() override;
  // The recorded delivery's receiver and address back as the sale's customer data, after a
  // customer was identified on a delivery sale (nothing without a delivery): that customer's
  // document, code and credit stand, the goods still go where the delivery says.
  void AplicaDestinoDaEntrega() override;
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
  bool VoltaResolucao() override;
  // The application-wide handler of failures no command caught: a lost database connection
  // (the database layer's classifier) opens the lost-connection notice; others are logged.
  void ApplicationEvents1Exception(const std::exception& e) override;
  // The lost-connection notice, shown modally (once, however many steps failed).
  void AvisoPerdaConexao();

  // Keys.
  // Runs the commands of the key table; false when the key runs none.
  bool FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores);
  // The command of an action, from its key or its button (TabelaTeclas, TabelaBotoes).
  void ExecutaComando(ComandoVenda comando, EntradaComando entrada = EntradaComando::Tecla);
  // EdtCodigo's own key rules (closed register, digits only unless the alternative-code priority);
  // true when the key is consumed.
  bool EdtCodigoKeyPress(int tecla, const QString& texto);
  // Text pasted into EdtCodigo ([Ctrl+V] or the field's menu): under the keys' rule, taken whole or refused whole
  // with the banner's word.
  void ColaCodigo(const QString& texto);
  // The keys' rule on text put into EdtCodigo at once (a paste, an input method's commit): true when it is refused,
  // the banner naming the refused character.
  bool RecusaTextoNoCodigo(const QString& texto);
  // The paste entry of a line edit's own menu (nullptr when it has none).
  static QAction* AcaoDeColar(QMenu& menu);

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
  // receipt is printed (the ReciboPedido service) and the next sale opens.
  void ConcluiVendaSemNFCe() override;
  // A sale paid and handed to emission: its open-sale journal ends and the next sale opens.
  // The payment completion calls this after completing the order row.
  void ConcluiVenda() override;
  // [END]: the cash drawer (Comandos().Gaveta).
  void SbgavetaClick();

  // VendaNaTela: what the wiring shows on the screen. The status caption is edt_produto, the code
  // field EdtCodigo.
  QWidget* Janela() override { return this; }
  void MostraStatus(const QString& texto) override;
  void LimpaStatus() override;
  void MostraStatusDoItem(const QString& texto, bool emVermelho) override;
  void MostraCodigo(const QString& texto) override;
  void LimpaCodigo() override;
  void FocaCodigo() override;
  void FocaCodigoSemPainel() override;
  void LimpaLinhaDoProduto() override;
  void LimpaQuantidade() override;
  void MostraTotal(Currency total) override;
  void MostraQuantidadeDeItens(const QString& texto) override;
  void MostraRetaguardaOffline(bool offline) override;
  void HabilitaBotao(BotaoVenda botao, bool habilitado) override;
  void DicaDoBotao(BotaoVenda botao, const QString& dica) override;
  QString Observacao() const override;
  void FiltraTeclasDaObservacao() override;
  int LinhaAtualDosItens() const override;
  QString CodigoDigitado() const override;
  touch::PainelTouch& PainelTouchDaTela() override;
  // The touch panel's group buttons, through the service the form was given (CriaBotoesGrupo).
  void CriaBotoesGrupo();

  // A command given as a service: runs it on this form, or says on screen that it is not available.
  void ChamaServico(const std::function<void(VendaNaTela&)>& servico, const QString& comando);
  // An operator's command: emits its signal, or says on screen that it is not available when
  // nothing is connected to it.
  void ChamaComando(ComandosDaVenda::Comando sinal, const QString& comando);

  // Item entry: the entry that fills the open sale's lines (Cds_Itens) from EdtCodigo.
  items::EntradaItem& Entrada() override { return *entrada_; }
  // Makes the checkout scale at each sale start; when empty, the serial scale of the settings
  // is used if Config.ini attaches one (Usa_Bal_Checkout "1"), otherwise none.
  std::function<std::unique_ptr<items::BalancaCheckout>(items::EntradaItem&)> FabricaBalanca;
  // Redraws the screen from the model.
  void Renderiza() override;
  // Redraws the customer's document (EdtCPF), code (LbCod) and name (LbNome) from the model; the
  // model calls it whenever its customer changes.
  void RenderizaCliente() override;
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
  bool AutorizaCancelamento(const QString& origem, bool* peloOperador = nullptr);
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
  // Item entry (TfrmPDVItens.cpp): the grid and the entry; its state follows the order.
  void criaEntradaItens();
  void iniciaEntradaItens(bool retoma = false);
  // The panel's switches read again into the item entry of the open sale (the scale as attached).
  void releControlesDaEntrada();
  void abandonaEntradaItens();
  void aplicaStatus(const EstadoStatusServico& status);
  void aplicaConfiguracoes();
  void desligaBalanca() noexcept;

  db::Database& banco_;
  const ServicosDaVenda servicos_;             // what the form asks of the rest of the program, given when it is made
  touch::PainelTouch* painelTouch_ = nullptr;  // made in PanelVendaBotoes on first use
  SwitchesVenda switches_;
  bool perdaConexao_ = false;
  bool avisoAberto_ = false;
  bool fechando_ = false;
  bool mostrado_ = false;
  std::string cidadeEmpresa_;  // the terminal line's city
  // The day the terminal line LbData shows (none until it is first written); the clock's timer turns it at midnight.
  std::optional<std::chrono::sys_days> diaDoLbData_;
  void MostraLbData();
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
