#pragma once
// The fiscal menu "Sistema PDV - Menu Fiscal" behind [F11] of the sale screen: cash entries, the
// closing panel (operator closing and the two closing reports), number voiding, the settings and TEF
// settings, and launchers for the screens of other parts of the program and for outside programs.
// Every guarded button goes through the permission guard (ComPermissao). A screen not built yet
// says "<opção> ainda não disponível nesta versão." through its hook in GanchosMenuFiscal.

#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "cash/LancadoresMenu.h"
#include "cash/PreparacaoConfiguracoes.h"
#include "cash/TeclasMenuFiscal.h"
#include "cash/TfrmLanc_Caixa.h"
#include "fiscal/services/TPdkNFe.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Form.h"
#include "shell/login/SupervisorAuthorisation.h"

class QLabel;
class QPushButton;
class QWidget;

namespace morvela::cash {

// The screens of other parts of the program the menu opens; an empty hook says the option is not
// available in this version.
struct GanchosMenuFiscal {
  std::function<void()> Reimpressao;     // "[F7] - Reimpressão Cupom"
  std::function<void()> CancelarVendas;  // "[F9] - Cancelar Vendas"
  // "[F11] - Receber Clientes", with the user whose permissions the receipt screens follow (the
  // operator's, or the supervisor's who authorised it); the menu closes afterwards.
  std::function<void(const QString& usuario)> ReceberClientes;
  std::function<void()> GerarXml;         // "Gerar XML Contabilidade"
  std::function<void()> ConfiguracaoTEF;  // the TEF library's set-up (TIPO_TEF 2)
  std::function<void()> SmartTEF;         // the SmartTEF settings (TIPO_TEF 3)
  // The sale screen's settings panel, prepared by [F8]; the menu closes afterwards.
  std::function<void(const PreparacaoConfiguracoes&)> Configuracoes;
  // "Fecha Operador Conveniência" closed the operator's open cash rows (the sale screen says so).
  std::function<void()> OperadorFechado;
};

// What the menu reads of the sale screen when it opens.
struct ContextoMenuFiscal {
  QString CodigoUsuario;  // the operator's USU_CODIGO (permissions)
  QString EdtCod_Oper;    // operator code (CAIXA.COD_OPERADOR)
  QString EdtNomeOper;    // operator name
  QString EdPDV;          // terminal number
  int Codigo_Empresa = 1;
  std::string CodigoEmissor = "1";  // PDV.ini [Emitente] CODIGO (NFC-e generator)
  std::string SerieNFCe;            // this terminal's NFC-e series
  std::string TipoImpressora, EndImpressora, Preview_LanCaixa, Preview_Fechamento;
  std::string HostName;
  int Copias = 5;
  ConfigLancadores Lancadores;
  fiscal::TPdkNFe* PdkNFe = nullptr;                // the sale form's component (voiding)
  std::function<db::DateTime()> Relogio;            // default: the machine's local time
  print::report::SaidaRelatorios* Saida = nullptr;  // default: the program's report output
  AbreUrl AbrePagina;                               // default: the desktop's browser
  int LarguraTela = 1366;
};

class TfrmMenuFiscal : public ui::Form {
  Q_OBJECT

 public:
  TfrmMenuFiscal(db::Database& banco, ContextoMenuFiscal contexto, GanchosMenuFiscal ganchos,
                 QWidget* parent = nullptr);

  QPushButton* BtSaldo_Inicial;
  QPushButton* BtSangria;
  QPushButton* BtPagamento;
  QPushButton* BtRecebimento;
  QPushButton* BtSuprimento;
  QPushButton* BtFechamento;
  QPushButton* btReimprime_Cupom;
  QPushButton* BtConfig;
  QPushButton* btnCancelNFCe;
  QPushButton* btn_inutilizacao;
  QPushButton* Rxbtn_Receber_Cliente;
  QPushButton* bt_gera_xml;
  QPushButton* btn_configuracao_TEF;
  QPushButton* BitBtn3;
  QPushButton* btn_certificado;
  QPushButton* BtSair;
  QPushButton* Image1;
  QPushButton* Image2;
  QPushButton* Image3;
  QWidget* Painel_Fechamento;
  QPushButton* BitBtn5;
  QPushButton* BitBtn4;
  QPushButton* btn_fecha_operador;

  // Starts a cash entry of kind `Tipo` ("Saldo Inicial" ...) with direction `Operacao` ('C'/'D').
  void CarregaOpcao(const QString& Tipo, const QString& Operacao);
  // The sale screen calls it before it reads a checkout scale; nothing to do.
  void CarregaDadosBalancaCheckOut() {}

  void BtFechamentoClick();
  void BitBtn5Click();                // closing report of the open shift (111)
  void BitBtn4Click();                // operator closing (112)
  void btn_fecha_operadorClick();     // closing report of the day (113)
  void BtConfigClick();               // settings (103)
  void btnCancelNFCeClick();          // 104
  void btn_inutilizacaoClick();       // 107
  void Rxbtn_Receber_ClienteClick();  // 106
  void btn_configuracao_TEFClick();   // 105
  void btReimprime_CupomClick();
  void bt_gera_xmlClick();

  // The action of a key, as FormKeyDown runs it: its command, unless its button is disabled or hidden.
  bool Executa(AcaoMenu acao);
  // The command of an action, from its key or its button (TabelaBotoesMenu).
  void Comando(AcaoMenu acao);

  // A connection lost during a permission check closes the menu and is kept; whoever opened the menu
  // throws it on once the menu's own event loop has ended (the sale form then shows the
  // connection-lost notice). Does nothing when the connection was not lost.
  void LevantaConexaoPerdida() const;

 protected:
  bool previewKey(QKeyEvent& e) override;
  // Tab and Shift+Tab go round the closing panel's buttons while it shows.
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* e) override;

 private:
  void Log(const QString& texto);
  bool Guarda(int permissao, const std::function<void(const shell::Autorizacao&)>& acao);
  void ChamaTela(const std::function<void()>& gancho, const QString& opcao);
  // One of the closing reports behind its permission, printed or previewed; `erro` begins the failure text.
  void ImprimeFechamento(int permissao, bool doDia, const QString& erro);
  ContextoLancamento Lancamento() const;
  db::DateTime Agora() const;

  db::Database& banco_;
  ContextoMenuFiscal contexto_;
  GanchosMenuFiscal ganchos_;
  // True (the menu closing, the error kept for LevantaConexaoPerdida) when `e` is a lost connection.
  bool EntregaConexaoPerdida(const std::exception& e);
  // True, the error kept for LevantaConexaoPerdida and logged, when `e` is a lost connection; the menu left open.
  bool RetemConexaoPerdida(const std::exception& e);
  std::optional<db::DatabaseError> conexaoPerdida_;
  std::map<AcaoMenu, QPushButton*> botoesDasAcoes_;
};

}  // namespace morvela::cash
