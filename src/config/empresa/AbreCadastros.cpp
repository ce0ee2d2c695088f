/*
 * Runs the two register windows: each function builds the feedback, the model and the form as
 * locals, then blocks in showModal until the window closes.
 */
#include "config/empresa/AbreCadastros.h"

#include "config/empresa/TFRMempresa.h"
#include "config/empresa/TFrm_Autorizados_xml.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::config {

namespace {

class RetornoDaTela : public ConfigFeedback {
 public:
  void Log(const std::string& texto) override { shell::GeraLog(texto); }
  void Mensagem(const std::string& texto) override {
    ui::dialogs().message(ui::toQString(texto), {}, ui::MessageKind::Warning);
  }
};

}  // namespace

void AbreCadastroEmpresa(db::Database& banco, QWidget* dono, empresa::ArquivosDoTerminal arquivos) {
  // The declaration order matters: the model is handed this feedback and the form is handed the
  // model, so destruction in reverse order removes the form first and the feedback last.
  RetornoDaTela retorno;
  empresa::ModeloCadastroEmpresa modelo(banco, retorno, std::move(arquivos));
  empresa::TFRMempresa tela(modelo, dono);
  tela.showModal();
}

void AbreAutorizadosXml(db::Database& banco, QWidget* dono) {
  RetornoDaTela retorno;
  empresa::ModeloAutorizadosXml modelo(banco, retorno);
  empresa::TFrm_Autorizados_xml tela(modelo, {}, dono);
  tela.showModal();
}

}  // namespace morvela::config
