#pragma once
// The sale form: the program's one lasting window and its main modal loop. It holds the operator,
// the open sale and the terminal's settings; its commands run the logic of sale/lifecycle.
// Commands of subsystems still to come go through one entry point each (GanchosVenda); an
// empty entry says on screen that the command is not available yet.

#include "config/SaleFormSettings.h"
#include "fiscal/services/TPdkNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/types/Currency.h"
#include "platform/ui/Form.h"
#include "sale/lifecycle/EstadoCaixa.h"
#include "sale/lifecycle/PedidosVenda.h"
#include "sale/lifecycle/TeclasVenda.h"
#include "sale/items/EntradaItem.h"
#include "sale/items/ListaItens.h"
#include "shell/startup/FormularioPrincipal.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QWidget;

namespace morvela::sale {

class TfrmPDV;
class ItemEntryUiQt;

// Entry points that later parts of the sale screen fill. Each runs on the sale form's thread.
struct GanchosVenda {
    std::function<void()> EntradaItem;         // EdtCodigo confirmed: look up and append the item
    std::function<int()> QuantidadeItens;      // rows of the on-screen item list (default: LbQuant)
    std::function<void()> LimpaItens;          // empties the on-screen item list and its work lists
    std::function<void()> PesquisaProduto;     // [F2]
    std::function<void()> IdentificaCliente;   // [F3]
    std::function<void()> Pagamento;           // [F4] and the hand-over of [F10]
    std::function<void()> CancelaItem;         // [F6]
    std::function<void()> AlteraQuantidade;    // [F8]
    std::function<void()> MenuFiscal;          // [F11]
    std::function<void()> Orcamentos;          // [F12]
    std::function<void()> Gaveta;              // [END]
    std::function<void()> Retaguarda;          // "Retaguarda"
    std::function<void()> Vendedor;            // "Vendedor"
    std::function<void()> Cardapio;            // "Mesas/Comandas"
    std::function<void()> TeleEntrega;         // "Tele-Entrega"
    std::function<void()> DescontoItem;        // Ctrl+D
    std::function<void()> InfoCozinha;         // Ctrl+S
    std::function<void()> ConectaRetaguarda;   // Ctrl+Home
    std::function<void()> ReiniciaSenha;       // the daily ticket-number reset before [F4] and [F10]
    std::function<void()> ProximaSenha;        // the next ticket number before [F10]
    std::function<void()> ReescreveItens;      // the item rewrite and promotions before [F10]'s hand-over
    std::function<void()> AtualizaStatusServico; // refreshes LbStatus
    std::function<void()> TransmiteContingencia; // the reprint and retransmission form
    std::function<void()> CancelaTEF;          // the payment screen's TEF sale, on cancellation
    std::function<void()> Reconecta;           // both connections (default: the data module's)
    std::function<std::optional<shell::UsuarioLogado>()> LoginOperador; // [F7]: the new operator
};

class TfrmPDV : public ui::Form, public shell::FormularioPrincipal {
    Q_OBJECT

public:
    explicit TfrmPDV(db::Database& banco, QWidget* parent = nullptr);
    ~TfrmPDV() override;

    // Operator and terminal.
    QString CodigoUsuario; // USUARIOS.USU_CODIGO of the operator
    QString NomeUsuario;   // USU_LOGIN
    QString Administrador; // "S" for an administrator
    QString Codigo_Empresa;
    QString VersaoSistema;
    QString Mensagem;      // text of the next daily-log entry
    QString CNPJ;
    bool Cadastro_Empresa = false;
    bool Configuracao_TEF = false;
    int OldWidth = 0, OldHeight = 0, ScreenWidth = 0;
    int RegistrandoVenda = 0;

    // The open sale.
    int NumeroPedido = 0; // PEDIDOS.NUMERO of the open order (0: none)
    int Item = 0;
    QString Quant_Prod = "1";
    QString CPF_Cliente, cod_cliente, Nome_Cliente, End_Cliente, Nro_cliente, Compl_Cliente, Bairro_Cliente,
        Munic_Cliente, UF_Cliente, Cep_Cliente, Fone_Cliente, Celular_Cliente, CGC_CPF;
    QString Codigo_Mesa, Codigo_orcamento, Codigo_Pet, Tipo_Desconto, CNPJCredenciadora, Seq_Senha, Info_Cozinha;
    bool Origem_Orcamento = false, Origem_Pet = false, Origem_Promocao = false, Promocao_OK = false;
    bool Fechar_Mesa = false, Fechar_Mesa_Total = false, Fechar_Mesa_Parcial = false;
    bool Tem_Tele_Entrega = false, Usa_CashBack = false;
    bool Controle_Parcelado = false, Controle_Desconto_Item = false, Pagamento_boleto = false, Obter_CPF = false;
    int TipoPag = 0, Qtd_Impressoes = 0;
    Currency Valor_Adicional_Comandas, Valor_Pago_Antecipado, Valor_a_ser_Recebido, Valor_Tele_Entrega;
    Currency Taxa_Servico, Total_Servico, DescontoPedido, Desconto, Total_Desc, Total_Receber, Limite_Cliente,
        Vl_Contas_Receber, Valor_Controle_Cliente, Valor_Troco_Pedido;
    double Vl_CashBack_Usado = 0, Vl_CashBack_Gerado = 0;
    double Total_IBS_Municipal = 0, Total_IBS_Estadual = 0, Total_IBS = 0, Total_CBS = 0;

    // Item entry working values.
    double Calctotunit = 0, Valor_Unitario = 0, Vunit = 0, Valqtd = 0, Totvenda = 0, VlPeso = 0, Quanti = 0,
           VlPreco = 0, Saldo_Estoque = 0, Saldo_Estoque_Calculado = 0, Qtd_prod_principal = 0, Desconto_Item = 0,
           Desconto_Aplicado = 0, Acrescimo_Itens = 0;

    // The NFC-e certificate serial in use ("Não Instalado" once the missing certificate was reported).
    QString NumeroSerieCertificado;

    // Settings: Config.ini, PDV.ini and TBCONFIGURACOES.
    config::SaleFormSettings Configuracoes;
    // The fiscal-document component of the run (signing, notes, services) and its settings tree, which PDV.ini
    // and the settings table fill; its failures are logged to the daily log.
    fiscal::TPdkNFe PdkNFe;
    fiscal::TConfiguracoesNFe& ConfiguracoesNFe = PdkNFe.Configuracoes();

    // True while a sale is finished without NFC-e ([F10]).
    bool SemCupomNFCE = false;
    // True while another form (the payment screen, the TEF set-up) handles the errors.
    bool TratadorDeErrosExterno = false;

    GanchosVenda Ganchos;

    // Controls.
    QLineEdit* EdtCod_Oper; // operator code (hidden)
    QLineEdit* EdtNomeOper; // operator's login name
    QLineEdit* edt_produto; // register state text or product
    QLabel* LbOperador;
    QLineEdit* EdPDV;
    QLineEdit* EdtSerie_Cupom;
    QLineEdit* EdtCodigo;
    QLineEdit* Edt_Qtd;
    QLineEdit* EdtVl_unit;
    QLineEdit* ED_VL_Prod;
    QLineEdit* EdtCPF;
    QLineEdit* Edit3;
    QLineEdit* Edt_Total_venda;
    QLineEdit* EdtCodVen;
    QLineEdit* EdtNomeVen;
    QLabel* LbQuant;
    QTableWidget* DbItens; // the open sale's item list
    QLabel* LabelTroco;
    QLabel* LbStatus;
    QLabel* Label84; // clock
    QLabel* lb_svr_offline;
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

    // Appends Mensagem to the day's log.
    void GeraLog();
    bool RetornaPermissaoUsuario(const QString& usuario, const QString& permissao);

    // Life cycle.
    EstadoCaixa Estado() const { return estado_; }
    void Restaura(EstadoCaixa estado); // sets every command button for `estado`
    void LimpaCampos();
    void Timer1Timer();
    bool FormCloseQuery(); // false refuses closing
    void FormClose();
    bool TrocaResolucao();
    bool VoltaResolucao();
    // The application-wide handler of failures no command caught.
    void ApplicationEvents1Exception(const QString& texto);
    // The lost-connection notice, shown modally.
    void AvisoPerdaConexao();

    // Keys.
    // Runs the commands of the key table; false when the key runs none.
    bool FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores);
    void ExecutaComando(ComandoVenda comando);

    // Commands.
    void SB_IniciaVendaClick();
    void IniciaVenda();
    bool Apagar_Pedidos();
    void SpCancelaCupomClick();
    void SbAlteraOperClick();
    void SPsemNFEClick();
    void SbEncerraCaixaClick();
    void ReiniciaVenda();       // Ctrl+R
    void SaiImediatamente();    // Ctrl+F9
    void EntraItem();           // EdtCodigo confirmed
    // A sale finished without NFC-e after its payment: the order becomes a 'PEDIDO'.
    void ConcluiVendaSemNFCe();

    // An entry point of a command not built yet: runs the hook or says so on screen.
    void ChamaGancho(const std::function<void()>& gancho, const QString& comando);
    static QString TextoIndisponivel(const QString& comando);

    int QuantidadeItens() const;

    // Item entry: the open sale's lines (Cds_Itens) and the entry that fills them from EdtCodigo.
    items::ListaItens Cds_Itens;
    items::EntradaItem& Entrada() { return *entrada_; }
    // Makes the checkout scale at each sale start; when empty, the serial scale of the settings
    // is used if Config.ini attaches one (Usa_Bal_Checkout "1"), otherwise none.
    std::function<std::unique_ptr<items::BalancaCheckout>(items::EntradaItem&)> FabricaBalanca;
    // Redraws DbItens from Cds_Itens.
    void PreencheGradeItens();

    // shell::FormularioPrincipal
    ui::Form& formulario() override { return *this; }
    void recebeOperador(const shell::UsuarioLogado& usuario) override;

protected:
    bool previewKey(QKeyEvent& e) override;
    void done(int r) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Runs a command; failures no step caught reach the error handler.
    void executa(const std::function<void()>& comando);
    // Shows and logs `texto` + the failure, remembering a lost connection for the notice.
    void falha(const QString& texto, const std::exception& e, const QString& log = {});
    // Permission 101 for cancelling the open sale (the operator's, else a supervisor's).
    bool AutorizaCancelamento(const QString& origem);
    // Ends the open sale's screen state and opens the next sale.
    void EncerraEReabre();
    // Leaves no open order behind when the program ends; false when the operator may not cancel it.
    bool EncerraPedidoNaSaida(bool exigePermissao);
    void ligaBotoes();
    ModulosVenda modulos() const;
    // Item entry (TfrmPDVItens.cpp): the grid, the entry and its hooks; its state follows the order.
    void criaEntradaItens();
    void iniciaEntradaItens();
    void abandonaEntradaItens();

    db::Database& banco_;
    EstadoCaixa estado_ = EstadoCaixa::Fechado;
    SwitchesVenda switches_;
    bool perdaConexao_ = false;
    bool avisoAberto_ = false;
    bool fechando_ = false;
    std::map<BotaoVenda, QPushButton*> botoes_;
    std::unique_ptr<ItemEntryUiQt> entradaUi_;
    std::unique_ptr<items::EntradaItem> entrada_;
    std::unique_ptr<items::BalancaCheckout> balanca_;
};

// The one sale form of the run (set while it lives).
extern TfrmPDV* frmPDV;

} // namespace morvela::sale
