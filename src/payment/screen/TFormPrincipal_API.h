#pragma once
// The TEF library's set-up form ("Configurações TEF" of the fiscal menu, TIPO_TEF 2). The
// configuration page renders TefSetupSettings read from and written to Config.ini through
// LerConfiguracaoTEF / GravarConfiguracaoTEF ("Gravar" saves; the saved settings reach sales
// after the program restarts), with "Testar TEF" and the printer's "Testar". The operation page
// runs test operations, the administrative menu and the PIN-pad tools; both render
// OperacaoTesteTEF, whose log pane sits below the pages. "Consulta TEF" opens the stored
// transactions.
//
// Include as: #include "payment/screen/TFormPrincipal_API.h"

#include <filesystem>
#include <functional>

#include <memory>

#include "config/TefIniSettings.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace morvela::payment {

class OperacaoTesteTEF;
class TelaTesteTEF;

class TFormPrincipal_API : public ui::Form {
  Q_OBJECT

 public:
  // `pastaPrograma` holds Venda.ini and LOGO_PDV.png; `pastaTroca` is the exchange folder when
  // "Endereço Servidor" is empty.
  explicit TFormPrincipal_API(std::filesystem::path configIni, QWidget* parent = nullptr,
                              std::filesystem::path pastaPrograma = {}, std::string pastaTroca = {});
  ~TFormPrincipal_API() override;
  OperacaoTesteTEF& Operacao() { return *operacao_; }

  // The settings the controls show; LerConfiguracao fills them, GravarConfiguracao saves them.
  config::TefSetupSettings Configuracao;
  void LerConfiguracao();
  void GravarConfiguracao();
  // "Consulta TEF" (empty: not offered).
  std::function<void()> ConsultaTEF;
  // Buttons whose action is more than one call (the others run the operation's own through executa).
  void btArqLogClick();
  void btSerialClick();
  void btLimparLogClick();
  void btLimparImpressaoClick();

  QComboBox *cbxGP, *cbxQRCode, *cbxImpressaoViaCliente, *cbxTransacaoPendente, *cbxTransacaoPendenteInicializacao,
      *cbxAmbiente;
  QLineEdit *edLog, *edCodTerminal, *edCodEmpresa, *edCodFilial, *edPortaPinPad, *edEnderecoServidor, *edParamComunic,
      *edRazaoSocialSwHouse, *edCNPJSwHouse, *edNomeAplicacao, *edVersaoAplicacao, *edMsgPinPad,
      *edRazaoSocialEstabelecimento, *edCNPJEstabelecimento;
  QComboBox* cbxPorta;  // the printer's port, typed or chosen from the port search
  QCheckBox *cbAutoAtendimento, *cbImprimirViaReduzida, *cbConfirmarAutomaticamente, *cbSuportaDesconto,
      *cbSuportaSaque, *cbGravarLogTEF;
  QComboBox* cbxModeloPosPrinter;
  QSpinBox* seColunas;
  // "Salvar Parâmetros", "Consulta TEF", "Sair", and "..." beside "Arq.Log:".
  QPushButton *btGravar, *btConsultaTEF, *btSair, *btArqLog;
  // Configuration page: the tests, the printout target and the printer's other settings.
  QPushButton *btTestarTEF, *btLerParametros, *btTestarPosPrinter, *btSerial, *btProcuraImpressoras;
  QRadioButton *rbImpressora, *rbArquivo;
  QLineEdit* edArquivoImpressao;
  QComboBox* cbxPagCodigo;
  QSpinBox *seEspLinhas, *seLinhasPular;
  // Operation page.
  QStackedWidget* pgPrincipal;
  QLabel *pStatus, *lNumOperacao, *pMensagemOperador, *pMensagemCliente, *lQRCode;
  QLabel* lbLink;  // the link label at the top of the right pane: an outside page in the default browser
  QPushButton* btOperacao;
  QLineEdit *seValorInicialVenda, *seTotalDesconto, *seTotalAcrescimo, *edTotalVenda, *edTotalPago, *edTroco;
  // Shown as the library would take them; the test payment always goes at sight.
  QComboBox* cbxTipoFinanciamento;
  QSpinBox* seParcelas;
  QLineEdit *deDataPreDatado, *edDadosAdicionais;
  QPushButton *btEfetuarPagamento, *btIncluirPagamento, *btExcluirPagamento, *btAdministrativo, *btCancelarUltima,
      *btVerificarPresenca, *btEnviarMensagem, *btSolicitaCPF, *btEnviarImagem, *btPerguntarMenu;
  QTableWidget* sgPagamentos;
  QWidget *gbValores, *gbPagamentos, *gbAdministrativo, *pDireito;
  // Log pane and the right pane.
  QPlainTextEdit *mLog, *mImpressao;
  QPushButton *btLimparLog, *btImprimir, *btLimparImpressao, *btMudarPagina;
  QCheckBox *cbEnviarImpressora, *cbSimularErroNoDoctoFiscal;

 protected:
  bool previewKey(QKeyEvent& e) override;

 private:
  void ProcuraPortas();  // fills the "Porta" list, keeping what it shows
  void exibe();          // Configuracao -> controls
  void recolhe();        // controls -> Configuracao
  void montaOperacao(QWidget* pagina);
  void render();  // the model -> the operation page, the log and the printout panes
  void executa(const std::function<void()>& trabalho);
  std::filesystem::path arquivo_;
  std::unique_ptr<TelaTesteTEF> tela_;
  std::unique_ptr<OperacaoTesteTEF> operacao_;
  bool renderizando_ = false;
};

}  // namespace morvela::payment
