#pragma once
// The TEF library's set-up form ("Configurações TEF" of the fiscal menu, TIPO_TEF 2): its
// configuration page, rendering TefSetupSettings read from and written to Config.ini through
// LerConfiguracaoTEF / GravarConfiguracaoTEF. "Gravar" saves; the saved settings reach sales
// after the program restarts. "Consulta TEF" opens the stored transactions.
//
// Include as: #include "payment/screen/TFormPrincipal_API.h"

#include <filesystem>
#include <functional>

#include "config/TefIniSettings.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace morvela::payment {

class TFormPrincipal_API : public ui::Form {
  Q_OBJECT

 public:
  explicit TFormPrincipal_API(std::filesystem::path configIni, QWidget* parent = nullptr);

  // The settings the controls show; LerConfiguracao fills them, GravarConfiguracao saves them.
  config::TefSetupSettings Configuracao;
  void LerConfiguracao();
  void GravarConfiguracao();
  // "Consulta TEF" (empty: not offered).
  std::function<void()> ConsultaTEF;

  QComboBox *cbxGP, *cbxQRCode, *cbxImpressaoViaCliente, *cbxTransacaoPendente, *cbxTransacaoPendenteInicializacao,
      *cbxAmbiente;
  QLineEdit *edLog, *edCodTerminal, *edCodEmpresa, *edCodFilial, *edPortaPinPad, *edEnderecoServidor,
      *edRazaoSocialSwHouse, *edCNPJSwHouse, *edNomeAplicacao, *edVersaoAplicacao, *edMsgPinPad,
      *edRazaoSocialEstabelecimento, *edCNPJEstabelecimento, *cbxPorta;
  QCheckBox *cbAutoAtendimento, *cbImprimirViaReduzida, *cbConfirmarAutomaticamente, *cbSuportaDesconto,
      *cbSuportaSaque, *cbGravarLogTEF;
  QSpinBox *cbxModeloPosPrinter, *seColunas;
  QPushButton *btGravar, *btConsultaTEF, *btSair;

 private:
  void exibe();    // Configuracao -> controls
  void recolhe();  // controls -> Configuracao
  std::filesystem::path arquivo_;
};

}  // namespace morvela::payment
